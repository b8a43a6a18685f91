// Evaluating whole attributes.
#include "base/regional.h"
#include "expr/evaluate.h"
#include "model/expr_node.h"

namespace {

// Foreign code may replace the attribute in the middle of its own evaluation, so it is held wherever that can happen.
template <class Evaluate>
auto whileHeld(const RvAttr& attribute, Evaluate evaluate) {
    if (!attribute->tree || attribute->tree->selfContained)
        return evaluate(*attribute);
    const RvAttr held = attribute;  // NOLINT(performance-unnecessary-copy-initialization)
    return evaluate(*held);
}

}  // namespace

int rvExprEvalBool(const RvAttr& attribute, const RvEvalContext& context) {
    if (!attribute || attribute->kind != RvAttrKind::Boolean)
        return 0;
    return whileHeld(attribute, [&](const RvAttrExpr& root) {
        return root.tree ? rvExprEvalBool(*root.tree, context) : root.defaultNumber != 0;
    });
}

double rvExprEvalNumber(const RvAttr& attribute, const RvEvalContext& context) {
    if (attribute && attribute->kind == RvAttrKind::String) {
        const std::optional<std::string> text = rvExprEvalString(attribute, context);
        return text ? rvNumberOfText(*text) : kRvNullNumber;
    }
    if (!attribute || (attribute->kind != RvAttrKind::Double && attribute->kind != RvAttrKind::Integer))
        return kRvNullNumber;
    return whileHeld(attribute, [&](const RvAttrExpr& root) {
        const double value = root.tree ? rvExprEvalNumber(*root.tree, context) : kRvNullNumber;
        return rvIsNull(value) ? root.defaultNumber : value;
    });
}

std::optional<std::string> rvExprEvalString(const RvAttr& attribute, const RvEvalContext& context) {
    if (!attribute)
        return std::nullopt;
    return whileHeld(attribute, [&](const RvAttrExpr& root) {
        std::optional<std::string> text = root.tree ? rvExprEvalString(*root.tree, context) : std::nullopt;
        if (!text)
            text = root.defaultText;
        return text;
    });
}

RvDateTime rvExprEvalDateTime(const RvAttr& attribute, const RvEvalContext& context) {
    if (!attribute || !attribute->tree)
        return {};
    return whileHeld(attribute, [&](const RvAttrExpr& root) { return rvExprEvalDateTime(*root.tree, context); });
}
