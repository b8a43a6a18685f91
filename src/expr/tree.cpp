/*
 * Searches compiled expressions and makes changed copies of them. The collecting functions go
 * through rvExprWalk, and the changing ones through rvExprRewrite, which builds new nodes only on
 * the way from the root to a change and shares the rest. Nodes are told apart by address, so an
 * aggregate that was rebuilt is unknown to the view's lists until rvExprBindAggregates has entered
 * it.
 */
#include "expr/tree.h"

#include <unordered_set>

#include "common/text.h"
#include "model/drawing_objects.h"
#include "model/instance.h"

namespace {

using Visitor = std::function<void(const RvExpr&)>;
using Change = std::function<bool(RvOp, RvExprNode::Value&)>;

// Null nodes are passed over here, so a visitor may use its node without a test.
void walk(const RvExpr& node, const Visitor& visit) {
    if (!node)
        return;
    visit(node);
    for (const RvExpr& operand : node->operands)
        walk(operand, visit);
}

// Picks nodes by the type of value they hold, whatever their operation. The result shares
// ownership, so the nodes outlive the attribute if need be.
template <class Value>
std::vector<RvExpr> nodesHolding(const RvAttr& attribute) {
    std::vector<RvExpr> found;
    rvExprWalk(attribute, [&](const RvExpr& node) {
        if (std::holds_alternative<Value>(node->value))
            found.push_back(node);
    });
    return found;
}

// `change` works on a copy of the value, so the old tree stays intact for its other holders. It
// must leave the value alone when it answers false, because the copy is also used when just an
// operand has changed.
RvExpr rewrite(const RvExpr& node, const Change& change) {
    if (!node)
        return nullptr;
    RvExprNode::Value value = node->value;
    const bool changed = change(node->op, value);
    std::vector<RvExpr> operands;
    operands.reserve(node->operands.size());
    for (const RvExpr& operand : node->operands)
        operands.push_back(rewrite(operand, change));
    // Operands are compared as pointers. In a sum whose right side alone was replaced, the sum is
    // rebuilt and the left side is shared.
    if (!changed && operands == node->operands)
        return node;
    return rvExprNode(node->op, std::move(operands), std::move(value));
}

RvAttr withTextsRenamed(const RvAttr& attribute, std::string_view prefix) {
    if (!attribute)
        return nullptr;
    auto copy = std::make_shared<RvAttrExpr>(*attribute);
    copy->source = rvExprTextRename(prefix, copy->source);
    // The default of a string is kept apart from the source, so it has to be renamed as well.
    if (copy->kind == RvAttrKind::String && copy->defaultText)
        copy->defaultText = rvExprTextRename(prefix, *copy->defaultText);
    for (RvAttr& item : copy->items)
        item = withTextsRenamed(item, prefix);
    return copy;
}

}  // namespace

void rvExprWalk(const RvAttr& attribute, const Visitor& visit) {
    if (!attribute)
        return;
    walk(attribute->tree, visit);
    for (const RvAttr& item : attribute->items)
        rvExprWalk(item, visit);
}

bool rvExprHasAggregate(const RvExpr& tree) {
    bool found = false;
    walk(tree, [&](const RvExpr& node) { found = found || node->isAggregate(); });
    return found;
}

bool rvExprHasAggregate(const RvAttr& attribute) {
    // Covers the items of a list too, unlike the overload for a single tree.
    return !rvExprCollectAggregates(attribute).empty();
}

std::vector<RvColumnRef> rvExprCollectColumns(const RvAttr& attribute) {
    std::vector<RvColumnRef> columns;
    for (const RvExpr& node : nodesHolding<RvColumnRef>(attribute))
        columns.push_back(node->as<RvColumnRef>());
    return columns;
}

std::vector<std::string> rvExprCollectComputeRefs(const RvAttr& attribute) {
    std::vector<std::string> names;
    for (const RvExpr& node : nodesHolding<RvComputedRef>(attribute))
        names.push_back(node->as<RvComputedRef>().name);
    return names;
}

std::vector<RvExpr> rvExprCollectCrosstab(const RvAttr& attribute) {
    return nodesHolding<RvCrosstabRef>(attribute);
}

std::vector<RvExpr> rvExprCollectAggregates(const RvAttr& attribute) {
    return nodesHolding<RvAggregateSpec>(attribute);
}

std::vector<std::string> rvExprCollectFunctionNames(const RvAttr& attribute) {
    std::vector<std::string> names;
    rvExprWalk(attribute, [&](const RvExpr& node) {
        if (rvOpInfo(node->op).layout == RvOpLayout::Call)
            names.push_back(node->as<std::string>() + ".fun");
    });
    return names;
}

