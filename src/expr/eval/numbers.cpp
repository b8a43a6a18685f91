// The numeric evaluator.
#include <kfrtc/messages.h>

#include <algorithm>
#include <climits>

#include "base/regional.h"
#include "common/numbers.h"
#include "expr/eval/arithmetic.h"
#include "expr/eval/operands.h"
#include "expr/eval/profile.h"
#include "model/instance.h"
#include "services/crosstab.h"
#include "services/data.h"
#include "services/frame.h"
#include "services/window.h"

namespace {

double orNull(std::optional<double> number) {
    return number.value_or(kRvNullNumber);
}

// Null comes from a row outside the buffer, an empty cell, or an original that can't be read as a
// number. The original is tried first and, when there is one, decides the result alone.
double cellNumber(const RvColumnRef& reference, const RvEvalContext& context) {
    const RvRow* row = rvRowAt(context, reference.rowOffset);
    if (!row)
        return kRvNullNumber;
    if (const std::optional<RvValue> original = rvOriginalOf(context, *row, reference))
        return orNull(rvNumberOf(rvViewOf(*original)));
    return orNull(context.table->rows->number(*row, reference.column));
}

// Null for a fraction, and 0 for what is no number or does not fit.
template <class Integer>
double wholeNumberOf(std::string_view text) {
    if (!rvIsNumberText(text))
        return 0;
    const std::string plain = rvNumberTextNormalize(text);
    // Any point or exponent left after normalizing counts as a fraction, so "1e3" gives null
    // although its value is whole.
    return plain.find_first_of(".eE") != std::string::npos ? kRvNullNumber : leadingNumber<Integer>(plain);
}

// Null text gives null for each of these operators, while empty text is a value: its Asc and its
// Len are 0.
double functionOfText(const RvExprNode& node, const RvEvalContext& context) {
    const RvTextOperand operand{node, node[0], context};
    if (!operand)
        return kRvNullNumber;
    const std::string_view text = *operand;
    switch (node.op) {
    // The cast keeps bytes above 127 positive: 0xE9 gives 233, where a signed char would give -23.
    case RvOp::Asc: return text.empty() ? 0 : static_cast<unsigned char>(text.front());
    case RvOp::Len: return text.size();
    // Number converts the text without testing it first, whereas Real gives 0 for text that is no
    // number.
    case RvOp::Number: return leadingNumber<double>(rvNumberTextToC(text));
    case RvOp::Real: return rvIsNumberText(text) ? rvNumberOfText(text) : 0;
    case RvOp::Long: return wholeNumberOf<int32_t>(text);
    // Integer, the only operator left, is held to 16 bits where Long takes 32.
    default: return wholeNumberOf<int16_t>(text);
    }
}

// Positions count bytes from 1, and 0 means not found. Searching "banana" for "an" from 3 starts
// at index 2, finds index 3 and returns 4.
double position(const RvExprNode& node, const RvEvalContext& context) {
    const RvTextOperand text{node, node[0], context};
    const RvTextOperand wanted{node, node[1], context};
    // A missing third operand searches from the beginning, but one that evaluates to null makes
    // the result null.
    const double start = node.operands[2] ? rvExprEvalNumber(node[2], context) : 1;
    if (!text || !wanted || rvIsNull(start))
        return kRvNullNumber;
    // An empty search text must be caught here, because find would report it at the starting
    // index. A start below 1 must be caught too, or the subtraction below could wrap around.
    if ((*wanted).empty() || start < 1)
        return 0;
    const size_t found = (*text).find(*wanted, saturate<size_t>(start) - 1);
    return found == std::string_view::npos ? 0 : found + 1;
}

double partOfDate(RvOp op, const RvDateTime& value) {
    if (!value.hasDate())
        return kRvNullNumber;
    switch (op) {
    case RvOp::Year: return value.fullYear();
    case RvOp::Month: return value.monthNumber();
    case RvOp::Day: return value.day;
    // DayNumber, shifted to count from 1.
    default: return value.dayOfWeek() + 1;
    }
}

double partOfTime(RvOp op, const RvDateTime& value) {
    if (!value.hasTime())
        return kRvNullNumber;
    return op == RvOp::Hour ? value.hour : op == RvOp::Minute ? value.minute : value.second;
}

// Measures from the first operand to the second. DaysAfter needs a date on both sides and
// SecondsAfter a time on both; otherwise the result is null.
double interval(const RvExprNode& node, const RvEvalContext& context) {
    const RvDateTime from = rvExprEvalDateTime(node[0], context);
    const RvDateTime to = rvExprEvalDateTime(node[1], context);
    if (node.op == RvOp::DaysAfter)
        return from.hasDate() && to.hasDate() ? to.daysAfter(from) : kRvNullNumber;
    return from.hasTime() && to.hasTime() ? to.secondsAfter(from) : kRvNullNumber;
}

// The first operand lands in the lowest byte. Components 255, 128 and 0 give 255 + 128 * 256 =
// 33023. A single null component makes the color null.
double color(const RvExprNode& node, const RvEvalContext& context) {
    uint32_t rgb = 0;
    for (int shift = 0; const RvExpr& operand : node.operands) {
        const double component = rvExprEvalNumber(*operand, context);
        if (rvIsNull(component))
            return kRvNullNumber;
        // Clamping to 64 bits makes the conversion from double defined, and the cast then keeps
        // the low byte: 256 becomes 0 and -1 becomes 255.
        rgb |= uint32_t{static_cast<uint8_t>(saturate<int64_t>(component))} << shift;
        shift += CHAR_BIT;
    }
    return rgb;
}

double aggregate(const RvExprNode& node, const RvEvalContext& context) {
    const RvAggregateValue* value = rvAggregateValueOf(node, context);
    const RvRunningSum* running = value ? std::get_if<RvRunningSum>(value) : nullptr;
    if (!running)
        return orNull(rvValueAs<double>(value));
    // With firstRow 10, row 12 reads sums[2]. Row 9 gives -1, which turns into a huge index and
    // fails the bound test, so a single comparison covers both ends.
    const auto index = static_cast<size_t>(context.row - running->firstRow);
    return index < running->sums.size() ? running->sums[index] : kRvNullNumber;
}

// Over the cells of one row that carry the same crosstab value.
double acrossCrosstab(const RvExprNode& node, const RvEvalContext& context) {
    const auto& reference = node.as<RvCrosstabRef>();
    const RvRow* row = rvRowAt(context, reference.rowOffset);
    if (!row || node.type != RvExprType::Number)
        return kRvNullNumber;
    // The layout of the operator decides how a column qualifies: by its source value, level and
    // text, or by being a column of the value.
    const bool bySource = rvOpInfo(node.op).layout == RvOpLayout::CrosstabRange;
    int count = 0;
    double sum = 0, least = 0, most = 0;
    for (int column = 1; column <= context.table->columnCount(); ++column) {
        const std::optional<double> cell = context.table->rows->number(*row, column);
        // A null cell is skipped altogether, so 10, null and 20 average to 30 / 2 = 15. Columns
        // count from 1.
        if (!cell ||
            !(bySource ? rvCrosstabMatchSource(*context.view, column, reference.value, reference.level, reference.text)
                       : rvCrosstabIsValueColumn(*context.view, column, reference.value))) {
            continue;
        }
        sum += *cell;
        // The first counted cell seeds both extremes. Starting from 0 instead would make 0 the
        // maximum of a row of negative cells.
        least = count == 0 ? *cell : std::min(least, *cell);
        most = count == 0 ? *cell : std::max(most, *cell);
        ++count;
    }
    // With no counted cell, sum and count are 0, while average, minimum and maximum are null.
    switch (node.op) {
    case RvOp::CrosstabSum:
    case RvOp::CrosstabRangeSum: return sum;
    case RvOp::CrosstabCount:
    case RvOp::CrosstabRangeCount: return count;
    case RvOp::CrosstabAvg:
    case RvOp::CrosstabRangeAvg: return count > 0 ? sum / count : kRvNullNumber;
    case RvOp::CrosstabMinNumber:
    case RvOp::CrosstabRangeMinNumber: return count > 0 ? least : kRvNullNumber;
    default: return count > 0 ? most : kRvNullNumber;
    }
}

double ofRowsAndPages(const RvExprNode& node, const RvEvalContext& context) {
    RvInstance& view = *context.view;
    switch (node.op) {
    // Rows count from 0 inside and from 1 in expressions. Adding 1.0 first makes the whole sum a
    // double, so a large offset can't overflow an int.
    case RvOp::GetRow: return context.row + 1.0 + node.as<RvRowRef>().rowOffset;
    case RvOp::RowCount: return context.table->rowCount();
    case RvOp::CurrentRow: {
        // A nested view and an empty table have no current row; -1 stands for that and becomes
        // null below.
        const int row = view.isNested() || view.table().rowCount() == 0 ? -1 : rvCurrentDataRow(view);
        return row >= 0 ? row + 1 : kRvNullNumber;
    }
    case RvOp::RowHeight: return orNull(rvRowHeightInUnits(view, context.row));
    case RvOp::Page:
        // A rich text view is asked by message for its pages, since its layout belongs to the
        // control and not to the rows.
        return view.isRichText() ? rvSend(view, RTC_CURRENTPAGE)
                                 : rvPageNumber(view, context.row + context.afterLastRow);
    case RvOp::PageCount: return view.isRichText() ? rvSend(view, RTC_PAGECOUNT) : rvPageCount(view, context.row);
    case RvOp::PageAcross: return rvPageAcross(view);
    case RvOp::PageCountAcross: return rvPageCountAcross(view);
    default: return kRvNullNumber;
    }
}

// Kept out of line, so that the operators that nest deeply and run most often need little stack.
[[gnu::noinline]] double evalFunction(const RvExprNode& node, const RvEvalContext& context) {
    using enum RvOp;
    switch (node.op) {
    case Asc:
    case Len:
    case Number:
    case Real:
    case Long:
    case Integer: return functionOfText(node, context);
    case Pos: return position(node, context);
    case Year:
    case Month:
    case Day:
    case DayNumber: return partOfDate(node.op, rvExprEvalDateTime(node[0], context));
    case Hour:
    case Minute:
    case Second: return partOfTime(node.op, rvExprEvalDateTime(node[0], context));
    case DaysAfter:
    case SecondsAfter: return interval(node, context);
    case Rgb: return color(node, context);
    case ProfileInt: return rvEvalProfileInt(node, context);
    // The step must outlive the nested evaluation, which it does as a temporary of this full
    // expression; it is what stops a field that refers to itself.
    case ComputedNumber: return rvExprEvalNumber(RvEvalStep{node, context}.expression(), context);
    case ArgumentNumber: {
        const RvValue* value = rvArgumentValueOf(node, context);
        // An argument is converted from whatever type it holds, unlike the script result below,
        // which counts only if it holds a double.
        return value ? orNull(rvNumberOf(rvViewOf(*value))) : kRvNullNumber;
    }
    case CallNumber: {
        const RvScriptOperand result = rvScriptResultOf(node, context);
        return orNull(rvValueAs<double>(&result.value));
    }
    default: break;
    }
    // These tests go by the node's kind, not by single operators, so they have to follow the
    // switch. Whatever is neither an aggregate nor a crosstab reference is tried as a row or page
    // function, where an unknown operator gives null.
    if (node.isAggregate())
        return aggregate(node, context);
    return std::holds_alternative<RvCrosstabRef>(node.value) ? acrossCrosstab(node, context)
                                                             : ofRowsAndPages(node, context);
}

}  // namespace

