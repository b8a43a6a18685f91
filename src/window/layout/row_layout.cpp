/*
 * Places lines of rows one below the other and breaks them into pages, on demand. Callers get the
 * instance's layout from rvLayoutOf, which replaces it when the page frame or the basis has
 * changed. Questions about lines, positions and pages go through placeUntil, which appends lines
 * with placeNext, each starting where the previous one ended. Because stored lines are in order,
 * searches among them are binary. Layouts with one fixed line height store nothing and multiply
 * instead. Measuring may evaluate expressions that come back here, so a running layout is neither
 * replaced nor extended by such a call.
 */
#include "window/layout/row_layout.h"

#include <algorithm>
#include <ranges>

#include "common/numbers.h"
#include "model/instance.h"
#include "model/row_store.h"
#include "window/layout/measure.h"
#include "window/layout/viewport.h"
#include "window/nested/nested_layout.h"
#include "window/paint/context.h"

namespace {

// Lines are placed in batches, to share the cost of getting ready to measure.
constexpr int kLinesPerBatch = 32;

// The paint flag sits beside the pointer, not in the layout, so it outlasts a layout that is
// swapped.
struct LayoutSlot {
    std::shared_ptr<RvLayout> layout;
    bool owesPaint = false;
};

// Adds the bands from the given level to the innermost group. With three groups, level 1 adds
// groups 1 and 2, and kRvNoLevel adds nothing.
int groupBandsHeight(const RvInstance& view, int level, RvBand RvGroup::*band) {
    int64_t height = 0;
    for (; level != kRvNoLevel && level < view.groupCount(); ++level)
        height += rvBandHeight(view, *view.groups[level].*band);
    return saturate<int>(height);
}

int summaryHeight(const RvInstance& view) {
    return view.summary->objects.empty() ? 0 : rvBandHeight(view, *view.summary);
}

const RvRowLayout* rowLayout(const RvInstance& view, int row) {
    const RvTableDesc& table = view.table();
    return table.rows->contains(row) ? &std::as_const(table.rows->row(row)).layout(table.layoutSlot) : nullptr;
}

// On the screen only groups divide the rows into pages, each as high as the detail area.
RvPageFrame frameOf(const RvInstance& view) {
    // An empty frame means no page breaks: for metafiles, nested reports without a layout yet, and
    // ungrouped rows on the screen.
    if (view.modeFlags.has(RvMode::MetafileOutput) || view.isNested() || (!rvShowsPages(view) && view.groups.empty()))
        return {};
    const int height = rvViewport(view).pageHeight;
    // In a small area the page is made at least as high as the designed detail band.
    const bool smallArea = !rvShowsPages(view) && view.stateFlags.has(RvState::SmallArea);
    return {.pageHeight = smallArea ? std::max(height, rvBandHeight(view, *view.detail)) : height};
}

}  // namespace

RvLayout::RvLayout(RvInstance& view, const RvPageFrame& frame)
    : view_{view},
      frame_{frame},
      basis_{basis()},
      rowCount_{view.table().rowCount()},
      rowsPerLine_{basis_.rowsPerLine} {
    // One height serves for all lines only if nothing can come between them or vary: no pages, no
    // groups, no rows of their own height and no nested reports.
    if (frame == RvPageFrame{} && !basis_.onPages && !basis_.rowsVary && !basis_.hasGroups &&
        !view.modeFlags.has(RvMode::HasNestedReports))
        uniformHeight_ = rvBandHeight(view, *view.detail);
}

// The printer's resolution counts only when pages show, so changing it doesn't discard a screen
// layout. At least one row per line keeps the later divisions valid.
RvLayout::Basis RvLayout::basis() const {
    const bool onPages = rvShowsPages(view_);
    return {view_.table().rows.get(),
            std::max(view_.rowsPerDetail, 1),
            view_.detail->height,
            view_.zoom,
            onPages ? view_.metrics.outputDpiY : 0,
            onPages,
            rvRowsVary(view_),
            !view_.groups.empty()};
}

