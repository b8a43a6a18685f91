/*
 * Keeps the selected cells of a view as a list of ranges, each with its rows and objects, and lets
 * a drag build them. Starting a drag appends an empty range or keeps the last one; each movement
 * replaces that last range, and the end of the drag merges and sorts the list. The list lives in
 * the view's Selection state and is trimmed to the existing rows and objects whenever it is read
 * through rvCellRanges.
 */
#include "window/input/cell_selection.h"

#include "model/instance.h"
#include "window/edit/editing.h"
#include "window/grid/grid.h"
#include "window/hit/band_hits.h"
#include "window/hit/row_at_y.h"
#include "window/input/drag.h"
#include "window/input/keys.h"
#include "window/layout/measure.h"
#include "window/layout/rows.h"
#include "window/layout/viewport.h"

namespace {

struct Selection {
    std::vector<RvCellRange> ranges;
    // Where the last drag began, across the bands and down from the first row, and the row there.
    std::optional<POINT> anchor;
    int anchorRow = 0;
};

bool holds(const RvCellRange& range, const RvObject* object) {
    return std::ranges::find(range.objects, object, &RvObjectRef::get) != range.objects.end();
}

// Drops references to objects that are gone and repeated ones, which merging ranges can produce,
// and sorts the rest from left to right as they lie in the range's first row. Objects at the same
// x keep their order.
void orderObjects(RvInstance& view, RvCellRange& range) {
    std::vector<std::pair<int, RvObject*>> placed;
    for (const RvObjectRef& reference : range.objects) {
        RvObject* object = reference.get();
        if (object && std::ranges::find(placed, object, &std::pair<int, RvObject*>::second) == placed.end())
            placed.emplace_back(rvCellSelectionX(view, *object, range.firstRow), object);
    }
    std::ranges::stable_sort(placed, {}, &std::pair<int, RvObject*>::first);
    range.objects.clear();
    for (const auto& [left, object] : placed)
        range.objects.push_back(object);
}

// Where the layout's origin lies in the client area: add it to get client coordinates, subtract it
// to get layout ones. With the clip top at 50 and a scroll of 200, y is -149, so client y 80 is
// layout y 229. After scrolling to 260 that same spot is at client y 20, which is how an anchor
// moves with its row.
POINT layoutOrigin(RvInstance& view, bool rightPane) {
    const RvViewport& viewport = rvViewport(view);
    return {-rvClientXToObj(view, rightPane, 0),
            rvBandClipRect(view, *view.detail, rightPane).top + 1 - viewport.scrollY - viewport.inRowY};
}

// The rows between the ends and those that show stand for all the others, so that a long drag costs no more.
std::vector<int> sampleRows(RvInstance& view, const RvCellRange& range) {
    // For rows 10 to 5000, two to a line, with 100 to 130 showing, this gives 10, 12, 5000 and
    // then 100 to 130. Repeated rows do no harm, since one match is enough for the caller.
    std::vector<int> rows{range.top(), std::min(range.top() + view.rowsPerDetail, range.bottom()), range.bottom()};
    const int last = std::min(rvLastShownRow(view), range.bottom());
    for (int row = std::max(view.table().firstVisibleRow, range.top()); row <= last; ++row)
        rows.push_back(row);
    return rows;
}

// An object is taken if it touches the area in at least one sampled row. The area has to be in
// layout coordinates, not client ones.
std::vector<RvObjectRef> objectsIn(RvInstance& view, const RvCellRange& range, const RECT& area) {
    const std::vector<int> rows = sampleRows(view, range);
    std::vector<RvObjectRef> objects;
    for (const std::shared_ptr<RvObject>& object : RvObjectList{view.detail->objects}) {
        const auto touches = [&](int row) {
            return rvIsVisible(view, *object, row) && rvRectsTouch(rvGetObjectRect(view, *object, row), area);
        };
        if (object->as<RvFieldObject>() && std::ranges::any_of(rows, touches))
            objects.push_back(object.get());
    }
    return objects;
}

class SelectionDrag : public RvDrag {
public:
    explicit SelectionDrag(bool rightPane) : rightPane_{rightPane} {}

    void track(RvInstance& view, POINT point) override {
        Selection& selection = view.state<Selection>();
        // The selection can be cleared while the drag goes on, and then there is no range left to
        // stretch.
        if (selection.ranges.empty() || !selection.anchor)
            return;
        const POINT origin = layoutOrigin(view, rightPane_);
        const POINT start{selection.anchor->x + origin.x, selection.anchor->y + origin.y};
        // The corners are sorted, so dragging up or to the left works as well.
        RECT area{std::min(start.x, point.x), std::min(start.y, point.y), std::max(start.x, point.x),
                  std::max(start.y, point.y)};
        RvCellRange range{selection.anchorRow, std::max(rvRowAtClientY(view, point.y), 0)};
        if (rvGridColumns(view)) {
            // Only rows that show are searched: for a range of 3 to 8 with 5 to 20 showing, rows 5
            // to 8. The range itself keeps its full extent.
            const int first = std::clamp(view.table().firstVisibleRow, range.top(), range.bottom());
            const int last = std::clamp(rvLastShownRow(view), first, range.bottom());
            for (RvFieldObject* object : rvGridCollectInRect(view, area, first, last))
                range.objects.push_back(object);
        } else {
            // The grid takes the area in client coordinates, but objectsIn needs it in the
            // layout's.
            OffsetRect(&area, -origin.x, -origin.y);
            range.objects = objectsIn(view, range, area);
        }
        // Tested again because calls that take the view have run since the first test, and back()
        // needs a list that is not empty.
        if (!selection.ranges.empty())
            replaceLast(view, selection.ranges.back(), std::move(range));
    }

