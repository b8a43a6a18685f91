// Moving and sizing the columns of a grid by their headings.
#include <algorithm>
#include <numeric>

#include "model/instance.h"
#include "model/names.h"
#include "model/objects.h"
#include "window/grid/grid.h"
#include "window/input/cell_selection.h"
#include "window/input/drag.h"
#include "window/input/geometry_edits.h"
#include "window/input/keys.h"
#include "window/layout/viewport.h"

namespace {

// The geometry of a grid is that of its first row.
constexpr int kRow = 0;

int pixelsOf(RvInstance& view, const RvAttr& attribute) {
    return rvExprEvalNumberAttr(view, attribute, kRow);
}

// Replaces the attribute by its value in the first row plus the change, never below 0: 30 pixels
// changed by -50 become 0. An expression in the attribute is lost.
void grow(RvInstance& view, RvAttr& attribute, int pixels) {
    rvSetPixelsX(view, attribute, std::max(pixelsOf(view, attribute) + pixels, 0));
}

// Finds the first object of the range that is a column of the grid, passing over computed fields.
// Without one the clicked column is its own anchor, and the selection grows by that column alone.
int anchorColumn(const RvGridColumnTable& grid, const RvCellRange& range, int clicked) {
    for (const RvObjectRef& object : range.objects) {
        if (const int index = object.as<RvColumn>() ? grid.indexOf(*object.get()) : -1; index >= 0)
            return index;
    }
    return clicked;
}

// Selects whole columns over all rows. A plain press replaces the selection, Ctrl adds to it, and
// Shift adds the run from the anchor to the clicked column. The object at clicked must exist,
// since it is dereferenced at once.
void selectColumn(RvInstance& view, const RvGridColumnTable& grid, int clicked) {
    rvEnsureObjectName(view, *grid.objectAt(clicked));
    std::vector<RvCellRange> ranges = rvCellRanges(view);
    RvCellRange added{0, view.table().rowCount() - 1};
    int anchor = clicked;
    if (rvIsKeyDown(VK_SHIFT) && !ranges.empty()) {
        // The first range is stretched to all rows so that it has the same rows as the added one,
        // and rvSetCellRanges merges the two.
        ranges.front().firstRow = added.firstRow;
        ranges.front().lastRow = added.lastRow;
        anchor = anchorColumn(grid, ranges.front(), clicked);
    } else if (!rvIsKeyDown(VK_CONTROL)) {
        ranges.clear();
    }
    // The clicked column may lie on either side of the anchor: anchor 4 and clicked 2 add the
    // columns 2, 3 and 4.
    for (int index = std::min(anchor, clicked); index <= std::max(anchor, clicked); ++index)
        added.objects.push_back(grid.objectAt(index));
    // Without rows lastRow is -1 and no range is added, so a plain press then just clears the
    // selection.
    if (added.lastRow >= 0)
        ranges.push_back(std::move(added));
    rvSetCellRanges(view, std::move(ranges));
}

void finishChange(RvInstance& view) {
    view.stateFlags.set(RvState::SyntaxModified);
    rvInvalidate(view);
    UpdateWindow(view.window);
}

// Handlers run during the drag and may rebuild the grid, so the column is known by its object.
class ColumnDrag : public RvDrag {
public:
    ColumnDrag(RvFieldObject& object, bool rightPane) : object_{&object}, rightPane_{rightPane} {}

    // Moves the feedback only when its place changes. The old one must be erased before the new
    // one is drawn, because drawing in the same place is what removes it. A pointer left of the
    // client area leaves the feedback where it was.
    void track(RvInstance& view, POINT point) override {
        if (point.x < 0 || sourceIn(view) < 0)
            return;
        const int x = feedbackX(view, point.x);
        if (x == drawnAt_)
            return;
        erase(view);
        draw(view, x);
        drawnAt_ = x;
    }

    // A release is one last track at its point, followed by the same steps as for a lost release.
    void finish(RvInstance& view, POINT point) override {
        track(view, point);
        abandon(view);
    }

    // The column goes where the feedback was last seen.
    void abandon(RvInstance& view) override {
        // Copied first, because erase empties drawnAt_. It stays empty when no feedback was ever
        // drawn, and then nothing is applied.
        const std::optional<int> x = drawnAt_;
        erase(view);
        if (const int source = sourceIn(view); x && source >= 0)
            apply(view, *rvGridColumns(view), source, *x);
    }

protected:
    // Turns the pointer's client x into that of the feedback. An override may also note what apply
    // will need, as ColumnMove does with target_.
    virtual int feedbackX(RvInstance& view, int pointerX) = 0;
    // Called once to show the feedback and once more with the same x to remove it, so both calls
    // must draw exactly the same.
    virtual void draw(RvInstance& view, int x) const = 0;
    virtual void apply(RvInstance& view, RvGridColumnTable& grid, int source, int x) const = 0;

