// Reads what the viewer's windows show, and waits for the state that the next step of a test needs, from outside the
// viewer. TITLE names a visible top-level window that is titled TITLE, or "TITLE - ..." as the viewer's frame is
// ("grid.rvd" names "grid.rvd - RecordView viewer", "Print" the Print dialog but not "Print to File"); "@CLASS" names
// one of that window class instead ("@kfrv60" an open drop-down RecordView, "@kfrvlb60" an open drop-down list).
//
// window_texts --status TITLE [--part N] [--until REGEX | --until-not REGEX]
//   Prints what the first part of the window's status bar says, or part N (from 0). With --until it first waits until
//   that whole text matches REGEX, with --until-not until it no longer does.
// window_texts --active TITLE [--until REGEX | --until-not REGEX | --selected REGEX]
//   Waits until the window is enabled and active, holds the keyboard focus itself or in one of its controls, is in no
//   menu, and has taken the messages sent to it so far: keys pressed now go to it. Prints the text of the control that
//   has the focus, which --until and --until-not wait for as above, and --selected until it matches and is selected
//   whole, so that what is typed next replaces it.
// window_texts --dialog TITLE
//   Waits for a dialog of that title, such as a message box of the viewer, and prints the text of each of its
//   controls on a line of its own.
// window_texts --fits TITLE
//   Waits for a message box of that title, and reads its text as the screen shows it: it fails, naming the line, when
//   the ink of a line reaches the right edge of the text's room, where the end of a word would be cut off.
// window_texts --shown TITLE
//   Waits until such a window shows, and prints its title.
// window_texts --place TITLE
//   Waits until such a window shows, and prints where its top left corner is on the screen, frame and all: "X Y".
// window_texts --middle TITLE
//   The same for the middle of the window, frame and all.
// window_texts --move TITLE X Y
//   Waits until such a window shows, and moves its top left corner to that place on the screen.
// window_texts --clickable TITLE X Y
//   Waits until a click at X Y from the window's top left corner, frame and all, would reach it: it is enabled and the
//   top window there, and no dialog, menu or mouse capture is up. Prints that point on the screen and the window that
//   is active then: "X Y BEFORE".
// window_texts --clicked TITLE X Y BEFORE
//   After a click at the screen's point X Y, waits until the window is active. When instead a window of another
//   process than it, not BEFORE, becomes active while a click at the point would still reach it, the click went
//   elsewhere: it prints that window and answers 3.
// window_texts --gone TITLE
//   Waits until no such window shows.
// window_texts --end-session TITLE
//   Ends the Windows session for the window as a session does that ends whatever its programs answer
//   (ENDSESSION_CRITICAL): WM_QUERYENDSESSION, whose answer it prints ("may end" or "keeps it"), then WM_ENDSESSION.
//
// Each waits up to RV_WAIT_SECONDS seconds (120 by default) and then fails, saying what it waited for and what it saw.
// REGEX is an ECMAScript regular expression. Texts are in the Windows code page.
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr DWORD kPollMilliseconds = 50;
constexpr UINT kAnswerMilliseconds = 5000;
constexpr unsigned kDefaultWaitSeconds = 120;

unsigned waitSeconds() {
    const char* setting = std::getenv("RV_WAIT_SECONDS");
    const long seconds = setting ? std::strtol(setting, nullptr, 10) : 0;
    return seconds > 0 ? static_cast<unsigned>(seconds) : kDefaultWaitSeconds;
}

// The window belongs to another process, which is asked for the text.
std::optional<std::string> textOf(HWND window) {
    char text[4096] = {};
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                             kAnswerMilliseconds, &length))
        return std::nullopt;
    return std::string{text, length};
}

std::string titleOf(HWND window) {
    char title[256] = {};
    GetWindowTextA(window, title, sizeof title);
    return title;
}

bool hasClass(HWND window, std::string_view wanted) {
    char name[64] = {};
    return GetClassNameA(window, name, sizeof name) && lstrcmpiA(name, std::string{wanted}.c_str()) == 0;
}

bool titled(HWND window, std::string_view wanted) {
    if (wanted.starts_with('@'))
        return hasClass(window, wanted.substr(1));
    const std::string title = titleOf(window);
    const std::string_view shown = title;
    return shown == wanted || (shown.starts_with(wanted) && shown.substr(wanted.size()).starts_with(" - "));
}

struct Search {
    std::string_view title;
    const char* className;
    HWND found = nullptr;
};

