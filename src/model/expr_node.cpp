/*
 * Builds the immutable nodes of expression trees and checks that a node has the shape its operator
 * calls for. rvExprNode() derives type, height and self-containment from the direct operands,
 * which already carry theirs, so no tree is walked. It accepts malformed input as it comes;
 * rvExprNodeIsSound() is the separate test that rejects it.
 */
#include "model/expr_node.h"

#include <algorithm>

namespace {

bool takesTypeOfOperand(RvOp op) {
    // The range test relies on the operators from WhenRange to WhenNotEqual standing together in
    // the enum; one inserted between them is included too.
    return op == RvOp::ValueList || (op >= RvOp::WhenRange && op <= RvOp::WhenNotEqual);
}

// Tells whether the operator itself keeps a node from being self-contained, whatever its operands
// are. Three layouts do so as a whole; the operators listed here do so although their layout does
// not show it.
bool reachesOutside(RvOp op) {
    using enum RvOp;
    const RvOpLayout layout = rvOpInfo(op).layout;
    if (layout == RvOpLayout::Call || layout == RvOpLayout::Computed || layout == RvOpLayout::Aggregate)
        return true;
    constexpr RvOp kCallers[] = {Describe, LookupDisplay, GetText,    RowHeight,
                                 Page,     PageCount,     PageAcross, PageCountAcross};
    return std::ranges::find(kCallers, op) != std::end(kCallers);
}

bool allPresent(std::span<const RvExpr> operands) {
    return std::ranges::find(operands, nullptr) == operands.end();
}

template <class T>
bool holds(const RvExprNode& node) {
    return std::holds_alternative<T>(node.value);
}

template <class T>
bool isLeafOf(const RvExprNode& node) {
    return holds<T>(node) && node.operands.empty();
}

// The count must match exactly, but the last info.optional operands may be null: with three
// operands, one of them optional, the first two must be present. The switch comes afterwards
// because it looks into the operands.
bool hasItsOperands(const RvExprNode& node, const RvOpInfo& info) {
    if (node.operands.size() != info.operands ||
        !allPresent(std::span{node.operands}.first(info.operands - info.optional))) {
        return false;
    }
    switch (node.op) {
    case RvOp::InNumbers:
    case RvOp::InStrings:
    case RvOp::InDates:
    case RvOp::InTimes: return node[1].op == RvOp::ValueList;
    case RvOp::ColumnEqualsLiteral: return node[0].op == RvOp::StringColumn && node[1].op == RvOp::StringLiteral;
    case RvOp::LookupDisplay: return holds<RvColumnRef>(node[0]);
    default: return true;
    }
}

// Operands come in pairs. The first must be present and the second may be null; in each further
// pair a ValueList comes first, followed by any operand that is present. Four operands thus need a
// ValueList at 2 and something at 3, while an odd count fails.
bool hasItsBranches(const RvExprNode& node) {
    const size_t count = node.operands.size();
    if (count < 2 || count % 2 != 0 || !node.operands[0] || !allPresent(std::span{node.operands}.subspan(2)))
        return false;
    for (size_t list = 2; list < count; list += 2) {
        if (node[list].op != RvOp::ValueList)
            return false;
    }
    return true;
}

}  // namespace

RvExpr rvExprNode(RvOp op, std::vector<RvExpr> operands, RvExprNode::Value value) {
    const RvOpInfo& info = rvOpInfo(op);
    // Operands left out at the end become nulls, so the exact count in hasItsOperands() holds when
    // they are optional. Surplus operands are kept and fail there.
    if (operands.size() < info.operands)
        operands.resize(info.operands);
    int below = 0;
    bool selfContained = !reachesOutside(op);
    for (const RvExpr& operand : operands) {
        // A null operand counts as height 0 and does not affect self-containment, so a leaf has
        // height 1.
        below = std::max(below, operand ? operand->height : 0);
        selfContained = selfContained && (!operand || operand->selfContained);
    }
    // Has to be worked out before the operands are moved into the node. A missing first operand
    // gives None.
    const RvExprType type = takesTypeOfOperand(op) && !operands.empty() ? rvExprNodeType(operands[0]) : info.type;
    return std::make_shared<const RvExprNode>(
        RvExprNode{op, type, below + 1, selfContained, std::move(operands), std::move(value)});
}

// Looks at this node and, for some operators, at the direct operands, but goes no deeper. A whole
// tree is sound only if each of its nodes has passed.
bool rvExprNodeIsSound(const RvExprNode& node) {
    if (node.height > kRvMaxExprHeight)
        return false;
    const RvOpInfo& info = rvOpInfo(node.op);
    switch (info.layout) {
    case RvOpLayout::Unused: return false;
    case RvOpLayout::Operands: return holds<std::monostate>(node) && hasItsOperands(node, info);
    case RvOpLayout::Column: return isLeafOf<RvColumnRef>(node);
    case RvOpLayout::NumberLiteral: return isLeafOf<double>(node);
    case RvOpLayout::StringLiteral: return isLeafOf<std::string>(node);
    case RvOpLayout::DateLiteral: return isLeafOf<RvDateTime>(node);
    case RvOpLayout::Aggregate: return node.isAggregate() && allPresent(node.operands);
    case RvOpLayout::CrosstabValue:
    case RvOpLayout::CrosstabRange: return isLeafOf<RvCrosstabRef>(node);
    case RvOpLayout::Computed: return isLeafOf<RvComputedRef>(node);
    case RvOpLayout::Argument: return isLeafOf<RvArgumentRef>(node);
    case RvOpLayout::Row: return isLeafOf<RvRowRef>(node);
    // The string value is required and the number of operands is free, none included.
    case RvOpLayout::Call: return holds<std::string>(node) && allPresent(node.operands);
    // An empty list passes, as there is no null in it.
    case RvOpLayout::ValueList: return holds<std::monostate>(node) && allPresent(node.operands);
    case RvOpLayout::Case: return holds<std::monostate>(node) && hasItsBranches(node);
    }
    // Reached only by a layout that the switch does not name.
    return false;
}

RvExprType rvExprNodeType(const RvExpr& tree) {
    return tree ? tree->type : RvExprType::None;
}

RvExprType rvExprNodeType(const RvAttr& attribute) {
    if (!attribute)
        return RvExprType::None;
    switch (attribute->kind) {
    case RvAttrKind::Boolean: return RvExprType::Boolean;
    case RvAttrKind::Double: return RvExprType::Number;
    case RvAttrKind::String:
    case RvAttrKind::Pointer: return RvExprType::String;
    case RvAttrKind::Date:
    case RvAttrKind::DateTime: return RvExprType::Date;
    case RvAttrKind::Time: return RvExprType::Time;
    case RvAttrKind::Bitmap: return RvExprType::Bitmap;
    // A list counts as the type of its first item; the other items are not looked at.
    case RvAttrKind::List: return attribute->items.empty() ? RvExprType::None : rvExprNodeType(attribute->items[0]);
    default: return RvExprType::None;
    }
}
