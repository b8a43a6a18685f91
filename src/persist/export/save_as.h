// Saving the rows of a RecordView in another form: the host's table formats, an HTML table, and what other parts of
// the system save.
#pragma once

#include <kfvm/save_as.h>

#include <string>

struct RvInstance;

struct RvSaveAsRequest {
    std::string fileName;  // Empty for the clipboard.
    int format = 0;        // RvSaveAsFormat
    unsigned flags = 0;    // VM_SAVE_HEADINGS and what else the host's writer reads
};

// What the latest save left for its caller to ask: why the format refused the rows, empty after a save that succeeded
// or failed for another reason.
struct RvSaveAsOutcome {
    std::string reason;
};

// The number of primary rows written, or RV_ERROR. In query mode the data rows are written.
long rvSaveAsTable(RvInstance& view, const RvSaveAsRequest& request);
long rvSaveAsHtmlFile(RvInstance& view, const std::string& fileName);
// The definition, its drop-down children's definitions and the rows, in a storage file that loads again.
long rvSaveAsReportFile(RvInstance& view, const std::string& fileName);

// Asks the user for a file and a format; false when the user cancels.
bool rvSaveAsPrompt(RvInstance& view, RvSaveAsRequest& request);
