// The evaluator of dates, datetimes and times.
#include <cmath>

#include "common/numbers.h"
#include "expr/eval/operands.h"
#include "model/instance.h"

namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 60 * kSecondsPerMinute;
constexpr int kSecondsPerDay = 24 * kSecondsPerHour;
constexpr int kMonthsPerYear = 12;
constexpr int kLongestMonth = 31;

RvDateTime orNull(const std::optional<RvDateTime>& value) {
    return value.value_or(RvDateTime{});
}

RvDateTime cellDateTime(const RvColumnRef& reference, const RvEvalContext& context) {
    const RvRow* row = rvRowAt(context, reference.rowOffset);
    if (!row)
        return {};
    // An original that holds something other than a date gives null; it doesn't fall back to the
    // current cell.
    const std::optional<RvValue> original = rvOriginalOf(context, *row, reference);
    return orNull(original ? rvValueAs<RvDateTime>(&*original) : context.table->rows->dateTime(*row, reference.column));
}

// While printing, a set printTime replaces the clock, so evaluations spread over a print job see
// the same moment.
RvDateTime currentTime(const RvInstance& view) {
    return view.isPrinting() && !view.printTime.isNull() ? view.printTime : RvDateTime::now();
}

RvDateTime relativeDate(const RvExprNode& node, const RvEvalContext& context) {
    const RvDateTime date = rvExprEvalDateTime(node[0], context);
    const double days = rvExprEvalNumber(node[1], context);
    if (!date.hasDate() || rvIsNull(days))
        return {};
    // The day count is clamped to the range of int before the move, and a move that leaves no
    // valid date gives null.
    const RvDateTime moved = date.plusDays(saturate<int>(days));
    return moved.hasDate() ? moved : RvDateTime{};
}

// A result on another day is null.
RvDateTime relativeTime(const RvExprNode& node, const RvEvalContext& context) {
    const RvDateTime time = rvExprEvalDateTime(node[0], context);
    const double seconds = rvExprEvalNumber(node[1], context);
    if (!time.hasTime() || rvIsNull(seconds))
        return {};
    // The sum is a double, so a huge count of seconds can't overflow before the range test.
    // Fractions are cut toward zero: 23:59:50 plus 15.7 is 86390 + 15 = 86405, past the last
    // second 86399, hence null.
    const double moved =
        time.hour * kSecondsPerHour + time.minute * kSecondsPerMinute + time.second + std::trunc(seconds);
    if (moved < 0 || moved >= kSecondsPerDay)
        return {};
    const int total = static_cast<int>(moved);
    // 3725 seconds split into 3725 / 3600 = 1 hour, 125 / 60 = 2 minutes and 5 seconds. The
    // microseconds of the operand are carried over and its date is dropped.
    return RvDateTime::makeTime(total / kSecondsPerHour, total % kSecondsPerHour / kSecondsPerMinute,
                                total % kSecondsPerMinute, static_cast<int>(time.microsecond));
}

RvDateTime parsed(const RvExprNode& node, RvDateTimeKind kind, const RvEvalContext& context) {
    const RvTextOperand text{node, node[0], context};
    return text ? orNull(RvDateTime::parse(*text, kind)) : RvDateTime{};
}

RvDateTime dateOfParts(const RvExprNode& node, const RvEvalContext& context) {
    // The limits apply before the fraction is cut: a month of 11.5 counts as 11, but 12.5 is
    // refused. Testing first also keeps the cast to int within range.
    const auto part = [&](size_t index, int largest) -> std::optional<int> {
        const double value = rvExprEvalNumber(node[index], context);
        return value >= 1 && value <= largest ? std::optional{static_cast<int>(value)} : std::nullopt;
    };
    const std::optional<int> year = part(0, VM_MAX_YEAR);
    // Each part is evaluated only if the one before it was valid, so a bad year leaves the month
    // and day operands unevaluated.
    const std::optional<int> month = year ? part(1, kMonthsPerYear) : std::nullopt;
    const std::optional<int> day = month ? part(2, kLongestMonth) : std::nullopt;
    return day ? RvDateTime::makeDate(*year, *month, *day) : RvDateTime{};
}

RvDateTime dateTimeOfParts(const RvExprNode& node, const RvEvalContext& context) {
    const RvDateTime date = rvExprEvalDateTime(node[0], context);
    // A missing second operand means midnight, whereas one that is present but evaluates to null
    // makes the whole result null. The result starts from the time, and the date fields are then
    // written over whatever date it carried.
    RvDateTime result = node.operands[1] ? rvExprEvalDateTime(node[1], context) : RvDateTime::makeTime(0, 0, 0);
    if (!date.hasDate() || !result.hasTime())
        return {};
    result.year = date.year;
    result.month = date.month;
    result.day = date.day;
    return result;
}

// A CASE without a matching list or an ELSE ends here as null.
RvDateTime chosen(const RvExprNode& node, const RvEvalContext& context) {
    const RvExprNode* branch = rvChosenBranch(node, context);
    return branch ? rvExprEvalDateTime(*branch, context) : RvDateTime{};
}

RvDateTime scriptResult(const RvExprNode& node, const RvEvalContext& context) {
    // The operand is kept in a local because rvValueAs reads through a pointer to its value.
    const RvScriptOperand result = rvScriptResultOf(node, context);
    return orNull(rvValueAs<RvDateTime>(&result.value));
}

}  // namespace

// Dates, times and datetimes share one result type, so a case cuts off the half that its operator
// must not return. A node of another kind gives null, not an error.
RvDateTime rvExprEvalDateTime(const RvExprNode& node, const RvEvalContext& context) {
    using enum RvOp;
    switch (node.op) {
    case DateColumn:
    case TimeColumn:
    case DateTimeColumn: return cellDateTime(node.as<RvColumnRef>(), context);
    case DateLiteral: return node.as<RvDateTime>().datePart();
    case TimeLiteral: return node.as<RvDateTime>().timePart();
    case DateTimeLiteral: return node.as<RvDateTime>();
    // Today keeps its time of day, while Now drops the date.
    case Today: return currentTime(*context.view);
    case Now: return currentTime(*context.view).timePart();
    case RelativeDate: return relativeDate(node, context);
    case RelativeTime: return relativeTime(node, context);
    case DateOfString: return parsed(node, RvDateTimeKind::Date, context);
    case DateTimeOfString: return parsed(node, RvDateTimeKind::DateTime, context);
    case TimeOfString: return parsed(node, RvDateTimeKind::Time, context).timePart();
    case DateOfDateTime: return rvExprEvalDateTime(node[0], context).datePart();
    case TimeOfDateTime: return rvExprEvalDateTime(node[0], context).timePart();
    case DateOfParts: return dateOfParts(node, context);
    case DateTimeOfParts: return dateTimeOfParts(node, context);
    case IfDate:
    case IfTime:
    case CaseDate: return chosen(node, context);
    case CaseTime: return chosen(node, context).timePart();
    case ComputedDate:
    // The temporary step lives until the nested evaluation has returned. Ending it sooner would
    // take it off the chain while its expression still runs, and a cycle back to this field would
    // go unnoticed.
    case ComputedTime: return rvExprEvalDateTime(RvEvalStep{node, context}.expression(), context);
    case ArgumentDate:
    case ArgumentTime: return orNull(rvValueAs<RvDateTime>(rvArgumentValueOf(node, context)));
    case CallDate: return scriptResult(node, context);
    case CallTime: return scriptResult(node, context).timePart();
    default:
        return node.isAggregate() ? orNull(rvValueAs<RvDateTime>(rvAggregateValueOf(node, context))) : RvDateTime{};
    }
}
