/*
 * Lays a view out for a printer or a metafile while its window stays open. The constructor puts
 * the window's viewport, layout, metrics and width aside in Saved, and a factory then sets the
 * mode, the size and the bands for the output. The view itself is altered for as long as the
 * object lives; its destructor puts everything back and refreshes the window.
 */
#include "window/page/output.h"

#include "common/numbers.h"
#include "model/instance.h"
#include "services/enter.h"
#include "window/layout/placement.h"
#include "window/layout/row_layout.h"
#include "window/layout/rows.h"
#include "window/layout/viewport.h"
#include "window/page/printer.h"
#include "window/paint/context.h"

// What belongs to the window, put aside.
struct RvOutputLayout::Saved : NonCopyable {
    explicit Saved(RvInstance& instance)
        : view{instance},
          pin{instance},
          viewport{rvViewport(instance), RvViewport{.offScreen = true}},
          layout{rvLayoutSlot(instance), nullptr},
          metrics{instance.metrics, instance.metrics},
          reportWidth{instance.reportWidth, instance.reportWidth},
          paged{instance.stateFlags, RvState::Paged, false},
          smallArea{instance.stateFlags, RvState::SmallArea, false} {
        rvFreeGdiCache(view);
    }

    RvInstance& view;
    // Members are destroyed in reverse order, so the pin is released only after all the values are
    // back in the view.
    RvPin pin;
    ScopedValue<RvViewport> viewport;
    ScopedValue<std::shared_ptr<RvLayout>> layout;
    ScopedValue<RvMetrics> metrics;
    ScopedValue<int> reportWidth;
    ScopedFlag<RvState> paged, smallArea;
    std::optional<ScopedFlag<RvState>> printing;
    std::optional<ScopedFlag<RvMode>> metafile;
};

RvOutputLayout::RvOutputLayout(RvInstance& view) : saved_{std::make_unique<Saved>(view)} {}

RvOutputLayout::RvOutputLayout(RvOutputLayout&&) noexcept = default;

// The rows and the window may both have changed meanwhile.
RvOutputLayout::~RvOutputLayout() {
    // An object that was moved from holds nothing and must not restore anything.
    if (!saved_)
        return;
    RvInstance& view = saved_->view;
    // Resetting saved_ releases its own pin, so this second one holds the view for the steps that
    // follow.
    const RvPin pin{view};
    saved_.reset();
    rvFreeGdiCache(view);
    rvEnter(&view, {.nested = RvWhenNested::Leave}, [](RvInstance& alive) {
        rvRefreshLayout(alive);
        rvInvalidate(alive);
        return true;
    });
}

RvOutputLayout RvOutputLayout::forPrinter(RvInstance& view, HDC printer) {
    RvOutputLayout output{view};
    // The mode is set before anything is measured, since conversions depend on it.
    output.saved_->printing.emplace(view.stateFlags, RvState::Printing);
    view.metrics.outputDpiX = GetDeviceCaps(printer, LOGPIXELSX);
    view.metrics.outputDpiY = GetDeviceCaps(printer, LOGPIXELSY);

    const SIZE printable{GetDeviceCaps(printer, HORZRES), GetDeviceCaps(printer, VERTRES)};
    const RECT margins = rvPrintMarginPixels(view, printer, printable);
    RvViewport& port = rvViewport(view);
    port.outputDc = printer;
    port.frame = port.client = printable;
    port.sheet = {
        printable, margins, {printable.cx - margins.left - margins.right, printable.cy - margins.top - margins.bottom}};
    rvPlaceBandsInViewport(view);
    rvSetVisibleRows(view);
    return output;
}

RvOutputLayout RvOutputLayout::forMetafile(RvInstance& view) {
    // The client size is read first, because constructing the output replaces the viewport with an
    // empty one.
    const SIZE client = rvViewport(view).client;
    RvOutputLayout output{view};
    output.saved_->metafile.emplace(view.modeFlags, RvMode::MetafileOutput);
    output.place(client);
    return output;
}

SIZE RvOutputLayout::reportSize() const {
    RvInstance& view = saved_->view;
    // Headers of 40, rows of 900 and a footer of 20 make 960. The sum is taken in 64 bits and
    // limited only when returned.
    const int64_t height = int64_t{rvHeadersHeight(view)} + rvLayoutHeight(view) + rvBandHeight(view, *view.footer);
    return {rvUnitsToPixelsX(view, view.reportWidth), saturate<int>(height)};
}

void RvOutputLayout::place(SIZE size) {
    RvInstance& view = saved_->view;
    rvViewport(view).frame = rvViewport(view).client = size;
    rvPlaceBandsInViewport(view);
    rvSetVisibleRows(view);
}
