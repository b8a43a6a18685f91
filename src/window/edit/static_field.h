// The field of a drop-down whose text cannot be edited: the window class RV_CLASS_STATIC.
#pragma once

#include <windows.h>

enum RvStaticMessage : UINT {
    kRvStaticSetDrop = WM_USER + 1,  // wParam: the list's window. lParam: whether that is a RecordView.
    kRvStaticListShown,              // wParam: whether it is open now.
    kRvStaticSetRightToLeft,         // lParam
};