RvAttr rvExprRewrite(const RvAttr& attribute, const Change& change) {
    // A constant is returned at once, and `change` is not asked about it.
    if (rvIsConstant(attribute))
        return attribute;
    RvExpr tree = rewrite(attribute->tree, change);
    std::vector<RvAttr> items;
    for (const RvAttr& item : attribute->items)
        items.push_back(rvExprRewrite(item, change));
    // Returning the same pointer lets a caller see with one comparison that nothing changed, as
    // RvExprRefRegistry does before it touches the text.
    if (tree == attribute->tree && items == attribute->items)
        return attribute;
    auto copy = std::make_shared<RvAttrExpr>(*attribute);
    copy->tree = std::move(tree);
    copy->items = std::move(items);
    return copy;
}

RvAttr rvExprWithRowOffset(const RvAttr& attribute, int offset) {
    if (offset == 0)
        return attribute;
    const auto shift = [offset](auto& value) {
        // A value type takes part by having a member `rowOffset`; the others answer false and
        // their nodes stay shared. Offsets add up, so shifting by 1 and then by 2 reads 3 rows on.
        constexpr bool isRowRelative = requires {
            value.rowOffset;
        };
        if constexpr (isRowRelative)
            value.rowOffset += offset;
        return isRowRelative;
    };
    return rvExprRewrite(attribute, [&](RvOp, RvExprNode::Value& value) { return std::visit(shift, value); });
}

std::string rvExprTextRename(std::string_view prefix, std::string_view text) {
    std::string renamed;
    // With the prefix "p", "@a b @c" becomes "p b p": the blank that ends a word is kept, and a
    // word without one runs to the end. The inserted prefix is not searched again, so a prefix
    // with "@" in it can't loop.
    for (size_t mark; (mark = text.find('@')) != std::string_view::npos;) {
        renamed.append(text.substr(0, mark)).append(prefix);
        text.remove_prefix(std::min(text.find(' ', mark), text.size()));
    }
    return renamed.append(text);
}

RvAttr rvExprCopyMapped(const RvAttr& attribute, std::string_view prefix) {
    // The texts are renamed on a copy first, then the literals in its tree. Each literal visited
    // counts as changed, even without an "@", so the nodes above it are new and their aggregates
    // need binding again.
    return rvExprRewrite(withTextsRenamed(attribute, prefix), [&](RvOp op, RvExprNode::Value& value) {
        if (op != RvOp::StringLiteral)
            return false;
        value = rvExprTextRename(prefix, std::get<std::string>(value));
        return true;
    });
}

void rvExprBindAggregates(RvInstance& view, const RvAttr& attribute) {
    for (const RvExpr& aggregate : rvExprCollectAggregates(attribute)) {
        // An aggregate over a group that the view does not have is left out, and so gets no slot.
        if (RvAggregateList* list = rvAggregateListOf(view, aggregate->as<RvAggregateSpec>().range))
            list->add(aggregate);
    }
}

RvAggregateList* rvAggregateListOf(RvInstance& view, RvAggregateRange range) {
    switch (range) {
    case RvAggregateRange::All: return &view.table().aggregates;
    case RvAggregateRange::Page: return &view.pageAggregates;
    case RvAggregateRange::Object: return &view.objectAggregates;
    }
    const std::optional<int> level = rvGroupLevelOf(range);
    // Levels count from 0: with two groups, 0 and 1 exist and level 2 gives null.
    return level && *level < view.groupCount() ? &view.groups[static_cast<size_t>(*level)]->aggregates : nullptr;
}

bool rvExprReadsComputed(const RvInstance& view, const RvAttr& attribute, std::string_view name) {
    std::vector<std::string> open = rvExprCollectComputeRefs(attribute);
    // Fields already followed. Without it, two computed fields that read each other would keep the
    // loop running forever.
    std::unordered_set<const RvObject*> seen;
    while (!open.empty()) {
        // The name is compared before the object is looked up, so a reference counts even if no
        // such object exists.
        if (equalsNoCase(open.back(), name))
            return true;
        const RvObject* object = view.findObject(open.back());
        open.pop_back();
        if (const RvCompute* field = object ? object->as<RvCompute>() : nullptr; field && seen.insert(field).second)
            std::ranges::move(rvExprCollectComputeRefs(field->expression), std::back_inserter(open));
    }
    return false;
}
