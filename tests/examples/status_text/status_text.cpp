// status_text TITLE: prints what the first part of the status bar says in the visible window whose title begins with
// TITLE. Fails when there is no such window, or it has no status bar.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string_view>

namespace {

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

}  // namespace

int main(int count, char** arguments) {
    if (count != 2) {
        std::fprintf(stderr, "usage: status_text TITLE\n");
        return 2;
    }
    Search search{arguments[1]};
    EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
    const HWND status = search.found ? FindWindowExA(search.found, nullptr, STATUSCLASSNAMEA, nullptr) : nullptr;
    if (!status) {
        std::fprintf(stderr, "status_text: no window \"%s\" with a status bar\n", arguments[1]);
        return 1;
    }
    // A status bar answers its first part's text; the text is carried across processes as any window's is.
    char text[1024] = {};
    SendMessageA(status, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    std::printf("%s\n", text);
    return 0;
}
