// The types of columns, and the value of one item.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/date_time.h"
#include "base/decimal.h"

// The codes are stored in images and seen by callers.
enum class RvColumnType : uint8_t {
    None = 0,  // a computed column whose expression has not been compiled yet
    Char = 1,
    Number = 2,
    DateTime = 3,
    Date = 4,
    Time = 5,
    Timestamp = 6,
    Blob = 7,
    Ole = 8,
    Decimal = 10,
    Real = 11,
    Long = 12,
    UnsignedLong = 13,
    RowStatus = 16,  // the pseudo column 0
};

constexpr bool rvIsText(RvColumnType type) {
    return type == RvColumnType::Char || type == RvColumnType::Timestamp;
}
constexpr bool rvIsNumeric(RvColumnType type) {
    return type == RvColumnType::Number || (type >= RvColumnType::Decimal && type <= RvColumnType::UnsignedLong);
}
constexpr bool rvIsDateOrTime(RvColumnType type) {
    return type >= RvColumnType::DateTime && type <= RvColumnType::Time;
}
constexpr bool rvIsBlob(RvColumnType type) {
    return type == RvColumnType::Blob || type == RvColumnType::Ole;
}

// Whether rows may pass between two columns: the same type, or a date and a datetime.
constexpr bool rvTypesMatch(RvColumnType a, RvColumnType b) {
    const auto dated = [](RvColumnType type) { return type == RvColumnType::Date || type == RvColumnType::DateTime; };
    return a == b || (dated(a) && dated(b));
}

using RvNull = std::monostate;

// In order: null; char and timestamp; number; datetime, date and time; decimal; real; long; unsigned long.
// Two values are == when kind and content agree. The content of a blob or OLE column is not a value: see
// RvRow::oleCell.
template <class Text>
using RvValueOf = std::variant<RvNull, Text, double, RvDateTime, RvDecimal, float, int32_t, uint32_t>;

using RvValue = RvValueOf<std::string>;
using RvValueView = RvValueOf<std::string_view>;  // borrows its text

template <class Text>
constexpr bool rvIsNull(const RvValueOf<Text>& value) {
    return value.index() == 0;
}

// The value of the kind that `kind` numbers (its index in RvValueView), from a store that keeps values apart from their
// kinds: a text comes from text(), and a value of fixed size T from load.template operator()<T>().
template <class Load, class TextOf>
RvValueView rvViewOfKind(size_t kind, const Load& load, const TextOf& text) {
    RvValueView result;
    [&]<size_t... Kinds>(std::index_sequence<Kinds...>) {
        const auto take = [&]<size_t Kind>(std::integral_constant<size_t, Kind>) {
            using Value = std::variant_alternative_t<Kind, RvValueView>;
            if constexpr (std::is_same_v<Value, std::string_view>)
                result = text();
            else if constexpr (!std::is_same_v<Value, RvNull>)
                result = load.template operator()<Value>();
        };
        ((kind == Kinds ? take(std::integral_constant<size_t, Kinds>{}) : void()), ...);
    }
    (std::make_index_sequence<std::variant_size_v<RvValueView>>{});
    return result;
}

RvValueView rvViewOf(const RvValue& value);
RvValue rvCopyOf(const RvValueView& value);

// Any of the five numeric kinds as a double; nothing for the others.
std::optional<double> rvNumberOf(const RvValueView& value);
