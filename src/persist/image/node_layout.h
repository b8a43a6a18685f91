// The shapes of expression, attribute and cell blocks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/expr_node.h"
#include "model/opcodes.h"
#include "model/table.h"

struct RvNodeShape {
    RvOpLayout layout = RvOpLayout::Unused;
    size_t size = 0;   // 0 for an opcode that no tree holds
    size_t fixed = 0;  // the operands that every node of the opcode has
};

// The fields of an expression block, after the opcode word at 0. Every layout that has one field, or a first operand,
// has it at kNodeBody.
inline constexpr size_t kNodeBody = 4;
inline constexpr size_t kNodeColumnOriginal = 6, kNodeColumnRowOffset = 8;
inline constexpr size_t kNodeAggregateDistinct = 8, kNodeAggregateRange = 12, kNodeAggregateIsDistinct = 14,
                        kNodeAggregateRank = 16;
inline constexpr size_t kNodeCrosstabLevel = 6, kNodeCrosstabText = 8, kNodeCrosstabRowOffset = 12;
inline constexpr size_t kNodeCallCount = 8, kNodeCallArguments = 12;
inline constexpr size_t kNodeListCount = 4, kNodeListItems = 8;
inline constexpr size_t kNodeCaseCount = 12, kNodeCaseBranches = 16;

// The operands of a node follow from its layout: a plain operand i at 4 + 4i; a call's arguments from 12 after its
// name and count; a value list's items from 8; a case's tested value at 4, its ELSE at 8 and its branches in pairs
// from 16; an aggregate's argument at 4 (LARGE and SMALL: its order and rank at 16 and 20) with the DISTINCT list as a
// pair list at 8.
inline RvNodeShape rvNodeShape(RvOp op, size_t operands) {
    const RvOpInfo& info = rvOpInfo(op);
    const size_t fixed = info.operands;
    switch (info.layout) {
    case RvOpLayout::Unused: return {};
    case RvOpLayout::Operands: return {info.layout, kNodeBody + 4 * (fixed > 0 ? fixed : 1), fixed};
    case RvOpLayout::Column: return {info.layout, 12, 0};
    case RvOpLayout::NumberLiteral: return {info.layout, 12, 0};
    case RvOpLayout::StringLiteral:
    case RvOpLayout::Computed:
    case RvOpLayout::Argument:
    case RvOpLayout::Row: return {info.layout, 8, 0};
    case RvOpLayout::DateLiteral: return {info.layout, 16, 0};
    case RvOpLayout::Aggregate: return {info.layout, 24, fixed};
    case RvOpLayout::CrosstabValue:
    case RvOpLayout::CrosstabRange: return {info.layout, 16, 0};
    case RvOpLayout::Call: return {info.layout, kNodeCallArguments + 4 * operands, 0};
    case RvOpLayout::ValueList: return {info.layout, kNodeListItems + 4 * operands, 0};
    case RvOpLayout::Case: return {info.layout, kNodeCaseBranches + 4 * (operands >= 2 ? operands - 2 : 0), 0};
    }
    return {};
}

constexpr bool rvIsAttrKind(int16_t code) {
    return (code >= static_cast<int16_t>(RvAttrKind::Boolean) && code <= static_cast<int16_t>(RvAttrKind::Pointer)) ||
           code == static_cast<int16_t>(RvAttrKind::Any) || code == static_cast<int16_t>(RvAttrKind::List) ||
           code == static_cast<int16_t>(RvAttrKind::Placeholder);
}

constexpr bool rvAttrHoldsDateTime(RvAttrKind kind) {
    return kind == RvAttrKind::Date || kind == RvAttrKind::Time || kind == RvAttrKind::DateTime;
}

// An attribute: its source at 4, its tree at 8, its re-evaluate mark at 12 (a bitmap's default text there instead),
// unit and format type at 14 and 15, the default text at 16 and number at 20, or a date and time at 16. A list:
// its source at 4, its count at 8 and its items from 12.
constexpr size_t rvAttrBlockSize(RvAttrKind kind, size_t items) {
    return kind == RvAttrKind::List ? 12 + 4 * items : 32;
}

// How a cell of a row of the data statement is stored, by the column's type.
enum class RvCellForm : uint8_t { None, Text, Number, DateTime, Decimal, Word };

constexpr RvCellForm rvCellForm(RvColumnType type) {
    switch (type) {
    case RvColumnType::Char:
    case RvColumnType::Timestamp: return RvCellForm::Text;
    case RvColumnType::Number: return RvCellForm::Number;
    case RvColumnType::DateTime:
    case RvColumnType::Date:
    case RvColumnType::Time: return RvCellForm::DateTime;
    case RvColumnType::Decimal: return RvCellForm::Decimal;
    case RvColumnType::Real:
    case RvColumnType::Long:
    case RvColumnType::UnsignedLong: return RvCellForm::Word;
    default: return RvCellForm::None;
    }
}

// A retrieval argument's type, with 0x100 for a list.
inline constexpr uint32_t kArgumentIsList = 0x100;

constexpr uint32_t rvArgumentWord(const RvArgument& argument) {
    return static_cast<uint32_t>(argument.type) | (argument.isList ? kArgumentIsList : 0);
}
