// The columns of a grid under the mouse and under the scroll bar.
#include <algorithm>

#include "model/instance.h"
#include "model/objects.h"
#include "model/row_store.h"
#include "window/grid/grid.h"
#include "window/hit/band_hits.h"
#include "window/hit/cell_hits.h"
#include "window/layout/viewport.h"

namespace {

// With mouse selection, the rim of a cell begins a selection instead of editing.
constexpr int kSelectionRim = 3;

// Columns of no width are kept, so that a place in the list is also the index in the table.
// Without a table the list is empty, and the callers' loops do not run.
std::vector<RvSpan> visibleSpans(RvInstance& view) {
    std::vector<RvSpan> spans;
    const RvGridColumnTable* table = rvGridColumns(view);
    for (int index = 0; table && index < table->visibleCount; ++index)
        spans.push_back(rvGridColumnSpan(view, index));
    return spans;
}

// Unlike a row's rectangle, this is there for rows that are scrolled out of sight.
RvSpan rowExtent(RvInstance& view, int firstRow, int lastRow) {
    // The span stands upright here: left is the top of the first row and right the bottom of the
    // last.
    const RvRowPlace last = rvRowPlace(view, lastRow);
    return {rvBandYToClient(view, *view.detail, rvRowPlace(view, firstRow).y),
            rvBandYToClient(view, *view.detail, last.y + last.height)};
}

// Counts if the object clicked is a column with a tab stop, or in the drop-down style whatever was
// clicked. If no object was clicked, only a computed field counts.
bool countsAsClick(const RvInstance& view, const RvFieldObject& found) {
    const RvObject* clicked = rvClick(view).object.get();
    const auto* column = clicked ? clicked->as<RvColumn>() : nullptr;
    return (column && column->tabSequence != kNoTabStop) || view.hasStyle(RVS_DROP_DOWN) ||
           (!clicked && found.kind == RvObjectKind::Compute);
}

// Works on the columns that have a width; no answer leaves the distance as it was asked for.
class ColumnStops {
public:
    ColumnStops(RvInstance& view, const RvPane& pane) : pane_{pane}, columns_{visibleSpans(view)} {
        // From here on indexes refer to this shorter list, not to the table.
        std::erase_if(columns_, [](RvSpan column) { return column.width() <= 0; });
    }

    int distance(int code, int amount) const {
        const int target = columns_.empty() ? kNone : targetOf(code, amount);
        if (target == kNone)
            return amount;
        // The first column is reached by scrolling to 0, so that the gap before it shows as well.
        const int distance = (target == 0 ? 0 : columns_[target].left) - pane_.position;
        // Within a column wider than the pane there is no edge to stop at.
        const bool stepping = code != SB_THUMBPOSITION && code != SB_THUMBTRACK;
        // With one column at 2..502 and a pane 200 wide at 100, paging right by 200 finds the
        // first column, a distance of -100. That points the wrong way, so 200 is kept. Dragging
        // the thumb may go either way and takes the distance as it is.
        return stepping && (distance == 0 || (distance < 0) != (amount < 0)) ? amount : distance;
    }

private:
    static constexpr int kNone = -1;

    int last() const { return static_cast<int>(columns_.size()) - 1; }

    template <class Test>
    int first(Test test) const {
        // If no column passes, find_if answers the end and the last column is taken. The list must
        // not be empty, which distance() sees to.
        return std::min<int>(std::ranges::find_if(columns_, test) - columns_.begin(), last());
    }

    int targetOf(int code, int amount) const {
        const int left = pane_.position;
        const int right = left + pane_.width;
        // The column that lies at the pane's left edge, perhaps cut off by it.
        const int atEdge = first([&](RvSpan column) { return column.right > left; });
        const int wanted = left + amount;
        switch (code) {
        // With columns at 2..52, 54..104 and 106..156, a pane at 70 steps back to 54, the start of
        // the column it cuts; a pane already at 54 goes to the first column.
        case SB_LINELEFT: return columns_[atEdge].left >= left ? std::max(atEdge - 1, 0) : atEdge;
        // A column that runs on past the right edge is scrolled by the plain amount, or its end
        // would be skipped unseen.
        case SB_LINERIGHT: return atEdge == last() || columns_[atEdge].right > right ? kNone : atEdge + 1;
        case SB_PAGERIGHT: return pageRight(right);
        default:
            if (wanted >= pane_.range)
                return columns_.back().left >= pane_.range ? last() : kNone;
            // A wanted position of 60 among those columns goes on to 106. Paging left instead
            // stops at a column that holds the position and is as wide as the pane or wider.
            return wanted < 1 ? 0 : first([&](RvSpan column) {
                return wanted <= column.left ||
                       (code == SB_PAGELEFT && wanted < column.right && column.width() >= pane_.width);
            });
        }
    }

