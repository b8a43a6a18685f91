// status_text TITLE: prints what the status bar of the top-level window with that title shows in its first part, as
// a person would read it there. Fails when there is no such window or it does not answer.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <array>
#include <cstdio>

int main(int count, char** arguments) {
    if (count != 2) {
        std::fprintf(stderr, "usage: status_text TITLE\n");
        return 2;
    }
    const HWND frame = FindWindowA(nullptr, arguments[1]);
    const HWND status = frame ? FindWindowExA(frame, nullptr, STATUSCLASSNAMEA, nullptr) : nullptr;
    if (!status) {
        std::fprintf(stderr, "no window \"%s\" with a status bar\n", arguments[1]);
        return 1;
    }
    std::array<char, 512> text{};
    DWORD_PTR length = 0;
    constexpr UINT kPatience = 5000;
    if (!SendMessageTimeoutA(status, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                             kPatience, &length)) {
        std::fprintf(stderr, "the window \"%s\" does not answer\n", arguments[1]);
        return 1;
    }
    std::printf("%s\n", text.data());
    return 0;
}
