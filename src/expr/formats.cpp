// Display formats, and attribute values as text.
#include <fmt/format.h>

#include <array>
#include <map>

#include "base/regional.h"
#include "common/text.h"
#include "expr/attributes.h"
#include "expr/evaluate.h"
#include "model/instance.h"

namespace {

using Format = std::shared_ptr<const RvDisplayFormat>;

Format compile(std::string_view text, RvFormatKind kind) {
    std::optional<RvDisplayFormat> format = RvDisplayFormat::compile(text, kind);
    return format ? std::make_shared<const RvDisplayFormat>(std::move(*format)) : nullptr;
}

// An expression may make a new format text for every row, so the cache starts afresh when it is full.
class FormatCache {
public:
    // Null for an invalid text.
    Format get(std::string_view text, RvFormatKind kind) {
        auto& formats = byKind_[static_cast<size_t>(kind)];
        if (const auto found = formats.find(text); found != formats.end())
            return found->second;
        if (formats.size() >= kCapacity)
            formats.clear();
        return formats.emplace(text, compile(text, kind)).first->second;
    }

private:
    static constexpr size_t kCapacity = 128;
    static constexpr size_t kKinds = static_cast<size_t>(RvFormatKind::String) + 1;

    std::array<std::map<std::string, Format, std::less<>>, kKinds> byKind_;
};

std::optional<RvFormatKind> formatKindOf(RvColumnType type) {
    if (rvIsNumeric(type))
        return RvFormatKind::Number;
    if (rvIsDateOrTime(type))
        return RvFormatKind::DateTime;
    return type == RvColumnType::Char ? std::optional{RvFormatKind::String} : std::nullopt;
}

RvEvalContext displayContext(RvInstance& view, int row) {
    const int count = view.table().rowCount();
    RvEvalContext context{view, std::min(row, count - 1)};
    context.afterLastRow = row == count && count > 0;
    return context;
}

std::string_view truthText(int truth) {
    return truth != 0 ? "true" : "false";
}

bool isNullAs(RvAttrKind kind, const RvDateTime& value) {
    return kind == RvAttrKind::Time ? !value.hasTime() : !value.hasDate();
}

std::string dateTimeText(RvAttrKind kind, const RvDateTime& value) {
    const bool showsTime = kind != RvAttrKind::Date && value.hasTime();
    const RvColumnType type = kind == RvAttrKind::Time ? RvColumnType::Time
                              : showsTime              ? RvColumnType::DateTime
                                                       : RvColumnType::Date;
    const bool isNull = isNullAs(kind, value);
    std::string text = rvDefaultFormat(type)->dateTime(value, isNull).text;
    if (!isNull && showsTime && value.microsecond != 0)
        text.append(rvTimeSeparator()).append(trimRight(fmt::format("{:06}", value.microsecond), "0"));
    return text;
}

}  // namespace

const Format& rvDefaultFormat(RvColumnType type) {
    static const Format none;
    static const Format number = compile("[GENERAL]", RvFormatKind::Number);
    static const Format dateTime = compile("[SHORTDATE] [TIME]", RvFormatKind::DateTime);
    static const Format date = compile("[SHORTDATE]", RvFormatKind::DateTime);
    static const Format time = compile("[TIME]", RvFormatKind::DateTime);
    switch (type) {
    case RvColumnType::DateTime: return dateTime;
    case RvColumnType::Date: return date;
    case RvColumnType::Time: return time;
    default: return rvIsNumeric(type) ? number : none;
    }
}

Format rvCompileValueFormat(RvInstance& view, std::optional<std::string_view> text, RvColumnType type) {
    const std::optional<RvFormatKind> kind = formatKindOf(type);
    Format format = text && kind ? view.state<FormatCache>().get(*text, *kind) : nullptr;
    return format ? format : rvDefaultFormat(type);
}

Format rvExprEvalFormatAttr(RvInstance& view, const RvAttr& attribute, int row) {
    if (!attribute)
        return nullptr;
    const RvColumnType type = attribute->formatType;
    if (!attribute->tree)
        return rvCompileValueFormat(view, attribute->defaultText, type);
    return rvCompileValueFormat(view, rvExprEvalString(attribute, {view, row}), type);
}

std::string rvExprEvalText(RvInstance& view, const RvAttr& attribute, int row) {
    const RvEvalContext context = displayContext(view, row);
    switch (const RvAttrKind kind = attribute ? attribute->kind : RvAttrKind::Placeholder) {
    case RvAttrKind::Boolean: return std::string{truthText(rvExprEvalBool(attribute, context))};
    case RvAttrKind::Double:
    case RvAttrKind::Integer: {
        const double number = rvExprEvalNumber(attribute, context);
        return rvDefaultFormat(RvColumnType::Number)->number(number, rvIsNull(number)).text;
    }
    case RvAttrKind::String:
    case RvAttrKind::Bitmap: return rvExprEvalString(attribute, context).value_or("");
    case RvAttrKind::Date:
    case RvAttrKind::Time:
    case RvAttrKind::DateTime: return dateTimeText(kind, rvExprEvalDateTime(attribute, context));
    default: return {};
    }
}

RvFormattedText rvExprEvalFormatted(RvInstance& view, const RvAttr& expression, const RvAttr& format, int row) {
    const Format compiled = rvExprEvalFormatAttr(view, format, row);
    const RvDisplayFormat general;
    const RvDisplayFormat& shown = compiled ? *compiled : general;
    const RvEvalContext context = displayContext(view, row);
    switch (const RvAttrKind kind = expression ? expression->kind : RvAttrKind::Placeholder) {
    case RvAttrKind::Boolean: return shown.string(truthText(rvExprEvalBool(expression, context)));
    case RvAttrKind::Double:
    case RvAttrKind::Integer: {
        const double number = rvExprEvalNumber(expression, context);
        return shown.number(number, rvIsNull(number));
    }
    case RvAttrKind::String:
    case RvAttrKind::Bitmap: {
        const std::optional<std::string> text = rvExprEvalString(expression, context);
        return shown.string(text ? std::string_view{*text} : "", !text);
    }
    case RvAttrKind::Date:
    case RvAttrKind::Time:
    case RvAttrKind::DateTime: {
        const RvDateTime value = rvExprEvalDateTime(expression, context);
        return shown.dateTime(value, isNullAs(kind, value));
    }
    default: return {};
    }
}
