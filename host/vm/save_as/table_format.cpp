#include "vm/save_as/table_format.h"

#include <fmt/format.h>

#include <array>

namespace vm {
namespace {

std::string dateTimeText(const VmDateTime& value) {
    std::string text;
    if (value.year != VM_NO_DATE)
        text = fmt::format("{:04}-{:02}-{:02}", value.year + VM_BASE_YEAR, value.month + 1, value.day);
    if (value.hour == VM_NO_TIME)
        return text;
    text += fmt::format("{}{:02}:{:02}:{:02}", text.empty() ? "" : " ", value.hour, value.minute, value.second);
    return value.microsecond == 0 ? text : fmt::format("{}.{:06}", text, value.microsecond);
}

std::optional<double> serialDay(const VmDateTime& value) {
    // Spreadsheets take 1900 for a leap year, so their day numbers are regular only from 1 March 1900.
    constexpr VmDateTime kFirstRegularDay{.year = 0, .month = 2, .day = 1};
    constexpr int kItsNumber = 61;
    constexpr double kSecondsPerDay = 86400;

    double serial = 0;
    if (value.year != VM_NO_DATE) {
        serial = kItsNumber + vmDaysAfter(&value, &kFirstRegularDay);
        if (serial < kItsNumber)
            return std::nullopt;
    }
    if (value.hour != VM_NO_TIME) {
        serial += ((value.hour * 60 + value.minute) * 60 + value.second + value.microsecond / 1e6) / kSecondsPerDay;
    }
    return serial;
}

}  // namespace

std::string plainText(const TableCell& cell) {
    if (const auto* text = std::get_if<std::string_view>(&cell))
        return std::string{*text};
    if (const auto* number = std::get_if<double>(&cell))
        return fmt::format("{}", *number);
    if (const auto* date = std::get_if<VmDateTime>(&cell))
        return dateTimeText(*date);
    if (const auto* literal = std::get_if<SqlLiteral>(&cell))
        return std::string{literal->text};
    std::array<char, VM_DECIMAL_TEXT_SIZE> digits{};
    if (const auto* decimal = std::get_if<VmDecimal>(&cell))
        vmDecimalToText(digits.data(), digits.size(), decimal);
    return digits.data();
}

std::optional<double> sheetNumber(const TableCell& cell) {
    if (const auto* number = std::get_if<double>(&cell))
        return *number;
    if (const auto* decimal = std::get_if<VmDecimal>(&cell))
        return vmDecimalToDouble(decimal);
    if (const auto* date = std::get_if<VmDateTime>(&cell))
        return serialDay(*date);
    return std::nullopt;
}

}  // namespace vm
