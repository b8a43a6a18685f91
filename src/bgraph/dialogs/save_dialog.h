// The dialog in which the graph engine asks where and how to save the graph's data.
#pragma once

#include <windows.h>

#include <string>

struct BgrSaveRequest {
    std::string fileName;
    int format;  // A VM_SAVE code, which is also the number of the dialog's filter.
    bool headings;
};

// False, with the request as it was, when the user cancels or the dialog fails.
bool bgrSaveGraphDataDialog(HWND owner, BgrSaveRequest& request);
