// The two directions of one field list: each block kind names its fields once, by offset and width, and the same list
// writes a block, reads it back and converts the other byte order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "base/date_time.h"
#include "common/flags.h"
#include "model/column_object.h"
#include "model/expression.h"

class RvImageWriter;
class RvImageLoader;

// The record type of a model structure, const when the structure is.
template <class Record, class Object>
auto& rvRecordOf(Object& object) {
    if constexpr (std::is_const_v<Object>) {
        return static_cast<const Record&>(object);
    } else {
        return static_cast<Record&>(object);
    }
}

// Fills one block.
struct RvBlockOut {
    RvImageWriter& image;
    uint32_t id;
    size_t base = 0;

    RvBlockOut at(size_t offset) const { return {image, id, base + offset}; }

    template <class Word, class Value>
    void word(size_t at, const Value& value);
    template <class Word, class Flag>
    void flags(size_t at, const Flags<Flag>& value) {
        word<Word>(at, value.word());
    }
    void real(size_t at, double value);
    void dateTime(size_t at, const RvDateTime& value);
    void ref(size_t at, uint32_t target);
    void text(size_t at, const std::string& value);
    void text(size_t at, const std::optional<std::string>& value);
    void attr(size_t at, const RvAttr& value);
    void font(size_t at, const RvFont& value);
    void styleWord(size_t at, const RvColumnStyle& style) { word<uint32_t>(at, style.word()); }
};

// Reads one block; every offset is checked against its length.
struct RvBlockIn {
    RvImageLoader& image;
    uint32_t id;
    size_t base = 0;

    RvBlockIn at(size_t offset) const { return {image, id, base + offset}; }

    template <class Word, class Value>
    void word(size_t at, Value& value);
    template <class Word, class Flag>
    void flags(size_t at, Flags<Flag>& value) {
        using FlagWord = typename Flags<Flag>::Word;
        FlagWord bits = 0;
        word<Word>(at, bits);
        value = Flags<Flag>::fromWord(bits);
    }
    void real(size_t at, double& value);
    void dateTime(size_t at, RvDateTime& value);
    uint32_t ref(size_t at) const;
    void text(size_t at, std::string& value);
    void text(size_t at, std::optional<std::string>& value);
    void attr(size_t at, RvAttr& value);
    void font(size_t at, RvFont& value);
    void styleWord(size_t at, RvColumnStyle& style);
};
