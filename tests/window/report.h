// Small definitions for the tests of layout and painting, and what their windows show.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "data/order/groups.h"
#include "data/rows/buffer.h"
#include "model/instance.h"
#include "support/canvas.h"
#include "support/view.h"
#include "window/hit/band_hits.h"
#include "window/layout/viewport.h"
#include "window/page/preview.h"

inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kGreen = RGB(0, 255, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);
inline constexpr DWORD kScrolling = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL;

// In pixels on white, with the columns n, kind and note.
inline std::string report(std::string_view settings, std::string_view body) {
    return fmt::format(R"(release 6; recordview(units=1 color=16777215 {})
        table(column=(type=long name=n dbname="n") column=(type=long name=kind dbname="kind")
              column=(type=char(200) name=note dbname="note")) {})",
                       settings, body);
}

inline std::string at(int x, int y, int width, int height) {
    return fmt::format(R"( x="{}" y="{}" width="{}" height="{}" )", x, y, width, height);
}

// A text that shows nothing but its colour.
inline std::string patch(std::string_view band, std::string_view name, std::string_view place, COLORREF color,
                         std::string_view more = "") {
    return fmt::format(R"( text(band={} name={} text="" {} background.mode="2" background.color="{}" {}) )", band, name,
                       place, color, more);
}

// Rows with n = 1, 2, ..., and a new kind after every `perKind` of them.
inline void addRows(const View& view, int count, int perKind = INT_MAX, std::string_view note = "") {
    for (int32_t n = view.rowCount(); count-- > 0; ++n)
        rvAppendRow(view.instance(), std::array<RvValueView, 3>{n + 1, n / perKind, note});
    rvGroupBreaksCompute(view.instance());
    rvRefreshLayout(view.instance());
    rvInvalidate(view.instance());
}

// Without a printer, whichever test ran before: the paper is 816 by 1056 pixels.
inline void showPreview(const View& view, int zoom = 0) {
    WriteProfileStringA("windows", "device", nullptr);
    view.instance().stateFlags.set(RvState::Paged);
    view.instance().previewZoom = zoom;
    rvComputePageMetrics(view.instance());
    rvRefreshLayout(view.instance());
    rvInvalidate(view.instance());
}

// After the paints that are due.
inline Canvas shown(const View& view) {
    pumpMessages();
    return Canvas{view.window()};
}

inline void expectSameAsFullRepaint(const View& view) {
    const Canvas before = shown(view);
    InvalidateRect(view, nullptr, FALSE);
    EXPECT_EQ(shown(view).differenceFrom(before), RECT{});
}

// "name row" of the object under the point, with the row from 1; empty for none.
inline std::string hitAt(const View& view, int x, int y) {
    const RvBandHit hit = rvHitTestBands(view.instance(), {x, y});
    return hit.object ? fmt::format("{} {}", hit.object->name, hit.row + 1) : "";
}

inline int firstVisible(const View& view) {
    return view.instance().table().firstVisibleRow + 1;
}

inline int lastVisible(const View& view) {
    return view.instance().table().lastVisibleRow + 1;
}

inline void scroll(const View& view, UINT message, int code, int thumb = 0, HWND bar = nullptr) {
    SendMessageA(view, message, MAKEWPARAM(code, thumb), reinterpret_cast<LPARAM>(bar));
}
