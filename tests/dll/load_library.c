/* Loads the DLL as a host written in C would, uses it and unloads it, twice. */
#include <recordview/syntax.h>
#include <recordview/window.h>
#include <stdio.h>

#include "check.h"

/* Takes the DLL's functions by name through GetProcAddress, with a variable `library` in scope
   where the macro is used; __typeof__ borrows only the type from the header, so no import is
   linked. Each round of main loads the DLL, counts its window classes, runs a window through its
   life and unloads the DLL, and the second round shows that it can be loaded again. */
#define IMPORTED(function) ((__typeof__(&function))(void*)GetProcAddress(library, #function))

static const char kDefinition[] =
    "release 6; recordview() detail(height=80) table(column=(type=long name=n dbname=\"n\")) data(1, 2, 3,) "
    "column(band=detail id=1 x=\"0\" y=\"0\" width=\"200\" height=\"70\" name=n)";

static int registeredClasses(void) {
    static const char* const kNames[] = {RV_CLASS_VIEW, RV_CLASS_LIST, RV_CLASS_STATIC, RV_CLASS_RICH_TEXT};
    WNDCLASSA description;
    int count = 0;
    /* Looks from the program's own module, not the DLL's; `!= 0` makes each hit count as exactly
       1. */
    for (size_t index = 0; index < ARRAYSIZE(kNames); ++index)
        count += GetClassInfoA(GetModuleHandleA(NULL), kNames[index], &description) != 0;
    return count;
}

static LRESULT CALLBACK destroyOnEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)message, (void)wParam, (void)lParam;
    return DestroyWindow(window);
}

static void useAWindow(HMODULE library) {
    RvHandle definition = IMPORTED(rvCompile)(kDefinition, NULL, NULL, 0);
    CHECK(definition && lstrcmpA(definition->tag, RV_HANDLE_TAG) == 0);
    HWND window =
        IMPORTED(rvCreateWindow)(NULL, "", WS_POPUP | RVS_NO_UI, 0, 0, 300, 200, NULL, NULL, NULL, definition);
    CHECK(SendMessageA(window, RVM_ROWCOUNT, 0, 0) == 3);

    /* The call is abandoned by an exception, which must unwind inside the DLL. */
    SendMessageA(window, RVM_SETCALLBACK, 0, (LPARAM)destroyOnEvent);
    /* The resize reaches destroyOnEvent, which destroys the window while its message is still
       being handled, hence RV_ERROR. */
    CHECK(IMPORTED(rvSendMessage)(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(10, 10)) == RV_ERROR);
    CHECK(!IsWindow(window));
    CHECK(IMPORTED(rvFree)(definition) == 0);
}

int main(void) {
    for (int round = 0; round < 2; ++round) {
        HMODULE library = LoadLibraryA("kfrve60.dll");
        CHECK(library);
        if (!library)
            break;
        CHECK(registeredClasses() == 4);
        useAWindow(library);
        CHECK(FreeLibrary(library));
        CHECK(registeredClasses() == 0);
        /* GetModuleHandleA adds no reference, so asking keeps neither DLL loaded. */
        CHECK(!GetModuleHandleA("kfrve60.dll") && !GetModuleHandleA("kfvm60.dll"));
    }
    return failures != 0;
}
