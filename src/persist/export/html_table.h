// The rows of a RecordView as an HTML table with its style sheet, laid out after the processing style.
#pragma once

#include <string>
#include <vector>

#include "persist/export/html_text.h"
#include "persist/export/layout_grid.h"

struct RvInstance;

// The line that declares the character set of a code page to a browser, as a file in that code page begins; empty for
// a code page that has no name in HTML.
std::string rvHtmlCharsetDeclaration(unsigned codePage);

// The settings of the htmltable statement, for a row.
struct RvHtmlOptions {
    static RvHtmlOptions of(RvInstance& view, int row);
    long generateCss, noWrap, border, cellSpacing, cellPadding, width;
};
