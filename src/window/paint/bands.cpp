// The bands, in the order in which they cover each other.
#include <kfvm/drawing.h>

#include <algorithm>

#include "base/strings.h"
#include "common/numbers.h"
#include "data/order/sparse.h"
#include "expr/attributes.h"
#include "model/instance.h"
#include "model/nesting.h"
#include "model/row_store.h"
#include "services/frame.h"
#include "window/art/art_ids.h"
#include "window/edit/editing.h"
#include "window/grid/grid.h"
#include "window/layout/labels.h"
#include "window/layout/rows.h"
#include "window/layout/viewport.h"
#include "window/page/paging.h"
#include "window/page/preview.h"
#include "window/paint/band_color.h"
#include "window/paint/context.h"
#include "window/paint/paint.h"
#include "window/paint/painters.h"
#include "window/paint/primitives.h"

namespace {

struct PaintAbort {
    bool aborted = false;
};

// A long print job keeps the application alive, and can be cancelled meanwhile.
bool mayGoOn(RvInstance& view) {
    // Only the outermost view of a print job pumps messages; nested reports just read the flag
    // they share with it. Once the flag is set no more messages are pumped, and each later call
    // answers false.
    if (view.isPrinting() && !view.isNested() && !rvPaintAborted(view) && !rvPumpMessages(view))
        rvPaintAborted(view) = true;
    return !rvPaintAborted(view);
}

// True for plain painting in a window. The row pointer, the page break lines and the focus frame
// depend on it and so stay out of pages, nested reports and metafiles.
bool isOnScreen(const RvPaintContext& context) {
    return !rvShowsPages(context.view) && !context.view.isNested() && !context.isMetafile();
}

bool isSelected(const RvInstance& view, int row) {
    const RvTableDesc& table = view.table();
    // The store is asked first whether it has the row, since fixed bands are also painted when no
    // row is visible.
    return table.rows->contains(row) && std::as_const(table.rows->row(row)).layout(table.layoutSlot).selected;
}

// Paper stays white.
void fillBand(RvPaintContext& context, const RvBand& band, int row) {
    RvInstance& view = context.view;
    if (rvShowsPages(view))
        return;
    const bool isDetail = band.kind == RvBandKind::Detail;
    if (isDetail && view.isNested())
        return;
    if (isDetail && view.rowsPerDetail <= 1 && isSelected(view, row))
        rvFillRect(context.dc, context.clip(), GetSysColor(COLOR_HIGHLIGHT));
    else if (const std::optional<COLORREF> color = rvBandColor(view, band, row))
        rvFillRect(context.dc, context.clip(), *color);
}

// A missing band is allowed and paints nothing, so callers can pass their pointers untested.
void paintFixedBand(RvPaintContext& context, const RvBand* band, int row) {
    if (!band || !mayGoOn(context.view))
        return;
    // Most paints show a few bands, and clipping the device costs more than the test.
    const RECT area = rvBandClipRect(context.view, *band, context.rightPane);
    if (!context.isVisible(area))
        return;
    const RvClipScope clip{context, area};
    fillBand(context, *band, row);
    rvPaintBandObjects(context, *band, row, 0);
}

void paintRowIndicator(RvPaintContext& context, const RECT& row) {
    RvInstance& view = context.view;
    const RvRowIndicator& indicator = rvRowIndicator(view);
    if (indicator.mark == RvRowMark::FocusRect) {
        // The rectangle is skipped while the grid draws lines, and without the input focus. Its
        // bottom stops a pixel short of the row's.
        if (view.stateFlags.has(RvState::HasFocus) && !rvGridShowLines(view))
            rvDrawFocusRect(view, context.dc, {row.left, row.top, row.right, row.bottom - 1});
        return;
    }
    // Stays null unless the hand is wanted; it is then loaded for this one row and freed on
    // return. Any other picture belongs to the indicator and is not freed here.
    UniqueBitmap hand;
    if (indicator.mark == RvRowMark::Hand) {
        hand.reset(LoadBitmapA(rvModule(), MAKEINTRESOURCEA(IDB_ROW_POINTER)));
        // Gives the background of the bitmap the view's colour, so that no box shows around the
        // hand.
        vmBitmapRecolor(hand.get(), VM_BACKGROUND_INDEX, rvResolveColor(view.color));
    }
    if (indicator.mark != RvRowMark::None) {
        vmBitmapDraw(context.dc, hand ? hand.get() : indicator.picture,
                     rvObjXToClient(view, context.rightPane, indicator.offset.x), row.top + indicator.offset.y);
    }
}

// Two lines, light over dark, each kept apart from the colour of the rows.
void paintPageBreak(RvPaintContext& context, int row, int top) {
    const COLORREF rows = rvDetailColor(context.view, row);
    const auto line = [&](int y, int usual, int other) {
        // If the usual system colour equals the colour behind the row, the line would be
        // invisible, so the other shade takes its place.
        const COLORREF color = GetSysColor(GetSysColor(usual) == rows ? other : usual);
        rvFillRect(context.dc, {context.clip().left, y, context.clip().right, y + 1}, color);
    };
    // The lines lie just above the strip: with its top at 100 they fill the pixel rows 98 and 99.
    line(top - 2, COLOR_3DLIGHT, COLOR_3DHILIGHT);
    line(top - 1, COLOR_BTNSHADOW, COLOR_3DDKSHADOW);
}

void paintStrip(RvPaintContext& context, const RvBandStrip& strip) {
    RvInstance& view = context.view;
    const RvBand& band = *strip.band;
    // The sum is formed in 64 bits and saturated, as offset plus height could overflow an int in a
    // long report.
    const RECT rect{0, rvBandYToClient(view, band, strip.y), rvViewport(view).client.cx,
                    rvBandYToClient(view, band, saturate<int>(int64_t{strip.y} + strip.height))};
    const RECT area = context.clip();
    // Painting may reach one pixel above the strip. A strip without height paints nothing here but
    // can still start a page below.
    if (const RECT reach{area.left, rect.top - 1, area.right, rect.bottom};
        strip.height > 0 && context.isVisible(reach)) {
        const RvClipScope clip{context, reach};
        // Passes the column of the sheet, counted from 1: page 4 with three pages to a sheet gives
        // 4 % 3 + 1 = 2. It is done before the strip's objects are painted.
        rvSparseMarkRow(view, strip.row, rvViewport(view).page % rvPagesPerSheet(view) + 1);
        fillBand(context, band, strip.row);
        rvPaintBandObjects(context, band, strip.row, strip.y);
        if (band.kind == RvBandKind::Detail && view.processing == RvProcessing::Label && view.isPaged())
            rvNupPaintOutlines(context, strip.y);
        // A line can hold several rows, so the strip's row is compared with the first row of the
        // line that holds the current one. A negative current row means that there is none.
        if (band.kind == RvBandKind::Detail && isOnScreen(context) && view.table().currentRow >= 0 &&
            strip.row == rvLineStart(view, view.table().currentRow))
            paintRowIndicator(context, rect);
    }
    // Drawn after the strip's clip has ended. That clip starts one pixel above the strip and would
    // cut off the upper of the two lines.
    if (strip.startsPage && isOnScreen(context))
        paintPageBreak(context, strip.row, rect.top);
}

void paintDetailArea(RvPaintContext& context) {
    RvInstance& view = context.view;
    RECT area = rvBandClipRect(view, *view.detail, context.rightPane);
    if (!context.isVisible(area))
        return;
    {
        const RvClipScope clip{context, area};
        // A cancelled paint leaves the whole function, so the focus frame is not drawn either.
        for (const RvBandStrip& strip : rvVisibleStrips(view)) {
            if (!mayGoOn(view))
                return;
            paintStrip(context, strip);
        }
    }
    if (isOnScreen(context) && view.table().firstVisibleRow >= 0) {
        // The frame gets a clip one pixel taller than the rows, which is why the scope around the
        // strips has to end first.
        ++area.bottom;
        const RvClipScope clip{context, area};
        rvDrawCellFocusFrame(context);
    }
}

// Later bands cover earlier ones: the background lies beneath everything, the grid lines over the
// rows and the footer, and the foreground on top. Headers are evaluated for the first visible row,
// the other fixed bands for the last. Both rows are read once at the start, so all bands of a page
// agree on them.
void paintPage(RvPaintContext& context) {
    RvInstance& view = context.view;
    const int first = view.table().firstVisibleRow;
    const int last = view.table().lastVisibleRow;
    paintFixedBand(context, view.background.get(), last);
    for (size_t i = 0; i < view.headers.size(); ++i)
        paintFixedBand(context, view.headers[i].get(), first);
    paintDetailArea(context);
    paintFixedBand(context, view.footer.get(), last);
    if (mayGoOn(view))
        rvGridPaintLines(context);
    paintFixedBand(context, view.foreground.get(), last);
}

// A crosstab without rows has nothing to show unless its foreground holds the crosstab object. The
// second test stops a paint that arrives while an object sized to the display is being drawn in
// the foreground, since that object covers the view. Nested views are exempt from the second test.
bool hasAnythingToPaint(const RvInstance& view) {
    const auto inForeground = [&](auto test) {
        return view.foreground && std::ranges::any_of(view.foreground->objects, test);
    };
    if (view.processing == RvProcessing::Crosstab && view.table().rowCount() == 0 &&
        !inForeground([](const auto& object) { return object->kind == RvObjectKind::Crosstab; }))
        return false;
    return view.isNested() || !inForeground([](const auto& object) {
               return object->flags.has(RvObjectFlag::SizeToDisplay) && rvIsBeingDrawn(*object);
           });
}

}  // namespace

// The flag lives in the outermost view, and nested ones walk up to it. Cancelling therefore stops
// every level at once, and setting it through a nested view reaches the whole job.
bool& rvPaintAborted(const RvInstance& view) {
    const RvInstance* parent = view.isNested() ? rvNestParent(view) : nullptr;
    return parent ? rvPaintAborted(*parent) : view.state<PaintAbort>().aborted;
}

RvRowIndicator& rvRowIndicator(const RvInstance& view) {
    return view.state<RvRowIndicator>();
}

void rvPaintRegion(RvPaintContext& context) {
    RvInstance& view = context.view;
    if (rvPaintAborted(view) || !hasAnythingToPaint(view))
        return;
    // A nested view paints one page inside its parent and has neither paper nor columns of its
    // own.
    if (!rvShowsPages(view) || view.isNested())
        return paintPage(context);

    // The rulers fill the paper with white, so they must come before the first page.
    if (view.isPaged())
        rvDrawRulers(context);
    for (int index = 0; index < rvPagesPerSheet(view); ++index) {
        const RvNewspaperColumn column{view, index};
        // Columns are filled in order, so the first one that does not exist ends the sheet.
        if (!column.exists())
            break;
        paintPage(context);
    }
}
