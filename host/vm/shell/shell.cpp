#include <kfvm/shell.h>

#include <algorithm>

#include "common/handles.h"

namespace {

// When the dialog is larger than the screen, its start is what must show.
int centred(int length, int aroundStart, int aroundEnd, int screenStart, int screenEnd) {
    return std::max(screenStart, std::min((aroundStart + aroundEnd - length) / 2, screenEnd - length));
}

}  // namespace

void VM_API vmDialogCenter(HWND dialog) {
    HWND owner = GetWindow(dialog, GW_OWNER);
    MONITORINFO monitor{.cbSize = sizeof monitor};
    RECT own{};
    if (!GetWindowRect(dialog, &own) ||
        !GetMonitorInfoA(MonitorFromWindow(owner ? owner : dialog, MONITOR_DEFAULTTOPRIMARY), &monitor))
        return;
    const RECT& screen = monitor.rcWork;
    RECT around = screen;
    if (owner && IsWindowVisible(owner) && !IsIconic(owner))
        GetWindowRect(owner, &around);
    SetWindowPos(dialog, nullptr, centred(own.right - own.left, around.left, around.right, screen.left, screen.right),
                 centred(own.bottom - own.top, around.top, around.bottom, screen.top, screen.bottom), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL VM_API vmFileDialog(OPENFILENAMEA* dialog) {
    return dialog && GetSaveFileNameA(dialog);
}

BOOL VM_API vmImportDialog(OPENFILENAMEA* dialog) {
    return dialog && GetOpenFileNameA(dialog);
}

BOOL VM_API vmDllCheck(const char* fileName) {
    if (!fileName)
        return FALSE;
    const ScopeExit restore{
        [previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)] { SetErrorMode(previous); }};
    return UniqueLibrary{LoadLibraryA(fileName)} != nullptr;
}
