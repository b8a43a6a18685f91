/*
 * Measures nested reports for the rows of a parent and keeps each result in the parent's layout,
 * keyed by report and row. rvNestedReportOf returns a stored result or has layOut make one: it
 * attaches the child under an RvNestedScope, which lends it the parent's device and swaps in a
 * fresh viewport and layout, and NestedPlacement then measures it as a box or as a flow over the
 * parent's pages. Flowing reports are measured while their line is, boxed ones once it is placed.
 * The parent's width is settled last, from the widths gathered on the way.
 */
#include "window/nested/nested_layout.h"

#include <algorithm>

#include "common/numbers.h"
#include "expr/attributes.h"
#include "model/objects.h"
#include "model/report_width.h"
#include "model/row_store.h"
#include "window/grid/grid.h"
#include "window/layout/measure.h"
#include "window/page/paging.h"
#include "window/paint/frames.h"

namespace {

// Such a child takes the size of its rectangle: it neither grows nor flows, and adds no width of
// its own to the parent.
bool fillsItsBox(const RvInstance& child) {
    return child.processing == RvProcessing::Graph || child.processing == RvProcessing::Ole;
}

bool mayFlow(const RvInstance& view, const RvReport& report) {
    return report.band == view.detail.get() && view.detail->heightAutosize &&
           report.flags.has(RvObjectFlag::HeightAutosize);
}

// Granted for every row of the child, not once: stored reports break their pages accordingly.
int borderAllowance(RvFrameStyle style) {
    switch (style) {
    case RvFrameStyle::ShadowBox: return 16;
    case RvFrameStyle::Box: return 4;
    case RvFrameStyle::Resize: return 4 * GetSystemMetrics(SM_CYFRAME);
    case RvFrameStyle::Lowered:
    case RvFrameStyle::Raised: return 8;
    default: return 2;
    }
}

// One report in one row, while the parent and the child convert for the layout's device.
class NestedPlacement {
public:
    NestedPlacement(RvInstance& view, const RvReport& report, int row, RvInstance& child)
        : view_{view}, report_{report}, row_{row}, child_{child}, columns_{rvPagesPerSheet(child)} {
        result_.child = child.shared_from_this();
        result_.headersHeight = rvHeadersHeight(child);
        result_.footerHeight = rvBandHeight(child, *child.footer);
    }

    // A page height of 0 stands for no pages, so a growing child is laid out in one piece and its
    // height follows from the end of its rows. Any other keeps its designed height, which is also
    // the height of its pages.
    RvNestedReport box() {
        const RECT design = rvDesignRect(view_, report_, row_);
        const bool grows = report_.flags.has(RvObjectFlag::HeightAutosize) && !fillsItsBox(child_);
        result_.height = std::max<int>(design.bottom - design.top, 0);
        result_.footerTrails = false;
        lay({grows || fillsItsBox(child_) ? 0 : result_.height, result_.headersHeight, columns_, result_.headersHeight,
             result_.footerHeight});
        if (grows)
            result_.height = saturate<int>(result_.layout->end() + result_.footerHeight + allowance());
        return result_;
    }

    RvNestedReport flow(const RvLayout& parent, int64_t top) {
        // The pages into which groups divide the screen are the root's alone.
        const RvPageFrame outer = view_.isNested() || rvShowsPages(view_) ? parent.frame() : RvPageFrame{};
        const int64_t pageHeight = outer.pageHeight;
        const bool inComposite = view_.processing == RvProcessing::Composite && !view_.isNested();
        result_.flows = true;
        // Only in a root composite with pages does the footer stay at the bottom of the last page,
        // unless TrailFooter is set.
        result_.footerTrails = !inComposite || pageHeight == 0 || report_.reportFlags.has(RvReportFlag::TrailFooter);

        int64_t offset = top;
        if (pageHeight > 0) {
            result_.firstPage = saturate<int>(top / pageHeight);
            // With pages of 1000 and 100 reserved at the top, a top of 2500 gives page 2 and
            // offset 500; a top of 2050 gives offset 100, below the reserved strip.
            offset = std::max<int64_t>(top % pageHeight, outer.reservedTop);
            // A report at the very start of the parent's content stays where it is, or the first
            // page would be left empty.
            if (inComposite && report_.reportFlags.has(RvReportFlag::NewPage) && top > parent.contentTop(0) &&
                offset > 0) {
                ++result_.firstPage;
                offset = 0;
            }
        }
        lay({outer.pageHeight, offset + result_.headersHeight, columns_, outer.reservedTop + result_.headersHeight,
             outer.reservedBottom + result_.footerHeight});

        RvLayout& layout = *result_.layout;
        const int lastPage = layout.pageCount() - 1;
        int64_t bottom = layout.end() - layout.pageTop(lastPage) + result_.footerHeight + allowance();
        if (const int64_t pageBottom = pageHeight - outer.reservedBottom; pageHeight > 0) {
            // A last page that is not in the first newspaper column has a full column beside it,
            // so the report takes the parent's page down to its bottom.
            const bool fillsPage = !result_.footerTrails || lastPage % columns_ > 0;
            bottom = fillsPage ? pageBottom : std::min(bottom, pageBottom);
        }
        // With pages of 1000, a top of 2500 and one column, a child that ends 300 down its second
        // page gets (2 + 1) * 1000 + 300 - 2500 = 800: 500 on the first page and 300 on the next.
        result_.height = saturate<int>((result_.firstPage + lastPage / columns_) * pageHeight + bottom - top);
        return result_;
    }

private:
    void lay(const RvPageFrame& frame) {
        // RvNestedScope left this slot empty and will put the former layout back; the result keeps
        // the new one alive after that.
        rvLayoutSlot(child_) = result_.layout = std::make_shared<RvLayout>(child_, frame);
    }

