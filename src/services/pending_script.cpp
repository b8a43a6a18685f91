/*
 * Hands out null instead of host objects. Script functions have the type None rather than no type,
 * and a call answers an operand of the wanted type with an empty value.
 */
#include "services/script.h"

void* rvObjectHandleCreate(RvInstance&, RvObject*, int) {
    return nullptr;
}

void rvObjectHandleFree(void*, void*) noexcept {}
std::optional<RvExprType> rvScriptFunctionType(void*, std::string_view, std::span<const RvExprType>) {
    return RvExprType::None;
}

RvScriptOperand rvScriptFunctionCall(void*, std::string_view, std::span<const RvScriptOperand>, RvExprType wanted) {
    return {wanted, {}};
}
