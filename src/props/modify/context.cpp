#include "props/modify/context.h"

#include <algorithm>

#include "compiler/attribute_reader.h"
#include "expr/attributes.h"
#include "expr/scope.h"
#include "expr/tree.h"
#include "services/crosstab.h"
#include "window/input/input.h"

namespace {

constexpr size_t kLongestIntegerText = 255;

int withSign(int32_t magnitude, bool negative) {
    return negative ? static_cast<int>(0u - static_cast<uint32_t>(magnitude)) : magnitude;
}

// A sign alone, and no text at all, are 0.
int integerOfText(std::string_view text) {
    const std::string_view digits = text.substr(text.starts_with('-') || text.starts_with('+'));
    rvRequire(text.size() <= kLongestIntegerText && std::ranges::all_of(digits, isDigit));
    return withSign(rvWrappedInteger(digits), text.starts_with('-'));
}

// A number needs no quotes, may carry a sign, and may be given as yes or no.
std::string readNumberText(RvModifyContext& context, bool withFraction) {
    RvTokens& tokens = context.tokens;
    const bool negative = tokens.acceptSymbol("-");
    const bool hasSign = negative || tokens.acceptSymbol("+");
    std::optional<std::string> number = tokens.nextText(RvTokenKind::Integer);
    if (!number && withFraction)
        number = tokens.nextText(RvTokenKind::Decimal);
    if (number || hasSign)
        return (negative ? "-" : "") + rvRequired(number);
    if (std::optional<std::string> text = tokens.string())
        return *text;
    return context.boolean() ? "1" : "0";
}

}  // namespace

RvModifyContext::RvModifyContext(RvInstance& view, std::string_view statements) : shown{view}, tokens{statements} {
    view.stateFlags.set(RvState::SyntaxModified);
    findTarget();
}

void RvModifyContext::findTarget() {
    const bool generated = shown.processing == RvProcessing::Crosstab && !rvCrosstabIsStatic(shown) &&
                           !shown.modeFlags.has(RvMode::CrosstabFilling);
    RvInstance* definition = generated ? rvCrosstabDefinition(shown) : nullptr;
    target_ = definition ? definition : &shown;
    pins_.push_back(std::make_unique<RvPin>(*target_));
    target_->stateFlags.set(RvState::SyntaxModified);
}

int RvModifyContext::integer() {
    const bool negative = tokens.nextText(RvTokenKind::Symbol) == "-";
    const std::optional<int32_t> number = tokens.integer();
    return number ? withSign(*number, negative) : integerOfText(string());
}

std::string RvModifyContext::wordOrString() {
    std::optional<std::string> text = tokens.word();
    return text ? *text : string();
}

RvAttr RvModifyContext::attribute(RvAttrKind kind) {
    const bool numeric = kind == RvAttrKind::Integer || kind == RvAttrKind::Double;
    return compile(numeric ? readNumberText(*this, kind == RvAttrKind::Double) : string(), kind);
}

RvAttr RvModifyContext::compile(std::string_view text, RvAttrKind kind) {
    const RvExprForm form = kind == RvAttrKind::Any ? RvExprForm::Expression : RvExprForm::DefaultFirst;
    RvAttr value = rvExprParse(RvViewScope{target()}, text, kind, form).root;
    rvRequire(value != nullptr);
    if (kind != RvAttrKind::Any && !rvIsConstant(value))
        target().stateFlags.set(RvState::HasAttributeExpressions);
    if (rvExprHasAggregate(value)) {
        rvExprBindAggregates(target(), value);
        pending.set(RvPending::Aggregates);
    }
    return value;
}

const RvAttribute& RvModifyContext::modifiable(const RvAttributeTable& table, std::string_view name) const {
    const RvAttribute* attribute = table.find(name);
    rvRequire(attribute && !attribute->has(RvRule::NotModified));
    rvRequire(target().isRichText() || !attribute->has(RvRule::RichTextOnly));
    return *attribute;
}

void RvModifyContext::assign(const RvAttribute& attribute) {
    if (attribute.isExpression()) {
        attribute.expression() = rvAttrWithUnit(this->attribute(attribute.kind()), rvUnitOf(target(), attribute));
    } else if (std::holds_alternative<RvTextField>(attribute.field)) {
        attribute.text().set(attribute.form == RvValueForm::Word ? wordOrString() : string());
    } else if (attribute.form == RvValueForm::LabelShape) {
        attribute.scalar().set(static_cast<int>(rvRequired(rvValueOfWord(kLabelShapeWords, word()))));
    } else if (attribute.form == RvValueForm::YesNo && !attribute.has(RvRule::ModifiedAsDigit)) {
        attribute.scalar().set(boolean());
    } else {
        const int value = integer();
        rvRequire(attribute.modifyRange.contains(value));
        attribute.scalar().set(value);
    }
}

// A rich-text field has no editor.
void RvModifyContext::needsNewEditor(RvColumn& column) {
    const auto isColumn = [&](const RvObjectRef& noted) { return noted.get() == &column; };
    if (column.band && std::ranges::none_of(newEditors, isColumn))
        newEditors.emplace_back(&column);
}

void RvModifyContext::refreshPointer() {
    POINT point;
    if (shown.window && GetCursorPos(&point) && WindowFromPoint(point) == shown.window &&
        ScreenToClient(shown.window, &point))
        rvSetCursorShape(shown, point);
}