    // Ten rows in a Box border add 40 pixels. The count is widened first so that many rows cannot
    // overflow the product.
    int64_t allowance() const {
        return columns_ > 1 ? 0
                            : int64_t{child_.table().rowCount()} * borderAllowance(rvBorderOf(view_, report_, row_));
    }

    RvInstance& view_;
    const RvReport& report_;
    int row_;
    RvInstance& child_;
    int columns_;
    RvNestedReport result_;
};

std::shared_ptr<RvNestedReport> layOut(RvInstance& view, RvLayout& layout, const RvReport& report, int row,
                                       std::optional<int64_t> top) {
    if (!view.table().rows->contains(row) || !rvNestCreateChild(view, report, row, true))
        return nullptr;
    // This has to precede the scope, which copies the parent's Paged and Printing flags: the child
    // must convert lengths as the printer does too.
    const RvPrinterUnits printerUnits{view};
    const RvNestedScope scope{view, report, row};
    RvInstance* child = scope.child();
    if (!child)
        return nullptr;

    const int left = rvExprEvalUnitsAttr(view, report.x, row);
    rvViewport(*child).nestedIndent = rvViewport(view).nestedIndent + rvUnitsToPlainPixelsX(view, left);
    rvGridFollowPaper(*child);

    NestedPlacement placement{view, report, row, *child};
    auto nested =
        std::make_shared<RvNestedReport>(top && !fillsItsBox(*child) ? placement.flow(layout, *top) : placement.box());
    // The value is dropped. box() asks for the end only when the child grows, so this asks in the
    // other cases too, while the child is still attached and before its width is read.
    nested->layout->end();
    // Parent and child may have different units, so the width goes through plain pixels, which
    // both can convert.
    const int width =
        fillsItsBox(*child) ? 0 : rvPlainPixelsToUnitsX(view, rvUnitsToPlainPixelsX(*child, child->reportWidth));
    layout.nestedWidth = std::max(layout.nestedWidth, saturate<int>(int64_t{left} + width));
    return layout.nestedReports[{&report, row}] = std::move(nested);
}

// The rows for which a band outside the detail is drawn when this line is.
std::vector<int> rowsOf(const RvBand& band, RvLayout& layout, int index) {
    const RvLinePlace line = layout.line(index);
    const bool isLast = index == layout.lineCount() - 1;
    const int first = layout.firstRowOf(index);
    // A break also takes in the levels inside it: at level 1 the bands with index 1 and 2 are
    // drawn, the one with index 0 is not.
    const auto breaks = [&](int level) { return level != kRvNoLevel && level <= band.index; };
    std::vector<int> rows;
    const auto add = [&](bool drawn, int row) {
        if (drawn)
            rows.push_back(row);
    };
    switch (band.kind) {
    case RvBandKind::Detail: add(true, first); break;
    case RvBandKind::Header: add(line.startsPage, first); break;
    case RvBandKind::GroupHeader: add(breaks(line.headerLevel), first); break;
    case RvBandKind::GroupTrailer: add(breaks(line.trailerLevel), first); break;
    case RvBandKind::Footer: add(line.startsPage && index > 0, first - 1); [[fallthrough]];
    case RvBandKind::Summary: add(isLast, layout.lastRowOf(index)); break;
    case RvBandKind::Background:
    case RvBandKind::Foreground: break;
    }
    return rows;
}

}  // namespace

