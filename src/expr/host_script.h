// Calls of the functions of the host's own script, through the owner context that the instance was made with.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>

#include "model/expression.h"

// A string, a number, a boolean (int), or a date or time; the first alternative is null.
struct RvScriptOperand {
    RvExprType type = RvExprType::None;
    std::variant<std::monostate, std::string, double, int, RvDateTime> value;
};

// The result type of the host's function for arguments of these types. Nothing when the host has no function of that
// name; None when it takes other arguments or gives a result that an expression cannot use.
std::optional<RvExprType> rvHostFunctionType(void* hostContext, const std::string& name,
                                             std::span<const RvExprType> arguments);

// The result as the wanted type; null when the call fails. The function may have destroyed the instance: the caller
// checks that it has survived.
RvScriptOperand rvHostFunctionCall(void* hostContext, const std::string& name,
                                   std::span<const RvScriptOperand> arguments, RvExprType wanted);
