// window_texts --status TITLE: prints what the first part of the status bar says in the visible window whose title
//   begins with TITLE. Fails when there is no such window, or it has no status bar.
// window_texts --dialog TITLE: waits up to 20 seconds for a dialog of that title, such as a message box of the viewer,
//   and prints the text of each of its controls on a line of its own. Fails when no such dialog shows.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr DWORD kWaitMilliseconds = 20000;
constexpr DWORD kPollMilliseconds = 100;
constexpr UINT kAnswerMilliseconds = 5000;

// The window belongs to another process, which is asked for the text.
std::optional<std::string> textOf(HWND window) {
    char text[4096] = {};
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                             kAnswerMilliseconds, &length))
        return std::nullopt;
    return std::string{text, length};
}

BOOL CALLBACK printText(HWND control, LPARAM) {
    if (const std::optional<std::string> text = textOf(control); text && !text->empty())
        std::printf("%s\n", text->c_str());
    return TRUE;
}

struct Search {
    std::string_view title;
    HWND found = nullptr;
};

BOOL CALLBACK visit(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<Search*>(data);
    char title[256] = {};
    GetWindowTextA(window, title, sizeof title);
    if (!IsWindowVisible(window) || !std::string_view{title}.starts_with(search.title))
        return TRUE;
    search.found = window;
    return FALSE;
}

int printStatus(std::string_view title) {
    Search search{title};
    EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
    const HWND status = search.found ? FindWindowExA(search.found, nullptr, STATUSCLASSNAMEA, nullptr) : nullptr;
    if (!status) {
        std::fprintf(stderr, "window_texts: no window \"%.*s\" with a status bar\n", static_cast<int>(title.size()),
                     title.data());
        return 1;
    }
    // A status bar answers its first part's text, as any window answers its own.
    const std::optional<std::string> text = textOf(status);
    if (!text) {
        std::fprintf(stderr, "window_texts: the window does not answer\n");
        return 1;
    }
    std::printf("%s\n", text->c_str());
    return 0;
}

int printDialog(const char* title) {
    constexpr const char* kDialogClass = "#32770";
    for (DWORD waited = 0; waited < kWaitMilliseconds; waited += kPollMilliseconds) {
        const HWND dialog = FindWindowA(kDialogClass, title);
        if (dialog && IsWindowVisible(dialog)) {
            EnumChildWindows(dialog, printText, 0);
            return 0;
        }
        Sleep(kPollMilliseconds);
    }
    std::fprintf(stderr, "window_texts: no dialog \"%s\" showed\n", title);
    return 1;
}

}  // namespace

int main(int count, char** arguments) {
    const std::string_view what = count == 3 ? arguments[1] : "";
    if (what == "--status")
        return printStatus(arguments[2]);
    if (what == "--dialog")
        return printDialog(arguments[2]);
    std::fprintf(stderr, "usage: window_texts (--status | --dialog) TITLE\n");
    return 2;
}
