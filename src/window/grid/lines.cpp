// The lines between the cells of a grid.
#include <algorithm>

#include "common/numbers.h"
#include "data/order/sparse.h"
#include "model/instance.h"
#include "model/names.h"
#include "model/objects.h"
#include "window/grid/grid.h"
#include "window/layout/measure.h"
#include "window/layout/rows.h"
#include "window/layout/viewport.h"
#include "window/paint/band_color.h"
#include "window/paint/context.h"
#include "window/paint/field_text.h"
#include "window/paint/primitives.h"

namespace {

// view.gridLines is cast to this type, so the numbers must stay as they are. A number outside the
// list matches no case and draws no lines.
enum class GridLines { Always = 0, Never = 1, OnScreen = 2, OnPages = 3 };

// A group band lower than this, in units, gets no line.
constexpr int kLowestLinedBand = 2;

// Client coordinates of a column to be drawn. As each one starts at the line before it, the
// horizontal pieces join up even across the gap between columns.
struct Column {
    const RvGridColumn* entry;
    int index;
    int left;  // at the line of the column before
    int line;  // the x of its own
};

COLORREF lineColor(RvInstance& view) {
    if (view.isPrinting())
        return RGB(0, 0, 0);
    // Lines in the button face colour would vanish on rows of the same colour, so those get the
    // shadow colour.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    return rvDetailColor(view, view.table().firstVisibleRow) == face ? GetSysColor(COLOR_BTNSHADOW) : face;
}

// Made for a single paint: the constructor measures and picks the columns, then paint() draws
// rows, edges, column lines and heading levels.
class LinePainter {
public:
    LinePainter(RvPaintContext& context, RvGridColumnTable table)
        : context_{context},
          view_{context.view},
          table_{std::move(table)},
          color_{lineColor(view_)},
          display_{rvDisplayRect(view_, context.rightPane)},
          top_{rvBandYToClient(view_, view_.header(), 0)},
          rowArea_{rvBandClipRect(view_, *view_.detail, context.rightPane)} {
        findColumns();
    }

    void paint() {
        if (columns_.empty())
            return;
        // Covers headings and rows together; paintRows narrows it to the rows for as long as it
        // runs.
        const RvClipScope clip{context_, {display_.left, top_, display_.right, rowArea_.bottom}};
        // Rows come first, because they tell where the column lines have to end.
        const int bottom = paintRows();
        // On pages and in a nested report, the grid also draws its own top and left edges.
        const bool standsFree = rvShowsPages(view_) || view_.isNested();
        const int left = columns_.front().left;
        across(left, columns_.back().line, rowArea_.top);
        if (standsFree || view_.headers.size() > 1)
            across(left, columns_.back().line, top_);
        if (standsFree)
            down(left, top_, bottom);
        for (size_t i = 0; i < columns_.size(); ++i)
            paintColumnLine(i, bottom);
        paintHeaderLevels();
    }

private:
    // On pages, only the columns that lie on this strip of paper.
    void findColumns() {
        int left = std::max<int>(rvObjXToClient(view_, context_.rightPane, 0), display_.left);
        for (int index = 0; index < table_.visibleCount; ++index) {
            // Where object and client x agree, spans 2..52 and 54..104 give lines at 51 and 103,
            // and the second column starts at 51. A column that is skipped does not move that
            // start. On screen, columns beyond the right edge stay in the list.
            const RvSpan span = rvGridColumnSpan(view_, index);
            const int line = rvObjXToClient(view_, context_.rightPane, span.right) - 1;
            const int start = rvObjXToClient(view_, context_.rightPane, span.left);
            if (span.width() > 0 && line >= display_.left && (start < display_.right || !rvShowsPages(view_)))
                columns_.push_back({&table_.columns[index], index, std::exchange(left, line), line});
        }
    }

    void draw(POINT from, POINT to) {
        // A straight line has no extent one way and a RECT excludes its right and bottom edges, so
        // without the added pixel the tested area would be empty.
        if (context_.isVisible({from.x, from.y, to.x + 1, to.y + 1}))
            rvDrawLine(context_.dc, from, to, color_, view_.isPrinting());
    }
    void across(int left, int lastX, int y) { draw({left, y}, {lastX + 1, y}); }
    void down(int x, int top, int bottom) { draw({x, top}, {x, bottom}); }

    // Values that repeat in the row read as one cell with those above, so no line parts them.
    void acrossUnlessRepeated(int y, int row) {
        // The row is the one below the line. Past the last row shown there is nothing to join
        // with, so the line runs through.
        if (rvSparseObjects(view_).empty() || row > lastShownRow_)
            return across(columns_.front().left, columns_.back().line, y);
        // Must precede the loop, which reads the Suppressed flags for this very row. In query mode
        // they are ignored.
        rvSparseMarkRow(view_, row);
        for (const Column& column : columns_) {
            const RvObject* head = column.entry->object.get();
            if (!head || !head->flags.has(RvObjectFlag::Suppressed) || view_.inQueryMode())
                across(column.left, column.line, y);
        }
    }

