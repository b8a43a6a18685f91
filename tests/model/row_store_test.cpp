#include "model/row_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Long enough that some rows take more room than most.
std::string textOf(int number) {
    return std::string(static_cast<size_t>(number % 7 == 0 ? 3000 : number % 40), static_cast<char>('a' + number % 26));
}

std::unique_ptr<RvRow> rowOf(RvRowStore& store, int number) {
    const std::string text = textOf(number);
    const std::vector<RvValueView> values{number, std::string_view{text}, number / 4.0};
    return store.makeRow(values);
}

// The values that the row was made with, read back; the store reads any row that lies in memory.
bool holds(const RvRowStore& store, const RvRow& row, int number) {
    std::string scratch;
    return store.number(row, 1) == number && store.text(row, 2, scratch) == textOf(number) &&
           store.number(row, 3) == number / 4.0;
}

// Rows that are made by the thousand share memory; whichever goes first, and whether the store or another owner holds
// it, every row keeps its values and its memory goes back once (the heap of the tests finds a block freed twice, a
// write after the free, and a block that was never freed).
TEST(RowStore, RowsKeepTheirValuesWhoeverReleasesThemAndWhen) {
    auto store = std::make_unique<RvRowStore>();
    constexpr int kRows = 5000;
    for (int number = 0; number < kRows; ++number)
        store->append(rowOf(*store, number));
    RvRowStore::Rows taken = store->take(RvBuffer::Primary, 1000, 2000);
    for (int index = 0; index < store->count(); ++index)
        ASSERT_TRUE(holds(*store, store->row(index), index < 1000 ? index : index + 2000)) << index;

    // Made while rows of the same memory are still held elsewhere, and again once none of those are left.
    store->clear();
    for (int number = 0; number < 3000; ++number)
        store->append(rowOf(*store, number));
    for (int index = 0; index < static_cast<int>(taken.size()); index += 2)
        taken[static_cast<size_t>(index)].reset();
    store->clear();
    for (int number = 0; number < kRows; ++number)
        store->append(rowOf(*store, number + 7));
    for (int index = 0; index < store->count(); ++index)
        ASSERT_TRUE(holds(*store, store->row(index), index + 7)) << index;
    for (int index = 1; index < static_cast<int>(taken.size()); index += 2)
        ASSERT_TRUE(holds(*store, *taken[static_cast<size_t>(index)], index + 1000)) << index;

    // Rows that outlive their store.
    RvRowStore::Rows kept = store->take(RvBuffer::Primary, 10, 100);
    store.reset();
    const RvRowStore reader;
    for (int index = 0; index < static_cast<int>(kept.size()); ++index)
        EXPECT_TRUE(holds(reader, *kept[static_cast<size_t>(index)], index + 17)) << index;
    for (int index = 1; index < static_cast<int>(taken.size()); index += 2)
        EXPECT_TRUE(holds(reader, *taken[static_cast<size_t>(index)], index + 1000)) << index;
}

}  // namespace
