#include "window/paint/paint.h"

#include <kfvm/drawing.h>

#include <algorithm>

#include "data/sql/retrieve.h"
#include "model/instance.h"
#include "services/window.h"
#include "window/edit/editing.h"
#include "window/layout/row_layout.h"
#include "window/layout/viewport.h"
#include "window/paint/context.h"
#include "window/paint/primitives.h"
#include "window/scroll/scroll_bars.h"

namespace {

constexpr DWORD kBatchLimit = 100;

struct Snapshot {
    HBITMAP picture = nullptr;
};

class BeganPaint : NonCopyable {
public:
    explicit BeganPaint(HWND window) : window_{window} { BeginPaint(window, &paint_); }
    ~BeganPaint() { EndPaint(window_, &paint_); }
    const PAINTSTRUCT* operator->() const { return &paint_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
};

COLORREF backgroundColor(const RvInstance& view) {
    return view.isPaged() ? GetSysColor(COLOR_BTNFACE) : rvResolveColor(view.color);
}

HBITMAP snapshotOf(const RvInstance& view) {
    const HBITMAP own = view.state<Snapshot>().picture;
    return own ? own : rvRetrieveSnapshot(view);
}

// Whether the layout and the viewport are not the window's just now.
bool isBusy(const RvInstance& view) {
    return view.isPrinting() || rvViewport(view).offScreen || rvLayoutIsRunning(view) || snapshotOf(view);
}

void paintStandIn(RvInstance& view) {
    const BeganPaint paint{view.window};
    if (view.stateFlags.has(RvState::Minimized)) {
        DrawIcon(paint->hdc, 0, 0, reinterpret_cast<HICON>(DefWindowProcA(view.window, WM_GETICON, ICON_BIG, 0)));
        return;
    }
    rvLayoutOwesPaint(view);
    rvFillRect(paint->hdc, paint->rcPaint, backgroundColor(view));
    vmBitmapDraw(paint->hdc, snapshotOf(view), 0, 0);
}

// The off-screen picture of a paint. Making one costs as much as painting a few fields, so one is kept for the next
// paint of any window of the thread; a paint within a paint makes its own.
struct PaintBuffer : NonCopyable {
    UniqueBitmap bitmap;
    UniqueDc dc;  // released first, with the bitmap still selected
    SIZE size{};
    bool inUse = false;