// Appended rows keep the lines placed so far; fewer rows or a changed basis make the caller build
// a new layout.
bool RvLayout::catchUp() {
    const int rowCount = view_.table().rowCount();
    if (basis() != basis_ || rowCount < rowCount_)
        return false;
    // What was the last line no longer carries the summary, and may have gained rows.
    if (rowCount > rowCount_ && !lines_.empty() && linesLeft() == 0)
        lines_.pop_back();
    // The count is updated after the test above, because linesLeft must still judge by the old
    // number of rows.
    rowCount_ = rowCount;
    return true;
}

int RvLayout::lineOf(int row) const {
    return std::max(std::min(row, rowCount_ - 1), 0) / rowsPerLine_;
}

int RvLayout::lastRowOf(int line) const {
    return firstRowOf(line) + std::min(rowsPerLine_, rowCount_ - firstRowOf(line)) - 1;
}

RvLinePlace RvLayout::line(int index) {
    if (isUniform()) {
        return {.y = int64_t{index} * *uniformHeight_,
                .height = *uniformHeight_,
                .tailHeight = index == lineCount() - 1 ? summaryHeight(view_) : 0};
    }
    placeUntil([&] { return index < std::ssize(lines_); });
    // An index that isn't placed, as can happen when asked during measuring, gets the line in
    // progress, or an empty place if there is none.
    return index >= 0 && index < std::ssize(lines_) ? lines_[index] : inProgress_.value_or(RvLinePlace{});
}

// Lines are placed until the newest one passes the test, then the first that passes is found by
// bisection. Uniform lines need no placing.
int RvLayout::firstLineWhere(const Test& test) {
    if (!isUniform())
        placeUntil([&] { return !lines_.empty() && test(lines_.back()); });
    const auto placed = std::views::iota(0, lineCount() - linesLeft());
    const auto found = std::ranges::partition_point(placed, [&](int index) { return !test(line(index)); });
    return found == placed.end() ? lineCount() : *found;
}

int RvLayout::lineAt(int64_t y) {
    // With tops at 0, 40, 40, 40 and 60, y 40 first finds index 4 and steps back to 3; the second
    // search then returns 1, the first line with that top. For y 45 the answer stays 3.
    const int index = std::max(firstLineWhere([&](const RvLinePlace& line) { return line.top() > y; }) - 1, 0);
    // Lines without a height share their top with the next one.
    const int64_t top = line(index).top();
    return top < y ? index
                   : std::min(firstLineWhere([&](const RvLinePlace& line) { return line.top() >= top; }), index);
}

// Asking for the end places every remaining line.
int64_t RvLayout::end() {
    return lineCount() == 0 ? frame_.firstTop : line(lineCount() - 1).end();
}

int64_t RvLayout::contentTop(int page) const {
    return pageTop(page) + (page < frame_.firstPages ? frame_.firstTop : frame_.reservedTop);
}

// A line that ends exactly at a page's bottom doesn't reach the next page: with height 1000, end
// 2000 gives page 1. The maximum keeps a line without height at a page top on its own page.
int RvLayout::lastPageOf(const RvLinePlace& line) const {
    return frame_.pageHeight > 0 ? std::max(line.page, saturate<int>((line.end() - 1) / frame_.pageHeight)) : 0;
}

int RvLayout::pageCount() {
    return lineCount() == 0 ? 1 : lastPageOf(line(lineCount() - 1)) + 1;
}

// A line that runs over several pages belongs to each of them, so the first line is chosen by its
// last page and the end by its starting page.
std::pair<int, int> RvLayout::linesOfPage(int page) {
    const int first = firstLineWhere([&](const RvLinePlace& line) { return lastPageOf(line) >= page; });
    const int next = firstLineWhere([&](const RvLinePlace& line) { return line.page > page; });
    return {std::min(first, lineCount() - 1), std::max(next - 1, 0)};
}

