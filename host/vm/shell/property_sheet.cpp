// The modal property sheet that the graph's pages run in. It is the system's own; this adds pages that can be
// disabled, which the sheet then refuses to show.
#include <windows.h>

#include <commctrl.h>
#include <kfvm/shell.h>

#include <vector>

namespace {

constexpr char kStateProperty[] = "VMSHEETSTATE";

struct SheetState {
    WNDPROC previous = nullptr;
    int groupStart = -1;   // The page that announced its group.
    int firstNumber = -1;  // The number that names the page after it.
    std::vector<bool> disabled;
};

SheetState* stateOf(HWND sheet) {
    return static_cast<SheetState*>(GetPropA(sheet, kStateProperty));
}

void setDisabled(SheetState& state, int number, bool disabled) {
    if (state.groupStart < 0)
        return;
    if (state.firstNumber < 0)
        state.firstNumber = number;
    const int index = state.groupStart + 1 + number - state.firstNumber;
    if (index < 0 || index > 255)
        return;
    if (state.disabled.size() <= static_cast<size_t>(index))
        state.disabled.resize(index + 1);
    state.disabled[index] = disabled;
}

bool isDisabled(const SheetState& state, int index) {
    return index >= 0 && static_cast<size_t>(index) < state.disabled.size() && state.disabled[index];
}

LRESULT CALLBACK sheetProcedure(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam) {
    SheetState* state = stateOf(sheet);
    if (!state)
        return DefWindowProcA(sheet, message, wParam, lParam);
    switch (message) {
    case VM_SHEET_GROUP:
        state->groupStart = static_cast<int>(SendMessageA(sheet, PSM_HWNDTOINDEX, static_cast<WPARAM>(lParam), 0));
        state->firstNumber = -1;
        return 0;
    case VM_SHEET_ENABLE_PAGE:
    case VM_SHEET_DISABLE_PAGE:
        setDisabled(*state, static_cast<int>(wParam), message == VM_SHEET_DISABLE_PAGE);
        return 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        HWND tabs = PropSheet_GetTabControl(sheet);
        if (header->hwndFrom == tabs && header->code == TCN_SELCHANGE && isDisabled(*state, TabCtrl_GetCurSel(tabs))) {
            HWND current = PropSheet_GetCurrentPageHwnd(sheet);
            TabCtrl_SetCurSel(tabs, SendMessageA(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(current), 0));
            MessageBeep(0);
            return 0;
        }
        break;
    }
    case WM_NCDESTROY: {
        const WNDPROC previous = state->previous;
        RemovePropA(sheet, kStateProperty);
        SetWindowLongPtrA(sheet, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        delete state;
        return CallWindowProcA(previous, sheet, message, wParam, lParam);
    }
    default: break;
    }
    return CallWindowProcA(state->previous, sheet, message, wParam, lParam);
}

int CALLBACK sheetCallback(HWND sheet, UINT message, LPARAM) {
    if (message != PSCB_INITIALIZED || stateOf(sheet))
        return 0;
    auto* state = new (std::nothrow) SheetState;
    if (!state)
        return 0;
    if (!SetPropA(sheet, kStateProperty, state)) {
        delete state;
        return 0;
    }
    state->previous =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(sheet, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sheetProcedure)));
    return 0;
}

}  // namespace

INT_PTR VM_API vmPropertySheetRun(const void* header) {
    if (!header)
        return -1;
    const auto* given = static_cast<const PROPSHEETHEADERA*>(header);
    if (given->dwSize < PROPSHEETHEADERA_V1_SIZE || (given->dwFlags & (PSH_MODELESS | PSH_USECALLBACK)))
        return -1;
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    PROPSHEETHEADERA sheet{};
    CopyMemory(&sheet, given, PROPSHEETHEADERA_V1_SIZE);
    sheet.dwSize = PROPSHEETHEADERA_V1_SIZE;
    sheet.dwFlags |= PSH_USECALLBACK;
    sheet.pfnCallback = sheetCallback;
    return PropertySheetA(&sheet);
}

HIMAGELIST VM_API vmImageListCreate(int width, int height, UINT flags, int initial, int grow) {
    return ImageList_Create(width, height, flags, initial, grow);
}

int VM_API vmImageListAddIcon(HIMAGELIST list, int index, HICON icon) {
    return list && icon ? ImageList_ReplaceIcon(list, index, icon) : -1;
}