// Top-level windows come from the top down, so a dialog is found before a window of its name behind it.
BOOL CALLBACK visit(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<Search*>(data);
    if (!IsWindowVisible(window) || !titled(window, search.title) ||
        (search.className && !hasClass(window, search.className)))
        return TRUE;
    search.found = window;
    return FALSE;
}

HWND findWindow(std::string_view title, const char* className = nullptr) {
    Search search{title, className};
    EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// What a step waits for: whether it has come, and what was seen, for the message when it does not come.
struct Seen {
    bool ready = false;
    std::string what;
};

bool waitFor(const std::string& wanted, const std::function<Seen()>& look) {
    const unsigned seconds = waitSeconds();
    const ULONGLONG deadline = GetTickCount64() + seconds * 1000ULL;
    Seen seen;
    for (;;) {
        seen = look();
        if (seen.ready)
            return true;
        if (GetTickCount64() >= deadline)
            break;
        Sleep(kPollMilliseconds);
    }
    std::fprintf(stderr, "window_texts: waited %u seconds for %s, but %s\n", seconds, wanted.c_str(),
                 seen.what.c_str());
    return false;
}

// A text that is wanted, or wanted no longer: what --until, --until-not and --selected ask for.
struct Condition {
    std::optional<std::regex> pattern;
    bool negated = false;
    bool selected = false;  // and the text must be selected whole
    std::string text;

    bool holds(const std::string& shown) const { return !pattern || std::regex_match(shown, *pattern) != negated; }
    // What is waited for, after the name of what shows the text: " to match ..." or " to stop matching ...".
    std::string wanted() const {
        if (!pattern)
            return {};
        return (negated ? " to stop matching \"" : " to match \"") + text + (selected ? "\", selected whole" : "\"");
    }
};

std::string quoted(std::string_view text) {
    return '"' + std::string{text} + '"';
}

// Another part of a status bar than the first writes its text only into memory of the bar's own process.
std::optional<std::string> partOf(HWND bar, int part) {
    if (part == 0)
        return textOf(bar);
    DWORD process = 0;
    GetWindowThreadProcessId(bar, &process);
    const HANDLE owner = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
    if (!owner)
        return std::nullopt;
    char text[4096] = {};
    std::optional<std::string> answer;
    void* remote = VirtualAllocEx(owner, nullptr, sizeof text, MEM_COMMIT, PAGE_READWRITE);
    DWORD_PTR length = 0;
    if (remote && SendMessageTimeoutA(bar, SB_GETTEXTLENGTHA, part, 0, SMTO_NORMAL, kAnswerMilliseconds, &length) &&
        LOWORD(length) < sizeof text &&
        SendMessageTimeoutA(bar, SB_GETTEXTA, part, reinterpret_cast<LPARAM>(remote), SMTO_NORMAL, kAnswerMilliseconds,
                            &length) &&
        ReadProcessMemory(owner, remote, text, sizeof text - 1, nullptr))
        answer = text;
    if (remote)
        VirtualFreeEx(owner, remote, 0, MEM_RELEASE);
    CloseHandle(owner);
    return answer;
}

int printStatus(std::string_view title, int part, const Condition& condition) {
    std::string said;
    const std::string which = part == 0 ? "the status line" : "part " + std::to_string(part) + " of the status bar";
    const bool shown = waitFor(which + " of " + quoted(title) + condition.wanted(), [&] {
        const HWND frame = findWindow(title);
        const HWND bar = frame ? FindWindowExA(frame, nullptr, STATUSCLASSNAMEA, nullptr) : nullptr;
        if (!bar)
            return Seen{false, "no window " + quoted(title) + " with a status bar shows"};
        // A status bar answers its first part's text, as any window answers its own.
        const std::optional<std::string> text = partOf(bar, part);
        if (!text)
            return Seen{false, "the window does not answer"};
        said = *text;
        return Seen{condition.holds(said), "it says " + quoted(said)};
    });
    if (!shown)
        return 1;
    std::printf("%s\n", said.c_str());
    return 0;
}

// A window as a message names it: its title, class and process, and those of its owner, if any.
std::string described(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    std::string text = quoted(titleOf(window)) + " (class " + name + ", process " + std::to_string(process) +
                       (IsWindowVisible(window) ? "" : ", hidden");
    if (const HWND owner = GetWindow(window, GW_OWNER))
        text += ", owned by " + described(owner);
    return text + ")";
}

// Why keys pressed now would not reach the window, or nothing when they would; then the control that has the focus.
std::string notReady(HWND window, HWND& focus) {
    if (!IsWindowEnabled(window))
        return "it is disabled, as behind a dialog";
    if (const HWND active = GetForegroundWindow(); active != window)
        return (active ? described(active) + " is the active window" : "no window is active") + ", not " +
               described(window);
    GUITHREADINFO info{.cbSize = sizeof info};
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info))
        return "its thread cannot be asked where its focus is";
    if (info.hwndActive != window || !info.hwndFocus || (info.hwndFocus != window && !IsChild(window, info.hwndFocus)))
        return "it does not hold the keyboard focus";
    if (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE | GUI_INMOVESIZE))
        return "a menu of it is open";
    focus = info.hwndFocus;
    return {};
}

