// Rows of a RecordView as an HTML form that posts to an action: a table per row, laid out like the detail band, with
// a control for each editable column.
#pragma once

#include <string>

struct RvInstance;

struct RvHtmlFormRequest {
    std::string action;
    int firstRow = -1, lastRow = -1;        // From 1; a first row of -1 is every row.
    int firstColumn = -1, lastColumn = -1;  // Table column numbers; -1 is from the first, or to the last.
    int buffer = 0;                         // 0 primary, 1 delete, 2 filter
};

struct RvHtmlForm {
    int result = 0;  // 0, or RV_BAD_ARGUMENT
    std::string form, styleSheet;
    // Whether the texts are the answer. A row range that names no rows answers two empty texts; the other failures
    // leave the caller's texts as they were.
    bool answered = true;
};

RvHtmlForm rvGenerateHtmlForm(RvInstance& view, const RvHtmlFormRequest& request);
