// The nodes of a compiled expression. They name what they read by number or by name and own nothing outside their
// tree, so destroying, cloning or copying an object cannot leave one dangling.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "base/date_time.h"
#include "model/expression.h"
#include "model/opcodes.h"

struct RvObject;

struct RvColumnRef {
    int column = 0;  // From 1.
    bool original = false;
    int rowOffset = 0;
    bool operator==(const RvColumnRef&) const = default;
};

// The rows that an aggregate covers: one of these, or a group level from 0.
enum class RvAggregateRange : int16_t { All = -1, Page = -2, Object = -3 };

constexpr std::optional<int> rvGroupLevelOf(RvAggregateRange range) {
    return static_cast<int>(range) >= 0 ? std::optional{static_cast<int>(range)} : std::nullopt;
}

struct RvAggregateSpec {
    RvAggregateRange range = RvAggregateRange::All;
    bool distinct = false;
};

struct RvCrosstabRef {
    int value = 0;
    int level = 0;
    std::string text;
    int rowOffset = 0;
};

struct RvComputedRef {
    explicit RvComputedRef(std::string fieldName) : name{std::move(fieldName)} {}

    std::string name;  // Lower case. To read another field, make another reference.

    // What the name last led to, good while the definition's namesVersion() is this one.
    mutable std::weak_ptr<const RvObject> found;
    mutable uint64_t foundIn = 0;
};

struct RvArgumentRef {
    int index = 0;
};

struct RvRowRef {
    int rowOffset = 0;
};

struct RvExprNode {
    using Value = std::variant<std::monostate, double, std::string, RvDateTime, RvColumnRef, RvAggregateSpec,
                               RvCrosstabRef, RvComputedRef, RvArgumentRef, RvRowRef>;

    RvOp op;
    RvExprType type;
    int height;          // 1 for a leaf.
    bool selfContained;  // Evaluating it only reads: nothing that it reaches can change or end the instance.
    std::vector<RvExpr> operands;
    Value value;  // Which alternative it is follows from the opcode's RvOpLayout.

    template <class T>
    const T& as() const {
        return std::get<T>(value);
    }
    const RvExprNode& operator[](size_t index) const { return *operands[index]; }

    bool isAggregate() const { return std::holds_alternative<RvAggregateSpec>(value); }

    // What an aggregate's DISTINCT clause names; empty when it applies to the argument itself.
    std::span<const RvExpr> distinctList() const { return std::span{operands}.subspan(rvOpInfo(op).operands); }
};

// Walking and evaluating recurse, so nobody keeps a higher tree than this.
inline constexpr int kRvMaxExprHeight = 512;

// Fills in what follows from the operands, and pads absent optional operands.
RvExpr rvExprNode(RvOp op, std::vector<RvExpr> operands = {}, RvExprNode::Value value = {});

// Whether a node that came from outside has the value and the operands that its opcode needs.
bool rvExprNodeIsSound(const RvExprNode& node);

// None for an absent expression. A list has the type of its first item.
RvExprType rvExprNodeType(const RvExpr& tree);
RvExprType rvExprNodeType(const RvAttr& attribute);
