// What the lower folders ask of layout, scrolling and painting. Rows count from 0; lengths are device pixels.
// All of it may be called for an instance that has no window.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "common/scope.h"
#include "model/units.h"

struct RvInstance;
struct RvObject;

// Layout

// After rows, their group breaks or the definition changed. It costs nothing: rows are placed when they are asked for.
// A change in the number of rows is noticed without it.
void rvRecalcLayout(RvInstance& view);
// Sets the table's first and last visible row from the scroll position.
void rvUpdateVisibleRows(RvInstance& view);
void rvAdjustScrollBars(RvInstance& view);
// The four in their proper order.
void rvRefreshLayout(RvInstance& view);

struct RvRowPlace {
    int top = 0;  // of its group headers; the same as y without any
    int y = 0;    // from the top of the first row; the rows of an n-up line share it
    int height = 0;
    int page = 1;
    int pageInGroup = 1;  // counted from the last reset
};

// A row outside the buffer is taken as the nearest one inside.
RvRowPlace rvRowPlace(RvInstance& view, int row);
int rvDetailAreaHeight(const RvInstance& view);

// What PAGE(), PAGECOUNT(), PAGEACROSS(), PAGECOUNTACROSS() and ROWHEIGHT() answer, except in the rich-text style.
int rvPageNumber(RvInstance& view, int row);
int rvPageCount(RvInstance& view, int row);
int rvPageAcross(RvInstance& view);
int rvPageCountAcross(RvInstance& view);
std::optional<int> rvRowHeightInUnits(RvInstance& view, int row);

// Builds what is derived from the objects: the name index, code tables, tab order, editors and grid columns.
// Afterwards no row or column is current.
void rvBuildNameTables(RvInstance& view);
// Lines the objects of a grid or crosstab up in columns, unless that has been done.
void rvGridBuildColumns(RvInstance& view);
// The numbers of the table's columns: from left to right in a grid, otherwise in their own order.
std::vector<int> rvColumnsAsShown(const RvInstance& view);

// Scrolling

struct RvScrollPosition {
    int left = 0, right = 0;  // of the two panes
    int y = 0;                // the layout position at the top of the detail area
    int inRow = 0;            // further down within a row that is taller than the area
    bool operator==(const RvScrollPosition&) const = default;
};

RvScrollPosition rvScrollPosition(const RvInstance& view);
// Only stores it: the caller updates the visible rows and the bars, and repaints.
void rvSetScrollPosition(RvInstance& view, const RvScrollPosition& position);
// Scrolls as the scroll bar would, with its event.
void rvScrollToY(RvInstance& view, int y);

// Redrawing

// Null is the whole client area. A nested report has its root repainted.
void rvInvalidate(const RvInstance& view, const RECT* rect = nullptr);
// With the line above it, which its background covers.
void rvInvalidateRow(RvInstance& view, int row);
// Between the two, what the view invalidates is kept by the view rather than given to its window, so that rvUpdateNow
// can paint it through the window's own device context, which costs much less than a paint message. Whatever is left
// when the last hold ends goes to the window. Holds nest.
void rvHoldRepaints(const RvInstance& view);
void rvReleaseRepaints(const RvInstance& view) noexcept;
// Gives the window what is held so far, and holds on.
void rvHandOverRepaints(const RvInstance& view);
// Before foreign code runs, which may paint the window, wait for the user or call back in: the window is given what
// is held, and nothing is held until this ends, so that the window is invalid and painted as it would be without a
// hold.
class [[nodiscard]] RvRepaintsHandedOver : NonCopyable {
public:
    explicit RvRepaintsHandedOver(const RvInstance& view);
    ~RvRepaintsHandedOver();

private:
    const RvInstance& view_;
    int holds_ = 0;
};
// Does what UpdateWindow does: what is invalid, held or not, is painted before it returns.
void rvUpdateNow(RvInstance& view);
// Row -1 is every visible row.
void rvRedrawObjectInRow(RvInstance& view, RvObject& object, int row, bool withBorder);

// In the client area; nothing for a row that is not shown.
std::optional<RECT> rvGetRowRect(RvInstance& view, int row);
// Of a column or blob object in the line that holds the row; nothing for other kinds.
std::optional<RECT> rvGetCellRect(RvInstance& view, int row, const RvObject& object, bool rightPane);
