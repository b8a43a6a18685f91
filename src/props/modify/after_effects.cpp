#include "common/handles.h"
#include "data/order/aggregates.h"
#include "data/order/groups.h"
#include "data/rows/refresh.h"
#include "data/values/drop_down.h"
#include "model/report_width.h"
#include "props/modify/context.h"
#include "services/crosstab.h"
#include "services/editor.h"
#include "services/nesting.h"
#include "services/window.h"
#include "window/edit/editors.h"
#include "window/grid/grid.h"
#include "window/input/navigation.h"
#include "window/layout/labels.h"
#include "window/progress.h"

namespace {

using enum RvPending;

bool recalculateCrosstab(RvInstance& view) {
    const WaitCursor waiting;
    rvProgressMessage(view, RvString::ReadingData);
    const bool recalculated = rvCrosstabRecalculate(view);
    if (recalculated)
        rvArrangeLoadedRows(view);
    else
        rvProgressMessage(view, RvString::Ready);
    view.modeFlags.clear(RvMode::CrosstabFilling);
    return recalculated;
}

void showCrosstab(RvInstance& view) {
    rvRefreshLayout(view);
    rvScrollToTop(view);
    rvEditShowAtCurrent(view, -1, -1, false);
    rvInvalidate(view);
}

void renewEditors(RvInstance& view, const std::vector<RvObjectRef>& columns) {
    for (const RvObjectRef& reference : columns) {
        RvColumn* column = reference.as<RvColumn>();
        if (!column)
            continue;
        rvEditCreate(view, *column);
        if (column->style.kind == RvEditKind::EditMask)
            rvEditReconfigure(view, *column);
        else if (column->style.kind == RvEditKind::DropDownView)
            rvRetrieveChild(view, column);
    }
    if (!columns.empty())
        rvEditDropUnused(view);
}

void arrangeGrid(RvInstance& view, Flags<RvPending>& pending) {
    if (!rvGridColumns(view) || !pending.hasAny({GridResort, GridRebuild, GridApply}))
        return;
    if (pending.has(GridResort))
        rvGridResortColumns(view);
    if (pending.has(GridRebuild))
        rvGridRebuild(view);
    else if (pending.has(GridApply))
        rvGridApplyColumns(view);
    rvComputeReportWidth(view);
    rvInvalidate(view);
    pending.set(ScrollBars);
}

void layOut(RvInstance& view, int firstVisibleRow) {
    rvRefreshLayout(view);
    rvInvalidate(view);
    if (firstVisibleRow >= 0)
        rvNavigate(view, RvMove::ToRow, firstVisibleRow + 1);
}

}  // namespace

bool rvModifyAfterEffects(RvModifyContext& context, int firstVisibleRow) {
    RvInstance& view = context.shown;
    Flags<RvPending>& pending = context.pending;
    bool succeeded = true;
    if (pending.has(Crosstab)) {
        pending.clear({Relayout, Aggregates, GridApply, GridRebuild, GridResort});
        context.newEditors.clear();
        succeeded = recalculateCrosstab(view);
    }
    if (context.isRedirected())
        showCrosstab(view);
    renewEditors(view, context.newEditors);
    if (pending.has(Aggregates))
        rvModifyRecalc(view);
    if (pending.has(Relabel) && view.processing == RvProcessing::Label) {
        rvNupSetup(view);
        pending.set(Relayout);
    }
    arrangeGrid(view, pending);

    // A nested report is laid out and painted as a part of its root.
    const bool attached = view.isNested() && !view.modeFlags.has(RvMode::CrosstabFilling);
    if (attached)
        rvNestSaveRowState(view);
    if (view.isRichText())
        pending = {};
    if (pending.has(Relayout) && !attached)
        layOut(view, firstVisibleRow);
    else if (pending.has(ScrollBars))
        rvAdjustScrollBars(view);
    if (!view.isNested())
        rvRepaintNow(view);
    return succeeded;
}
