#include "support/message_boxes.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/text.h"
#include "support/dialogs.h"
#include "support/runner/watchdog.h"
#include "window/frame/message_box_ids.h"

namespace {

MessageBoxes* current = nullptr;

int decliningButton(UINT style) {
    switch (style & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDCANCEL;
    }
}

int WINAPI answerMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
    const ShownMessageBox box{owner, text ? text : "", caption ? caption : "", style};
    if (!current) {
        ADD_FAILURE() << "unexpected message box \"" << box.caption << "\": " << box.text;
        printCurrentStack();
        return decliningButton(style);
    }
    current->shown.push_back(box);
    if (current->whileOpen)
        current->whileOpen(box);
    if (current->answers.empty())
        return decliningButton(style);
    const int answer = current->answers.front();
    current->answers.pop_front();
    return answer;
}

// The RecordView's own message box is made but not shown, and read as the user would read it.
INT_PTR answerOwnBox(HINSTANCE module, HWND owner, DLGPROC procedure, LPARAM parameter) {
    HWND dialog = CreateDialogParamA(module, MAKEINTRESOURCEA(IDD_MESSAGE_BOX), nullptr, procedure, parameter);
    HWND shortText = GetDlgItem(dialog, IDC_SHORT_MESSAGE);
    const bool isShort = GetWindowLongA(shortText, GWL_STYLE) & WS_VISIBLE;
    const std::string text = windowText(isShort ? shortText : GetDlgItem(dialog, IDC_LONG_MESSAGE));
    const std::string caption = windowText(dialog);
    DestroyWindow(dialog);
    return answerMessageBox(owner, replaceAll(text, "\r\n", "\n").c_str(), caption.c_str(), MB_OK);
}

INT_PTR WINAPI runDialog(HINSTANCE module, const char* name, HWND owner, DLGPROC procedure, LPARAM parameter) {
    if (module == GetModuleHandleA(nullptr) && name == MAKEINTRESOURCEA(IDD_MESSAGE_BOX) &&
        (current || !DialogScripts::areWaiting()))
        return answerOwnBox(module, owner, procedure, parameter);
    const auto* layout = static_cast<const DLGTEMPLATE*>(LoadResource(module, FindResourceA(module, name, RT_DIALOG)));
    return layout ? DialogBoxIndirectParamA(module, layout, owner, procedure, parameter) : -1;
}

// The function itself is overwritten with a jump, since each module has an import table of its own.
void divert(const char* function, auto* replacement) {
    constexpr unsigned char kJump = 0xE9;
    constexpr size_t kJumpSize = 5;
    auto* entry = reinterpret_cast<unsigned char*>(GetProcAddress(LoadLibraryA("user32.dll"), function));
    const uintptr_t distance =
        reinterpret_cast<uintptr_t>(replacement) - reinterpret_cast<uintptr_t>(entry) - kJumpSize;
    DWORD protection = 0;
    VirtualProtect(entry, kJumpSize, PAGE_EXECUTE_READWRITE, &protection);
    entry[0] = kJump;
    std::memcpy(entry + 1, &distance, sizeof distance);
    VirtualProtect(entry, kJumpSize, protection, &protection);
    FlushInstructionCache(GetCurrentProcess(), entry, kJumpSize);
}

}  // namespace

MessageBoxes::MessageBoxes(std::initializer_list<int> answers) : answers{answers}, current_{current, this} {}

void MessageBoxes::install() {
    divert("MessageBoxA", answerMessageBox);
    divert("DialogBoxParamA", runDialog);
}
