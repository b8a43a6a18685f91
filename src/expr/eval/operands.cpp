/*
 * Fetches the values an expression node refers to but doesn't compute: text operands, aggregates,
 * arguments, script results and the expressions of computed fields. Following a field into its
 * expression goes through a step object on the stack. The steps under way in a view form a chain
 * from the innermost outwards, whose head is kept in the view's state. Each step must therefore
 * end before the one outside it, as scoped locals and temporaries do.
 */
#include "expr/eval/operands.h"

#include "expr/tree.h"
#include "model/drawing_objects.h"
#include "model/instance.h"
#include "services/data.h"

namespace {

// Depths are in tree levels. A step costs the stack of a few of them, and a call of Describe that of very many.
constexpr int kMaxDepth = 2 * kRvMaxExprHeight;
constexpr int kStepCost = 1;
// An eighth of the budget, so about eight requests can nest, fewer when expression trees take up
// depth as well.
constexpr int kDescribeCost = kMaxDepth / 8;

struct EvalSteps {
    const RvEvalStep* innermost = nullptr;
};

// The object found is cached in the reference itself and reused while the view's names are
// unchanged and the object is alive. A failed lookup isn't reused: the next call searches again.
// An object that is no computed field gives null.
RvAttr expressionNamed(const RvComputedRef& reference, const RvInstance& view) {
    std::shared_ptr<const RvObject> object = reference.found.lock();
    if (reference.foundIn != view.namesVersion() || !object || object->destroyed) {
        const RvObject* found = view.findObject(reference.name);
        reference.found = object = found ? found->shared_from_this() : nullptr;
        reference.foundIn = view.namesVersion();
    }
    const RvCompute* field = object ? object->as<RvCompute>() : nullptr;
    return field ? field->expression : nullptr;
}

// A null keeps the declared type and leaves the value unset, so the script can tell a null number
// from 0. Types not listed are passed on unset too.
RvScriptOperand scriptArgument(const RvExprNode& node, const RvEvalContext& context) {
    RvScriptOperand argument{node.type, {}};
    if (node.type == RvExprType::Boolean) {
        argument.value = rvExprEvalBool(node, context);
    } else if (node.type == RvExprType::Number) {
        if (const double number = rvExprEvalNumber(node, context); !rvIsNull(number))
            argument.value = number;
    } else if (node.type == RvExprType::String) {
        if (std::optional<std::string> text = rvExprEvalString(node, context))
            argument.value = std::move(*text);
    } else if (node.type == RvExprType::Date || node.type == RvExprType::Time) {
        const RvDateTime moment = rvExprEvalDateTime(node, context);
        if (node.type == RvExprType::Date ? moment.hasDate() : moment.hasTime())
            argument.value = moment;
    }
    return argument;
}

}  // namespace

RvTextOperand::RvTextOperand(const RvExprNode& parent, const RvExprNode& node, const RvEvalContext& context) {
    if (node.op == RvOp::StringLiteral) {
        text_ = node.as<std::string>();
    } else if (node.op == RvOp::StringColumn && parent.selfContained && !node.as<RvColumnRef>().original) {
        // The direct read skips a copy, with own_ as a buffer the store may fill. It is open only
        // to a self-contained parent, as otherwise evaluating a sibling operand could change the
        // cell under the view.
        const auto& reference = node.as<RvColumnRef>();
        if (const RvRow* row = rvRowAt(context, reference.rowOffset))
            text_ = context.table->rows->text(*row, reference.column, own_);
    } else if (std::optional<std::string> value = rvExprEvalString(node, context)) {
        // The view must be taken from own_ after the move, not from the temporary, which dies at
        // the end of this block.
        text_ = own_ = std::move(*value);
    }
}

const RvAggregateValue* rvAggregateValueOf(const RvExprNode& aggregate, const RvEvalContext& context) {
    const RvAggregateRange range = aggregate.as<RvAggregateSpec>().range;
    const RvAggregateList* list =
        range == RvAggregateRange::All ? &context.table->aggregates : rvAggregateListOf(*context.view, range);
    // The list of the whole table belongs to the table in the context, the others to the view. A
    // node without a slot in its list gives null.
    const std::optional<size_t> slot = list ? list->slotOf(aggregate) : std::nullopt;
    return slot ? rvAggrValue(context, range, *slot) : nullptr;
}

const RvValue* rvArgumentValueOf(const RvExprNode& reference, const RvEvalContext& context) {
    // A negative index becomes a huge one and fails the bound test.
    const auto index = static_cast<size_t>(reference.as<RvArgumentRef>().index);
    const auto& values = context.table->argumentValues;
    return index < values.size() ? &values[index] : nullptr;
}

RvScriptOperand rvScriptResultOf(const RvExprNode& call, const RvEvalContext& context) {
    // Without an owner nothing can be called, and the arguments aren't evaluated either.
    if (!context.view->ownerContext)
        return {};
    std::vector<RvScriptOperand> arguments;
    arguments.reserve(call.operands.size());
    for (const RvExpr& operand : call.operands)
        arguments.push_back(scriptArgument(*operand, context));
    RvScriptOperand result =
        rvHostFunctionCall(context.view->ownerContext, call.as<std::string>(), arguments, call.type);
    // The script may have done anything to the view, so this check has to come before the view is
    // used again.
    context.view->checkAlive();
    return result;
}

RvEvalStep::RvEvalStep(const RvExprNode& reference, const RvEvalContext& context)
    : expression_{expressionNamed(reference.as<RvComputedRef>(), *context.view)} {
    // A missing expression leaves view_ null, so the step reads as refused and its destructor does
    // nothing.
    if (!expression_ || !expression_->tree)
        return;
    // A tree of height 4 costs 5 levels; the extra one pays for the step itself.
    enter(context, expression_->tree->height + kStepCost);
    if (!view_)
        expression_.reset();
}

// Only a view of the request is kept, so its text must outlive the step.
RvEvalStep::RvEvalStep(std::string_view request, const RvEvalContext& context) : request_{request} {
    enter(context, kDescribeCost);
}

void RvEvalStep::enter(const RvEvalContext& context, int cost) {
    EvalSteps& steps = context.view->state<EvalSteps>();
    outer_ = steps.innermost;
    row_ = context.row;
    depth_ = (outer_ ? outer_->depth_ : 0) + cost;
    // Returning before the step is linked leaves view_ null, which is what marks a refusal.
    if (depth_ > kMaxDepth)
        return;
    for (const RvEvalStep* step = outer_; step; step = step->outer_) {
        // The row is part of the comparison, so a field may read itself on the previous row, as a
        // running total does; only the depth limit bounds that.
        if (step->row_ == row_ && step->expression_ == expression_ && step->request_ == request_)
            return;
    }
    steps.innermost = this;
    view_ = context.view;
}

RvEvalStep::~RvEvalStep() {
    // Only a step that was linked restores the head. A refused one would otherwise cut its outer
    // step off the chain.
    if (EvalSteps* steps = view_ ? view_->findState<EvalSteps>() : nullptr)
        steps->innermost = outer_;
}
