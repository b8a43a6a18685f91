/*
 * Walks the primary rows in either direction with a compiled condition, or forwards through the
 * group breaks kept in the rows' layout. The last condition that compiled stays in the table's
 * state, with its aggregates already bound.
 */
#include "data/rows/find.h"

#include <algorithm>

#include "expr/compile.h"
#include "expr/evaluate.h"
#include "expr/tree.h"
#include "model/instance.h"

namespace {

// Callers tend to search with one condition again and again.
struct LastCondition {
    std::string text;
    RvAttr compiled;
};

RvAttr compileCondition(RvInstance& view, std::string_view text) {
    if (const auto& last = view.table().state<LastCondition>(); last.compiled && last.text == text)
        return last.compiled;
    RvAttr compiled = rvExprCompile(view, text, RvAttrKind::Boolean);
    if (compiled) {
        rvExprBindAggregates(view, compiled);
        view.table().state<LastCondition>() = {std::string{text}, compiled};
    }
    return compiled;
}

}  // namespace

std::optional<int> rvFindRow(RvInstance& view, std::string_view condition, int start, int end) {
    const RvAttr compiled = compileCondition(view, condition);
    if (!compiled)
        return std::nullopt;
    const int count = view.table().rowCount();
    // This must come before the clamping, which needs an upper bound of at least 1.
    if (count == 0)
        return 0;
    start = std::clamp(start, 1, count);
    end = std::clamp(end, 1, count);
    const int step = start <= end ? 1 : -1;
    // Both ends are searched. In ten rows, 99 to 1 becomes 10 to 1 with a step of -1, and the loop
    // stops at 0.
    for (int row = start; row != end + step; row += step) {
        if (rvExprEvalBool(compiled, {view, row - 1}) == 1)
            return row;
    }
    return 0;
}

int rvFindGroupStart(RvInstance& view, int start, int level) {
    const RvTableDesc& table = view.table();
    for (int row = std::max(start, 1); row <= table.rowCount(); ++row) {
        const RvGroupBreak* found = table.rows->row(row - 1).layout(table.layoutSlot).groupBreak.get();
        // Header levels count from 0, so level 2 accepts 0 and 1. A level below 1 is taken as 1.
        if (found && found->headerLevel && *found->headerLevel < std::max(level, 1))
            return row;
    }
    return 0;
}