    bool rightPane() const { return rightPane_; }

private:
    // Looked up afresh for each use, as the index may change during the drag. With -1, track draws
    // nothing and abandon applies nothing.
    int sourceIn(const RvInstance& view) const {
        const RvGridColumnTable* grid = rvGridColumns(view);
        return grid && object_ ? grid->indexOf(*object_.get()) : -1;
    }

    void erase(RvInstance& view) {
        if (const std::optional<int> x = std::exchange(drawnAt_, std::nullopt))
            draw(view, *x);
    }

    RvObjectRef object_;
    bool rightPane_;
    // The client x of the feedback now on the window; empty while there is none.
    std::optional<int> drawnAt_;
};

class ColumnMove : public ColumnDrag {
public:
    using ColumnDrag::ColumnDrag;

private:
    // The marker stands on the nearest boundary.
    int feedbackX(RvInstance& view, int pointerX) override {
        // The pane is the one under the pointer, not the one pressed, so a column can be carried
        // from one pane to the other.
        const bool pane = rvIsInRightPane(view, pointerX);
        const int x = rvClientXToObj(view, pane, pointerX);
        const int count = rvGridColumns(view)->visibleCount;
        // Stops at the first column with a width whose right edge is not left of x, and goes one
        // further from its middle on. With columns at 0 to 100 and 100 to 200, x = 130 gives
        // target 1 and x = 160 gives 2. Beyond the last visible column the target is count.
        for (target_ = 0; target_ < count; ++target_) {
            if (const RvSpan span = rvGridColumnSpan(view, target_); span.width() > 0 && span.right >= x) {
                target_ += x >= std::midpoint(span.left, span.right);
                break;
            }
        }
        return target_ == 0 ? 0 : rvObjXToClient(view, pane, rvGridColumnSpan(view, target_ - 1).right);
    }

    void draw(RvInstance& view, int x) const override {
        const RvDragFeedback feedback{view.window, RvDragFeedback::Pen::Frame};
        const int height = rvViewport(view).client.cy;
        const int half = GetSystemMetrics(SM_CXSIZE) / 2;
        feedback.line({x, 0}, {x, height});
        // Bars across both ends of the line, set in by half the pen's width so that they stay
        // inside the client area.
        for (const int y : {feedback.penWidth() / 2, height - feedback.penWidth() / 2})
            feedback.line({x - half, y}, {x + half, y});
    }

    void apply(RvInstance& view, RvGridColumnTable& grid, int source, int) const override {
        // Column 2 put before column 2 or before column 3 stays where it is. The size is tested
        // because the grid may have shrunk since target_ was found.
        if (target_ == source || target_ == source + 1 || target_ > grid.size())
            return;
        const auto columns = grid.columns.begin();
        // target_ counts places with the dragged column still in its old one. In A B C D, source 3
        // with target 1 gives A D B C, and source 0 with target 3 gives B C A D.
        if (target_ < source)
            std::rotate(columns + target_, columns + source, columns + source + 1);
        else
            std::rotate(columns + source, columns + source + 1, columns + target_);
        rvGridApplyColumns(view);
        // Setting the same ranges again puts their objects into the new left-to-right order.
        rvSetCellRanges(view, rvCellRanges(view));
        finishChange(view);
    }

