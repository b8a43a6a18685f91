// The window that owns a RecordView's dialogs.
#pragma once

#include <windows.h>

// The top-level ancestor, or with `stopAtPopup` the first pop-up window on the way there, the given one included.
inline HWND rvGetOwnerWindow(HWND window, bool stopAtPopup = false) {
    while (!(stopAtPopup && GetWindowLongA(window, GWL_STYLE) & WS_POPUP) && GetParent(window))
        window = GetParent(window);
    return window;
}
