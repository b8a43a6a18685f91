/*
 * Paints a nested report by pointing its child's viewport at the right place in the parent's
 * client area and running the ordinary painter on it. rvPaintReport fetches the stored layout,
 * finds the child's sheet and its top with pagePlaceOf while the parent's viewport still counts,
 * and then opens an RvNestedScope. For each newspaper column showPage sets the bands and visible
 * rows, which must be done before rvPaintRegion. The border comes last, in the parent's context.
 */
#include "window/nested/nested_paint.h"

#include <algorithm>

#include "model/composite_objects.h"
#include "window/layout/placement.h"
#include "window/nested/nested_layout.h"
#include "window/page/paging.h"
#include "window/paint/context.h"
#include "window/paint/frames.h"
#include "window/paint/paint.h"

namespace {

// A child that is narrower than its rectangle keeps its own width; a crosstab always does.
int widthOf(const RvInstance& child, const RECT& rect) {
    const int designed = rect.right - rect.left;
    if (child.processing == RvProcessing::Graph || child.processing == RvProcessing::Ole || rvPagesPerSheet(child) > 1)
        return designed;
    const int own = rvUnitsToPixelsX(child, child.reportWidth) + 1;
    return child.processing == RvProcessing::Crosstab ? own : std::min(own, designed);
}

// Puts one page of the child into its viewport. `pageTop` is the client y at which the page begins, and `bottom` where
// the footer must end. False when the child has no such page.
bool showPage(RvInstance& child, const RvNestedReport& nested, int page, int64_t pageTop, int bottom) {
    const std::shared_ptr<RvLayout> held = rvLayoutOf(child);
    RvLayout& layout = *held;
    // The first line may have been moved on to a later page, and the pages before it then have
    // nothing to show.
    const int firstPage = layout.lineCount() == 0 ? 0 : layout.line(0).page;
    if (page < firstPage || page >= layout.pageCount())
        return false;
    const auto clientY = [&](int64_t y) {
        return pageTop + rvLayoutToDeviceY(child, y) - rvLayoutToDeviceY(child, layout.pageTop(page));
    };

    RvViewport& port = rvViewport(child);
    const int footer = rvBandHeight(child, *child.footer);
    const bool trails = nested.footerTrails && page == layout.pageCount() - 1;
    const int64_t top = clientY(layout.contentTop(page));
    port.page = page;
    port.detailTop = rvLimitCoordinate(top);
    port.headerTop = port.detailTop - rvHeadersHeight(child);
    port.footerTop = trails ? rvLimitCoordinate(clientY(layout.end())) : bottom - footer;
    port.detailHeight = std::max(port.footerTop - port.detailTop, 0);
    // What the limit took from detailTop is added to the scroll position, so the rows stay in
    // place: a top of -40000 becomes -32767, and scrollY grows by 7233.
    port.scrollY = rvLayoutToDeviceY(child, layout.contentTop(page)) + static_cast<int>(port.detailTop - top);
    port.nestedArea.top = port.headerTop;
    port.nestedArea.bottom = port.footerTop + footer;
    rvSetVisibleRows(child);
    return true;
}

struct PagePlace {
    int sheet = 0;  // of the child
    int64_t top = 0;
    int bottom = 0;
};

// Where the child's page lies: on the parent's page when it flows, else in the report's rectangle.
PagePlace pagePlaceOf(RvPaintContext& context, const RvReport& report, const RvNestedReport& nested, const RECT& rect) {
    RvInstance& view = context.view;
    if (!nested.flows) {
        // What has grown beyond its band keeps its footer in sight.
        const bool grown = report.flags.has(RvObjectFlag::HeightAutosize) && report.band != view.detail.get();
        return {0, rect.top, grown ? std::min(rect.bottom, context.clip().bottom) : rect.bottom};
    }
    const RvViewport& port = rvViewport(view);
    const RECT area = rvBandClipRect(view, *view.detail, context.rightPane);
    const int pageTop = rvLayoutToDeviceY(view, int64_t{port.page} * nested.layout->frame().pageHeight);
    // The clip rectangle includes the line above the band, hence the 1. When the parent shows a
    // page before the child's first, the sheet is negative and nothing is painted.
    return {port.page - nested.firstPage, int64_t{area.top} + 1 + pageTop - port.scrollY - port.inRowY, area.bottom};
}

}  // namespace

void rvPaintReport(RvPaintContext& context, const RvReport& report, int row, const RECT& rect) {
    RvInstance& view = context.view;
    if (rect.left >= kRvCoordinateLimit)
        return;
    const std::shared_ptr<RvNestedReport> nested = rvNestedReportOf(view, report, row, {});
    if (!nested)
        return;
    const PagePlace place = pagePlaceOf(context, report, *nested, rect);

    RECT painted{};
    {
        const RvNestedScope scope{view, report, row};
        RvInstance* child = scope.child();
        // The stored layout refers to the child it was made for, so it must not be used with
        // another one that is attached now.
        if (child != nested->child.get() || place.sheet < 0)
            return;
        rvLayoutSlot(*child) = nested->layout;
        RvViewport& port = rvViewport(*child);
        port.nestedLeft = rect.left;
        // Only the left and right edges are known yet; showPage fills in top and bottom for each
        // column.
        port.nestedArea = {rect.left, 0, rvLimitCoordinate(int64_t{rect.left} + widthOf(*child, rect)), 0};

        RvPaintContext inner{*child, context.dc, context.referenceDc()};
        inner.updateRegion = context.updateRegion;
        // With three pages to a sheet, sheet 1 shows the child's pages 3, 4 and 5. A missing page
        // is skipped, since a later column may still have one.
        for (int column = 0; column < rvPagesPerSheet(*child); ++column) {
            if (!showPage(*child, *nested, place.sheet * rvPagesPerSheet(*child) + column, place.top, place.bottom))
                continue;
            // UnionRect ignores an empty rectangle, so the first column shown sets the area, and
            // the border later encloses all of them.
            UnionRect(&painted, &painted, &port.nestedArea);
            inner.setClip(context.clip());
            const RvClipScope clip{
                inner, {port.nestedArea.left, port.nestedArea.top - 1, port.nestedArea.right, port.nestedArea.bottom}};
            if (inner.isVisible(inner.clip()))
                rvPaintRegion(inner);
        }
    }
    rvDrawFrame3D(context, painted, rvBorderOf(view, report, row));
}
