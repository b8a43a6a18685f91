/*
 * Evaluates attributes for a row as integers, pixels, doubles, texts or moments, and builds
 * constant attributes. Whole numbers pass through rvExprEvalUnitsAttr, which falls back to the
 * attribute's default, and rvExprEvalNumberAttr then converts them to pixels by their unit.
 * Changing a unit or format type yields a new attribute and leaves the given one untouched.
 */
#include "expr/attributes.h"

#include <cmath>

#include "common/numbers.h"
#include "expr/evaluate.h"
#include "model/instance.h"
#include "services/window.h"

namespace {

int toPixels(const RvInstance& view, RvUnitKind unit, int value) {
    switch (unit) {
    case RvUnitKind::Horizontal: return rvUnitsToPixelsX(view, value);
    case RvUnitKind::Vertical: return rvUnitsToPixelsY(view, value);
    default: return value;
    }
}

// Colours use all 32 bits, so the upper half of the unsigned range wraps.
int toInteger(double number) {
    if (rvIsNull(number))
        return 0;
    // 3000000000 exceeds the largest int and comes out as -1294967296, with the same 32 bits.
    return number < 0 ? saturate<int>(number) : static_cast<int>(saturate<uint32_t>(number));
}

template <class Field>
RvAttr withField(const RvAttr& attribute, Field RvAttrExpr::*field, Field value) {
    // An absent attribute, or one that already has the value, is handed back without a copy.
    if (!attribute || (*attribute).*field == value)
        return attribute;
    // Other holders may share the attribute, so the change is made on a copy.
    auto copy = std::make_shared<RvAttrExpr>(*attribute);
    (*copy).*field = value;
    return copy;
}

}  // namespace

int rvExprEvalUnitsAttr(RvInstance& view, const RvAttr& attribute, int row) {
    if (!attribute)
        return 0;
    const double fallback = attribute->defaultNumber;
    // A constant needs no evaluation, so its default number is the answer.
    if (!attribute->tree && attribute->kind == RvAttrKind::Integer)
        return toInteger(fallback);
    const double value = rvExprEvalNumber(attribute, {view, row});
    // A null or infinite result gives way to the default; if that is null too, toInteger makes it
    // 0.
    return toInteger(rvIsNull(value) || std::isinf(value) ? fallback : value);
}

int rvExprEvalNumberAttr(RvInstance& view, const RvAttr& attribute, int row) {
    const RvUnitKind unit = attribute ? attribute->unit : RvUnitKind::None;
    return toPixels(view, unit, rvExprEvalUnitsAttr(view, attribute, row));
}

// Uses the default number even when the attribute has an expression, so no row is needed.
int rvAttrValueConvert(const RvInstance& view, const RvAttr& attribute) {
    return attribute ? toPixels(view, attribute->unit, toInteger(attribute->defaultNumber)) : 0;
}

double rvExprEvalDoubleAttr(RvInstance& view, const RvAttr& attribute, int row) {
    // There is no fallback to the default here, so a null result reaches the caller.
    return attribute ? rvExprEvalNumber(attribute, {view, row}) : 0;
}

std::optional<std::string> rvExprEvalStringAttr(RvInstance& view, const RvAttr& attribute, int row) {
    return rvExprEvalString(attribute, {view, row});
}

RvDateTime rvExprEvalDateTimeAttr(RvInstance& view, const RvAttr& attribute, int row) {
    const RvDateTime fallback = attribute ? attribute->defaultDateTime : RvDateTime{};
    const RvDateTime value = rvExprEvalDateTime(attribute, {view, row});
    return value.isNull() ? fallback : value;
}

RvAttr rvIntegerAttr(int value, RvUnitKind unit) {
    auto constant = std::make_shared<RvAttrExpr>();
    constant->kind = RvAttrKind::Integer;
    // Source and default number are set together so that they agree whichever is read.
    constant->source = std::to_string(value);
    constant->defaultNumber = value;
    constant->unit = unit;
    return constant;
}

RvAttr rvTextAttr(std::string_view text, RvAttrKind kind) {
    auto constant = std::make_shared<RvAttrExpr>();
    constant->kind = kind;
    constant->defaultText = constant->source = text;
    return constant;
}

// Relabels the number without converting it: 100 stays 100 in the new unit.
RvAttr rvAttrWithUnit(const RvAttr& attribute, RvUnitKind unit) {
    return withField(attribute, &RvAttrExpr::unit, unit);
}

RvAttr rvAttrWithFormatType(const RvAttr& attribute, RvColumnType type) {
    return withField(attribute, &RvAttrExpr::formatType, type);
}