    int pageRight(int right) const {
        // Finds the last column that begins no further than the right edge, so one cut off there
        // leads the next page. A pane of 100 at 0 moves to the column at 54.
        int index = last();
        while (index > 0 && columns_[index].left > right)
            --index;
        const bool fillsPane = columns_[index].width() >= pane_.width && index < last();
        // A column that fills the pane would hold up paging, so the one after it is taken unless a
        // column before it begins within the pane. As fillsPane excludes the last column, adding 1
        // stays in range.
        return index + (fillsPane && (index == 0 || columns_[index - 1].left < pane_.position));
    }

    // Only a reference: the pane must outlive this object, as it does within the one expression in
    // rvGridHScrollTarget.
    const RvPane& pane_;
    std::vector<RvSpan> columns_;
};

}  // namespace

std::optional<RvGridHeaderZone> rvGridHeaderHit(RvInstance& view, POINT point) {
    const int top = rvBandYToClient(view, view.header(), 0);
    // Without lines there is no edge to grasp, so the headings then offer no zones.
    if (!rvGridShowLines(view) || point.y < top || point.y > top + rvHeadersHeight(view))
        return std::nullopt;
    const bool rightPane = rvIsInRightPane(view, point.x);
    const int x = rvClientXToObj(view, rightPane, point.x);
    const int grip = GetSystemMetrics(SM_CXFRAME);
    const std::vector<RvSpan> columns = visibleSpans(view);
    for (int index = 0; index < std::ssize(columns); ++index) {
        const RvSpan column = columns[index];
        if (column.width() <= 0 && index > 0)
            continue;
        // Edges are tested before the body. With a grip of 4, the first column at 2..52 is resized
        // from 48 to 55 and moved from 2 to 47.
        if (x >= column.right - grip && x < column.right + grip) {
            // Right of the edge, the columns that were dragged shut can be opened again.
            while (x >= column.right && index + 1 < std::ssize(columns) && columns[index + 1].width() <= 0)
                ++index;
            return RvGridHeaderZone{index, true, rightPane};
        }
        if (column.width() > 2 * grip && x >= column.left && x < column.right) {
            // The point lies in this column alone, so no later one needs a look when moving is
            // off.
            if (!view.modeFlags.has(RvMode::GridColumnMove))
                break;
            return RvGridHeaderZone{index, false, rightPane};
        }
    }
    return std::nullopt;
}

RvFieldObject* rvGridHitTest(RvInstance& view, int row, POINT point) {
    if (!rvGridColumns(view) || !view.table().rows->contains(row))
        return nullptr;
    const int inset = view.stateFlags.has(RvState::MouseSelection) ? kSelectionRim : 0;
    // Both ends count. With the rim of 3, a column at 2..52 answers from 5 to 49.
    const auto holds = [&](RvSpan span, int position) {
        return position >= span.left + inset && position <= span.right - inset;
    };
    if (!holds(rowExtent(view, row, row), point.y))
        return nullptr;
    const int x = rvClientXToObj(view, rvIsInRightPane(view, point.x), point.x);
    const std::vector<RvSpan> columns = visibleSpans(view);
    for (int index = 0; index < std::ssize(columns); ++index) {
        if ((columns[index].width() > 0 || index == 0) && holds(columns[index], x)) {
            RvFieldObject* found = rvGridColumns(view)->objectAt(index);
            return found && countsAsClick(view, *found) ? found : nullptr;
        }
    }
    return nullptr;
}

std::vector<RvFieldObject*> rvGridCollectInRect(RvInstance& view, const RECT& rect, int firstRow, int lastRow) {
    std::vector<RvFieldObject*> found;
    const bool rightPane = rvIsInRightPane(view, rect.left);
    // The rows may come in either order, as when a selection is dragged upwards.
    const RvSpan rows = rowExtent(view, std::min(firstRow, lastRow), std::max(firstRow, lastRow));
    const std::vector<RvSpan> columns = visibleSpans(view);
    for (int index = 0; index < std::ssize(columns); ++index) {
        const RECT cells{rvObjXToClient(view, rightPane, columns[index].left), rows.left,
                         rvObjXToClient(view, rightPane, columns[index].right), rows.right};
        // The table can be dereferenced because the spans came from it; a destroyed object answers
        // null and is left out.
        if (RvFieldObject* object = rvGridColumns(view)->objectAt(index); object && rvRectsTouch(cells, rect))
            found.push_back(object);
    }
    return found;
}

int rvGridHScrollTarget(RvInstance& view, int code, bool rightPane, int amount) {
    // The end of a scroll moves nothing, so it must not reach the default case, which would look
    // for a stop.
    return code == SB_ENDSCROLL ? 0 : ColumnStops{view, rvViewport(view).pane(rightPane)}.distance(code, amount);
}