// Whether the window takes keys and its focus shows what is wanted, with that text in `focused`.
Seen lookAtFocus(std::string_view title, const Condition& condition, std::string& focused) {
    const HWND window = findWindow(title);
    if (!window)
        return Seen{false, "no window " + quoted(title) + " shows"};
    HWND focus = nullptr;
    if (std::string why = notReady(window, focus); !why.empty())
        return Seen{false, why};
    // The answer comes once the window's thread takes messages again, after those sent before; the focus may have
    // moved meanwhile.
    const std::optional<std::string> text = textOf(focus);
    HWND focusThen = nullptr;
    if (!text)
        return Seen{false, "it does not answer"};
    if (!notReady(window, focusThen).empty() || focusThen != focus)
        return Seen{false, "its focus moved"};
    focused = *text;
    const std::string shows = "its focus shows " + quoted(focused);
    if (!condition.holds(focused) || !condition.selected)
        return Seen{condition.holds(focused), shows};
    // An edit control answers where its selection begins and ends, in characters, which fit the answer's two words.
    DWORD_PTR selection = 0;
    if (!SendMessageTimeoutA(focus, EM_GETSEL, 0, 0, SMTO_NORMAL, kAnswerMilliseconds, &selection))
        return Seen{false, "it does not answer"};
    const size_t from = LOWORD(selection), to = HIWORD(selection);
    const bool whole = from == 0 && to == focused.size();
    return Seen{whole, shows + (whole ? "" : ", selected from " + std::to_string(from) + " to " + std::to_string(to))};
}

int printFocus(std::string_view title, const Condition& condition) {
    std::string wanted = quoted(title) + " to be active with the keyboard focus";
    if (condition.pattern)
        wanted += ", and the text of the control that has it" + condition.wanted();
    std::string focused;
    if (!waitFor(wanted, [&] { return lookAtFocus(title, condition, focused); }))
        return 1;
    std::printf("%s\n", focused.c_str());
    return 0;
}

BOOL CALLBACK printText(HWND control, LPARAM) {
    if (const std::optional<std::string> text = textOf(control); text && !text->empty())
        std::printf("%s\n", text->c_str());
    return TRUE;
}

int printDialog(std::string_view title) {
    constexpr const char* kDialogClass = "#32770";
    HWND dialog = nullptr;
    const bool shown = waitFor("a dialog " + quoted(title), [&] {
        dialog = findWindow(title, kDialogClass);
        return Seen{dialog != nullptr, "none shows"};
    });
    if (!shown)
        return 1;
    EnumChildWindows(dialog, printText, 0);
    return 0;
}

// The screen's pixels of a rectangle, top row first, as 0xRRGGBB; read from the display, as a person would see them.
std::vector<DWORD> screenPixels(const RECT& place) {
    const int width = place.right - place.left, height = place.bottom - place.top;
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB};
    void* bits = nullptr;
    if (const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0)) {
        const HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, place.left, place.top, SRCCOPY);
        GdiFlush();
        std::copy_n(static_cast<const DWORD*>(bits), pixels.size(), pixels.begin());
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    for (DWORD& pixel : pixels)
        pixel &= 0xFFFFFF;
    return pixels;
}

// The rows of the box's text whose ink comes within two pixels of the right edge of its room, or none when all is
// background, as while the box is still being painted.
std::optional<std::vector<int>> cutRows(HWND text) {
    RECT place{};
    GetClientRect(text, &place);
    MapWindowPoints(text, nullptr, reinterpret_cast<POINT*>(&place), 2);
    const int width = place.right - place.left, height = place.bottom - place.top;
    if (width < 3 || height < 1)
        return std::nullopt;
    const std::vector<DWORD> pixels = screenPixels(place);
    std::map<DWORD, size_t> counts;
    for (const DWORD pixel : pixels)
        ++counts[pixel];
    const DWORD background = std::ranges::max_element(counts, {}, &std::pair<const DWORD, size_t>::second)->first;
    if (counts.size() < 2)
        return std::nullopt;
    std::vector<int> rows;
    for (int y = 0; y < height; ++y) {
        const DWORD* row = pixels.data() + static_cast<size_t>(y) * width;
        if (row[width - 1] != background || row[width - 2] != background)
            rows.push_back(y);
    }
    return rows;
}

