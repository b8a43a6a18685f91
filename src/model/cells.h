// The values of one row, packed into a single block that reads the same in memory and in the disk store.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "model/value.h"

// A block opens with one word per column, and word 0 before them. Word k gives the kind of column k's value and the
// offset at which its bytes end; they begin where those of column k - 1 end. Since every cell names its own kind, a
// read of the wrong kind or of a column that the row does not have is null, never garbage.
class RvCells {
public:
    // `values[0]` is column 1.
    static std::unique_ptr<char[]> pack(std::span<const RvValueView> values);
    // The same in a block of the caller's, of the size that packedSize gives.
    static size_t packedSize(std::span<const RvValueView> values);
    static void packInto(std::span<const RvValueView> values, char* block);

    explicit RvCells(const char* block) : block_{block} {}

    int columnCount() const { return static_cast<int>(endOf(0) / sizeof(Word)) - 1; }
    std::string_view bytes() const { return {block_, endOf(columnCount())}; }

    bool isNull(int column) const { return kindOf(column) == Kind::Null; }
    RvValueView view(int column) const;

    std::optional<std::string_view> text(int column) const {
        return kindOf(column) == Kind::Text ? std::optional{bytesOf(column)} : std::nullopt;
    }
    std::optional<RvDateTime> dateTime(int column) const {
        return kindOf(column) == Kind::DateTime ? std::optional{load<RvDateTime>(column)} : std::nullopt;
    }
    std::optional<double> number(int column) const {
        switch (kindOf(column)) {
        case Kind::Number: return load<double>(column);
        case Kind::Long: return load<int32_t>(column);
        case Kind::Null: return std::nullopt;
        default: return rvNumberOf(view(column));
        }
    }

    // A copy with one value replaced.
    std::unique_ptr<char[]> with(int column, const RvValueView& value) const;

private:
    using Word = uint32_t;
    enum class Kind : Word { Null, Text, Number, DateTime, Decimal, Real, Long, UnsignedLong };  // as in RvValueOf
    static constexpr int kKindShift = 29;
    static constexpr Word kOffsetMask = (Word{1} << kKindShift) - 1;

    Word word(int column) const {
        Word word;
        std::memcpy(&word, block_ + static_cast<size_t>(column) * sizeof word, sizeof word);
        return word;
    }
    Word endOf(int column) const { return word(column) & kOffsetMask; }
    Kind kindOf(int column) const {
        return column >= 1 && column <= columnCount() ? static_cast<Kind>(word(column) >> kKindShift) : Kind::Null;
    }
    std::string_view bytesOf(int column) const { return {block_ + endOf(column - 1), block_ + endOf(column)}; }
    template <class T>
    T load(int column) const {
        T value;
        std::memcpy(&value, block_ + endOf(column - 1), sizeof value);
        return value;
    }

    const char* block_;
};
