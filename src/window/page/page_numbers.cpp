// The page numbers that expressions show.
#include <algorithm>

#include "common/numbers.h"
#include "common/scope.h"
#include "model/instance.h"
#include "model/nesting.h"
#include "window/layout/row_layout.h"
#include "window/layout/viewport.h"
#include "window/page/paging.h"

namespace {

// Pages count from 1 here, and anything lower is taken as 1. With three pages to a sheet, page 4
// gives (4 - 1) / 3 + 1 = 2.
int sheetOfPage(const RvInstance& view, int page) {
    return (std::max(page, 1) - 1) / rvPagesPerSheet(view) + 1;
}

// The distance between a page and its number in the group stays the same over a long row: one that
// covers pages 5 to 7 and starts as page 2 of its group ends as page 4.
int lastPageInGroup(RvLayout& layout, const RvLinePlace& line) {
    return line.pageInGroup + layout.lastPageOf(line) - line.page;
}

// The last line before the page count is reset again.
RvLinePlace endOfCount(RvLayout& layout, const RvLinePlace& line) {
    // The pages before the current count began. The value is the same for lines of one count and
    // rises at the next reset, so the first line with a higher one starts the next count.
    const auto pagesBefore = [](const RvLinePlace& other) { return other.page - other.pageInGroup; };
    const int next =
        layout.firstLineWhere([&](const RvLinePlace& other) { return pagesBefore(other) > pagesBefore(line); });
    return layout.line(std::max(next - 1, 0));
}

}  // namespace

int rvPageCount(RvInstance& view, int row) {
    const std::shared_ptr<RvLayout> layout = rvLayoutOf(view);
    if (layout->lineCount() == 0)
        return 1;
    if (layout->frame().pageHeight == 0) {
        const int area = rvDetailAreaHeight(view);
        const bool counts = area > 0 && !view.isNested() && !view.modeFlags.has(RvMode::MetafileOutput);
        const int lastPage = rvRowPlace(view, view.table().rowCount() - 1).page;
        // Rounds up to whole areas: an end of 1000 with an area of 300 gives 999 / 300 + 1 = 4.
        // Without summary objects the last row's page decides.
        return counts && !view.summary->objects.empty() ? saturate<int>((layout->end() - 1) / area + 1) : lastPage;
    }
    if (!view.groups.empty() && view.groups.front()->resetPageCount)
        return sheetOfPage(view, lastPageInGroup(*layout, endOfCount(*layout, layout->line(layout->lineOf(row)))));
    // A nested report leaves out the pages that lie before its first line.
    if (rvShowsPages(view))
        return sheetOfPage(view, layout->pageCount() - (view.isNested() ? layout->line(0).page : 0));
    return lastPageInGroup(*layout, layout->line(layout->lineCount() - 1));
}

int rvPageNumber(RvInstance& view, int row) {
    const std::shared_ptr<RvLayout> layout = rvLayoutOf(view);
    if (layout->lineCount() == 0 || (row < 0 && !rvShowsPages(view)))
        return 1;
    if (!rvShowsPages(view))
        return rvRowPlace(view, row).pageInGroup;
    // A row that runs over several pages is on the one that is shown.
    const RvLinePlace line = layout->line(layout->lineOf(row));
    // For a row on pages 4 to 6 while page 5 is shown, this is 5, one more than the row's own
    // start. When the shown page is outside the row, the nearest of the row's pages counts.
    const int page = std::clamp(rvViewport(view).page, line.page, layout->lastPageOf(line));
    return sheetOfPage(view, line.pageInGroup + page - line.page);
}

// The strips belong to the outermost report, so a nested one gets the count of its root.
int rvPageCountAcross(RvInstance& view) {
    RvInstance& root = rvNestRoot(view);
    RvViewport& port = rvViewport(root);
    // A field placed by this count is placed by the strips known so far.
    if (!port.findingStrips) {
        // Finding the strips can evaluate a field that asks for this count again. The flag makes
        // that inner call use the stored strips instead of recursing without end.
        const ScopedValue<bool> finding{port.findingStrips, true};
        port.stripStarts = rvStripStarts(root);
    }
    return std::max(static_cast<int>(port.stripStarts.size()), 1);
}

int rvPageAcross(RvInstance& view) {
    return std::min(rvViewport(rvNestRoot(view)).strip + 1, rvPageCountAcross(view));
}
