// What the lower folders ask of the binding to the host's scripts.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "model/expression.h"

struct RvObject;

// A string, a number, a boolean (int), or a date or time; the first alternative is null.
struct RvScriptOperand {
    RvExprType type = RvExprType::None;
    std::variant<std::monostate, std::string, double, int, RvDateTime> value;
};

// The function's result type. Nothing when the host has no such function; None when it refuses the arguments or the
// result is of no use to an expression.
std::optional<RvExprType> rvScriptFunctionType(void* hostContext, std::string_view name,
                                               std::span<const RvExprType> arguments);

// The result as the wanted type; null when the call fails. The caller checks that the instance has survived.
RvScriptOperand rvScriptFunctionCall(void* hostContext, std::string_view name,
                                     std::span<const RvScriptOperand> arguments, RvExprType wanted);

// A host object, with one reference, that stands for the object, for the column when only that is given, or else for
// the RecordView. Null for an instance without an owner context.
void* rvObjectHandleCreate(RvInstance& view, RvObject* object, int column);
// Drops the reference. The instance may be gone by then.
void rvObjectHandleFree(void* ownerContext, void* hostObject) noexcept;