RvNestedScope::RvNestedScope(RvInstance& parent, const RvReport& report, int row) : attachment_{parent, report, row} {
    RvInstance* nested = child();
    if (!nested)
        return;
    pin_.emplace(*nested);
    nested->stateFlags.set(RvState::Paged, parent.isPaged());
    nested->stateFlags.set(RvState::Printing, parent.isPrinting());
    nested->modeFlags.set(RvMode::MetafileOutput, parent.modeFlags.has(RvMode::MetafileOutput));
    nested->metrics = parent.metrics;
    nested->zoom = parent.zoom;
    nested->previewZoom = parent.previewZoom;

    const RvViewport& outer = rvViewport(parent);
    viewport_.client = outer.client;
    viewport_.sheet = outer.sheet;
    viewport_.outputDc = outer.outputDc;
    viewport_.offScreen = true;
    // From here on the members hold what the child had before, and the child uses the borrowed
    // viewport and an empty layout slot.
    std::swap(viewport_, rvViewport(*nested));
    std::swap(layout_, rvLayoutSlot(*nested));
}

// Viewport and layout are given back, but the three flags are cleared whatever they were, and
// metrics and zooms keep the parent's values. The attachment is the first member and so is
// released last.
RvNestedScope::~RvNestedScope() {
    RvInstance* nested = child();
    if (!nested)
        return;
    rvViewport(*nested) = viewport_;
    rvLayoutSlot(*nested) = std::move(layout_);
    nested->stateFlags.clear({RvState::Paged, RvState::Printing});
    nested->modeFlags.clear(RvMode::MetafileOutput);
}

std::shared_ptr<RvNestedReport> rvNestedReportOf(RvInstance& view, const RvReport& report, int row, POINT place) {
    const std::shared_ptr<RvLayout> layout = rvLayoutOf(view);
    const bool flows = mayFlow(view, report);
    // A line may be measured twice: where it would begin, and again on the next page.
    if (flows && layout->lineInProgress())
        return layOut(view, *layout, report, row, layout->lineInProgress()->y + place.y);
    // Laying out the row's line measures its flowing reports through the branch above, which
    // stores them for the lookup below.
    if (flows)
        layout->line(layout->lineOf(row));
    if (const auto found = layout->nestedReports.find({&report, row}); found != layout->nestedReports.end())
        return found->second;
    // A flowing report cannot be made here, as its height depends on where its line begins. A
    // boxed one does not, so it is made on demand.
    return flows ? nullptr : layOut(view, *layout, report, row, std::nullopt);
}

int rvNestedHeight(RvInstance& view, const RvReport& report, int row, POINT place) {
    const std::shared_ptr<RvNestedReport> nested = rvNestedReportOf(view, report, row, place);
    return nested ? rvLayoutToDeviceY(view, nested->height) : 0;
}

std::optional<int> rvNestedGridWidth(RvInstance& view, const RvReport& report, int row) {
    const RvNestedScope scope{view, report, row};
    const RvInstance* child = scope.child();
    return child && child->isGridLike() ? std::optional{rvUnitsToPixelsX(*child, child->reportWidth)} : std::nullopt;
}

void rvNestLayOutLine(RvInstance& view, RvLayout& layout, int index) {
    for (const RvReport* report : view.objectsOf<RvReport>()) {
        if (!report->band || mayFlow(view, *report))
            continue;
        // The results are kept in the layout, so the return value is not needed. The place is left
        // empty because only flowing reports use it.
        for (const int row : rowsOf(*report->band, layout, index))
            rvNestedReportOf(view, *report, row, {});
    }
}

void rvNestWidenReport(RvInstance& view, const RvLayout& layout) {
    if (layout.nestedReports.empty())
        return;
    // Of a report's own rectangle only what its child fills counts, or a wide empty frame would add blank sheets.
    int widest = layout.nestedWidth;
    for (const RvObject* object : view.objects()) {
        const auto* report = object->as<RvReport>();
        // Keys are ordered by report and then row, so this finds the report's first stored row,
        // which stands for all of them.
        const auto nested = layout.nestedReports.lower_bound({object, 0});
        const bool measured = report && nested != layout.nestedReports.end() && nested->first.first == object &&
                              !fillsItsBox(*nested->second->child);
        if (!measured && !object->flags.has(RvObjectFlag::SizeToDisplay))
            widest = std::max(widest, saturate<int>(rvDesignedRightEdge(*object)));
    }
    // A nested report can only become wider here, while the root takes the new width even when it
    // is smaller.
    view.reportWidth = view.isNested() ? std::max(view.reportWidth, widest) : widest;
}
