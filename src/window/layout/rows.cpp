/*
 * Tells where rows and bands lie in the detail area, by turning lines of the current layout into
 * device pixels. Each query holds the layout's shared pointer while it works, since an expression
 * may replace the instance's layout. The visible strips and the last shown row rest on the table's
 * first and last visible rows, extended by lastShownLine to a line that shows in part.
 */
#include "window/layout/rows.h"

#include <algorithm>

#include "common/numbers.h"
#include "model/instance.h"
#include "model/row_store.h"
#include "window/layout/row_layout.h"
#include "window/layout/viewport.h"

namespace {

// So many lines are placed in the blink of an eye, unless each retrieves nested reports.
constexpr int kFewLines = 256;

// The strip comes by value and serves as a moving template. Headers run inwards from the level and
// trailers run outwards to it: with three groups and level 1, headers are 1, 2 and trailers 2, 1.
void addGroupStrips(const RvInstance& view, RvBandStrip strip, int level, bool headers,
                    std::vector<RvBandStrip>& strips) {
    for (int count = 0; level != kRvNoLevel && level + count < view.groupCount(); ++count) {
        strip.band = headers ? &view.groups[level + count]->header : &view.groups.rbegin()[count]->trailer;
        strip.height = rvBandHeight(view, *strip.band);
        strips.push_back(strip);
        strip.y = saturate<int>(int64_t{strip.y} + strip.height);
        // Only the outermost header carries the page start; the ones below it follow on the same
        // page.
        strip.startsPage = false;
    }
}

void addLineStrips(const RvInstance& view, RvLayout& layout, int index, std::vector<RvBandStrip>& strips) {
    const RvLinePlace line = layout.line(index);
    const int row = layout.firstRowOf(index);
    const int y = rvLayoutToDeviceY(view, line.y);
    const int bottom = rvLayoutToDeviceY(view, line.bottom());

    addGroupStrips(view, {nullptr, row, rvLayoutToDeviceY(view, line.top()), 0, line.startsPage && index > 0},
                   line.headerLevel, true, strips);
    // The height is the difference of two converted positions, so rounding leaves no gaps between
    // strips. Rows of fixed height get at least the designed height.
    const int height = rvRowsVary(view) ? bottom - y : std::max(bottom - y, rvBandHeight(view, *view.detail));
    strips.push_back({view.detail.get(), row, y, height});
    addGroupStrips(view, {nullptr, row, bottom}, line.trailerLevel, false, strips);
    // The summary follows the last line, under its lowest trailer if there is one, so the trailers
    // must already be in the list.
    if (index == layout.lineCount() - 1 && !view.summary->objects.empty()) {
        const int top =
            line.trailerLevel == kRvNoLevel ? bottom : saturate<int>(int64_t{strips.back().y} + strips.back().height);
        strips.push_back({view.summary.get(), layout.lastRowOf(index), top, rvBandHeight(view, *view.summary)});
    }
}

int lastShownLine(RvInstance& view, RvLayout& layout) {
    const int last = layout.lineOf(view.table().lastVisibleRow);
    if (rvShowsPages(view) || view.isNested() || view.stateFlags.has(RvState::SmallArea) ||
        last + 1 >= layout.lineCount())
        return last;
    const RvViewport& port = rvViewport(view);
    // The comparison adds 0 or 1. With scrollY 100 and a detail area 300 high, a next line at 390
    // is added and one at 410 isn't.
    return last + (layout.line(last + 1).top() <= int64_t{port.scrollY} + port.detailHeight);
}

// The visible rows can be negative, in which case nothing is shown even if the table has rows.
bool showsRows(const RvInstance& view) {
    const RvTableDesc& table = view.table();
    return table.rowCount() > 0 && table.firstVisibleRow >= 0 && table.lastVisibleRow >= 0;
}

}  // namespace

