#include "window/input/mouse_wheel.h"

#include <fmt/format.h>
#include <recordview/messages.h>

#include <cstdlib>

#include "common/numbers.h"
#include "model/instance.h"
#include "model/units.h"
#include "services/frame.h"
#include "services/props.h"

namespace {

constexpr int kZoomStep = 10;
constexpr UINT kUsualLinesPerNotch = 3;

struct Wheel {
    int rest = 0;
};

void zoom(RvInstance& view, bool larger) {
    const int firstRow = view.table().firstVisibleRow + 1;
    const std::string_view property = view.isPaged() ? "recordview.print.preview.zoom" : "recordview.zoom";
    const int now = parseNumber<int>(rvDescribeText(view, property)).value_or(kRvNoZoom);
    const int wanted = saturate<int>(int64_t{now} + (larger ? kZoomStep : -kZoomStep));
    // Zero would mean no zoom at all.
    if (wanted <= 0)
        return;
    rvModifyText(view, fmt::format("{}={}", property, wanted));
    rvSend(view, RVM_SCROLLTOROW, 0, firstRow);
}

void scrollLines(HWND window, WPARAM code, int lines) {
    // Turning redraw on again would show a hidden window.
    const bool shown = GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE;
    if (shown)
        SendMessageA(window, WM_SETREDRAW, FALSE, 0);
    for (int line = 0; line < lines; ++line)
        SendMessageA(window, WM_VSCROLL, code, 0);
    if (shown) {
        SendMessageA(window, WM_SETREDRAW, TRUE, 0);
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    }
}

}  // namespace

void rvScrollByNotches(HWND window, int notches, int linesPerPage) {
    UINT lines = kUsualLinesPerNotch;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        if (int64_t{lines} > linesPerPage)
            SendMessageA(window, WM_VSCROLL, notches > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0);
        else
            scrollLines(window, notches > 0 ? SB_LINEUP : SB_LINEDOWN, static_cast<int>(lines));
    }
}

void rvMouseWheel(RvInstance& view, WPARAM wParam, int rowsPerPage) {
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    if (GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL)
        return zoom(view, delta > 0);
    int& rest = view.state<Wheel>().rest;
    const int turned = rest + delta;
    rest = turned % WHEEL_DELTA;
    rvScrollByNotches(view.window, turned / WHEEL_DELTA, rowsPerPage);
}

void rvMouseWheelReset(RvInstance& view) {
    view.dropState<Wheel>();
}