    int target_ = 0;  // The column before which the dragged one goes.
};

// With several header bands, a heading may span several columns and belongs to none.
bool isSpanningHeading(const RvInstance& view, const RvObject& object) {
    return view.headers.size() > 1 && object.kind == RvObjectKind::Text && object.band->kind == RvBandKind::Header;
}

// A line widens by its right end alone, a box by its width. Spanning headings are left to
// widenSpanningHeadings, or they would grow twice.
void widenMembers(RvInstance& view, const RvGridColumn& column, int pixels) {
    for (const RvObjectRef& member : column.members) {
        if (RvLine* line = member.as<RvLine>())
            grow(view, line->x2, pixels);
        else if (RvBoxObject* box = member.as<RvBoxObject>(); box && !isSpanningHeading(view, *box))
            grow(view, box->width, pixels);
    }
}

// Expects the column's span from before the change and widens the headings that reach over it: for
// a span of 100 to 150, a heading at 50 with a width of 200 grows.
void widenSpanningHeadings(RvInstance& view, const RvSpan& span, int pixels) {
    for (RvText* text : view.objectsOf<RvText>()) {
        const int left = pixelsOf(view, text->x);
        if (isSpanningHeading(view, *text) && left <= span.right && left + pixelsOf(view, text->width) >= span.left)
            grow(view, text->width, pixels);
    }
}

// Both ends of a line move by the same amount, so it keeps its length unless an end is stopped at
// 0.
void shiftMembers(RvInstance& view, const RvGridColumn& column, int pixels) {
    for (const RvObjectRef& member : column.members) {
        if (RvLine* line = member.as<RvLine>()) {
            grow(view, line->x1, pixels);
            grow(view, line->x2, pixels);
        } else if (RvBoxObject* box = member.as<RvBoxObject>()) {
            grow(view, box->x, pixels);
        }
    }
}

// Rows change their heights with the width of a wrapping column; the first one that shows stays where it is.
void layOutAgain(RvInstance& view) {
    // Read before the layout is refreshed, so that the row can be found again at its new height.
    const int first = view.table().firstVisibleRow;
    rvRefreshLayout(view);
    if (first < 0 || !view.detail->heightAutosize || view.isPaged())
        return;
    RvScrollPosition position = rvScrollPosition(view);
    position.y = rvRowPlace(view, first).top;
    rvSetScrollPosition(view, position);
    rvUpdateVisibleRows(view);
    rvAdjustScrollBars(view);
}

class ColumnResize : public ColumnDrag {
public:
    ColumnResize(RvFieldObject& object, bool rightPane, int pressX) : ColumnDrag{object, rightPane}, pressX_{pressX} {}

private:
    int feedbackX(RvInstance&, int pointerX) override { return pointerX; }

    void draw(RvInstance& view, int x) const override {
        RvDragFeedback{view.window, RvDragFeedback::Pen::Thin}.line({x, 0}, {x, rvViewport(view).client.cy});
    }

    void apply(RvInstance& view, RvGridColumnTable& grid, int source, int x) const override {
        const RvSpan span = rvGridColumnSpan(view, source);
        const int right = rvClientXToObj(view, rightPane(), x);
        // A column that is dragged shut also gives up the gap before it, and takes it again when it is opened.
        const int shut = source == 0 ? 0 : rvGridColumnSpan(view, source - 1).right;
        // With the column before ending at 100 and this one at 110 to 160, a release at 90 gives
        // 100 - 160 = -60. The width of 50 stops at 0, and the later columns move left by 60, over
        // the gap as well.
        const int change = (right < span.left ? shut : right) - span.right;
        // Nothing is done for a press without movement, or for narrowing a column that is already
        // shut.
        if (x == pressX_ || change == 0 || (change < 0 && span.width() < 1))
            return;
        const WaitCursor wait;
        // Opening a shut column moves the later ones by the gap too, while the column itself
        // widens by the change alone.
        const int shift = change + (span.width() < 1 && change > 0 ? kRvGridColumnGap : 0);
        widenMembers(view, grid.columns[source], change);
        widenSpanningHeadings(view, span, change);
        for (int index = source + 1; index < grid.size(); ++index)
            shiftMembers(view, grid.columns[index], shift);
        view.reportWidth += rvObjPixelsToUnitsX(view, shift);
        if (view.isPaged())
            rvGridApplyColumns(view);
        layOutAgain(view);
        finishChange(view);
    }

    int pressX_;
};

}  // namespace

// A press on a heading's edge begins a resize and leaves the selection alone. Elsewhere on the
// heading it selects the column at once, so a click without a drag still selects. The null test
// must come first, since selectColumn relies on the object.
std::shared_ptr<RvDrag> rvBeginColumnDrag(RvInstance& view, const RvGridHeaderZone& zone, POINT point) {
    const RvGridColumnTable* grid = rvGridColumns(view);
    RvFieldObject* object = grid ? grid->objectAt(zone.column) : nullptr;
    if (!object)
        return nullptr;
    if (zone.resize)
        return std::make_shared<ColumnResize>(*object, zone.rightPane, point.x);
    selectColumn(view, *grid, zone.column);
    return std::make_shared<ColumnMove>(*object, zone.rightPane);
}