    // Passes a copy of the trimmed list through rvSetCellRanges, which merges the dragged range
    // with an earlier one over the same rows. Abandoning a drag keeps what it has selected so far.
    void finish(RvInstance& view, POINT) override { rvSetCellRanges(view, rvCellRanges(view)); }
    void abandon(RvInstance& view) override { finish(view, {}); }

private:
    static void replaceLast(RvInstance& view, RvCellRange& last, RvCellRange range) {
        // A movement that reaches no new row or object causes no repaint.
        if (last.lastRow == range.lastRow &&
            std::ranges::equal(last.objects, range.objects, {}, &RvObjectRef::get, &RvObjectRef::get))
            return;
        last = std::move(range);
        rvInvalidate(view);
        // Paints at once so that the selection follows the pointer. The new range must be in place
        // by then, and the view may be gone afterwards.
        UpdateWindow(view.window);
        view.checkAlive();
    }

    bool rightPane_;
};

}  // namespace

int rvCellSelectionX(RvInstance& view, const RvObject& object, int row) {
    return rvDesignRect(view, object, row).left;
}

std::vector<RvCellRange>& rvCellRanges(const RvInstance& view) {
    std::vector<RvCellRange>& ranges = view.state<Selection>().ranges;
    const int last = view.table().rowCount() - 1;
    // Goes before the clamping, which would otherwise pull a range wholly past the end onto the
    // last row. With five rows, 5..7 is removed and 2..7 becomes 2..4; without rows all ranges go.
    std::erase_if(ranges, [&](const RvCellRange& range) { return range.top() > last; });
    for (RvCellRange& range : ranges) {
        range.firstRow = std::min(range.firstRow, last);
        range.lastRow = std::min(range.lastRow, last);
        std::erase_if(range.objects, [](const RvObjectRef& object) { return !object; });
    }
    // A range that is being dragged may not have reached an object yet.
    if (!view.stateFlags.has(RvState::SelectionDrag))
        std::erase_if(ranges, [](const RvCellRange& range) { return range.objects.empty(); });
    return ranges;
}

bool rvHasCellSelection(const RvInstance& view) {
    return !rvCellRanges(view).empty();
}

void rvSetCellRanges(RvInstance& view, std::vector<RvCellRange> ranges) {
    std::vector<RvCellRange> merged;
    for (RvCellRange& range : ranges) {
        const auto same = std::ranges::find_if(merged, [&](const RvCellRange& other) {
            // The direction of the drag does not matter: 2..5 and 5..2 are the same rows and
            // become one range.
            return other.top() == range.top() && other.bottom() == range.bottom();
        });
        if (same != merged.end())
            same->objects.insert(same->objects.end(), range.objects.begin(), range.objects.end());
        else if (!range.objects.empty())
            merged.push_back(std::move(range));
    }
    // Left until all ranges are merged, as the joined lists can hold an object twice and out of
    // order.
    for (RvCellRange& range : merged)
        orderObjects(view, range);
    view.state<Selection>().ranges = std::move(merged);
    rvInvalidate(view);
}

void rvSelectClear(RvInstance& view) {
    Selection& selection = view.state<Selection>();
    // Forgotten even if nothing is selected, so that a later Shift click starts a new range.
    selection.anchor.reset();
    if (!selection.ranges.empty())
        rvSetCellRanges(view, {});
}

bool rvIsCellSelected(const RvInstance& view, const RvObject& object, int row) {
    // No state means that nothing is selected. The list is read as it stands, without trimming.
    const Selection* selection = view.findState<Selection>();
    return selection && std::ranges::any_of(selection->ranges, [&](const RvCellRange& range) {
               return row >= range.top() && row <= range.bottom() && holds(range, &object);
           });
}

std::shared_ptr<RvDrag> rvBeginSelectionDrag(RvInstance& view, POINT point) {
    if (view.table().rowCount() == 0)
        return nullptr;
    Selection& selection = view.state<Selection>();
    const bool rightPane = rvIsInRightPane(view, point.x);
    const bool adds = rvIsKeyDown(VK_CONTROL);
    // Shift alone extends the last range from its old anchor, provided that there is an anchor and
    // a selection. Otherwise a new range begins, and Ctrl keeps the earlier ones beside it.
    if (adds || !rvIsKeyDown(VK_SHIFT) || !selection.anchor || !rvHasCellSelection(view)) {
        if (!adds)
            rvSelectClear(view);
        // Comes after the clearing, which would drop the new anchor.
        const POINT origin = layoutOrigin(view, rightPane);
        selection.anchor = POINT{point.x - origin.x, point.y - origin.y};
        selection.anchorRow = std::max(rvRowAtClientY(view, point.y), 0);
        selection.ranges.push_back({selection.anchorRow, selection.anchorRow});
    }
    // The new range has no objects yet; without this flag the next call of rvCellRanges would
    // remove it as empty.
    view.stateFlags.set(RvState::SelectionDrag);
    return std::make_shared<SelectionDrag>(rightPane);
}