RvRowPlace rvRowPlace(RvInstance& view, int row) {
    const std::shared_ptr<RvLayout> layout = rvLayoutOf(view);
    if (layout->lineCount() == 0)
        return {};
    // Asking for the line may first place all lines up to this row. A row past the end gets the
    // place of the last line.
    const RvLinePlace line = layout->line(layout->lineOf(row));
    RvRowPlace place{rvLayoutToDeviceY(view, line.top()), rvLayoutToDeviceY(view, line.y),
                     rvLayoutToDeviceY(view, line.height), line.page + 1, line.pageInGroup};
    // Rows that simply follow each other count their pages by the screenful.
    const int area = rvDetailAreaHeight(view);
    // With an area 400 high, a line at 950 is on page 950 / 400 + 1 = 3.
    if (layout->frame().pageHeight == 0 && area > 0 && !view.isNested() && !view.modeFlags.has(RvMode::MetafileOutput))
        place.page = place.pageInGroup = saturate<int>(line.y / area + 1);
    return place;
}

int rvLineStart(const RvInstance& view, int row) {
    return row - row % std::max(view.rowsPerDetail, 1);
}

int rvRowAtY(RvInstance& view, int y) {
    const std::shared_ptr<RvLayout> layout = rvLayoutOf(view);
    if (layout->lineCount() == 0)
        return -1;
    // Positions above the first row count as 0.
    int64_t position = std::max(y, 0);
    if (view.isPaged()) {
        // The last position that is drawn at y.
        const int percent = view.previewZoom > 0 ? view.previewZoom : kRvNoZoom;
        // Undoes the rounding down of rvLayoutToDeviceY. With 600 dots on the printer, 96 on the
        // screen and no zoom, y 10 gives 6599 / 96 = 68; position 69 would already be drawn at 11.
        position =
            ((position + 1) * view.metrics.outputDpiY * kRvNoZoom - 1) / (int64_t{view.metrics.screenDpiY} * percent);
    }
    return layout->firstRowOf(layout->lineAt(position));
}

int rvLayoutHeight(RvInstance& view) {
    return rvLayoutToDeviceY(view, rvLayoutOf(view)->end());
}

bool rvLayoutIsFarFromDone(RvInstance& view) {
    return rvLayoutOf(view)->linesLeft() > kFewLines;
}

std::vector<RvBandStrip> rvVisibleStrips(RvInstance& view) {
    std::vector<RvBandStrip> strips;
    if (!showsRows(view))
        return strips;
    const std::shared_ptr<RvLayout> layout = rvLayoutOf(view);
    const int last = lastShownLine(view, *layout);
    for (int index = layout->lineOf(view.table().firstVisibleRow); index <= last; ++index) {
        // Any number of lines without a height may lie here; they are passed over in one step.
        if (const RvLinePlace line = layout->line(index); line.end() == line.top()) {
            const auto takesRoom = [&](const RvLinePlace& other) { return other.end() > line.end(); };
            // The search stops at the last shown line, so the loop ends even if no later line has
            // a height.
            index = std::min(layout->firstLineWhere(takesRoom), last);
        }
        addLineStrips(view, *layout, index, strips);
    }
    return strips;
}

// The whole last line counts, so in an n-up detail this can be a row after lastVisibleRow.
int rvLastShownRow(RvInstance& view) {
    if (!showsRows(view))
        return -1;
    const std::shared_ptr<RvLayout> layout = rvLayoutOf(view);
    return layout->lastRowOf(lastShownLine(view, *layout));
}

std::optional<int> rvRowHeightInUnits(RvInstance& view, int row) {
    const RvTableDesc& table = view.table();
    if (!table.rows->contains(row))
        return std::nullopt;
    // A height set for the row itself comes before both the designed and the measured one.
    if (const RvRowLayout& layout = std::as_const(table.rows->row(row)).layout(table.layoutSlot); layout.hasOwnHeight)
        return layout.ownHeight;
    // A row that is being measured has no height yet.
    if (!view.detail->heightAutosize || rvLayoutIsRunning(view))
        return view.detail->height;
    return rvObjPixelsToUnitsY(view, rvRowPlace(view, row).height);
}
