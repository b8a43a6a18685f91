// Keeping the scroll bars in step with the viewport.
#pragma once

#include <windows.h>

#include <cstdint>

struct RvInstance;

// Every bar runs from 0 to 10000, whatever it stands for.
class RvBarScale {
public:
    static constexpr int kLength = 10000;

    RvBarScale(int64_t range, int visible);

    int page() const { return page_; }
    int thumbOf(int64_t position) const;
    int64_t positionOf(int thumb) const;

private:
    int64_t range_;
    int page_;
};

RvBarScale rvHorizontalScale(const RvInstance& view, bool rightPane);
RvBarScale rvVerticalScale(RvInstance& view);

// After the position changed.
void rvUpdateThumbs(RvInstance& view);

// rvAdjustScrollBars waits while redraw is off, or when it would have to lay out many rows. This makes up for it; call
// it before relying on the ranges.
void rvSettleScrollBars(RvInstance& view);

// After the bars were made or destroyed: the next adjustment sets all of them afresh.
void rvForgetScrollBars(const RvInstance& view);

// What the bars of a window that can be split take from its client area.
SIZE rvPaneBarRoom(const RvInstance& view);
