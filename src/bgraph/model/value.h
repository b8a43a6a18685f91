// A category, an item's value or an axis bound: a text, a number, a date or time, or nothing.
#pragma once

#include <recordview/graph_types.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/date_time.h"

enum class BgrDataType {
    None = BGR_DATA_DEFAULT,
    String = BGR_DATA_STRING,
    Number = BGR_DATA_NUMBER,
    DateTime = BGR_DATA_DATETIME,
    Date = BGR_DATA_DATE,
    Time = BGR_DATA_TIME,
};

constexpr bool bgrHasDate(BgrDataType type) {
    return type == BgrDataType::DateTime || type == BgrDataType::Date;
}
constexpr bool bgrIsTemporal(BgrDataType type) {
    return bgrHasDate(type) || type == BgrDataType::Time;
}
constexpr bool bgrIsDataType(int code) {
    return code >= BGR_DATA_DEFAULT && code <= BGR_DATA_TIME;
}

class BgrValue {
public:
    BgrValue() = default;
    explicit BgrValue(std::string_view text) : value_{std::string{text}} {}
    // What is not a number, and a record with neither date nor time, make a null value.
    explicit BgrValue(double number);
    explicit BgrValue(const RvDateTime& record);

    BgrDataType type() const;
    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }

    // Null for a value of another type.
    const std::string* text() const { return std::get_if<std::string>(&value_); }
    const double* number() const { return std::get_if<double>(&value_); }
    const RvDateTime* dateTime() const { return std::get_if<RvDateTime>(&value_); }

    double numberOr(double other) const { return number() ? *number() : other; }
    // In sums and stacks a value that is no number counts as its position, and a null one as 0.
    double amountAt(int position) const { return isNull() ? 0 : numberOr(position); }

    // Null comes first, and a date equals every datetime of its day. Values of unrelated types are each less than
    // the other, so this is an order only among values of one type.
    int compare(const BgrValue& other) const;

    size_t hash() const;
    bool operator==(const BgrValue&) const = default;

private:
    std::variant<std::monostate, std::string, double, RvDateTime> value_;
};

// Reads a typed text as the wanted type; any date or time form serves the three temporal types. With no type wanted,
// the text is whatever it reads as.
std::optional<BgrValue> bgrValueFromText(std::string_view text, BgrDataType wanted);

// Nothing for a record that is null, has no graph type, or lacks its address.
std::optional<BgrValue> bgrValueFromRecord(const BgrObjectData& record);

// Answers VM_NUMBER_OK, and only then stores the number, or what is wrong with the text.
int bgrParseDouble(std::string_view text, double& number);
