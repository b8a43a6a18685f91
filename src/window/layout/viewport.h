// Which part of the report is shown, and where the bands lie on the device.
#pragma once

#include <windows.h>

#include <algorithm>
#include <array>
#include <vector>

#include "common/numbers.h"
#include "model/band.h"
#include "model/instance_flags.h"
#include "services/window.h"

// Drawing and hit-testing coordinates stay within this distance of the origin.
inline constexpr int kRvCoordinateLimit = 32767;

constexpr int rvLimitCoordinate(int64_t coordinate) {
    return static_cast<int>(std::clamp<int64_t>(coordinate, -kRvCoordinateLimit, kRvCoordinateLimit));
}

struct RvPane {
    int position = 0;
    int range = 0;  // the largest position
    int width = 0;
};

// A sheet of paper as it is drawn: in the preview with its gutter, on a printer just the printable area.
struct RvSheet {
    SIZE size{};
    RECT margins{};  // four distances from the edges
    SIZE body{};     // between the margins, in the printer's pixels
};

struct RvViewport {
    RvPane& pane(bool right) { return panes[right]; }
    const RvPane& pane(bool right) const { return panes[right]; }
    bool isSplit() const { return split > 0; }

    SIZE frame{};   // the window's client area
    SIZE client{};  // the same without the scroll bars of a window that can be split
    int split = 0;  // where the left pane ends; 0 when there is only one
    std::array<RvPane, 2> panes;
    int lineStepX = 0;

    int scrollY = 0;  // the layout position at the top of the detail area
    int inRowY = 0;   // further down within a row that is taller than the area
    int rangeY = 0;   // the largest scrollY, or in small-area mode the largest inRowY
    int lineStepY = 0;

    // Where the bands lie: in the client area, or on a sheet from its top margin.
    int headerTop = 0, detailTop = 0, detailHeight = 0, footerTop = 0;
    int pageHeight = 0;      // the room for rows; on a sheet, in the printer's pixels
    HDC outputDc = nullptr;  // the printer that a sheet is laid out for; null for the screen

    // A nested report: the client x of its own x = 0, and the rectangle that it has in its parent.
    int nestedLeft = 0;
    RECT nestedArea{};
    int nestedIndent = 0;  // from the root's left margin, in plain screen pixels

    // In the paged view and in print. A sheet holds one page, or one in each newspaper column; a report that is wider
    // than the paper takes several sheets side by side, the strips. All count from 0.
    RvSheet sheet;
    int page = 0;
    int strip = 0;
    int sheetY = 0;  // how far the sheet is scrolled up in the window
    // Where each strip begins in the report, in the printer's pixels. A strip may end before the paper does, so that
    // no field is cut between two sheets; where none is known, the strips are as wide as the paper.
    std::vector<int> stripStarts;
    bool findingStrips = false;
    int stripLeft() const {
        return strip < std::ssize(stripStarts) ? stripStarts[strip] : saturate<int>(int64_t{strip} * sheet.body.cx);
    }
    int stripWidth() const {
        return strip + 1 < std::ssize(stripStarts) ? stripStarts[strip + 1] - stripStarts[strip] : sheet.body.cx;
    }

    bool offScreen = false;  // It belongs to a print job, a metafile or a nested report: the window must not change it.
};

RvViewport& rvViewport(const RvInstance& view);

int rvSplitterWidth();
// Whether the client x lies in the right pane of a split window.
bool rvIsInRightPane(const RvInstance& view, int x);
// Whether the rows are shown page by page: in the paged view or in print.
bool rvShowsPages(const RvInstance& view);
// Whether rows have heights of their own, from autosizing or from being dragged.
bool rvRowsVary(const RvInstance& view);

int rvBandHeight(const RvInstance& view, const RvBand& band);
// Of the header bands before the given one, or of all; each is followed by a gap of one pixel.
int rvHeadersHeight(const RvInstance& view, const RvBand* upTo = nullptr);

// For the detail, summary and group bands, y counts from the top of the first row. Both limit the result.
int rvObjXToClient(const RvInstance& view, bool rightPane, int x);
int rvBandYToClient(const RvInstance& view, const RvBand& band, int y);
RECT rvBandRectToClient(const RvInstance& view, const RvBand& band, bool rightPane, const RECT& rect);
int rvClientXToObj(const RvInstance& view, bool rightPane, int x);

// The part of the client area that a band may draw on in one pane. It takes in the line above the band.
RECT rvBandClipRect(const RvInstance& view, const RvBand& band, bool rightPane);

// What an object that fills the display covers in one pane.
RECT rvDisplayRect(const RvInstance& view, bool rightPane);

// Makes the paged view convert lengths as its printer would, for a scope. Pages are laid out that way.
class [[nodiscard]] RvPrinterUnits : NonCopyable {
public:
    explicit RvPrinterUnits(RvInstance& view);

private:
    ScopedFlag<RvState> printing_, paged_;
};

// From the pixels that pages are laid out in to those being drawn: they differ only in the paged view.
int rvLayoutToDeviceX(const RvInstance& view, int64_t x);
int rvLayoutToDeviceY(const RvInstance& view, int64_t y);

// The vertical scroll position in the definition's units.
int rvCurrentRowY(const RvInstance& view);
