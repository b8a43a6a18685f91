// The built-in functions: their names, and how their arguments are written.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/opcodes.h"

enum class RvCallSyntax : uint8_t {
    Plain,       // As `arguments` says.
    Conversion,  // The type of the first argument chooses the operation.
    RowTest,     // An optional row number.
    GetRow,
    LookupDisplay,
    If,
    Case,
    Crosstab,
    NumberAggregate,
    AnyAggregate,
    RankAggregate,
    Percent,
    Reserved,  // A name without a function.
};

struct RvExprFunction {
    std::string_view name;
    RvOp op;  // Of a typed family, the number member.
    RvCallSyntax syntax = RvCallSyntax::Plain;
    // A letter each: s string, n number, d date, t time, * any. RvOpInfo says how many are optional.
    std::string_view arguments;
};

// In any case; null when there is no such function.
const RvExprFunction* rvFindExprFunction(std::string_view name);
