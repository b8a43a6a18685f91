// Loading and unloading: the window classes.
#include <recordview/graph.h>
#include <recordview/window.h>

#include "bgraph/api/control.h"
#include "services/rich_text.h"
#include "window/edit/editing.h"

namespace {

// extraWords counts LONGs, not bytes. A row of kClasses that leaves out the last member has grey
// false.
struct WindowClass {
    const char* name;
    WNDPROC procedure;
    UINT style;
    int extraWords;
    bool grey;
};

// CS_GLOBALCLASS lets other modules of the process create windows of a class that this module
// registers.
constexpr UINT kPlainStyle = CS_GLOBALCLASS | CS_DBLCLKS;
constexpr UINT kRedrawnStyle = kPlainStyle | CS_HREDRAW | CS_VREDRAW;

constexpr WindowClass kClasses[] = {
    {RV_CLASS_VIEW, rvWinProc, kRedrawnStyle, 1},
    {RV_CLASS_LIST, rvWinProcListbox, kRedrawnStyle | CS_SAVEBITS, 1},
    {RV_CLASS_STATIC, rvWinProcStatic, kRedrawnStyle, 1},
    {RV_CLASS_RICH_TEXT, rvrte_WndProc, kPlainStyle, 2, true},
    {BGR_CLASS_CONTROL, bgrControlProc, kRedrawnStyle, 1},
};

void registerClass(HINSTANCE module, const WindowClass& each) {
    // Windows takes the extra space in bytes, so the two words of the rich text class become 8. A
    // system colour used as a brush needs 1 added to its index.
    const WNDCLASSA description{
        .style = each.style,
        .lpfnWndProc = each.procedure,
        .cbWndExtra = each.extraWords * static_cast<int>(sizeof(LONG)),
        .hInstance = module,
        .hCursor = LoadCursorA(nullptr, IDC_ARROW),
        .hbrBackground =
            each.grey ? static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)) : reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1),
        .lpszClassName = each.name,
    };
    RegisterClassA(&description);
}

}  // namespace

// Thread notifications also reach the loop, where neither branch applies to them. On attach,
// BGR_Init runs before the first class is registered.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH)
        BGR_Init(module);
    for (const WindowClass& each : kClasses) {
        if (reason == DLL_PROCESS_ATTACH)
            registerClass(module, each);
        else if (reason == DLL_PROCESS_DETACH)
            UnregisterClassA(each.name, module);
    }
    return TRUE;
}

void RV_API WEP(int) {}
