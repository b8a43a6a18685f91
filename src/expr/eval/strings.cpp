// The string evaluator. Lengths and positions count bytes.
#include <windows.h>

#include <algorithm>

#include "base/regional.h"
#include "common/numbers.h"
#include "common/text.h"
#include "expr/attributes.h"
#include "expr/eval/operands.h"
#include "expr/eval/profile.h"
#include "model/instance.h"
#include "services/data.h"
#include "services/editor.h"
#include "services/props.h"

namespace {

using Text = std::optional<std::string>;

Text copyOf(std::optional<std::string_view> text) {
    return text ? Text{*text} : std::nullopt;
}

Text cellText(const RvColumnRef& reference, const RvEvalContext& context) {
    const RvRow* row = rvRowAt(context, reference.rowOffset);
    if (!row)
        return std::nullopt;
    if (const std::optional<RvValue> original = rvOriginalOf(context, *row, reference))
        return rvValueAs<std::string>(&*original);
    std::string scratch;
    return copyOf(context.table->rows->text(*row, reference.column, scratch));
}

// A number as a length: a negative one is 0.
std::optional<size_t> count(const RvExprNode& node, const RvEvalContext& context) {
    const double number = rvExprEvalNumber(node, context);
    return rvIsNull(number) ? std::nullopt : std::optional{saturate<size_t>(number)};
}

// The text from a position, which counts from 1, on.
std::string_view tailFrom(std::string_view text, size_t position) {
    return text.substr(std::clamp<size_t>(position, 1, text.size() + 1) - 1);
}

Text character(const RvExprNode& node, const RvEvalContext& context) {
    const double code = rvExprEvalNumber(node[0], context);
    if (rvIsNull(code))
        return std::nullopt;
    const auto byte = static_cast<char>(saturate<int64_t>(code));
    return std::string(byte != '\0', byte);
}

Text spaces(const RvExprNode& node, const RvEvalContext& context) {
    const std::optional<size_t> length = count(node[0], context);
    return length && *length <= kRvMaxExprText ? Text{std::string(std::max<size_t>(*length, 1), ' ')} : std::nullopt;
}

Text filled(std::string_view pattern, size_t length) {
    if (length > kRvMaxExprText)
        return std::nullopt;
    std::string result;
    while (!pattern.empty() && result.size() < length)
        result.append(pattern.substr(0, length - result.size()));
    return result;
}

Text ofTextAndCount(const RvExprNode& node, const RvEvalContext& context) {
    const RvTextOperand operand{node, node[0], context};
    const std::optional<size_t> number = count(node[1], context);
    const std::optional<size_t> length =
        node.op == RvOp::Mid && node.operands[2] ? count(node[2], context) : std::string_view::npos;
    if (!operand || !number || !length)
        return std::nullopt;
    const std::string_view text = *operand;
    switch (node.op) {
    case RvOp::Fill: return filled(text, *number);
    case RvOp::Left: return copyOf(text.substr(0, *number));
    case RvOp::Right: return copyOf(text.substr(text.size() - std::min(*number, text.size())));
    default: return copyOf(tailFrom(text, *number).substr(0, *length));
    }
}

Text replaced(const RvExprNode& node, const RvEvalContext& context) {
    Text text = rvExprEvalString(node[0], context);
    const std::optional<size_t> start = count(node[1], context);
    const std::optional<size_t> length = count(node[2], context);
    const RvTextOperand replacement{node, node[3], context};
    if (!text || !start || !length || !replacement)
        return std::nullopt;
    text->replace(text->size() - tailFrom(*text, *start).size(), *length, *replacement);
    return text->size() <= kRvMaxExprText ? text : std::nullopt;
}

void capitalizeWords(std::string& text) {
    CharLowerBuffA(text.data(), text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        if (at == 0 || text[at - 1] == ' ')
            CharUpperBuffA(&text[at], 1);
    }
}

Text ofText(const RvExprNode& node, const RvEvalContext& context) {
    Text text = rvExprEvalString(node[0], context);
    if (!text)
        return std::nullopt;
    switch (node.op) {
    case RvOp::Trim: return copyOf(trim(*text, " "));
    case RvOp::LeftTrim: return copyOf(trimLeft(*text, " "));
    case RvOp::RightTrim: return copyOf(trimRight(*text, " "));
    case RvOp::Upper: CharUpperBuffA(text->data(), text->size()); break;
    case RvOp::Lower: CharLowerBuffA(text->data(), text->size()); break;
    case RvOp::WordCap: capitalizeWords(*text); break;
    default: break;
    }
    return text;
}

Text dayName(const RvExprNode& node, const RvEvalContext& context) {
    const RvDateTime date = rvExprEvalDateTime(node[0], context);
    return date.hasDate() ? rvDayName(date.dayOfWeek()) : std::nullopt;
}

// The format of a call of STRING: null for a null format text, and the general one for an invalid text format.
std::shared_ptr<const RvDisplayFormat> formatOf(const RvExprNode& call, RvColumnType type, std::string_view usual,
                                                const RvEvalContext& context) {
    const Text text = call.operands[1] ? rvExprEvalString(call[1], context) : Text{usual};
    if (!text)
        return nullptr;
    const auto format = rvCompileValueFormat(*context.view, *text, type);
    return format ? format : std::make_shared<RvDisplayFormat>();
}

Text stringOfNumber(const RvExprNode& node, const RvEvalContext& context) {
    const double number = rvExprEvalNumber(node[0], context);
    const auto format = rvIsNull(number) ? nullptr : formatOf(node, RvColumnType::Number, "[GENERAL]", context);
    return format ? Text{format->number(number).text} : std::nullopt;
}

Text stringOfDateTime(const RvExprNode& node, const RvEvalContext& context) {
    const RvDateTime value = rvExprEvalDateTime(node[0], context);
    std::shared_ptr<const RvDisplayFormat> format;
    if (node.op == RvOp::StringOfTime && value.hasTime())
        format = formatOf(node, RvColumnType::Time, "[time]", context);
    else if (node.op == RvOp::StringOfDate && value.hasDate())
        format =
            formatOf(node, RvColumnType::DateTime, value.isMidnight() ? "[GENERAL]" : "[shortdate] [time]", context);
    return format ? Text{format->dateTime(value).text} : std::nullopt;
}

Text stringOfString(const RvExprNode& node, const RvEvalContext& context) {
    Text text = rvExprEvalString(node[0], context);
    if (!node.operands[1])
        return text;
    const auto format = formatOf(node, RvColumnType::Char, {}, context);
    return format ? Text{format->string(text.value_or(""), !text).text} : std::nullopt;
}

[[gnu::noinline]] Text nonStringAsText(const RvExprNode& node, const RvEvalContext& context) {
    if (node.type == RvExprType::Boolean)
        return rvExprEvalBool(node, context) != 0 ? "true" : "false";
    if (node.type == RvExprType::Number) {
        const double number = rvExprEvalNumber(node, context);
        return rvIsNull(number) ? std::nullopt : Text{rvDefaultFormat(RvColumnType::Number)->number(number).text};
    }
    const RvDateTime value = rvExprEvalDateTime(node, context);
    if (node.type == RvExprType::Time ? !value.hasTime() : !value.hasDate())
        return std::nullopt;
    const RvColumnType type = node.type == RvExprType::Time ? RvColumnType::Time
                              : value.hasTime()             ? RvColumnType::DateTime
                                                            : RvColumnType::Date;
    return rvDefaultFormat(type)->dateTime(value).text;
}

Text asText(const RvExprNode& node, const RvEvalContext& context) {
    return node.type == RvExprType::String ? rvExprEvalString(node, context) : nonStringAsText(node, context);
}

Text concatenation(const RvExprNode& node, const RvEvalContext& context) {
    Text left = asText(node[0], context);
    const Text right = asText(node[1], context);
    if (!left || !right || left->size() + right->size() > kRvMaxExprText)
        return std::nullopt;
    left->append(*right);
    return left;
}

Text description(const RvExprNode& node, const RvEvalContext& context) {
    const Text request = rvExprEvalString(node[0], context);
    if (!request)
        return std::nullopt;
    const RvEvalStep step{*request, context};
    return step ? Text{rvDescribeText(*context.view, *request)} : std::nullopt;
}

Text displayValue(const RvExprNode& node, const RvEvalContext& context) {
    const auto& reference = node[0].as<RvColumnRef>();
    if (!rvRowAt(context, reference.rowOffset))
        return std::nullopt;
    return rvLookupDisplay(*context.view, context.row + reference.rowOffset, reference.column);
}

Text enteredText(const RvExprNode&, const RvEvalContext& context) {
    const std::string* pending = rvPendingText(*context.view);
    return pending ? Text{*pending} : rvEditGetText(*context.view);
}

Text chosen(const RvExprNode& node, const RvEvalContext& context) {
    const RvExprNode* branch = rvChosenBranch(node, context);
    return branch ? rvExprEvalString(*branch, context) : std::nullopt;
}

Text heldText(const RvExprNode& node, const RvEvalContext& context) {
    switch (node.op) {
    case RvOp::StringColumn: return cellText(node.as<RvColumnRef>(), context);
    case RvOp::StringLiteral: return node.as<std::string>();
    case RvOp::ComputedString: return rvExprEvalString(RvEvalStep{node, context}.expression(), context);
    case RvOp::ArgumentString: return rvValueAs<std::string>(rvArgumentValueOf(node, context));
    case RvOp::CallString: {
        const RvScriptOperand result = rvScriptResultOf(node, context);
        return rvValueAs<std::string>(&result.value);
    }
    default: return node.isAggregate() ? rvValueAs<std::string>(rvAggregateValueOf(node, context)) : std::nullopt;
    }
}

// Going through a pointer keeps the texts of all the other functions off the stack of a deep expression.
auto evaluatorOf(RvOp op) -> Text (*)(const RvExprNode&, const RvEvalContext&) {
    using enum RvOp;
    switch (op) {
    case Concatenate: return concatenation;
    case Char: return character;
    case Space: return spaces;
    case Fill:
    case Left:
    case Right:
    case Mid: return ofTextAndCount;
    case Replace: return replaced;
    case Trim:
    case LeftTrim:
    case RightTrim:
    case Upper:
    case Lower:
    case WordCap:
    case Bitmap: return ofText;
    case DayName: return dayName;
    case StringOfNumber: return stringOfNumber;
    case StringOfDate:
    case StringOfTime: return stringOfDateTime;
    case StringOfString: return stringOfString;
    case Describe: return description;
    case LookupDisplay: return displayValue;
    case GetText: return enteredText;
    case ProfileString: return rvEvalProfileString;
    case IfString:
    case IfBitmap:
    case CaseString: return chosen;
    default: return heldText;
    }
}

}  // namespace

std::optional<std::string> rvExprEvalString(const RvExprNode& node, const RvEvalContext& context) {
    return evaluatorOf(node.op)(node, context);
}
