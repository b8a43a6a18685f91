/*
 * Opens and closes the window of a view and finds the view's handle again from its window.
 * Creating and freeing start from the definition handle and do their work inside rvEnter, ending
 * in rvOpenWindow and rvClose. The lookup only reads, and does not enter the view.
 */
#include <recordview/window.h>

#include "services/enter.h"
#include "services/frame.h"

HWND RV_API rvCreateWindow(const char* className, const char* title, DWORD style, int x, int y, int width, int height,
                           HWND parent, HMENU menuOrId, HINSTANCE module, RvHandle definition) {
    return rvCreateWindowEx(0, className, title, style, x, y, width, height, parent, menuOrId, module, definition);
}

HWND RV_API rvCreateWindowEx(DWORD extendedStyle, const char*, const char* title, DWORD style, int x, int y, int width,
                             int height, HWND parent, HMENU menuOrId, HINSTANCE, RvHandle definition) {
    // The class name and the module have no effect: they are accepted but not passed on.
    return rvEnter(RvInstance::fromHandle(definition), {.nested = RvWhenNested::Leave}, [&](RvInstance& view) {
        return rvOpenWindow(view, {extendedStyle, title, style, x, y, width, height, parent, menuOrId});
    });
}

short RV_API rvFree(RvHandle definition) {
    // A refused entry answers 0, so 1 tells the caller that rvClose has run.
    return rvEnter(RvInstance::fromHandle(definition), {.nested = RvWhenNested::Leave, .refused = 0},
                   [](RvInstance& view) -> short {
                       rvClose(view);
                       return 1;
                   });
}

RvHandle RV_API rvGetProgram(HWND window) {
    const RvInstance* view = RvInstance::fromWindow(window);
    // A nested view gives null, just like a window without a view.
    return view && !view->isNested() ? view->handle() : nullptr;
}