int checkFits(std::string_view title) {
    constexpr int kMessageBoxText = 0xFFFF;
    HWND text = nullptr;
    std::optional<std::vector<int>> cut;
    const bool drawn = waitFor("a message box " + quoted(title) + " with its text drawn", [&] {
        const HWND box = findWindow(title, "#32770");
        text = box ? GetDlgItem(box, kMessageBoxText) : nullptr;
        cut = text ? cutRows(text) : std::nullopt;
        return Seen{cut.has_value(), text ? "its text shows nothing" : "none shows"};
    });
    if (!drawn)
        return 1;
    if (cut->empty())
        return 0;
    std::fprintf(stderr,
                 "window_texts: the text of %s reaches the right edge of its room in %zu rows of pixels, from row %d: "
                 "words are cut off:\n%s\n",
                 quoted(title).c_str(), cut->size(), cut->front(), textOf(text).value_or("").c_str());
    return 1;
}

HWND waitUntilShown(std::string_view title) {
    HWND window = nullptr;
    waitFor(quoted(title) + " to show", [&] {
        window = findWindow(title);
        return Seen{window != nullptr, "none shows"};
    });
    return window;
}

int printTitle(std::string_view title) {
    const HWND window = waitUntilShown(title);
    if (!window)
        return 1;
    std::printf("%s\n", titleOf(window).c_str());
    return 0;
}

// A session that ends whatever its programs answer: each is told, and none may keep it or ask its user (Windows
// ends the process soon after). wineboot --end-session lets them ask.
int endSessionUnasked(std::string_view title) {
    const HWND window = waitUntilShown(title);
    if (!window)
        return 1;
    constexpr UINT kSeconds = 10;
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(window, WM_QUERYENDSESSION, 0, ENDSESSION_CRITICAL, SMTO_NORMAL, kSeconds * 1000,
                             &answer)) {
        std::fprintf(stderr, "window_texts: %s did not answer the end of the session within %u seconds\n",
                     quoted(title).c_str(), kSeconds);
        return 1;
    }
    std::printf("%s\n", answer ? "may end" : "keeps it");
    SendMessageTimeoutA(window, WM_ENDSESSION, TRUE, ENDSESSION_CRITICAL, SMTO_NORMAL, kSeconds * 1000, &answer);
    return 0;
}

int printPlace(std::string_view title, bool middle) {
    const HWND window = waitUntilShown(title);
    RECT frame{};
    if (!window || !GetWindowRect(window, &frame))
        return 1;
    if (middle)
        std::printf("%ld %ld\n", (frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
    else
        std::printf("%ld %ld\n", frame.left, frame.top);
    return 0;
}

// Why a click at the point now would not reach the window, or nothing when it would: the window must be enabled, the
// top one at the point, and no dialog, menu or mouse capture of any window may be up to take the click instead.
std::string notClickable(HWND window, POINT point) {
    if (!IsWindowEnabled(window))
        return "it is disabled, as behind a dialog";
    if (const HWND box = findWindow("@#32770"))
        return described(box) + " shows";
    if (const HWND top = GetAncestor(WindowFromPoint(point), GA_ROOT); top != window)
        return top ? described(top) + " covers the point" : "no window is at the point";
    GUITHREADINFO info{.cbSize = sizeof info};
    if (GetGUIThreadInfo(0, &info)) {
        if (info.hwndCapture)
            return described(info.hwndCapture) + " holds the mouse";
        if (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE | GUI_INMOVESIZE))
            return "a menu of the active window is open";
    }
    return {};
}

// Waits until a click at X Y from the window's top left corner, frame and all, would reach it, and prints that point
// on the screen: "X Y".
int printClickable(std::string_view title, const char* x, const char* y) {
    POINT point{};
    const bool ready = waitFor(quoted(title) + " to take a click at " + x + " " + y, [&] {
        const HWND window = findWindow(title);
        RECT frame{};
        if (!window || !GetWindowRect(window, &frame))
            return Seen{false, "no window " + quoted(title) + " shows"};
        point = {frame.left + std::atoi(x), frame.top + std::atoi(y)};
        const std::string why = notClickable(window, point);
        return Seen{why.empty(), why};
    });
    if (!ready)
        return 1;
    std::printf("%ld %ld %lu\n", point.x, point.y,
                static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(GetForegroundWindow())));
    return 0;
}

