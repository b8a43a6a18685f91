/*
 * Runs a window that owns one graph: creation makes the graph and stores its handle in the
 * window's extra bytes, painting shows it over the client area, and the last message destroys it.
 * The lookup export reads the same slot, but only after the class name has proved that the window
 * is such a control.
 */
#include "bgraph/api/control.h"

#include <recordview/graph.h>

namespace {

// Offset 0 lies in the extra bytes, so the window class must reserve room for a pointer.
BgrGraphHandle graphOf(HWND window) {
    return reinterpret_cast<BgrGraphHandle>(GetWindowLongPtrA(window, 0));
}

}  // namespace

BgrGraphHandle RV_API BGR_GetControlGraph(HWND window) {
    if (!IsWindow(window))
        return nullptr;
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    return lstrcmpiA(name, BGR_CLASS_CONTROL) == 0 ? graphOf(window) : nullptr;
}

LRESULT CALLBACK bgrControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        BgrGraphHandle graph = BGR_CreateGraph(nullptr, nullptr, window, creation->cx, creation->cy);
        if (!graph)
            return -1;
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(graph));
        return 0;
    }
    case WM_ERASEBKGND: return 1;  // The graph paints its whole area.
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        RECT client{};
        GetClientRect(window, &client);
        if (BgrGraphHandle graph = graphOf(window))
            BGR_ShowGraph(graph, dc, 0, 0, client.right, client.bottom);
        // BeginPaint and EndPaint run even without a graph, or the area would stay invalid and
        // WM_PAINT would keep coming.
        EndPaint(window, &paint);
        return 0;
    }
    case WM_NCDESTROY:
        if (BgrGraphHandle graph = graphOf(window)) {
            // The slot is emptied first, so later lookups find null and not a dead handle.
            SetWindowLongPtrA(window, 0, 0);
            BGR_DestroyGraph(graph);
        }
        break;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
