// Turning the pages of the paged view and of a print job. Rows, pages, sheets and strips count from 0.
#pragma once

#include <cstdint>
#include <vector>

#include "common/scope.h"
#include "services/window.h"

// A sheet holds one page in each newspaper column. Both are at least 1.
int rvPagesPerSheet(const RvInstance& view);
int rvSheetCount(RvInstance& view);
int rvCurrentSheet(const RvInstance& view);

// Where each strip of a report wider than the paper begins, in the printer's pixels from the report's left edge: at the
// paper's width from the last, or before a field that would cross its edge. At least one.
std::vector<int> rvStripStarts(RvInstance& view);

// Moves the viewport to the top of a sheet and sets the visible rows, without drawing. What is out of range is taken as
// the nearest that exists.
void rvShowSheet(RvInstance& view, int sheet, int strip = 0);

// Moves the viewport to a page of the sheet for a scope, with that page's rows as the visible ones.
class [[nodiscard]] RvNewspaperColumn : NonCopyable {
public:
    RvNewspaperColumn(RvInstance& view, int column);
    ~RvNewspaperColumn();

    // False when the report ends before this column.
    bool exists() const { return exists_; }

private:
    RvInstance& view_;
    int page_, scrollY_, firstRow_, lastRow_;
    bool exists_;
};

enum class RvPageMove { LineUp, LineDown, ScreenUp, ScreenDown, First, Last };

// Scroll the paged view, fetching rows as they are needed, and repaint it.
void rvPagedMove(RvInstance& view, RvPageMove move);
void rvPagedShowRow(RvInstance& view, int row);
// A position along all sheets laid end to end.
void rvPagedScrollTo(RvInstance& view, int64_t position);
int64_t rvPagedPosition(RvInstance& view);
int64_t rvPagedRange(RvInstance& view);
