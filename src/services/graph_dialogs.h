// What the graph engine asks of its dialogs.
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
