// shown_texts TITLE: waits up to 20 seconds for a dialog of that title, such as a message box of the viewer, and
// prints the text of each of its controls on a line of its own. Fails when no such dialog shows.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr DWORD kWaitMilliseconds = 20000;
constexpr DWORD kPollMilliseconds = 100;
constexpr UINT kAnswerMilliseconds = 5000;

// The dialog belongs to another process, which is asked for each text.
BOOL CALLBACK printText(HWND control, LPARAM) {
    char text[4096] = {};
    DWORD_PTR length = 0;
    if (SendMessageTimeoutA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                            kAnswerMilliseconds, &length) &&
        length > 0) {
        std::printf("%s\n", text);
    }
    return TRUE;
}

}  // namespace

int main(int count, char** arguments) {
    if (count != 2) {
        std::fprintf(stderr, "usage: shown_texts TITLE\n");
        return 2;
    }
    constexpr const char* kDialogClass = "#32770";
    for (DWORD waited = 0; waited < kWaitMilliseconds; waited += kPollMilliseconds) {
        const HWND dialog = FindWindowA(kDialogClass, arguments[1]);
        if (dialog && IsWindowVisible(dialog)) {
            EnumChildWindows(dialog, printText, 0);
            return 0;
        }
        Sleep(kPollMilliseconds);
    }
    std::fprintf(stderr, "no dialog \"%s\" showed\n", arguments[1]);
    return 1;
}
