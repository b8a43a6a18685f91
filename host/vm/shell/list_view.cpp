// The list view of the dialogs: the system's own, under a name of this library, so that a dialog template can name it
// before the common controls are loaded.
#include <windows.h>

#include <commctrl.h>
#include <kfvm/shell.h>

extern "C" IMAGE_DOS_HEADER __ImageBase;  // NOLINT(bugprone-reserved-identifier): the linker's name

namespace {

WNDPROC systemProcedure = nullptr;

// Arrows move the selection among the items in place of the dialog's focus.
LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallWindowProcA(systemProcedure, window, message, wParam, lParam);
    return message == WM_GETDLGCODE ? result | DLGC_WANTARROWS : result;
}

// A class that outlived this library would lead into unloaded code.
class Registration {
public:
    Registration() {
        const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
        WNDCLASSA info{};
        if (!InitCommonControlsEx(&controls) || !GetClassInfoA(nullptr, WC_LISTVIEWA, &info))
            return;
        systemProcedure = info.lpfnWndProc;
        info.style |= CS_GLOBALCLASS;
        info.lpfnWndProc = procedure;
        info.hInstance = module();
        info.lpszClassName = VM_LIST_VIEW_CLASS;
        atom_ = RegisterClassA(&info);
    }
    ~Registration() {
        if (atom_)
            UnregisterClassA(VM_LIST_VIEW_CLASS, module());
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    bool succeeded() const { return atom_ != 0; }

private:
    static HINSTANCE module() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

    ATOM atom_ = 0;
};

}  // namespace

BOOL VM_API vmListViewRegister() {
    static const Registration registration;
    return registration.succeeded();
}
