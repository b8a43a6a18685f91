/*
 * Makes values out of typed texts and host records, and compares and hashes them. The constructors
 * turn NaN and empty date records into null, so the rest need not handle either.
 * bgrValueFromRecord takes plain numbers from the record itself and leaves types held by address
 * to valueAt. compare is looser than operator==: it finds a date equal to a datetime of that day,
 * while hash mixes in the time, so the two do not belong together in one hash table.
 */
#include "bgraph/model/value.h"

#include <kfvm/decimal.h>
#include <kfvm/text.h>

#include <cmath>
#include <tuple>

namespace {

template <class T>
int order(const T& a, const T& b) {
    // Gives 1, 0 or -1: for 5 and 3 it is 1 - 0.
    return (b < a) - (a < b);
}

int compareDateTimes(const RvDateTime& a, const RvDateTime& b) {
    if (a.hasDate() != b.hasDate())
        return -1;
    if (a.hasDate()) {
        if (const int days = order(std::tuple{a.year, a.month, a.day}, std::tuple{b.year, b.month, b.day}))
            return days;
    }
    // The days are equal or absent here. If either side lacks a time, nothing is left to compare,
    // so a date equals 14:30 on the same day.
    if (!a.hasTime() || !b.hasTime())
        return 0;
    return order(std::tuple{a.hour, a.minute, a.second, a.microsecond},
                 std::tuple{b.hour, b.minute, b.second, b.microsecond});
}

std::optional<RvDateTime> parseTemporal(std::string_view text) {
    std::optional<RvDateTime> value;
    // A time is tried only if there is a colon, so a bare "12" goes on to the date forms.
    if (text.find(':') != std::string_view::npos)
        value = RvDateTime::parse(text, RvDateTimeKind::Time);
    if (!value)
        value = RvDateTime::parse(text, RvDateTimeKind::Date);
    return value ? value : RvDateTime::parse(text, RvDateTimeKind::DateTime);
}

std::optional<BgrValue> valueAt(const void* address, int hostType) {
    if (!address)
        return std::nullopt;
    // It is a lambda so that the address is read as a VmDateTime only in the three temporal cases.
    const auto record = [&] { return RvDateTime{*static_cast<const VmDateTime*>(address)}; };
    switch (hostType) {
    case BGR_HOST_DOUBLE: return BgrValue{*static_cast<const double*>(address)};
    case BGR_HOST_DECIMAL: return BgrValue{vmDecimalToDouble(static_cast<const VmDecimal*>(address))};
    case BGR_HOST_STRING: return BgrValue{static_cast<const char*>(address)};
    case BGR_HOST_DATE: return BgrValue{record().datePart()};
    case BGR_HOST_TIME: return BgrValue{record().timePart()};
    case BGR_HOST_DATETIME: return BgrValue{record()};
    default: return std::nullopt;
    }
}

}  // namespace

BgrValue::BgrValue(double number) {
    // NaN is neither less nor greater than any number, so order() would find it equal to all of
    // them.
    if (!std::isnan(number))
        value_ = number;
}

BgrValue::BgrValue(const RvDateTime& record) {
    if (!record.isNull())
        value_ = record;
}

BgrDataType BgrValue::type() const {
    if (const RvDateTime* record = dateTime())
        return !record->hasDate() ? BgrDataType::Time : record->hasTime() ? BgrDataType::DateTime : BgrDataType::Date;
    return text() ? BgrDataType::String : number() ? BgrDataType::Number : BgrDataType::None;
}

int BgrValue::compare(const BgrValue& other) const {
    // Null against 5 gives 0 - 1 = -1, the reverse gives 1, and two nulls give 0.
    if (isNull() || other.isNull())
        return other.isNull() - isNull();
    if (value_.index() != other.value_.index())
        return -1;
    // std::string::compare may return any size of number; order() brings it down to its sign.
    if (text())
        return order(text()->compare(*other.text()), 0);
    return number() ? order(*number(), *other.number()) : compareDateTimes(*dateTime(), *other.dateTime());
}

size_t BgrValue::hash() const {
    const RvDateTime* record = dateTime();
    // Null hashes like the number 0. They share a bucket at worst, as operator== tells them apart.
    if (!record)
        return text() ? std::hash<std::string>{}(*text()) : std::hash<double>{}(numberOr(0));
    size_t sum = 0;
    // Each step multiplies after the xor, so the order of the fields counts and 1 February differs
    // from 2 January.
    const auto mix = [&sum](auto... fields) {
        constexpr size_t kPrime = 16777619;
        ((sum = (sum ^ static_cast<size_t>(fields)) * kPrime), ...);
    };
    if (record->hasDate())
        mix(record->year, record->month, record->day);
    if (record->hasTime())
        mix(record->hour, record->minute, record->second, record->microsecond);
    return sum;
}

std::optional<BgrValue> bgrValueFromText(std::string_view text, BgrDataType wanted) {
    const bool anything = wanted == BgrDataType::None;
    // The order matters when no type is wanted: temporal forms come first, then numbers, and the
    // text itself is the last resort. With Number wanted, "abc" gives nothing.
    if (anything || bgrIsTemporal(wanted)) {
        if (const std::optional<RvDateTime> record = parseTemporal(text))
            return BgrValue{*record};
    }
    if (double number = 0; (anything || wanted == BgrDataType::Number) && bgrParseDouble(text, number) == VM_NUMBER_OK)
        return BgrValue{number};
    if (anything || wanted == BgrDataType::String)
        return BgrValue{text};
    return std::nullopt;
}

std::optional<BgrValue> bgrValueFromRecord(const BgrObjectData& record) {
    if (record.flags & BGR_DATA_IS_NULL)
        return std::nullopt;
    switch (record.type) {
    case BGR_HOST_INT: return BgrValue{static_cast<double>(record.data.intValue)};
    case BGR_HOST_UINT: return BgrValue{static_cast<double>(record.data.uintValue)};
    case BGR_HOST_LONG: return BgrValue{static_cast<double>(record.data.longValue)};
    case BGR_HOST_ULONG: return BgrValue{static_cast<double>(record.data.ulongValue)};
    case BGR_HOST_REAL: return BgrValue{static_cast<double>(record.data.realValue)};
    // These types hold an address in the record. valueAt also turns away unknown types.
    default: return valueAt(record.data.pointer, record.type);
    }
}

int bgrParseDouble(std::string_view text, double& number) {
    double parsed = 0;
    // The copy supplies the terminating zero, which a string_view need not have.
    const int result = vmTextToDouble(std::string{text}.c_str(), &parsed);
    if (result == VM_NUMBER_OK)
        number = parsed;
    return result;
}
