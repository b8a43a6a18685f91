// The printer's device context, set up as the definition's print settings ask.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "common/files.h"
#include "common/handles.h"

struct RvInstance;

struct RvPrinter {
    // Where a job that prints into a file sends its pages until it is complete. Declared first, so that it is
    // dropped after the context, through which the spooler may still write.
    std::unique_ptr<ReplacementFile> printFile;
    UniqueDc dc;               // null without a printer, and when the user cancelled
    std::string device, port;  // the port is the print file when there is one
    // Why there is no context, or why the job's file cannot be written, in words for the user. Empty when the user
    // chose not to print.
    std::string failure;
};

// With `mayPrompt`, the driver's dialog is shown where the settings ask for it.
RvPrinter rvGetPrinterDC(RvInstance& view, bool mayPrompt);
// The same for a job that will be sent. A print file, or a port that names a file on a drive, is written beside
// itself: the old file stays as it was until the job ends with every page sent, and a job never leaves the tail of a
// longer one behind it. A print file that cannot be written, such as a read-only one, gives no context.
RvPrinter rvGetPrinterJobDC(RvInstance& view, bool mayPrompt);
// Deletes the context and, when the job sent every page, puts the print file in place. False when the job did not
// complete or its file could not take the old one's place, which `failure` then tells.
bool rvEndPrinterJob(RvPrinter& printer, bool sent);
// The same for a print file alone, whose context is gone.
bool rvEndPrintFile(std::unique_ptr<ReplacementFile> output, bool sent, std::string& failure);

// The four distances from the edges of the paper to what the device can print on.
RECT rvUnprintableStrips(HDC dc);

// The four margins from the edges of a printable area of that size, in the device's pixels. The instance must be
// converting for that device.
RECT rvPrintMarginPixels(RvInstance& view, HDC dc, SIZE printable);
