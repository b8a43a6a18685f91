/*
 * Packs the values of a row into one block and reads them back. packedSize measures the block and
 * checks that it can be addressed, packInto fills it, and pack does both in a new allocation.
 * Changing a value means packing a whole new block, as with() does; the old one is left alone.
 */
#include "model/cells.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace {

// The result points into the value itself or at the text it views, so it must not outlive either.
std::string_view storedBytes(const RvValueView& value) {
    return std::visit(
        []<class T>(const T& held) -> std::string_view {
            if constexpr (std::is_same_v<T, RvNull>)
                return {};
            else if constexpr (std::is_same_v<T, std::string_view>)
                return held;
            else
                return {reinterpret_cast<const char*>(&held), sizeof held};
        },
        value);
}

// Writes the bytes of a value at `to`, and gives their count. Those of a fixed size are copied as their type is, which
// takes no call of the library.
size_t storeBytes(const RvValueView& value, char* to) {
    return std::visit(
        [to]<class T>(const T& held) -> size_t {
            if constexpr (std::is_same_v<T, RvNull>) {
                return 0;
            } else if constexpr (std::is_same_v<T, std::string_view>) {
                return held.copy(to, held.size());
            } else {
                std::memcpy(to, &held, sizeof held);
                return sizeof held;
            }
        },
        value);
}

}  // namespace

size_t RvCells::packedSize(std::span<const RvValueView> values) {
    // Summed in 64 bits, so that the total cannot wrap around before it is compared with the
    // largest offset a word can hold.
    uint64_t size = (values.size() + 1) * sizeof(Word);
    for (const RvValueView& value : values)
        size += storedBytes(value).size();
    if (size > kOffsetMask)
        throw std::bad_alloc{};
    return static_cast<size_t>(size);
}

void RvCells::packInto(std::span<const RvValueView> values, char* block) {
    const Word directorySize = (values.size() + 1) * sizeof(Word);
    char* directory = block;
    // Copied with memcpy because the caller's block need not be aligned for a word.
    const auto describe = [&directory](Word word) {
        std::memcpy(directory, &word, sizeof word);
        directory += sizeof word;
    };
    // Word 0 is the size of the directory, from which columnCount works back: with two values it
    // is 12, and 12 / 4 - 1 is 2.
    Word end = directorySize;
    describe(end);
    for (const RvValueView& value : values) {
        end += storeBytes(value, block + end);
        // The variant's index goes above the end offset, so its order must match Kind. For the
        // text "abc" and then a 32-bit long, the offsets are 12, 15 and 19, with kinds 1 and 6 on
        // the last two.
        describe(value.index() << kKindShift | end);
    }
}

std::unique_ptr<char[]> RvCells::pack(std::span<const RvValueView> values) {
    auto block = std::make_unique_for_overwrite<char[]>(packedSize(values));
    packInto(values, block.get());
    return block;
}

RvValueView RvCells::view(int column) const {
    return rvViewOfKind(
        static_cast<size_t>(kindOf(column)), [&]<class Value>() { return load<Value>(column); },
        [&] { return bytesOf(column); });
}

std::unique_ptr<char[]> RvCells::with(int column, const RvValueView& value) const {
    // A column past the end lengthens the row: with three columns and `column` 5 there are five
    // slots, and column 4 becomes null. The views point into the old block until pack has copied
    // them.
    std::vector<RvValueView> values(static_cast<size_t>(std::max(column, columnCount())));
    for (int number = 1; auto& slot : values) {
        slot = number == column ? value : view(number);
        ++number;
    }
    return pack(values);
}
