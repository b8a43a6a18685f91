#include "support/message_boxes.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/runner/watchdog.h"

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

}  // namespace

MessageBoxes::MessageBoxes(std::initializer_list<int> answers) : answers{answers}, current_{current, this} {}

// The function itself is overwritten with a jump, since each module has an import table of its own.
void MessageBoxes::install() {
    constexpr unsigned char kJump = 0xE9;
    constexpr size_t kJumpSize = 5;
    auto* entry = reinterpret_cast<unsigned char*>(GetProcAddress(LoadLibraryA("user32.dll"), "MessageBoxA"));
    const uintptr_t distance =
        reinterpret_cast<uintptr_t>(&answerMessageBox) - reinterpret_cast<uintptr_t>(entry) - kJumpSize;
    DWORD protection = 0;
    VirtualProtect(entry, kJumpSize, PAGE_EXECUTE_READWRITE, &protection);
    entry[0] = kJump;
    std::memcpy(entry + 1, &distance, sizeof distance);
    VirtualProtect(entry, kJumpSize, protection, &protection);
    FlushInstructionCache(GetCurrentProcess(), entry, kJumpSize);
}