    // False when the system has no room for it. The windows of a thread are taken to share one screen format; were
    // they not, copying the picture would convert it.
    bool reserve(HDC screen, SIZE wanted) {
        if (dc && wanted.cx <= size.cx && wanted.cy <= size.cy)
            return true;
        const SIZE grown{std::max(wanted.cx, size.cx), std::max(wanted.cy, size.cy)};
        UniqueBitmap fresh{CreateCompatibleBitmap(screen, grown.cx, grown.cy)};
        if (!dc)
            dc.reset(CreateCompatibleDC(screen));
        if (!fresh || !dc || !SelectObject(dc.get(), fresh.get())) {
            dc.reset();
            bitmap.reset();
            size = {};
            return false;
        }
        bitmap = std::move(fresh);
        size = grown;
        return true;
    }
};

// The picture is finished off the screen and copied in one piece, so that nothing flickers. False when there is no
// room for it, and nothing was painted.
bool paintBuffered(RvInstance& view, HDC dc, const RECT& bounds, HRGN updateRegion) {
    thread_local PaintBuffer kept;
    PaintBuffer own;
    PaintBuffer& buffer = kept.inUse ? own : kept;
    const ScopedValue taken{buffer.inUse, true};
    if (!buffer.reserve(dc, {bounds.right, bounds.bottom}))
        return false;
    const DWORD batchLimit = GdiSetBatchLimit(kBatchLimit);
    const ScopeExit restoreBatchLimit{[&] { GdiSetBatchLimit(batchLimit); }};
    rvPaintClient(view, buffer.dc.get(), updateRegion);
    BitBlt(dc, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, buffer.dc.get(),
           bounds.left, bounds.top, SRCCOPY);
    return true;
}

// What the painting reads, brought up to date. Both steps may invalidate more of the window.
void prepare(RvInstance& view) {
    rvSettleScrollBars(view);
    rvEditPlace(view);
    view.checkAlive();
}

// The part of the client area that a paint's device context can change: the update region less what covers it. The
// device answers at once, where the window's update region has to be asked of the system.
UniqueRegion paintedRegion(HDC dc) {
    UniqueRegion region{CreateRectRgn(0, 0, 0, 0)};
    POINT origin{};
    // The system region is in screen coordinates.
    if (!region || GetRandomRgn(dc, region.get(), SYSRGN) != 1 || !GetDCOrgEx(dc, &origin))
        return {};
    OffsetRgn(region.get(), -origin.x, -origin.y);
    return region;
}

// What the view has invalidated while repaints are held. It is the view's own until rvUpdateNow paints it or the last
// hold ends.
struct HeldRepaints {
    int holds = 0;
    UniqueRegion region;
};

// The window then paints it when it is asked to.
void giveToWindow(const RvInstance& view, UniqueRegion region) {
    if (region && view.window)
        InvalidateRgn(view.window, region.get(), FALSE);
}

// Whether what is held may be painted at once, as WM_PAINT would paint it.
bool paintsWithoutMessage(const RvInstance& view) {
    return view.window && !view.isRichText() && !view.isNested() && !view.hasStyle(RVS_NO_UI) &&
           !view.stateFlags.hasAny({RvState::RedrawOff, RvState::RecalcDeferred, RvState::Minimized}) &&
           !isBusy(view) && IsWindowVisible(view.window);
}

// The region is taken before painting, as BeginPaint takes the update region, so that what the paint itself
// invalidates is held anew. What cannot be painted goes to the window.
void paintHeld(RvInstance& view) {
    prepare(view);
    HeldRepaints* held = view.findState<HeldRepaints>();
    UniqueRegion painting = held ? std::move(held->region) : nullptr;
    RECT bounds{};
    const int shape = painting ? GetRgnBox(painting.get(), &bounds) : NULLREGION;
    if (shape == NULLREGION)
        return;
    ScopeExit giveBack{[&] { giveToWindow(view, std::move(painting)); }};
    const WindowDc dc{view.window};
    // The picture is copied as a rectangle.
    if (shape != ERROR && SelectClipRgn(dc, painting.get()) != ERROR && paintBuffered(view, dc, bounds, painting.get()))
        giveBack.dismiss();
}

}  // namespace

void rvPaintClient(RvInstance& view, HDC dc, HRGN updateRegion) {
    const RvViewport& port = rvViewport(view);
    RECT bounds{0, 0, port.frame.cx, port.frame.cy};
    if (updateRegion)
        GetRgnBox(updateRegion, &bounds);
    RvPaintContext context{view, dc};
    context.updateRegion = updateRegion;
    context.setClip(bounds);
    rvFillRect(dc, bounds, backgroundColor(view));
    rvPaintRegion(context);
    if (port.isSplit()) {
        context.rightPane = true;
        rvPaintRegion(context);
        const RECT bar{port.split, 0, port.split + rvSplitterWidth() - 1, port.client.cy};
        FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    }
}

void rvPaint(RvInstance& view) {
    if (isBusy(view) || view.stateFlags.has(RvState::Minimized))
        return paintStandIn(view);
    prepare(view);
    const BeganPaint paint{view.window};
    if (IsRectEmpty(&paint->rcPaint))
        return;
    const UniqueRegion painted = paintedRegion(paint->hdc);
    if (!paintBuffered(view, paint->hdc, paint->rcPaint, painted.get()))
        rvPaintClient(view, paint->hdc, painted.get());
}

void rvHoldRepaints(const RvInstance& view) {
    ++view.state<HeldRepaints>().holds;
}

void rvReleaseRepaints(const RvInstance& view) noexcept {
    HeldRepaints* held = view.findState<HeldRepaints>();
    if (held && --held->holds == 0)
        giveToWindow(view, std::move(held->region));
}

void rvHandOverRepaints(const RvInstance& view) {
    if (HeldRepaints* held = view.findState<HeldRepaints>())
        giveToWindow(view, std::move(held->region));
}

RvRepaintsHandedOver::RvRepaintsHandedOver(const RvInstance& view) : view_{view} {
    if (HeldRepaints* held = view.findState<HeldRepaints>()) {
        giveToWindow(view, std::move(held->region));
        holds_ = std::exchange(held->holds, 0);
    }
}

RvRepaintsHandedOver::~RvRepaintsHandedOver() {
    if (HeldRepaints* held = view_.findState<HeldRepaints>())
        held->holds += holds_;
}

bool rvHoldRepaint(const RvInstance& view, const RECT* rect) {
    HeldRepaints* held = view.findState<HeldRepaints>();
    if (!held || held->holds == 0)
        return false;
    RECT area{};
    if (rect)
        area = *rect;
    else
        GetClientRect(view.window, &area);
    UniqueRegion added{CreateRectRgnIndirect(&area)};
    if (!added)
        return false;
    if (!held->region)
        held->region = std::move(added);
    else if (CombineRgn(held->region.get(), held->region.get(), added.get(), RGN_OR) == ERROR)
        return false;
    return true;
}

void rvUpdateNow(RvInstance& view) {
    if (paintsWithoutMessage(view))
        paintHeld(view);
    rvHandOverRepaints(view);
    if (view.window)
        UpdateWindow(view.window);
    view.checkAlive();
}

RvWindowSnapshot::RvWindowSnapshot(RvInstance& view) : view_{view}, outer_{view.state<Snapshot>().picture} {
    if (outer_ || !IsWindowVisible(view.window))
        return;
    const WindowDc dc{view.window};
    const SIZE client = rvViewport(view).client;
    const SIZE size{std::min<int>(client.cx, GetDeviceCaps(dc, HORZRES)),
                    std::min<int>(client.cy, GetDeviceCaps(dc, VERTRES))};
    picture_.reset(CreateCompatibleBitmap(dc, size.cx, size.cy));
    const UniqueDc copy{CreateCompatibleDC(dc)};
    const SelectedObject selected{copy.get(), picture_.get()};
    BitBlt(copy.get(), 0, 0, size.cx, size.cy, dc, 0, 0, SRCCOPY);
    view.state<Snapshot>().picture = picture_.get();
}

RvWindowSnapshot::~RvWindowSnapshot() {
    view_.state<Snapshot>().picture = outer_;
    rvInvalidate(view_);
}
