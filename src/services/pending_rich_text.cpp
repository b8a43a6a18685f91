/*
 * Creates no window, which callers see as a failure, and passes each message to the default ANSI
 * window procedure.
 */
#include "services/rich_text.h"

HWND rvRichTextCreateWindow(RvInstance&, const RvWindowSpec&) {
    return nullptr;
}

LRESULT CALLBACK rvrte_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}
