/*
 * Evaluates sort keys and break expressions to plain values, compares those values, and turns them
 * into bytes. Dates and times go through RvMomentKey both when compared and when written as bytes,
 * so moments that compare equal also give equal bytes. Texts have two byte forms: rvAppendKeyBytes
 * serves equality only, while rvCollationKey serves ordering.
 */
#include "data/order/key_values.h"

#include <windows.h>

#include "base/regional.h"
#include "expr/evaluate.h"

namespace {

// Callers may hand in fields beyond their ranges, so each keeps its whole width.
constexpr int kByteValues = 256;
constexpr int64_t kFractionValues = int64_t{1} << 32;

// Each field has a range of its own, so comparing the results compares hour, minute, second and
// microsecond in turn. 1:02:03 and 4 microseconds gives 66051 * 2^32 + 4.
constexpr int64_t timeKey(int hour, int minute, int second, uint32_t microsecond) {
    return ((hour * kByteValues + minute) * kByteValues + second) * kFractionValues + microsecond;
}

RvValue numberOrNull(double number) {
    return rvIsNull(number) ? RvValue{} : RvValue{number};
}

RvValue textOrNull(std::optional<std::string> text) {
    return text ? RvValue{std::move(*text)} : RvValue{};
}

template <class T>
void appendBytes(std::string& bytes, const T& value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

// The members are compared in the order they are declared, so hasDate decides first. 5 March 2024
// has the day key (2024 * 256 + 3) * 256 + 5 = 132645637. A value with neither part keeps the time
// -1, below any that timeKey gives for a bare time.
RvMomentKey::RvMomentKey(const RvDateTime& value) : hasDate{value.hasDate()} {
    if (hasDate)
        day = (value.year * kByteValues + value.month) * kByteValues + value.day;
    if (value.hasTime())
        time = timeKey(value.hour, value.minute, value.second, value.microsecond);
    else if (hasDate)
        time = timeKey(VM_NO_TIME, 0, 0, 0);
}

RvValue rvEvalKey(const RvExprNode& tree, RvExprType type, const RvEvalContext& context) {
    switch (type) {
    case RvExprType::String: return textOrNull(rvExprEvalString(tree, context));
    case RvExprType::Number: return numberOrNull(rvExprEvalNumber(tree, context));
    case RvExprType::Date:
    case RvExprType::Time: {
        const RvDateTime value = rvExprEvalDateTime(tree, context);
        return (type == RvExprType::Date ? value.hasDate() : value.hasTime()) ? RvValue{value} : RvValue{};
    }
    default: return {};
    }
}

RvValue rvEvalKey(const RvAttr& key, const RvEvalContext& context) {
    if (!key)
        return {};
    switch (key->kind) {
    case RvAttrKind::Double: return numberOrNull(rvExprEvalNumber(key, context));
    case RvAttrKind::Boolean:
    case RvAttrKind::String:
    case RvAttrKind::Format: return textOrNull(rvExprEvalString(key, context));
    case RvAttrKind::Date:
    case RvAttrKind::Time:
    case RvAttrKind::DateTime: {
        const RvDateTime value = rvExprEvalDateTime(key, context);
        return value.isNull() ? RvValue{} : RvValue{value};
    }
    default: return {};
    }
}

std::weak_ordering rvCompareKeys(const RvValue& a, const RvValue& b) {
    // Values of different types are ordered by the place of their type in the variant.
    if (a.index() != b.index())
        return a.index() <=> b.index();
    if (const auto* text = std::get_if<std::string>(&a)) {
        const auto& other = std::get<std::string>(b);
        // Equal texts skip the locale comparison. Different texts may still compare as equal
        // there.
        return (*text == other ? 0 : rvCollate(*text, other)) <=> 0;
    }
    // The plain comparison of doubles is only partial; this one also orders NaN, and treats -0 and
    // 0 as equal.
    if (const auto* number = std::get_if<double>(&a))
        return std::weak_order(*number, std::get<double>(b));
    if (const auto* moment = std::get_if<RvDateTime>(&a))
        return RvMomentKey{*moment} <=> RvMomentKey{std::get<RvDateTime>(b)};
    return std::weak_ordering::equivalent;
}

// The leading letter keeps the types apart, and the length before a text marks where it ends: "ab"
// then "c" differs from "a" then "bc".
void rvAppendKeyBytes(std::string& bytes, const RvValueView& value) {
    if (const auto* text = std::get_if<std::string_view>(&value)) {
        bytes += 't';
        appendBytes(bytes, text->size());
        bytes += *text;
    } else if (const auto* moment = std::get_if<RvDateTime>(&value)) {
        const RvMomentKey key{*moment};
        bytes += key.hasDate ? 'd' : 'c';
        appendBytes(bytes, key.day);
        appendBytes(bytes, key.time);
    } else if (const std::optional<double> number = rvNumberOf(value)) {
        bytes += 'n';
        appendBytes(bytes, *number == 0 ? 0.0 : *number);  // -0 is 0
    } else {
        bytes += '-';
    }
}

std::string rvCollationKey(const std::string& text) {
    // Answers the number of bytes written, or the number needed when `key` is empty, or 0 on
    // failure.
    const auto map = [&text](std::string& key) {
        return static_cast<size_t>(LCMapStringA(GetThreadLocale(), LCMAP_SORTKEY | LOCALE_USE_CP_ACP, text.c_str(), -1,
                                                key.data(), static_cast<int>(key.size())));
    };
    // Asking for the size costs as much as the key itself, and this guess is rarely too small.
    constexpr size_t kBytesPerCharacter = 4;
    constexpr size_t kSeparatorBytes = 8;
    std::string key(text.size() * kBytesPerCharacter + kSeparatorBytes, '\0');
    size_t size = map(key);
    // The guess was too small, or the text cannot be mapped. The emptied key turns the first call
    // into a question for the size, and the second fills it; if both fail the key stays empty.
    if (size == 0) {
        key.clear();
        key.resize(map(key));
        size = map(key);
    }
    key.resize(size);
    return key;
}