// An expression that is being measured may ask about pages; it is answered from what has been placed so far.
void RvLayout::placeUntil(const std::function<bool()>& done) {
    // The running flag stops a nested call from placing lines in the middle of a line.
    if (running_ || linesLeft() == 0 || done())
        return;
    const ScopedValue running{running_, true};
    const ScopeExit finished{[&] { inProgress_.reset(); }};
    const RvPrinterUnits printerUnits{view_};
    std::optional<RvPaintContext> measuring;
    if (view_.detail->heightAutosize)
        measuring.emplace(view_);
    const bool hasReports = view_.modeFlags.has(RvMode::HasNestedReports);

    while (linesLeft() > 0 && (!done() || lines_.size() % kLinesPerBatch != 0)) {
        lines_.push_back(placeNext(measuring ? &*measuring : nullptr));
        inProgress_.reset();
        // The line is stored first, since its nested reports are laid out by its index.
        if (hasReports)
            rvNestLayOutLine(view_, *this, static_cast<int>(lines_.size()) - 1);
    }
    if (hasReports && linesLeft() == 0)
        rvNestWidenReport(view_, *this);
    // The flag is read and cleared in one step, so one owed paint leads to one repaint.
    if (std::exchange(view_.state<LayoutSlot>().owesPaint, false))
        rvInvalidate(view_);
}

RvLinePlace RvLayout::startAfter(const RvLinePlace* previous) const {
    if (!previous)
        return {.y = contentTop(0)};
    const int page = lastPageOf(*previous);
    // Pages that the previous line ran over count in the group too: from page 2 to page 4 with
    // pageInGroup 1 gives page 4 and pageInGroup 3.
    return {.y = previous->end(), .page = page, .pageInGroup = previous->pageInGroup + page - previous->page};
}

// The rows of one line may break different groups; the lowest level wins, as it is the outermost.
// Levels beyond the existing groups are ignored.
void RvLayout::findBreaks(int index, RvLinePlace& line) const {
    const auto outermost = [&](auto& level, std::optional<int> other) {
        if (other && *other < view_.groupCount() && (level == kRvNoLevel || *other < level))
            level = saturate<std::remove_reference_t<decltype(level)>>(*other);
    };
    for (int row = firstRowOf(index); basis_.hasGroups && row <= lastRowOf(index); ++row) {
        if (const RvRowLayout* layout = rowLayout(view_, row); layout && layout->groupBreak) {
            outermost(line.headerLevel, layout->groupBreak->headerLevel);
            outermost(line.trailerLevel, layout->groupBreak->trailerLevel);
        }
    }
}

RvLinePlace RvLayout::placeNext(RvPaintContext* measuring) {
    const int index = static_cast<int>(lines_.size());
    RvLinePlace line = startAfter(index == 0 ? nullptr : &lines_.back());
    // The top is kept apart because measure moves line.y below the group headers.
    const int64_t top = line.y;
    findBreaks(index, line);
    const RvGroup* group = line.headerLevel == kRvNoLevel ? nullptr : view_.groups[line.headerLevel].get();
    const bool newPage = group && group->newPage && index > 0;
    const bool reset = group && group->resetPageCount;
    // The trailers and summary are added before measuring, because line.end() must include them
    // when the page break is decided.
    line.tailHeight = groupBandsHeight(view_, line.trailerLevel, &RvGroup::trailer);
    if (index == lineCount() - 1)
        line.tailHeight += summaryHeight(view_);

    line.startsPage = top == contentTop(line.page) && (index == 0 || frame_.pageHeight > 0);
    measure(index, top, line, measuring);

    // A line already at the top of the page isn't moved again. If it is too high even there, it
    // runs over the following pages.
    const bool canBreak = frame_.pageHeight > 0 && top > pageTop(line.page) + frame_.reservedTop;
    // With page height 1000 and 50 reserved below, a line from 900 to 980 needs 1030 and so moves
    // to the next page.
    if (canBreak && (newPage || line.end() + frame_.reservedBottom > pageTop(line.page + 1))) {
        ++line.page;
        // A first line pushed off its starting page, as in a nested report that begins low,
        // doesn't raise the group's page number.
        line.pageInGroup += index > 0;
        line.startsPage = true;
        // Measured again, since a line that starts a page gets all group headers and its
        // expressions may depend on the page.
        measure(index, contentTop(line.page), line, measuring);
    }
    if (reset && line.startsPage)
        line.pageInGroup = 1;

    if (basis_.onPages && frame_.pageHeight > 0 && !view_.isNested() &&
        !view_.modeFlags.has(RvMode::HasNestedReports) && line.end() > pageTop(line.page + 1))
        view_.modeFlags.set(RvMode::PageOverflow);
    return line;
}

