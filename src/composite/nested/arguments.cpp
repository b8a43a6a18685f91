#include "composite/nested/arguments.h"

#include <algorithm>

#include "base/strings.h"
#include "data/values/conversion.h"
#include "expr/evaluate.h"
#include "model/instance.h"
#include "services/frame.h"

namespace {

bool accepts(const RvArgument& argument, const RvAttr& expression) {
    if (!expression)
        return false;
    switch (expression->kind) {
    case RvAttrKind::String: return argument.type == RvColumnType::Char;
    case RvAttrKind::Double:
    case RvAttrKind::Integer: return argument.type == RvColumnType::Number;
    case RvAttrKind::Date:
    case RvAttrKind::DateTime: return argument.type == RvColumnType::Date || argument.type == RvColumnType::DateTime;
    case RvAttrKind::Time: return argument.type == RvColumnType::Time;
    default: return false;
    }
}

// The expression's own result, where a null stays null; only a constant has none.
auto resultOf(const RvAttr& expression, auto evaluate) {
    return expression->tree ? evaluate(*expression->tree) : evaluate(expression);
}

RvValue valueOf(const RvAttr& expression, RvColumnType type, const RvEvalContext& context) {
    if (type == RvColumnType::Char) {
        auto text = resultOf(expression, [&](const auto& source) { return rvExprEvalString(source, context); });
        return text && !text->empty() ? RvValue{std::move(*text)} : RvNull{};
    }
    if (type == RvColumnType::Number) {
        const double number =
            resultOf(expression, [&](const auto& source) { return rvExprEvalNumber(source, context); });
        return rvIsNull(number) ? RvValue{} : number;
    }
    const RvDateTime moment =
        resultOf(expression, [&](const auto& source) { return rvExprEvalDateTime(source, context); });
    return moment.isNull() ? RvValue{} : rvFitDateTime(moment, type);
}

}  // namespace

std::optional<RvArgumentValues> rvNestEvalRetrieveArgs(RvInstance& parent, int row,
                                                       std::span<const RvArgument> declared,
                                                       std::span<const RvAttr> expressions) {
    if (!std::ranges::equal(declared, expressions, accepts)) {
        rvSystemMessageBox(parent, rvMessageLoad(RvString::BadNestArguments));
        return std::nullopt;
    }
    RvArgumentValues values;
    for (size_t index = 0; index < declared.size(); ++index) {
        const RvColumnType type = declared[index].type;
        values.push_back({.type = type, .elements = {valueOf(expressions[index], type, {parent, row})}});
    }
    return values;
}