    // Answers where the rows end.
    int paintRows() {
        const RvClipScope clip{context_, rowArea_};
        const bool isCrosstab = view_.processing == RvProcessing::Crosstab;
        // Set before the strips are walked, as acrossUnlessRepeated compares rows with it.
        lastShownRow_ = rvLastShownRow(view_);
        int bottom = rowArea_.top + 1;
        for (const RvBandStrip& strip : rvVisibleStrips(view_)) {
            const RvBandKind kind = strip.band->kind;
            // Taken before low bands are skipped, so the column lines also run past a band that
            // gets no line itself.
            bottom = rvBandYToClient(view_, *strip.band, saturate<int>(int64_t{strip.y} + strip.height));
            if (kind != RvBandKind::Detail && strip.band->height < kLowestLinedBand)
                continue;
            // The line under the detail of row 4, with one row per detail, depends on what row 5
            // repeats. Below a group header comes the strip's own row, so nothing is added there.
            if (kind == RvBandKind::Detail || (isCrosstab && kind != RvBandKind::Summary))
                acrossUnlessRepeated(
                    bottom - 1, strip.row + (kind == RvBandKind::GroupHeader ? 0 : std::max(view_.rowsPerDetail, 1)));
            else
                across(columns_.front().left, columns_.back().line, bottom - 1);
        }
        return bottom;
    }

    const RvText* headingOf(const Column& column, const RvBand& band) const {
        for (const RvObjectRef& member : column.entry->members) {
            if (const RvText* text = member.as<RvText>(); text && text->band == &band)
                return text;
        }
        return nullptr;
    }

    // Whether one heading of a crosstab stands over this column and the next: repeated, or wide enough for both.
    bool sharesHeading(size_t i, const RvBand& band) const {
        // The leading columns that hold the row headings never share one, nor does any column in
        // the lowest heading band, and the last column has no neighbour to share with.
        const RvCrosstabDef* crosstab = rvFindCrosstabObject(view_);
        const int rowHeadings = crosstab && crosstab->rows ? static_cast<int>(crosstab->rows->items.size()) : 0;
        if (view_.processing != RvProcessing::Crosstab || i + 1 == columns_.size() || columns_[i].index < rowHeadings ||
            &band == view_.headers.back().get())
            return false;
        const int row = view_.table().firstVisibleRow;
        const RvText* own = headingOf(columns_[i], band);
        const RvText* next = headingOf(columns_[i + 1], band);
        // Over headings "East", "East" and "West", the first two columns share and the last two do
        // not. If either text is missing, or the next is hidden, the heading is taken to reach
        // over both.
        if (own && next && rvIsVisible(view_, *next, row))
            return rvObjectText(view_, *own, row).text == rvObjectText(view_, *next, row).text;
        return true;
    }

    void paintColumnLine(size_t i, int bottom) {
        // The line is drawn in pieces that leave out shared bands: with a shared band at 0..20 and
        // the rows ending at 300, it runs from 20 to 300.
        int from = top_;
        for (const auto& band : view_.headers) {
            if (sharesHeading(i, *band)) {
                const int bandTop = rvBandYToClient(view_, *band, 0);
                down(columns_[i].line, from, bandTop);
                from = bandTop + rvBandHeight(view_, *band);
            }
        }
        down(columns_[i].line, from, bottom);
    }

    // A total has one heading for all levels below the first.
    void paintHeaderLevels() {
        // Each line lies on the last pixel row above its band. The first is drawn for all columns,
        // the lower ones not for a column headed by an RvCompute.
        for (size_t level = 1; level < view_.headers.size(); ++level) {
            for (const Column& column : columns_) {
                if (level == 1 || !column.entry->object.as<RvCompute>())
                    across(column.left, column.line, rvBandYToClient(view_, *view_.headers[level], 0) - 1);
            }
        }
    }

    // Members are initialised in the order declared here, and color_, display_, top_ and rowArea_
    // are worked out from view_, so it must stay ahead of them.
    RvPaintContext& context_;
    RvInstance& view_;
    RvGridColumnTable table_;  // a copy, since an expression may change the definition
    COLORREF color_;
    RECT display_;
    int top_;
    RECT rowArea_;
    // The entries point into table_, so that must not change while they are in use.
    std::vector<Column> columns_;
    int lastShownRow_ = -1;
};

}  // namespace

// Also false without a table, which is why rvGridPaintLines may dereference the table once this
// holds.
bool rvGridShowLines(const RvInstance& view) {
    const auto lines = static_cast<GridLines>(view.gridLines);
    return rvGridColumns(view) &&
           (lines == GridLines::Always || lines == (rvShowsPages(view) ? GridLines::OnPages : GridLines::OnScreen));
}

void rvGridPaintLines(RvPaintContext& context) {
    if (rvGridShowLines(context.view))
        LinePainter{context, *rvGridColumns(context.view)}.paint();
}
