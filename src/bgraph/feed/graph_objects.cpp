// The engine graphs behind the graph objects of a definition: built when first drawn, and dropped when the rows change.
#include <compare>

#include "base/pool.h"
#include "bgraph/api/live_graph.h"
#include "bgraph/feed/rows.h"
#include "bgraph/feed/settings.h"
#include "common/text.h"
#include "expr/attributes.h"
#include "model/graph_object.h"
#include "model/nesting.h"
#include "services/events.h"
#include "services/graph.h"

namespace {

// Holds the engine graph of one graph object as that object's state. It owns the handle and closes
// it when destroyed, so a copy would close the same graph twice.
struct BuiltGraph : NonCopyable {
    ~BuiltGraph() { bgrCloseGraph(handle); }

    BgrGraphHandle handle = nullptr;
    // The heights last worked out from the definition, which can differ from those in the live
    // graph once a caller has set its own.
    BgrFontHeights fontHeights;
    // True while rvGraphPaint runs. It turns away a nested paint and keeps rvGraphDestroy from
    // closing a handle that the engine is drawing.
    bool beingDrawn = false;
};

// A graph over a page, a group or a nested report's rows shows other rows each time.
bool keepsItsGraph(const RvInstance& view, const RvGraph& object) {
    // Reuse needs range 0 and a view that is either on its own or placed directly in a composite
    // that is not nested itself.
    const RvInstance* parent = rvNestParent(view);
    return object.range == 0 && (!parent || (parent->processing == RvProcessing::Composite && !parent->isNested()));
}

void build(BuiltGraph& built, RvInstance& view, const RvGraph& object, int row, const BgrBox& box) {
    // The handle is nulled before anything else happens, so a failure in a later step does not
    // leave a closed handle behind.
    bgrCloseGraph(std::exchange(built.handle, nullptr));
    BgrGraph graph{box.width, box.height};
    bgrApplySettings(graph, view, object, row);
    bgrFeedRows(graph, view, object, row);
    // Must precede bgrOpenGraph, which moves the graph away, and must follow bgrApplySettings,
    // since the graph's type decides which text the pie labels use.
    built.fontHeights = bgrFontHeightsOf(graph, view, object, row);
    built.handle = bgrOpenGraph(std::move(graph), {view.ownerContext, view.state<RvPool>().get(), view.window});
    // Fired once the handle is stored, so that a handler can already reach the graph through
    // rvBuiltGraph.
    rvFireEvent(view, RVN_GRAPH_CREATED);
}

// Only a height that the device or the zoom has changed replaces what a caller may have set.
void followDevice(BuiltGraph& built, BgrLiveGraph& live, RvInstance& view, const RvGraph& object, int row) {
    // If the definition gave -13 and a caller then set -20, a repaint that gives -13 again leaves
    // -20 alone, while a zoom that gives -26 replaces it.
    const BgrFontHeights heights = bgrFontHeightsOf(live.graph, view, object, row);
    for (const BgrTextKind kind : kBgrTextKinds) {
        if (const std::optional<int> height = heights[bgrIndexOf(kind)];
            height && height != built.fontHeights[bgrIndexOf(kind)]) {
            live.graph.text(kind).font.lfHeight = *height;
            live.picture.markStale();
        }
    }
    built.fontHeights = heights;
}

}  // namespace

void rvGraphPaint(RvInstance& view, RvGraph& object, int row, HDC dc, HDC reference, const RECT& bounds) {
    auto& built = object.state<BuiltGraph>();
    if (built.beingDrawn)
        return;
    const ScopedValue drawing{built.beingDrawn, true};
    const BgrBox box{bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top};
    // A null result, either because the rows vary or because the handle finds no live graph, leads
    // to a fresh build.
    if (const auto live = keepsItsGraph(view, object) ? bgrFindGraph(built.handle) : nullptr)
        followDevice(built, *live, view, object, row);
    else
        build(built, view, object, row, box);

    if (reference)
        BGR_ShowGraphDirect(built.handle, reference, dc, box.x, box.y, box.width, box.height);
    else
        BGR_ShowGraph(built.handle, dc, box.x, box.y, box.width, box.height);
    view.checkAlive();
}

void rvGraphDestroy(RvInstance&, RvGraph& object) {
    // findState is asked rather than state, as an object that was never drawn has nothing to
    // close.
    if (auto* built = object.findState<BuiltGraph>(); built && !built->beingDrawn)
        bgrCloseGraph(std::exchange(built->handle, nullptr));
}

void rvGraphDestroyAll(RvInstance& view) {
    for (RvGraph* object : view.objectsOf<RvGraph>())
        rvGraphDestroy(view, *object);
}

void* rvBuiltGraph(const RvGraph& object) {
    const auto* built = object.findState<BuiltGraph>();
    // The handle is looked up again, so one whose graph was closed elsewhere yields null.
    return built && bgrFindGraph(built->handle) ? built->handle : nullptr;
}

// Compares two rows, counted from 1, by series and then by category, and reports through
// seriesChanged whether the series differ.
short RV_API rvGraphSortCmp(RvGraphSortContext* context, long firstRow, long secondRow) {
    const auto compare = [&](RvInstance& view) -> short {
        const RvObject* found = view.findObject(textOf(context->graphName));
        const RvGraph* object = found ? found->as<RvGraph>() : nullptr;
        if (!object || context->seriesIndex < 0 || firstRow < 1 || secondRow < 1)
            return 0;
        const auto [series, category] =
            bgrCompareRows(view, *object, context->seriesIndex, firstRow - 1, secondRow - 1);
        context->seriesChanged = std::is_neq(series);
        if (const std::strong_ordering order = std::is_neq(series) ? series : category; std::is_neq(order))
            return std::is_lt(order) ? -1 : 1;
        // Rows equal in both keys give 0, but -1 in a scatter graph, where Feed also keeps rows
        // apart as points of their own.
        const int type = rvExprEvalUnitsAttr(view, object->graphType, firstRow - 1);
        return type == kBgrTypes[BGR_TYPE_SCATTER].definitionCode ? -1 : 0;
    };
    // A null context passes a null window to rvEnter. Refusal and failure both give 0, the same
    // answer as for equal rows.
    return rvEnter(context ? context->window : nullptr, {.refused = 0, .failed = 0}, compare);
}
