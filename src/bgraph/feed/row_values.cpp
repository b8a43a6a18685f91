/*
 * Picks an axis type from an expression's declared kind and evaluates the expression for one row,
 * giving a null value where a number, a computed string or a date is missing.
 */
#include "bgraph/feed/row_values.h"

#include "expr/attributes.h"
#include "expr/evaluate.h"

BgrDataType bgrDataTypeOf(const RvAttr& expression) {
    switch (expression->kind) {
    case RvAttrKind::Double:
    case RvAttrKind::Integer: return BgrDataType::Number;
    case RvAttrKind::Date:
    case RvAttrKind::DateTime: return BgrDataType::DateTime;
    case RvAttrKind::Time: return BgrDataType::Time;
    case RvAttrKind::Bitmap: return BgrDataType::None;
    default: return BgrDataType::String;
    }
}

BgrValue bgrEvaluate(RvInstance& view, const RvAttr& expression, int row) {
    const BgrDataType type = bgrDataTypeOf(expression);
    if (type == BgrDataType::Number) {
        const RvEvalContext context{view, row};
        const double number =
            expression->tree ? rvExprEvalNumber(*expression->tree, context) : rvExprEvalNumber(expression, context);
        return rvIsNull(number) ? BgrValue{} : BgrValue{number};
    }
    // Computed strings are handled apart from other text so that a null result stays null instead
    // of becoming text.
    if (expression->kind == RvAttrKind::String && expression->tree) {
        const std::optional<std::string> text = rvExprEvalString(*expression->tree, {view, row});
        return text ? BgrValue{*text} : BgrValue{};
    }
    if (!bgrIsTemporal(type))
        return BgrValue{rvExprEvalText(view, expression, row)};
    // A Time keeps its time part alone. The date kinds need a date, so a moment that has just a
    // time becomes null.
    const RvDateTime moment = rvExprEvalDateTime(expression, {view, row});
    if (type == BgrDataType::Time)
        return BgrValue{moment.timePart()};
    return moment.hasDate() ? BgrValue{moment} : BgrValue{};
}
