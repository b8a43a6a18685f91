// The printer's device context, set up as the definition's print settings ask.
#pragma once

#include <windows.h>

#include <string>

#include "common/handles.h"

struct RvInstance;

struct RvPrinter {
    UniqueDc dc;  // null without a printer, and when the user cancelled
    std::string device, port;
};

// With `mayPrompt`, the driver's dialog is shown where the settings ask for it.
RvPrinter rvGetPrinterDC(RvInstance& view, bool mayPrompt);

// The four distances from the edges of the paper to what the device can print on.
RECT rvUnprintableStrips(HDC dc);

// The four margins from the edges of a printable area of that size, in the device's pixels. The instance must be
// converting for that device.
RECT rvPrintMarginPixels(RvInstance& view, HDC dc, SIZE printable);
