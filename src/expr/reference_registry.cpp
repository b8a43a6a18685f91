#include "expr/reference_registry.h"

#include <algorithm>

#include "expr/tree.h"
#include "model/attributes/tables.h"
#include "model/objects.h"
#include "model/table.h"

void RvExprRefRegistry::add(RvObject& clone, const RvObject& original, RvAttr* expression) {
    clones_.push_back({clone.shared_from_this(), expression, original.name, rvColumnNumberOf(original)});
}

bool RvExprRefRegistry::takesColumn(const Clone& target, int column) const {
    const RvColumn* object = target.object->as<RvColumn>();
    const RvColumnDesc* read = definition_.findColumn(column);
    const RvColumnDesc* cloned = result_.findColumn(target.originalColumn);
    return object && object->column != column && read && cloned && read->name == cloned->name;
}

RvAttr RvExprRefRegistry::redirected(const RvAttr& attribute, const Clone& holder) const {
    const auto findTarget = [&](auto fits) -> const RvObject* {
        if (fits(holder))
            return holder.object.get();
        const auto found = std::ranges::find_if(clones_, fits);
        return found == clones_.end() ? nullptr : found->object.get();
    };
    return rvExprRewrite(attribute, [&](RvOp, RvExprNode::Value& value) {
        const RvObject* target = nullptr;
        if (auto* column = std::get_if<RvColumnRef>(&value)) {
            target = findTarget([&](const Clone& clone) { return takesColumn(clone, column->column); });
            if (target)
                column->column = rvColumnNumberOf(*target);
        } else if (const auto* field = std::get_if<RvComputedRef>(&value)) {
            target = findTarget([&](const Clone& clone) {
                return clone.object->as<RvCompute>() && clone.originalName == field->name &&
                       clone.object->name != field->name;
            });
            if (target)
                value = RvComputedRef{target->name};
        }
        return target != nullptr;
    });
}

void RvExprRefRegistry::redirect() {
    for (const Clone& clone : clones_) {
        const RvColumn* column = clone.object->as<RvColumn>();
        const RvCompute* field = clone.object->as<RvCompute>();
        const RvAttr* untouched = column ? &column->protect : field ? &field->expression : nullptr;
        rvForEachAttribute(*clone.object, [&](RvAttr& attribute) {
            if (&attribute != untouched)
                attribute = redirected(attribute, clone);
        });
        if (clone.expression)
            *clone.expression = redirected(*clone.expression, clone);
    }
    clones_.clear();
}
