// The steps by which a window catches up with rows that have come, gone or moved.
#pragma once

class RvInstance;

// Lays the rows out again, and brings the visible rows and the scroll bars up to date.
void rvRelayoutRows(RvInstance& view);

// The same, from the top of the first row and without a scroll event.
void rvRelayoutFromTop(RvInstance& view);

// Scrolls to the first row as the scroll bar would.
void rvScrollToTop(RvInstance& view);

// From the top of the row (from 0) to the bottom of the window.
void rvInvalidateRowsFrom(RvInstance& view, int row);

void rvRepaintNow(RvInstance& view);

// Graphs and OLE objects are fed from the rows again when they are next drawn.
void rvResetRowPictures(RvInstance& view);

// What the nested reports of an outermost RecordView show is tied to the order of its rows.
void rvDropNestedReports(RvInstance& view);
