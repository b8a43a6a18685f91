#include "support/dialogs.h"

#include <gtest/gtest.h>

namespace {

DialogScripts* current = nullptr;

// A dialog that has opened another is disabled, so the enabled one is the innermost.
HWND findOpenDialog() {
    HWND found = nullptr;
    const WNDENUMPROC match = [](HWND window, LPARAM result) WINAPI -> BOOL {
        if (GetClassWord(window, GCW_ATOM) != reinterpret_cast<uintptr_t>(WC_DIALOG) || !IsWindowVisible(window) ||
            !IsWindowEnabled(window))
            return TRUE;
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
    };
    EnumThreadWindows(GetCurrentThreadId(), match, reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

DialogScripts::DialogScripts(std::initializer_list<Script> scripts)
    : scripts_{scripts}, current_{current, this}, timer_{SetTimer(nullptr, 0, USER_TIMER_MINIMUM, poll)} {}

DialogScripts::~DialogScripts() {
    KillTimer(nullptr, timer_);
    EXPECT_EQ(scripts_.size(), 0u) << "an expected dialog never opened";
}

bool DialogScripts::areWaiting() {
    return current && !current->scripts_.empty();
}

void CALLBACK DialogScripts::poll(HWND, UINT, UINT_PTR, DWORD) {
    HWND dialog = findOpenDialog();
    if (!current || !dialog || dialog == current->running_)
        return;
    if (current->scripts_.empty()) {
        ADD_FAILURE() << "unexpected dialog \"" << windowText(dialog) << '"';
    } else {
        const ScopedValue running{current->running_, dialog};
        const Script script = std::move(current->scripts_.front());
        current->scripts_.pop_front();
        script(dialog);
    }
    if (IsWindowVisible(dialog))
        clickButton(dialog, IDCANCEL);
}

std::string windowText(HWND window) {
    std::string text(GetWindowTextLengthA(window), '\0');
    text.resize(GetWindowTextA(window, text.data(), static_cast<int>(text.size()) + 1));
    return text;
}

void clickButton(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}