// Columns, literals, arithmetic and choices are handled here and everything else in evalFunction.
// These are the frames that pile up in a deep tree, so a large local added here costs stack at
// each level.
double rvExprEvalNumber(const RvExprNode& node, const RvEvalContext& context) {
    using enum RvOp;
    switch (node.op) {
    case NumberColumn: return cellNumber(node.as<RvColumnRef>(), context);
    case NumberLiteral: return node.as<double>();
    case Multiply:
    case Add:
    case Subtract:
    case Divide:
    case Power:
    case Mod:
    case Round:
    case Truncate: {
        const RvNumberOperand x{node, node[0], context};
        const RvNumberOperand y{node, node[1], context};
        // Both operands are evaluated before either is tested, so the second one runs even when
        // the first is null. One null is enough to make the result null.
        return x && y ? rvApplyFunction(node.op, *x, *y) : kRvNullNumber;
    }
    case Negate:
    case Abs:
    case Ceiling:
    case Int:
    case Cos:
    case Sin:
    case Tan:
    case Exp:
    case Log:
    case LogTen:
    case Pi:
    case Sqrt:
    case Sign:
    case Fact:
    case Rand: {
        const RvNumberOperand x{node, node[0], context};
        return x ? rvApplyFunction(node.op, *x) : kRvNullNumber;
    }
    case IfNumber:
    case CaseNumber: {
        const RvExprNode* branch = rvChosenBranch(node, context);
        // No branch means a CASE that matched nothing and has no ELSE.
        return branch ? rvExprEvalNumber(*branch, context) : kRvNullNumber;
    }
    default: return evalFunction(node, context);
    }
}