// Every page repeats the headers of all groups.
void RvLayout::measure(int index, int64_t top, RvLinePlace& line, RvPaintContext* measuring) {
    if (line.startsPage && basis_.hasGroups)
        line.headerLevel = 0;
    line.headersHeight = groupBandsHeight(view_, line.headerLevel, &RvGroup::header);
    line.y = top + line.headersHeight;
    // Published before the detail is measured: expressions can ask for the place, and detailHeight
    // reads its y.
    inProgress_ = line;
    line.height = detailHeight(firstRowOf(index), measuring);
}

int RvLayout::detailHeight(int row, RvPaintContext* measuring) const {
    const int designed = rvBandHeight(view_, *view_.detail);
    if (measuring) {
        RvBandMeasure band{*measuring, *view_.detail, row};
        const int content = band.contentBottom();
        int64_t height = int64_t{content} + band.bottomMargin();
        // Blank space must not begin a page of its own after a row that runs over several.
        if (const int64_t y = inProgress_->y; frame_.pageHeight > 0 && view_.modeFlags.has(RvMode::HasNestedReports))
            height = std::min(height, pageTop(lastPageOf({.y = y, .height = content}) + 1) - y);
        return std::max(saturate<int>(height), designed);
    }
    // A row's own height applies only when the detail isn't being measured.
    if (const RvRowLayout* own = basis_.rowsVary ? rowLayout(view_, row) : nullptr; own && own->hasOwnHeight)
        return std::max(rvUnitsToPixelsY(view_, own->ownHeight), 0);
    const bool cutToPage = basis_.onPages && frame_.pageHeight > 0 && !view_.isNested();
    return cutToPage ? std::min(designed, frame_.pageHeight) : designed;
}

std::shared_ptr<RvLayout>& rvLayoutSlot(const RvInstance& view) {
    return view.state<LayoutSlot>().layout;
}

bool rvLayoutIsRunning(const RvInstance& view) {
    const std::shared_ptr<RvLayout>& layout = rvLayoutSlot(view);
    return layout && layout->isRunning();
}

void rvLayoutOwesPaint(const RvInstance& view) {
    view.state<LayoutSlot>().owesPaint = rvLayoutIsRunning(view);
}

std::shared_ptr<RvLayout> rvLayoutOf(RvInstance& view) {
    std::shared_ptr<RvLayout>& layout = rvLayoutSlot(view);
    // A running layout is returned unchecked, so expressions see the one being built.
    if (layout && layout->isRunning())
        return layout;
    // The frame of a nested report comes from its parent.
    const RvPageFrame frame = layout && view.isNested() ? layout->frame() : frameOf(view);
    if (!layout || layout->frame() != frame || !layout->catchUp()) {
        // The overflow flag belongs to the old layout; placeNext sets it again if a line of the
        // new one is too high.
        view.modeFlags.clear(RvMode::PageOverflow);
        layout = std::make_shared<RvLayout>(view, frame);
    }
    return layout;
}

void rvRecalcLayout(RvInstance& view) {
    // A running layout can't be dropped from under its own loop, so the request is ignored.
    if (rvLayoutIsRunning(view))
        return;
    rvLayoutSlot(view).reset();
    view.stateFlags.set(RvState::LayoutDeferred, view.stateFlags.has(RvState::RedrawOff));
}
