/*
 * Answers what the names and numbers in an expression mean by asking a view and a table. Columns
 * and arguments come from the table, computed fields, the group count and the host context from
 * the view. Both are held by reference, so they must outlive the scope.
 */
#include "expr/scope.h"

#include "common/text.h"
#include "model/drawing_objects.h"
#include "model/expr_node.h"
#include "model/instance.h"

namespace {

RvExprType typeOfArgument(RvColumnType type) {
    switch (type) {
    case RvColumnType::Char: return RvExprType::String;
    // A date with a time counts as a date; types not named here are numbers.
    case RvColumnType::DateTime:
    case RvColumnType::Date: return RvExprType::Date;
    case RvColumnType::Time: return RvExprType::Time;
    default: return RvExprType::Number;
    }
}

}  // namespace

RvViewScope::RvViewScope(const RvInstance& view) : RvViewScope{view, view.table()} {}

std::optional<RvExprScope::Column> RvViewScope::column(int number) const {
    const RvColumnDesc* found = table_.findColumn(number);
    return found ? std::optional{Column{found->name, found->type, found->length}} : std::nullopt;
}

std::optional<int> RvViewScope::findColumn(std::string_view name) const {
    const int number = table_.columnNumber(name);
    // The table answers 0 for an unknown name, which is no valid column number.
    return number != 0 ? std::optional{number} : std::nullopt;
}

std::optional<RvExprType> RvViewScope::findComputed(std::string_view name) const {
    const RvObject* object = view_.findObject(name);
    const RvCompute* field = object ? object->as<RvCompute>() : nullptr;
    // A field with no expression, or a deferred one, is answered like a name that does not exist.
    if (!field || !field->expression || field->expression->deferred)
        return std::nullopt;
    return rvExprNodeType(field->expression);
}

std::optional<RvExprScope::Argument> RvViewScope::findArgument(std::string_view name) const {
    for (int index = 0; const RvArgument& argument : table_.arguments) {
        // List arguments are not found but still counted, since the index is the position among
        // all arguments. With a list first and a plain argument second, the second gets index 1.
        if (!argument.isList && equalsNoCase(argument.name, name))
            return Argument{index, typeOfArgument(argument.type)};
        ++index;
    }
    return std::nullopt;
}

int RvViewScope::groupCount() const {
    return view_.groupCount();
}

void* RvViewScope::hostContext() const {
    return view_.ownerContext;
}
