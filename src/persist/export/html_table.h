// The rows of a RecordView as an HTML table with its style sheet, laid out after the processing style.
#pragma once

#include <string>
#include <vector>

#include "persist/export/html_text.h"
#include "persist/export/layout_grid.h"

struct RvInstance;

// The settings of the htmltable statement, for a row.
struct RvHtmlOptions {
    static RvHtmlOptions of(RvInstance& view, int row);
    long generateCss, noWrap, border, cellSpacing, cellPadding, width;
};