// Waits, after a click at X Y on the screen that was meant for the window, until the window is active. It answers 3
// when the click provably went elsewhere: a window of another process than the window's, which was not the active
// one before the click (BEFORE, as --clickable printed it), is active now, while a click at the point would still
// reach the window.
int waitUntilClicked(std::string_view title, const char* x, const char* y, const char* before) {
    const POINT point{std::atoi(x), std::atoi(y)};
    const auto previous = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(std::strtoul(before, nullptr, 10)));
    std::string elsewhere;
    const bool active = waitFor(quoted(title) + " to be active after a click on it", [&] {
        const HWND window = findWindow(title);
        if (!window)
            return Seen{false, "no window " + quoted(title) + " shows"};
        const HWND foreground = GetForegroundWindow();
        if (foreground == window)
            return Seen{true};
        DWORD process = 0, other = 0;
        GetWindowThreadProcessId(window, &process);
        GetWindowThreadProcessId(foreground, &other);
        if (foreground && foreground != previous && other != process && notClickable(window, point).empty()) {
            elsewhere = described(foreground);
            return Seen{true};
        }
        return Seen{false, foreground ? described(foreground) + " is the active window" : "no window is active"};
    });
    if (!active)
        return 1;
    if (elsewhere.empty())
        return 0;
    std::printf("%s\n", elsewhere.c_str());
    return 3;
}

// The window's own thread moves it, so that what it and the X server take for its place stay the same.
int move(std::string_view title, const char* x, const char* y) {
    const HWND window = waitUntilShown(title);
    return window && SetWindowPos(window, nullptr, std::atoi(x), std::atoi(y), 0, 0,
                                  SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)
               ? 0
               : 1;
}

int waitUntilGone(std::string_view title) {
    return waitFor(quoted(title) + " to close", [&] { return Seen{!findWindow(title), "it still shows"}; }) ? 0 : 1;
}

// What --until REGEX or --until-not REGEX ask for, or no condition without them; nothing when the words are wrong.
std::optional<Condition> conditionOf(int count, char** arguments) {
    Condition condition;
    if (count == 0)
        return condition;
    const std::string_view option = arguments[0];
    if (count != 2 || (option != "--until" && option != "--until-not" && option != "--selected"))
        return std::nullopt;
    condition.negated = option == "--until-not";
    condition.selected = option == "--selected";
    condition.text = arguments[1];
    try {
        condition.pattern.emplace(condition.text, std::regex::ECMAScript);
    } catch (const std::regex_error& error) {
        std::fprintf(stderr, "window_texts: %s is no regular expression: %s\n", quoted(condition.text).c_str(),
                     error.what());
        return std::nullopt;
    }
    return condition;
}

}  // namespace

int main(int count, char** arguments) {
    const std::string_view what = count >= 3 ? arguments[1] : "";
    const std::string_view title = count >= 3 ? arguments[2] : "";
    if (what == "--status" || what == "--active") {
        const bool hasPart = what == "--status" && count >= 5 && std::string_view{arguments[3]} == "--part";
        const int part = hasPart ? std::atoi(arguments[4]) : 0;
        const int skipped = hasPart ? 5 : 3;
        if (const std::optional<Condition> condition = conditionOf(count - skipped, arguments + skipped))
            return what == "--status" ? printStatus(title, part, *condition) : printFocus(title, *condition);
    } else if (what == "--move" && count == 5) {
        return move(title, arguments[3], arguments[4]);
    } else if (what == "--clickable" && count == 5) {
        return printClickable(title, arguments[3], arguments[4]);
    } else if (what == "--clicked" && count == 6) {
        return waitUntilClicked(title, arguments[3], arguments[4], arguments[5]);
    } else if (count == 3) {
        if (what == "--dialog")
            return printDialog(title);
        if (what == "--fits")
            return checkFits(title);
        if (what == "--shown")
            return printTitle(title);
        if (what == "--place" || what == "--middle")
            return printPlace(title, what == "--middle");
        if (what == "--gone")
            return waitUntilGone(title);
        if (what == "--end-session")
            return endSessionUnasked(title);
    }
    std::fprintf(
        stderr,
        "usage: window_texts --status TITLE [--part N] [--until REGEX | --until-not REGEX]\n"
        "       window_texts --active TITLE [--until REGEX | --until-not REGEX | --selected REGEX]\n"
        "       window_texts (--dialog | --fits | --shown | --place | --middle | --gone | --end-session) TITLE\n"
        "       window_texts (--move | --clickable) TITLE X Y\n"
        "       window_texts --clicked TITLE X Y BEFORE\n");
    return 2;
}
