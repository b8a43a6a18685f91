// Which branch an IF or a CASE takes.
#include "expr/eval/operands.h"

namespace {

// Operand layout of a CASE: the tested value, the ELSE branch, then pairs of a WHEN list and its
// result. Lists sit at 2, 4, 6 and results at 3, 5, 7.
constexpr size_t kTested = 0;
constexpr size_t kElse = 1;
constexpr size_t kFirstBranch = 2;

template <class Operand>
bool matches(const RvExprNode& choice, const Operand& tested, const RvExprNode& item, const RvEvalContext& context) {
    // Relies on the enum keeping WhenRange through WhenNotEqual contiguous. A relation keeps its
    // bound in its first operand, while a plain value is its own bound.
    const bool isRelation = item.op >= RvOp::WhenRange && item.op <= RvOp::WhenNotEqual;
    const Operand bound{choice, isRelation ? item[0] : item, context};
    // A null bound matches nothing, not even under WhenNotEqual.
    if (!bound)
        return false;
    switch (item.op) {
    case RvOp::WhenGreaterEqual: return *tested >= *bound;
    case RvOp::WhenGreater: return *tested > *bound;
    case RvOp::WhenLessEqual: return *tested <= *bound;
    case RvOp::WhenLess: return *tested < *bound;
    case RvOp::WhenNotEqual: return *tested != *bound;
    case RvOp::WhenRange: break;
    default: return *tested == *bound;
    }
    // Only WhenRange gets here. Both ends are inclusive, so 3 to 7 takes 3 and 7, and the upper
    // end is evaluated only once the lower one holds.
    if (*tested < *bound)
        return false;
    const Operand high{choice, item[1], context};
    return high && *tested <= *high;
}

template <class Operand>
const RvExprNode* caseBranch(const RvExprNode& choice, const RvEvalContext& context) {
    const Operand tested{choice, choice[kTested], context};
    // A null tested value skips all the lists and falls to ELSE.
    for (size_t list = kFirstBranch; tested && list < choice.operands.size(); list += 2) {
        for (const RvExpr& item : choice[list].operands) {
            if (matches(choice, tested, *item, context))
                return &choice[list + 1];
        }
    }
    // Null when the CASE has no ELSE, so callers must test the result.
    return choice.operands[kElse].get();
}

}  // namespace

const RvExprNode* rvChosenBranch(const RvExprNode& choice, const RvEvalContext& context) {
    if (choice.op < RvOp::CaseNumber)
        return &choice[rvExprEvalBool(choice[0], context) != 0 ? 1 : 2];
    switch (choice[kTested].type) {
    case RvExprType::Number: return caseBranch<RvNumberOperand>(choice, context);
    case RvExprType::String: return caseBranch<RvTextOperand>(choice, context);
    case RvExprType::Date: return caseBranch<RvDateOperand>(choice, context);
    case RvExprType::Time: return caseBranch<RvTimeOperand>(choice, context);
    default: return choice.operands[kElse].get();
    }
}
