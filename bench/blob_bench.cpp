// Keeping two RecordViews up to date through change blobs.
#include <recordview/items.h>
#include <recordview/storage.h>

#include <cstring>
#include <string>

#include "harness.h"

namespace {

// The record that the reader takes: the length, then the bytes.
std::string changesOf(HWND view, int expectedRows) {
    void* blob = nullptr;
    long rows = 0;
    const long length = rvWriteChangeBlob(view, &blob, 0, &rows);
    require(length > 0 && rows == expectedRows, "writing the changes");
    std::string record(sizeof length, '\0');
    std::memcpy(record.data(), &length, sizeof length);
    record.append(static_cast<const char*>(blob), static_cast<size_t>(length));
    return record;
}

void changeEveryQuantity(HWND view, int rows, LONG quantity) {
    for (int row = 1; row <= rows; ++row)
        require(rvSetItemLong(view, row, kQuantity, &quantity) == 0, "changing a row");
}

// A's changed rows arrive at B as new rows; B's changes to them go back and find A's rows by their identities.
const Benchmark exchange{
    "changes", [] {
        reportScaling("changes applied", 100'000, [](int count) {
            const BenchView a{salesDefinition(count)};
            const BenchView b{salesDefinition(count)};
            require(a.retrieve() == count, "retrieving");
            changeEveryQuantity(a, count, 7);
            const std::string fromA = changesOf(a, count);
            double seconds = secondsOf([&] { require(rvReadChangeBlob(b, fromA.data(), 0) == 0, "applying A's"); });
            require(b.rowCount() == count, "receiving A's rows");
            changeEveryQuantity(b, count, 8);
            const std::string fromB = changesOf(b, count);
            seconds += secondsOf([&] { require(rvReadChangeBlob(a, fromB.data(), 0) == 0, "applying B's"); });
            require(a.rowCount() == count, "finding A's own rows again");
            return seconds;
        });
    }};

}  // namespace
