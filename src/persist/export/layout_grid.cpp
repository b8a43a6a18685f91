/*
 * Turns freely placed objects into table columns and lines by merging their extents on one axis
 * into intervals and numbering these from 1. The columns are worked out once over all bands; each
 * band then gets its own strips, and an object's cell is where its two numbers meet. Both steps
 * need the same range and row, or an object may have a strip but no column and is left out. The
 * grids point to the view's objects and do not own them.
 */
#include "persist/export/layout_grid.h"

#include <algorithm>

#include "expr/attributes.h"
#include "model/column_object.h"
#include "model/instance.h"

namespace {

bool isLaidOut(const RvObject& object) {
    return object.kind == RvObjectKind::Column || object.kind == RvObjectKind::Compute ||
           object.kind == RvObjectKind::Text || object.kind == RvObjectKind::Button;
}

struct Interval {
    int start = 0, size = 0;
    std::vector<const RvBoxObject*> objects;
};

// Gathers objects into intervals of one axis. An object joins an interval that holds its first half, or whose middle
// it reaches; a detail object widens the interval that it joins so.
class Intervals {
public:
    Intervals(RvInstance& view, RvGridColumnRange range, bool vertical, int row)
        : view_{view}, range_{range}, vertical_{vertical}, row_{row} {}

    void place(const RvObject& object) {
        const auto* box = object.as<RvBoxObject>();
        if (!box || !isLaidOut(object))
            return;
        if (const auto* column = object.as<RvColumn>(); column && !range_.admits(column->column))
            return;
        const int p = rvExprEvalUnitsAttr(view_, vertical_ ? box->y : box->x, row_);
        const int s = rvExprEvalUnitsAttr(view_, vertical_ ? box->height : box->width, row_);
        const bool detail = object.band == view_.detail.get();
        for (auto it = intervals_.begin(); it != intervals_.end(); ++it) {
            // With an interval from 100 to 200, an object at 150 of size 80 joins, as its middle
            // is 190; at size 120 the middle is 210, and the search goes on.
            if (p >= it->start && p + s / 2 <= it->start + it->size)
                return it->objects.push_back(box);
            if (p > it->start)
                continue;
            // Here the object starts no later than the interval. At 60 with size 100 it ends at
            // 160, past the middle of 100 to 200, and joins.
            if (p + s >= it->start + it->size / 2) {
                if (detail)
                    *it = {p, std::max(s, it->size), std::move(it->objects)};
                return it->objects.push_back(box);
            }
            if (p < it->start) {
                // Inserting before the first interval that starts later keeps the list in order of
                // start, which the tests above rely on. The iterator is invalid afterwards, so the
                // search must end here.
                intervals_.insert(it, Interval{p, s, {box}});
                return;
            }
        }
        intervals_.push_back({p, s, {box}});
    }

    // Numbers the intervals from 1 in order of start.
    template <class Assign>
    int number(Assign&& assign) {
        std::stable_sort(intervals_.begin(), intervals_.end(),
                         [](const Interval& a, const Interval& b) { return a.start < b.start; });
        for (size_t index = 0; index < intervals_.size(); ++index) {
            for (const RvBoxObject* object : intervals_[index].objects)
                assign(object, static_cast<int>(index) + 1);
        }
        return static_cast<int>(intervals_.size());
    }

private:
    RvInstance& view_;
    RvGridColumnRange range_;
    bool vertical_;
    int row_;
    std::vector<Interval> intervals_;
};

}  // namespace

bool RvGridColumnRange::admits(int column) const {
    // A negative first with a last of 0 or more admits no column; 0 to 3 admits columns 1 to 3.
    if (first < 0)
        return last < 0;
    return last >= 1 && column >= first && column <= last;
}

RvGridColumns rvLayoutGridColumns(RvInstance& view, RvGridColumnRange range, int row) {
    Intervals intervals{view, range, false, row};
    // The detail band goes first because only its objects can move or resize an interval; the
    // other bands then fit themselves into the columns it has set.
    for (const auto& object : view.detail->objects)
        intervals.place(*object);
    for (const RvBand* band : view.bands()) {
        if (band == view.detail.get())
            continue;
        for (const auto& object : band->objects)
            intervals.place(*object);
    }
    RvGridColumns grid;
    grid.count = intervals.number([&](const RvBoxObject* object, int number) { grid.columnOf[object] = number; });
    return grid;
}

RvBandGrid rvLayoutGridBand(RvInstance& view, const RvBand& band, const RvGridColumns& columns, RvGridColumnRange range,
                            int row) {
    if (band.objects.empty() || band.height < 2)
        return {};
    Intervals intervals{view, range, true, row};
    for (const auto& object : band.objects)
        intervals.place(*object);
    std::unordered_map<const RvBoxObject*, int> stripOf;
    RvBandGrid grid{.columns = columns.count};
    grid.strips = intervals.number([&](const RvBoxObject* object, int number) { stripOf[object] = number; });
    grid.cells.assign(static_cast<size_t>(grid.strips) * grid.columns, nullptr);
    for (const auto& object : band.objects) {
        const auto* box = object->as<RvBoxObject>();
        const auto column = columns.columnOf.find(box);
        const auto strip = stripOf.find(box);
        // Numbers count from 1 and cells from 0: strip 2, column 3 of a 4-column grid is cell 6.
        // When two objects share a cell, the later one in the band's order keeps it.
        if (box && column != columns.columnOf.end() && strip != stripOf.end())
            grid.cells[(strip->second - 1) * grid.columns + column->second - 1] = box;
    }
    // Reached when the band has objects but none takes part, for example when the range leaves out
    // all its columns.
    if (grid.strips == 0)
        return {};
    return grid;
}
