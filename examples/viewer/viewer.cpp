#include "viewer.h"

#include <commctrl.h>
#include <fmt/format.h>
#include <kfvm/pool.h>
#include <recordview/exchange.h>
#include <recordview/storage.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "typed_path.h"

namespace {

constexpr const char* kFrameClass = "RvViewerFrame";
constexpr const char* kTitle = "RecordView viewer";
constexpr int kViewId = 1;
constexpr UINT kShowCounts = WM_APP + 1;
// Progress is shown a few times a second, in milliseconds: painting the status bar costs as much as fetching many rows.
constexpr DWORD kProgressInterval = 250;

std::string fileName(const std::string& path) {
    const size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

// A message box stands where the system puts it, in the middle of the screen, where with two viewers open nobody can
// tell whose it is. Each one, the library's too, is moved over the frame of its own viewer before it first shows.
HHOOK boxHook = nullptr;
HWND boxOwner = nullptr;

// A system message box holds its text (id 0xFFFF), an icon and buttons, and no control that takes input, unlike the
// library's dialogs, whose labels may have that id too and which place themselves.
BOOL CALLBACK takesNoInput(HWND control, LPARAM answer) {
    char name[16] = {};
    GetClassNameA(control, name, sizeof name);
    if (lstrcmpiA(name, "Static") == 0 || lstrcmpiA(name, "Button") == 0)
        return TRUE;
    *reinterpret_cast<bool*>(answer) = false;
    return FALSE;
}

bool isMessageBox(HWND window) {
    constexpr int kMessageBoxText = 0xFFFF;
    char name[16] = {};
    if (!GetClassNameA(window, name, sizeof name) || std::string_view{name} != "#32770" ||
        !GetDlgItem(window, kMessageBoxText))
        return false;
    bool answer = true;
    EnumChildWindows(window, takesNoInput, reinterpret_cast<LPARAM>(&answer));
    return answer;
}

void placeOverOwner(HWND box) {
    RECT frame, own;
    if (!boxOwner || !GetWindowRect(boxOwner, &frame) || !GetWindowRect(box, &own))
        return;
    MONITORINFO monitor{sizeof monitor};
    GetMonitorInfoA(MonitorFromWindow(boxOwner, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& screen = monitor.rcWork;
    const LONG width = own.right - own.left, height = own.bottom - own.top;
    // Within the screen, though the frame may not be.
    const LONG x =
        std::clamp((frame.left + frame.right - width) / 2, screen.left, std::max(screen.right - width, screen.left));
    const LONG y =
        std::clamp((frame.top + frame.bottom - height) / 2, screen.top, std::max(screen.bottom - height, screen.top));
    SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The rightmost column of ink, plus one, of the text as a static control of that width draws it, and the height that
// its lines take. It is drawn unclipped into a bitmap of its own, so that what lies beyond the width shows.
struct DrawnText {
    int inkWidth = 0;
    int height = 0;
};

DrawnText drawnText(HDC screen, HFONT font, const std::wstring& text, UINT format, int width) {
    const HDC memory = CreateCompatibleDC(screen);
    const HGDIOBJ oldFont = SelectObject(memory, font);
    RECT room{0, 0, width, 0};
    DrawTextW(memory, text.c_str(), -1, &room, format | DT_CALCRECT);
    DrawnText drawn{0, static_cast<int>(room.bottom)};
    // A line overruns by a few pixels at most; twice the width leaves room for any.
    const int bitmapWidth = std::max(room.right, static_cast<LONG>(width)) * 2 + 16;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, bitmapWidth, -std::max(drawn.height, 1), 1, 32, BI_RGB};
    void* bits = nullptr;
    if (const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0)) {
        const HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
        const RECT all{0, 0, bitmapWidth, drawn.height};
        FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetTextColor(memory, RGB(0, 0, 0));
        SetBkMode(memory, TRANSPARENT);
        RECT lines{0, 0, width, drawn.height};
        DrawTextW(memory, text.c_str(), -1, &lines, format | DT_NOCLIP);
        GdiFlush();
        const auto* pixels = static_cast<const DWORD*>(bits);
        for (int y = 0; y < drawn.height; ++y) {
            for (int x = bitmapWidth - 1; x >= drawn.inkWidth; --x) {
                if ((pixels[static_cast<size_t>(y) * bitmapWidth + x] & 0xFFFFFF) != 0xFFFFFF) {
                    drawn.inkWidth = x + 1;
                    break;
                }
            }
        }
        SelectObject(memory, oldBitmap);
        DeleteObject(bitmap);
    }
    SelectObject(memory, oldFont);
    DeleteDC(memory);
    return drawn;
}

// The buttons stay centred below the text, which has grown by the given width and height.
BOOL CALLBACK moveButton(HWND control, LPARAM grown) {
    const auto& by = *reinterpret_cast<const POINT*>(grown);
    char name[16] = {};
    GetClassNameA(control, name, sizeof name);
    if (lstrcmpiA(name, "Button") != 0)
        return TRUE;
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    SetWindowPos(control, nullptr, place.left + by.x / 2, place.top + by.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

// A system message box measures its text and then draws it in a room of that width. Where the two disagree, as under
// Wine, whose glyphs come out a little wider than measured, the end of the longest line is cut off at the right edge
// ("anothe" for another). So the text is drawn as the box lays it out, and the box grows until its room holds all of
// the ink, with a little to spare, but never past the width of the screen; where measuring and drawing agree, the
// box is left as it is.
void fitText(HWND box) {
    constexpr int kMessageBoxText = 0xFFFF;
    constexpr int kSpare = 2;  // pixels of background that the ink keeps from the edge
    const HWND label = GetDlgItem(box, kMessageBoxText);
    RECT room, frame;
    if (!label || !GetClientRect(label, &room) || !GetWindowRect(box, &frame))
        return;
    MONITORINFO monitor{sizeof monitor};
    if (!GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    const int widest =
        static_cast<int>(room.right + (monitor.rcWork.right - monitor.rcWork.left) - (frame.right - frame.left));
    // Read and drawn in UTF-16, as the box holds it, so that no character is measured as a stand-in.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(label)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(label, text.data(), static_cast<int>(text.size()))));
    UINT format = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS;
    if (GetWindowLongW(label, GWL_STYLE) & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    const auto font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
    const HDC screen = GetDC(label);
    int width = room.right;
    DrawnText drawn = drawnText(screen, font, text, format, width);
    // A wider room may take a word up into the line before; each round only widens it, and few are ever needed.
    for (int round = 0; round < 8 && drawn.inkWidth + kSpare > width && width < widest; ++round)
        drawn = drawnText(screen, font, text, format, width = std::min(drawn.inkWidth + kSpare, widest));
    ReleaseDC(label, screen);
    if (width <= room.right)
        return;
    const POINT grown{width - room.right, std::max(drawn.height - static_cast<int>(room.bottom), 0)};
    SetWindowPos(label, nullptr, 0, 0, width, room.bottom + grown.y, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EnumChildWindows(box, moveButton, reinterpret_cast<LPARAM>(&grown));
    SetWindowPos(box, nullptr, 0, 0, frame.right - frame.left + grown.x, frame.bottom - frame.top + grown.y,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A message box lays out its text and buttons, and places itself, as it starts (WM_INITDIALOG); it may be made active
// before that, as the library's box of a refused typed text is under Wine. So it is fitted and placed once that is
// done, before it shows, and once only: the user may move it afterwards.
LRESULT CALLBACK fitOnceLaidOut(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
    const LRESULT result = DefSubclassProc(box, message, wParam, lParam);
    if (message == WM_INITDIALOG || message == WM_NCDESTROY)
        RemoveWindowSubclass(box, fitOnceLaidOut, id);
    if (message == WM_INITDIALOG && isMessageBox(box)) {
        fitText(box);
        placeOverOwner(box);
    }
    return result;
}

// Only the making of a window is watched, which is rare, rather than every message sent.
LRESULT CALLBACK watchBoxes(int code, WPARAM wParam, LPARAM lParam) {
    const auto window = reinterpret_cast<HWND>(wParam);
    char name[16] = {};
    if (code == HCBT_CREATEWND && !(reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs->style & WS_CHILD) &&
        GetClassNameA(window, name, sizeof name) && std::string_view{name} == "#32770")
        SetWindowSubclass(window, fitOnceLaidOut, 0, 0);
    return CallNextHookEx(boxHook, code, wParam, lParam);
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream file{path, std::ios::binary};
    std::stringstream text;
    text << file.rdbuf();
    return file ? std::optional{text.str()} : std::nullopt;
}

}  // namespace

std::string grouped(long number) {
    std::string digits = std::to_string(number < 0 ? -number : number);
    for (auto at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return number < 0 ? "-" + digits : digits;
}

std::string counted(long number, std::string_view what) {
    return fmt::format("{} {}{}", grouped(number), what, number == 1 ? "" : "s");
}

std::string unquote(std::string_view answer) {
    if (answer == "?" || answer == "!")
        return {};
    if (answer.size() >= 2 && answer.front() == '"' && answer.back() == '"')
        answer = answer.substr(1, answer.size() - 2);
    std::string text;
    for (size_t at = 0; at < answer.size(); ++at) {
        if (answer[at] == '~' && at + 1 < answer.size())
            ++at;
        text += answer[at];
    }
    return text;
}

std::string quoted(std::string_view text) {
    std::string escaped = "\"";
    for (const char c : text) {
        if (c == '~' || c == '"')
            escaped += '~';
        escaped += c;
    }
    return escaped + '"';
}

Viewer::Viewer(const Options& options, Connection& connection) : options_{options}, connection_{connection} {
    nameBoxes("");
    owner_.self = &owner_;
    owner_.quiet = unattended() ? 1 : 0;
    owner_.title = boxTitle_.data();
    richTextOwner_ = owner_;
    richTextOwner_.self = &richTextOwner_;
    richTextOwner_.quiet = 0;
}

Viewer::~Viewer() {
    if (boxHook)
        UnhookWindowsHookEx(boxHook);
    boxHook = nullptr;
    boxOwner = nullptr;
    if (frame_)
        DestroyWindow(frame_);
    if (accelerators_)
        DestroyAcceleratorTable(accelerators_);
    if (!library_.empty())
        DeleteFileA(library_.c_str());
}

namespace {

// The system's text for an error, or its number when it has none.
std::string systemReason(DWORD error) {
    std::array<char, 512> text{};
    std::string reason{text.data(), FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                                   error, 0, text.data(), text.size(), nullptr)};
    while (!reason.empty() && std::string_view{"\r\n ."}.find(reason.back()) != std::string_view::npos)
        reason.pop_back();
    return reason.empty() ? fmt::format("the system reports error {}.", error) : reason + ".";
}

// Under Wine a window needs an X display, and a window that cannot be made has no reason of its own.
std::optional<std::string> displayProblem() {
    if (!underWine())
        return std::nullopt;
    std::array<char, 256> display{};
    const DWORD length = GetEnvironmentVariableA("DISPLAY", display.data(), display.size());
    if (length == 0 || length >= display.size())
        return "there is no X display to show it on (DISPLAY is not set).";
    return fmt::format("the X display {} cannot show it: is its server running?", display.data());
}

}  // namespace

bool Viewer::create(HINSTANCE module) {
    module_ = module;
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSEXA frameClass{sizeof frameClass};
    frameClass.lpfnWndProc = procedure;
    frameClass.hInstance = module;
    frameClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    frameClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    frameClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    frameClass.lpszClassName = kFrameClass;
    RegisterClassExA(&frameClass);

    // A screenshot is taken where nothing else can be.
    const int place = unattended() ? 0 : CW_USEDEFAULT;
    frame_ = CreateWindowExA(0, kFrameClass, kTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, place, place,
                             options_.frame.cx, options_.frame.cy, nullptr, buildMenu(), module, this);
    if (!frame_) {
        // A viewer without a window can show no message box either, so it says why on its error output.
        const std::string reason = displayProblem().value_or(systemReason(GetLastError()));
        std::fprintf(stderr, "rvview: The viewer's window cannot be made: %s\n", reason.c_str());
        return false;
    }
    boxOwner = frame_;
    boxHook = SetWindowsHookExA(WH_CBT, watchBoxes, nullptr, GetCurrentThreadId());
    status_ = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, frame_,
                              nullptr, module, nullptr);
    accelerators_ = buildAccelerators();
    placeChildren();
    ShowWindow(frame_, SW_SHOW);
    UpdateWindow(frame_);
    return true;
}

// Drop-down lists and nested reports name other definitions, which the library looks for in object libraries. The
// definitions beside the file make one, so that a file can name its neighbours. One that does not compile is left out:
// whoever names it gets no list.
void Viewer::collectNeighbours(const std::string& path) {
    if (library_.empty()) {
        std::array<char, MAX_PATH> folder{}, name{};
        if (!GetTempPathA(folder.size(), folder.data()) || !GetTempFileNameA(folder.data(), "rvv", 0, name.data()))
            return;
        library_ = name.data();
    }
    DeleteFileA(library_.c_str());
    // The nested reports that only "name.rvd" uses lie in the folder "name" beside it.
    const std::string own = path.size() > 4 ? path.substr(0, path.size() - 4) + "\\" : std::string{};
    for (const std::string& folder : {folderOf(path), own})
        collectDefinitions(folder, fileName(path));
}

void Viewer::collectDefinitions(const std::string& folder, const std::string& except) {
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA((folder + "*.rvd").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string neighbour = found.cFileName;
        const std::optional<std::string> text = readFile(folder + neighbour);
        if (!text || lstrcmpiA(neighbour.c_str(), except.c_str()) == 0)
            continue;
        std::array<char, RV_COMPILE_ERROR_SIZE> error{};
        if (const RvHandle definition = rvCompile(text->c_str(), error.data(), &owner_, 0)) {
            rvSaveLibrary(definition, library_.c_str(), neighbour.substr(0, neighbour.size() - 4).c_str());
            rvFree(definition);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

// The library takes the title of its message boxes from the owner as it compiles a definition, so the boxes are named
// for the definition before it is compiled, and again for the one shown once it is or is not.
bool Viewer::open(const std::string& path) {
    nameBoxes(fileName(path));
    const bool opened = openFile(path);
    nameBoxes(shown_);
    return opened;
}

bool Viewer::openFile(const std::string& path) {
    // A report file brings its definition, its children's definitions and its rows, and needs no database.
    std::wstring file(path.size() + 1, L'\0');
    file.resize(static_cast<size_t>(
        std::max(MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, file.data(), static_cast<int>(file.size())), 1) - 1));
    if (const RvHandle definition = rvLoadFile(file.c_str(), &owner_)) {
        if (!showDefinition(definition, fileName(path)))
            return false;
        fromReport_ = true;
        if (rvLoadData(file.c_str(), view_) != 0)
            return report(fmt::format("The rows of {} cannot be read.", path));
        showCounts();
        return true;
    }
    const std::optional<std::string> text = readFile(path);
    if (!text)
        return report(fmt::format("{} cannot be read.", path));
    // Report files are compound files: one that the library refused is damaged, not a definition.
    constexpr std::string_view kReportSignature{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};
    if (text->starts_with(kReportSignature))
        return report(fmt::format("{} is a damaged report file and cannot be opened.", path));
    return show(*text, fileName(path), [&] { collectNeighbours(path); });
}

bool Viewer::openSelect(const std::string& sql, const std::string& style) {
    if (!connection_.transaction())
        return report("A select needs a database to describe it.");
    const std::unique_ptr<VmPool, decltype(&vmPoolDestroy)> pool{vmPoolCreate(0), vmPoolDestroy};
    std::array<char, 256> error{};
    char* text = rvSyntaxFromSQL(pool.get(), nullptr, connection_.transaction(), sql.c_str(), nullptr, style.c_str(),
                                 error.data());
    if (!text)
        return report(fmt::format("The select cannot be shown: {}", error.data()));
    const std::string syntax = text;
    rvSyntaxFree(pool.get(), text);
    // A style that is not understood leaves the default one.
    styleRefused_ = error[0] != '\0';
    if (styleRefused_)
        report(
            fmt::format("{} The styles are style(type=tabular), grid, query, form, label, group, crosstab, graph, "
                        "ole, nested and richtext; the rows are shown in the default one.",
                        error.data()));
    nameBoxes("select");
    const bool shown = show(syntax, "select", [] {});
    nameBoxes(shown_);
    if (!shown)
        return false;
    completeGenerated();
    textWidths_.find(*this);
    return true;
}

// A generated graph names no category and no values, and a generated OLE object embeds no server, so the one would
// be empty and the other blank. The graph is given the first text column as its categories and the sum of the last
// number column as its values; for the OLE object the user is told why it shows nothing.
void Viewer::completeGenerated() {
    const std::string processing = describe("recordview.processing");
    if (processing == "6") {
        note("An OLE presentation shows the rows in the object that it embeds, and a generated one embeds none yet.");
        return;
    }
    if (processing != "3")
        return;
    std::string category, value;
    const int columns = std::atoi(describe("recordview.column.count").c_str());
    for (int column = 1; column <= columns; ++column) {
        const std::string type = describe(fmt::format("#{}.coltype", column).c_str());
        const std::string name = describe(fmt::format("#{}.name", column).c_str());
        if (type.starts_with("char") && category.empty())
            category = name;
        else if (type == "number" || type == "long" || type == "ulong" || type == "real" || type.starts_with("decimal"))
            value = name;
    }
    if (category.empty() || value.empty()) {
        note("The graph shows nothing: it needs a text column for its categories and a number column for its values.");
        return;
    }
    std::string statement = fmt::format(
        R"~(gr_1.category="{0}" gr_1.values="sum({1} for graph)" gr_1.title="{1} by {0}" gr_1.category.label="{0}" )~"
        R"~(gr_1.values.label="{1}")~",
        category, value);
    // Texts sized to the graph grow with a graph as large as the window until the category labels no longer fit
    // their columns; the viewer gives them the sizes of its other texts instead.
    for (const char* text :
         {"title.dispattr", "legend.dispattr", "series.dispattr", "series.labeldispattr", "category.dispattr",
          "category.labeldispattr", "values.dispattr", "values.labeldispattr"}) {
        const bool title = std::string_view{text} == "title.dispattr";
        statement += fmt::format(R"~( gr_1.{0}.autosize="0" gr_1.{0}.font.height="{1}")~", text, title ? -12 : -9);
    }
    if (const std::string refusal = modify(statement); !refusal.empty())
        note(fmt::format("The graph shows nothing: {}", refusal));
}

void Viewer::note(const std::string& message) {
    note_ = message;
    if (unattended())
        std::printf("%s\n", message.c_str());
    say(message);
}

bool Viewer::show(const std::string& text, const std::string& name, const std::function<void()>& findNeighbours) {
    std::array<char, RV_COMPILE_ERROR_SIZE> error{};
    // A rich-text definition compiled for a quiet owner gets no window, so it is shown as it would be interactively.
    const bool richText = text.find("processing=7") != std::string::npos;
    const RvHandle definition = rvCompile(text.c_str(), error.data(), richText ? &richTextOwner_ : &owner_, 0);
    if (!definition)
        return report(fmt::format("{}: {}", name, error.data()));
    findNeighbours();
    return showDefinition(definition, name);
}

bool Viewer::showDefinition(RvHandle definition, const std::string& name) {
    std::vector<std::string> names;
    if (!library_.empty())
        names.push_back(library_);
    for (size_t at = 0; at < options_.libraries.size();) {
        const size_t end = std::min(options_.libraries.find(';', at), options_.libraries.size());
        if (end > at)
            names.push_back(options_.libraries.substr(at, end - at));
        at = end + 1;
    }
    std::vector<const char*> libraries;
    libraries.reserve(names.size());
    for (const std::string& each : names)
        libraries.push_back(each.c_str());
    if (!libraries.empty())
        rvSetLibrary(definition, libraries.data(), static_cast<short>(libraries.size()));

    // The old definition ends with its window.
    if (view_)
        DestroyWindow(view_);
    failed_ = false;
    fromReport_ = false;
    typing_ = false;
    refusedId_.reset();
    note_.clear();
    queryTabStops_.forget();
    textWidths_ = {};
    constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL | RVS_SPLIT_SCROLL;
    view_ = rvCreateWindowEx(0, RV_CLASS_VIEW, "", kStyle, 0, 0, 0, 0, frame_, reinterpret_cast<HMENU>(kViewId),
                             module_, definition);
    if (!view_) {
        rvFree(definition);
        return report(fmt::format("{} cannot be shown.", name));
    }
    if (connection_.transaction())
        rvSetTrans(view_, connection_.transaction());
    send(RVM_FINISHCREATE);
    shown_ = name;
    SetWindowTextA(frame_, fmt::format("{} - {}", name, kTitle).c_str());
    placeChildren();
    SetFocus(view_);
    say("");
    showCounts();
    return true;
}

long Viewer::fetchRows() {
    return fromReport_ ? static_cast<long>(send(RVM_ROWCOUNT)) : retrieve();
}

void Viewer::stopRetrieving() {
    // The retrieve may end, and say so, before the cancel returns.
    stopped_ = true;
    stopped_ = rvDBCancel(view_) > 0;
}

long Viewer::retrieve() {
    if (!connection_.transaction()) {
        say("There is no database to retrieve from.");
        return -1;
    }
    refusedId_.reset();
    long rows = -1;
    onConnection([&] {
        rows = rvRetrieve(view_, nullptr, TRUE);
        retrieving_ = false;
        return rows >= 0 || stopped_;
    });
    // A stop before the first row leaves the retrieve without a result, which is no failure to the user.
    if (rows < 0 && stopped_)
        say(fmt::format("Stopped retrieving: {}", counted(static_cast<long>(send(RVM_ROWCOUNT)), "row")));
    else if (rows < 0 && lostConnection_)
        reportLostConnection("Retrieve again (F5) once the database can be reached.");
    else if (rows < 0)
        say("The rows could not be retrieved.");
    else if (rowsPending_)
        say("The first rows are here; the others come as they are scrolled to.");
    if (rows >= 0)
        textWidths_.fit(*this);
    showCounts();
    return rows;
}

bool Viewer::onConnection(const std::function<bool()>& work) {
    connectedAgain_.clear();
    reconnectError_.clear();
    lostConnection_ = false;
    watchingConnection_ = true;
    bool done = work();
    if (!done && lostConnection_) {
        if (connection_.reconnect()) {
            rvSetTrans(view_, connection_.transaction());
            connectedAgain_ = "Connected again. ";
            lostConnection_ = false;
            done = work();
        } else {
            reconnectError_ = connection_.error();
        }
    }
    watchingConnection_ = false;
    return done;
}

void Viewer::reportLostConnection(const std::string& what, const std::string& status, std::string_view when) {
    failed_ = true;
    say(status);
    report(
        reconnectError_.empty()
            ? fmt::format("The connection to the database was lost{} again after connecting again.\n\n{}", when, what)
            : fmt::format("The connection to the database was lost{}, and connecting again failed:\n\n{}\n\n{}", when,
                          reconnectError_, what));
}

void Viewer::waitForTheDatabase(const std::string& what) const {
    // A row that another holds locked keeps the window waiting for as long as the database waits. What is painted
    // reaches the screen at once on Windows, but under Wine only once the thread next looks for messages, which it
    // does not while it waits: a look that takes none and waits for nothing shows it.
    say(what + ": waiting for the database...");
    UpdateWindow(status_);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
}

int Viewer::run() {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (TranslateAcceleratorA(frame_, accelerators_, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
        // Escape gives the current cell its item's value again, and what was typed is gone; the view tells nobody.
        const bool inView = view_ && (message.hwnd == view_ || IsChild(view_, message.hwnd));
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE && typing_ && inView) {
            typing_ = false;
            showCounts();
        }
    }
    return static_cast<int>(message.wParam);
}

std::string Viewer::saveError() const {
    std::string reason(std::max<short>(rvGetSaveAsErrorLength(view_), 0), '\0');
    if (reason.empty() || rvGetSaveAsError(view_, reason.data(), static_cast<short>(reason.size() + 1)) != RV_OK)
        return {};
    return ": " + reason;
}

bool Viewer::report(const std::string& problem) const {
    if (unattended()) {
        std::fprintf(stderr, "rvview: %s\n", problem.c_str());
        std::fflush(stderr);
    } else {
        ask(problem, MB_OK | MB_ICONEXCLAMATION);
    }
    return false;
}

int Viewer::ask(const std::string& question, UINT buttons) const {
    return MessageBoxA(frame_, question.c_str(), boxTitle(), buttons);
}

void Viewer::nameBoxes(const std::string& name) {
    const std::string box = name.empty() ? std::string{kTitle} : fmt::format("{} - {}", kTitle, name);
    const size_t length = std::min(box.size(), boxTitle_.size() - 1);
    box.copy(boxTitle_.data(), length);
    boxTitle_[length] = '\0';
}

void Viewer::say(const std::string& message) const {
    SendMessageA(status_, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(message.c_str()));
}

void Viewer::showCounts() const {
    if (!view_)
        return;
    std::string rows = counted(static_cast<long>(send(RVM_ROWCOUNT)), "row");
    if (const auto filtered = static_cast<long>(send(RVM_FILTEREDCOUNT)); filtered > 0)
        rows += fmt::format(", {} filtered out", grouped(filtered));
    const long changed = changedRows();
    const auto deleted = static_cast<long>(send(RVM_DELETEDCOUNT));
    std::string changes = "No changes";
    if (changed > 0 || deleted > 0)
        changes = fmt::format("{} changed, {} deleted", grouped(changed), grouped(deleted));
    SendMessageA(status_, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>(rows.c_str()));
    SendMessageA(status_, SB_SETTEXTA, 2, reinterpret_cast<LPARAM>(changes.c_str()));
}

void Viewer::paintNow() const {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
    RedrawWindow(frame_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GdiFlush();
}

std::string Viewer::describe(const char* request) const {
    char* answer = rvDescribe(view_, request);
    std::string text = answer ? answer : "";
    rvStgFree(view_, answer);
    return text;
}

long Viewer::saveRows(const SaveFormat& format, const std::string& file) const {
    // A page is titled with the definition's message title, which the viewer makes that of its message boxes unless
    // the definition has one of its own. The boxes name the definition, so that with two viewers open it is plain
    // whose they are; a page is titled for the viewer alone.
    const bool page =
        std::abs(format.format) == RV_SAVE_HTML && unquote(describe("recordview.message.title")) == boxTitle();
    if (page)
        modify("recordview.message.title=" + quoted(kTitle));
    const auto rows =
        static_cast<long>(send(RVM_SAVEAS, static_cast<WPARAM>(format.format), reinterpret_cast<LPARAM>(file.c_str())));
    if (page)
        modify("recordview.message.title=" + quoted(boxTitle()));
    return rows;
}

std::string Viewer::modify(const std::string& statement) const {
    char* refusal = rvModify(view_, statement.c_str());
    std::string text = refusal ? refusal : "";
    rvStgFree(view_, refusal);
    return text;
}

LRESULT CALLBACK Viewer::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* viewer = static_cast<Viewer*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        viewer->frame_ = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(viewer));
    }
    auto* viewer = reinterpret_cast<Viewer*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    return viewer ? viewer->handle(message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT Viewer::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (view_ && reinterpret_cast<HWND>(lParam) == view_)
            onEvent(static_cast<RvEventCode>(HIWORD(wParam)));
        else if (lParam == 0)
            runCommand(*this, LOWORD(wParam));
        return 0;
    case WM_INITMENUPOPUP: updateMenu(*this, reinterpret_cast<HMENU>(wParam)); return 0;
    case WM_SIZE: placeChildren(); return 0;
    case WM_SETFOCUS:
        if (view_)
            SetFocus(view_);
        return 0;
    case kShowCounts: showCounts(); return 0;
    case WM_CLOSE:
        // A retrieve pumps messages, so the window may be asked to close in the middle of one.
        if (retrieving_) {
            rvDBCancel(view_);
            PostMessageA(frame_, WM_CLOSE, 0, 0);
        } else if (mayDiscardChanges()) {
            DestroyWindow(frame_);
        }
        return 0;
    case WM_DESTROY:
        frame_ = nullptr;
        view_ = nullptr;
        PostQuitMessage(0);
        return 0;
    default: return DefWindowProcA(frame_, message, wParam, lParam);
    }
}

void Viewer::onEvent(RvEventCode code) {
    // Every row of a retrieve comes as an event, and most are let go at once. The pages that scrolling fetches later
    // are short, and tell of no progress.
    if (code == RVN_RETRIEVE_ROW && (!retrieving_ || GetTickCount() - lastProgress_ < kProgressInterval))
        return;
    const LONG* args = rvGetNotifyArgs(view_);
    switch (code) {
    case RVN_RETRIEVE_START:
        typing_ = false;
        retrieving_ = rowsPending_ = true;
        stopped_ = false;
        lastProgress_ = GetTickCount();
        say("Retrieving...");
        break;
    case RVN_RETRIEVE_ROW:
        lastProgress_ = GetTickCount();
        say(fmt::format("Retrieving... {}", counted(args[0], "row")));
        showCounts();
        UpdateWindow(status_);
        break;
    case RVN_RETRIEVE_END:
        retrieving_ = rowsPending_ = false;
        say(fmt::format("{}{} {}{}{}", connectedAgain_, stopped_ ? "Stopped retrieving:" : "Retrieved",
                        counted(args[0], "row"), note_.empty() ? "" : ". ", note_));
        PostMessageA(frame_, kShowCounts, 0, 0);
        break;
    case RVN_UPDATE_END:
        say(fmt::format("{}Written: {} inserted, {} updated, {} deleted", connectedAgain_, grouped(args[0]),
                        grouped(args[1]), grouped(args[2])));
        break;
    case RVN_DB_ERROR:
        // Update and commit tells of its refusals itself, once it has rolled back.
        if (writeBackNoteError(view_))
            break;
        // A command that meets a lost connection connects again and tells the user once it knows how that went.
        if (args[0] == RV_SQLCODE_CONNECTION_LOST && watchingConnection_) {
            lostConnection_ = true;
            rvSetRC(view_, 1);
            break;
        }
        failed_ = true;
        if (unattended()) {
            const auto* text = reinterpret_cast<const char*>(args[1]);
            report(fmt::format("database error {}: {}", args[0], text ? text : ""));
            rvSetRC(view_, 1);
        }
        break;
    case RVN_PRINT_END: printedSheets_ = args[0]; break;
    case RVN_MESSAGE_TEXT:
        if (const auto* text = reinterpret_cast<const char*>(args[0]))
            say(text);
        break;
    // A text typed counts as a change of its row until the cell has taken it, or given it up for the item's value.
    // In query mode it is a criterion.
    case RVN_EDIT_CHANGED:
        if (!typing_ && describe("recordview.querymode") != "yes") {
            typing_ = true;
            PostMessageA(frame_, kShowCounts, 0, 0);
        }
        break;
    // The counts change once the event has been answered.
    case RVN_ITEM_CHANGED:
    case RVN_ITEM_FOCUS_CHANGED:
    case RVN_ROW_FOCUS_CHANGED:
        typing_ = false;
        PostMessageA(frame_, kShowCounts, 0, 0);
        break;
    default: break;
    }
}

void Viewer::placeChildren() const {
    RECT client;
    GetClientRect(frame_, &client);
    SendMessageA(status_, WM_SIZE, 0, 0);
    RECT status{};
    GetWindowRect(status_, &status);
    const int statusHeight = status.bottom - status.top;
    // The counts keep their room in a wide window; in a narrow one the message, which says the most, keeps half.
    const std::array<int, 3> edges{std::max(client.right - 360, client.right / 2),
                                   std::max(client.right - 170, client.right * 3 / 4), -1};
    SendMessageA(status_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    if (view_)
        MoveWindow(view_, 0, 0, client.right, client.bottom - statusHeight, TRUE);
}

bool Viewer::acceptText() {
    if (!view_)
        return true;
    if (send(RVM_ACCEPTTEXT) < 0) {
        // The view's message box has no owner, and the window that was active need not be so again once it closes:
        // the cell takes the keys again, for the text to be mended.
        SetForegroundWindow(frame_);
        return false;
    }
    typing_ = false;
    showCounts();
    return true;
}

long Viewer::changedRows() const {
    const auto changed = static_cast<long>(send(RVM_MODIFIEDCOUNT));
    const auto row = static_cast<LONG>(send(RVM_GETROW));
    const short status = typing_ && row > 0 ? rvGetItemStatus(view_, row, 0, RV_BUFFER_PRIMARY) : RV_STATUS_MODIFIED;
    return status == RV_STATUS_NOT_MODIFIED || status == RV_STATUS_NEW ? changed + 1 : changed;
}

std::optional<BufferRow> Viewer::refusedRow() const {
    if (!refusedId_ || !view_)
        return std::nullopt;
    for (const short buffer : {RV_BUFFER_PRIMARY, RV_BUFFER_DELETE, RV_BUFFER_FILTER}) {
        if (const LONG row = rvGetRowFromId(view_, *refusedId_, buffer); row > 0)
            return BufferRow{buffer, row};
    }
    return std::nullopt;
}

namespace {

// The library's message of a refused statement: the database's reason, what it did with the transaction, and the
// statement, a blank line apart. The viewer has rolled back, so it says for itself what became of the changes.
struct Refusal {
    std::string reason;
    std::string statement;
};

std::string withLineFeeds(std::string text) {
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;)
        text.erase(at, 1);
    return text;
}

Refusal parsed(const std::string& message) {
    constexpr std::string_view kParagraph = "\r\n\r\n";
    const size_t first = message.find(kParagraph);
    if (first == std::string::npos)
        return {withLineFeeds(message), {}};
    const size_t last = message.rfind(kParagraph);
    return {withLineFeeds(message.substr(0, first)),
            last > first ? withLineFeeds(message.substr(last + kParagraph.size())) : std::string{}};
}

}  // namespace

std::string rowName(const BufferRow& row) {
    return row.buffer == RV_BUFFER_DELETE   ? "A deleted row"
           : row.buffer == RV_BUFFER_FILTER ? "A filtered row"
                                            : fmt::format("Row {}", row.row);
}

// "id 2" or "region \"North\", id 2": the key columns and their values, as retrieved or as they are now.
std::string Viewer::keyOf(const BufferRow& row, bool original) const {
    std::string key;
    const auto columns = static_cast<short>(std::atoi(describe("recordview.column.count").c_str()));
    for (short column = 1; column <= columns; ++column) {
        if (describe(fmt::format("#{}.key", column).c_str()) != "yes")
            continue;
        std::array<char, 256> value{};
        if (rvGetItemString(view_, row.row, column, value.data(), static_cast<short>(value.size() - 1), row.buffer,
                            original ? TRUE : FALSE) < 0)
            return {};
        const bool text = rvGetItemType(view_, column) == RV_TYPE_CHAR;
        key += fmt::format("{}{} {}", key.empty() ? "" : ", ", describe(fmt::format("#{}.name", column).c_str()),
                           text ? fmt::format("\"{}\"", value.data()) : std::string{value.data()});
    }
    return key;
}

std::string Viewer::rowTitle(const BufferRow& row) const {
    const std::string key = keyOf(row, true);
    if (key.empty())
        return rowName(row);
    const bool isNew = rvGetItemStatus(view_, row.row, 0, row.buffer) >= RV_STATUS_NEW;
    return fmt::format("{} (the {}row with {})", rowName(row), isNew ? "new " : "", key);
}

namespace {

// What a refusal did, in short for the status line, and whole for its box: what happened, and what to do.
struct Told {
    std::string_view status;
    std::string_view what;
    std::string_view advice;
};

constexpr std::string_view kPending = "Nothing was written: every change is still to be written.";
constexpr std::string_view kLater =
    "Try again later: Update and commit once the other user has committed or rolled back.";
// The database's own refusal may be of its file, which it cannot write, and not of the changes.
constexpr std::string_view kUnwritable =
    "If the database could not write its file, there is nothing to mend: Update and commit again once it can.";
// A deadlock chose this side, which the same work gets past once the other side is done.
constexpr std::string_view kAgain =
    "Update and commit again, which writes them: the database gave up this write-back to end the deadlock, and the "
    "other user's work goes on.";

// A refusal of the write-back as a whole rather than of a row: its database file gone, or its commit refused. Answers
// whether it was one, and told.
bool toldAsWhole(const Viewer& viewer, const WriteBackRefusal& refusal, const std::string& reason, bool deadlock) {
    // SQLite keeps writing to a file that is moved only where it was opened, and to a deleted one not at all.
    if (const std::optional<std::string> gone = viewer.connection().goneFile(); gone && refusal.sqlCode != 0) {
        viewer.say(viewer.connectedAgain() + "The database file is gone; nothing was written.");
        viewer.report(
            fmt::format("The database file {} is gone since the viewer opened it: it was deleted, moved or renamed, "
                        "and the database does not write to it elsewhere:\n\n{}\n\n{} If it was moved or renamed, "
                        "put it back where it was, then Update and commit again; a deleted file cannot take them.",
                        *gone, reason, kPending));
        return true;
    }
    if (refusal.view)
        return false;
    // A commit fails for a value that a deferred check refuses as much as for a file or disk that the database cannot
    // write, and the reason tells which.
    const Told told =
        deadlock ? Told{"The commit met a deadlock: write again. Nothing was written.",
                        "The commit met a deadlock: it and another user of the database each waited for a lock that "
                        "the other held",
                        kAgain}
        : refusal.sqlCode == RV_SQLCODE_LOCKED
            ? Told{"The commit waited for a lock in vain; nothing was written.",
                   "The commit waited for a lock that another user of the database holds, and the database gave up "
                   "waiting",
                   kLater}
            : Told{"The commit failed; nothing was written.", "The database did not commit the changes",
                   "Put right what the database names, a value that it refused or a file or disk that it could not "
                   "write, then Update and commit again."};
    viewer.say(viewer.connectedAgain() + std::string{told.status});
    viewer.report(fmt::format("{}:\n\n{}\n\n{} {}", told.what, reason, kPending, told.advice));
    return true;
}

}  // namespace

// The status line has room for what happened; a message box gives the database's reason and what to do.
void Viewer::refused(const std::optional<WriteBackRefusal>& refusal, bool afterLostCommit) {
    refusedId_.reset();
    if (!refusal)
        return;
    Refusal text = parsed(refusal->message);
    // Neither driver tells a commit that the server kept just before the connection went from one that it did not, so
    // the changes were written again; a refusal of that may be of the user's own change, kept already.
    if (afterLostCommit && refusal->sqlCode != RV_SQLCODE_CONNECTION_LOST)
        text.reason +=
            "\n\nThe connection was lost with the commit of these changes a moment before, and they were written "
            "again on a new connection. The database may have kept that commit before the connection went: then "
            "this refusal is of your own change, which the database holds already, and writing it again as a new "
            "row or a new key would write it twice. Retrieve (F5, without writing the changes) shows what the "
            "database holds.";
    const std::string statement = text.statement.empty() ? "" : "\n\nThe statement was:\n" + text.statement;
    if (refusal->sqlCode == RV_SQLCODE_CONNECTION_LOST) {
        // A commit that the connection took with it was rolled back by the database.
        reportLostConnection(fmt::format("{} Update and commit again once the database can be reached.", kPending),
                             "The connection was lost; nothing was written.", refusal->view ? "" : " with the commit");
        return;
    }
    const bool deadlock = refusal->sqlCode == RV_SQLCODE_LOCKED && connection_.metDeadlock();
    if (toldAsWhole(*this, *refusal, text.reason, deadlock))
        return;
    // The view has said why it refused what was typed, and the cell keeps the text for the user to mend.
    if (refusal->sqlCode == 0 && refusal->row > 0) {
        say("The value typed was refused; nothing was written.");
        return;
    }
    if (refusal->row < 1) {
        say(connectedAgain_ + "The update was refused; nothing was written.");
        if (!text.reason.empty())
            report(fmt::format("The update was refused:\n\n{}\n\n{}{}", text.reason, kPending, statement));
        return;
    }
    const BufferRow row{refusal->buffer, refusal->row};
    if (const LONG id = rvGetRowId(view_, row.row, row.buffer); id > 0)
        refusedId_ = id;
    if (row.buffer == RV_BUFFER_PRIMARY) {
        LONG current = 0;
        WORD column = 0;
        rvGetCurrentRowCol(view_, &current, &column);
        send(RVM_SCROLLTOROW, 0, row.row);
        rvSetCurrentRowCol(view_, row.row, static_cast<short>(column));
    }
    const std::string which = rowTitle(row);
    if (refusal->sqlCode == RV_SQLCODE_LOCKED) {
        const Told told =
            deadlock ? Told{" met a deadlock: write again. Nothing was written.",
                            "it met a deadlock, this write-back and another user of the database each waiting for a "
                            "lock that the other held",
                            kAgain}
                     : Told{" is locked: try again later. Nothing was written.",
                            "another user of the database holds a lock on it, or on the whole database, and the "
                            "database gave up waiting",
                            kLater};
        say(connectedAgain_ + rowName(row) + std::string{told.status});
        report(fmt::format("{} could not be written: {}:\n\n{}\n\n{} {}{}", which, told.what, text.reason, kPending,
                           told.advice, statement));
        return;
    }
    say(connectedAgain_ + rowName(row) + " was refused; nothing was written.");
    // A key that changed is written as a delete of the row with the old key and an insert of the new one.
    std::string what = which + " was refused";
    const std::string newKey = keyOf(row, false);
    if (row.buffer != RV_BUFFER_DELETE && text.statement.starts_with("DELETE") && newKey != keyOf(row, true))
        what = fmt::format(
            "{} changes its key to {}, which is written as a delete of the row and an insert of the "
            "new one; the database refused the delete",
            which, newKey);
    // A row that is gone, or new, has nothing in the database to be read again.
    std::string mend =
        "Read it again as the database holds it, which gives up its change, or drop it with its change (Rows menu), "
        "then Update and commit again.";
    // A key that is not known finds the row neither to write it nor to read it again; a retrieve reads it with its key.
    // A stand-in whose own text is not known cannot be written from here at all, and reading the row again reads the
    // same stand-in; one that an edit left unclear is mended by editing again.
    constexpr std::string_view kEditedStandIn = "The change of column ";
    // A key that came cut short is read the same way by every retrieve.
    constexpr std::string_view kCutShort = "cut short at a NUL character";
    if (refusal->sqlCode == RV_SQLCODE_ROW_GONE)
        mend = "Drop it (Rows, Drop the refused row), then Update and commit again.";
    else if (refusal->sqlCode == RV_SQLCODE_KEY_UNKNOWN && text.reason.find(kCutShort) != std::string::npos)
        mend =
            "Reading it again cannot find it either, and a retrieve reads its key cut short again. Drop it with its "
            "change (Rows, Drop the refused row), then Update and commit the other changes.";
    else if (refusal->sqlCode == RV_SQLCODE_KEY_UNKNOWN)
        mend =
            "Reading it again cannot find it either. Drop it with its change (Rows, Drop the refused row), which "
            "leaves it in the database as it was written, Update and commit the other changes, then Retrieve (F5), "
            "which reads it with its key.";
    else if (refusal->sqlCode == RV_SQLCODE_STAND_IN && text.reason.starts_with(kEditedStandIn))
        mend =
            "Change the text again, or read the row again as the database holds it, which gives up its change (Rows "
            "menu), then Update and commit again.";
    else if (refusal->sqlCode == RV_SQLCODE_STAND_IN)
        mend =
            "Neither reading it again nor changing it again mends that here. Drop it with its change (Rows, Drop the "
            "refused row), then Update and commit the other changes.";
    else if (row.buffer == RV_BUFFER_DELETE)
        mend =
            "Read it again as the database holds it, which gives up the delete and puts it back among the rows, "
            "or drop it, which gives up the delete too (Rows menu), then Update and commit again.";
    else if (rvGetItemStatus(view_, row.row, 0, row.buffer) >= RV_STATUS_NEW)
        mend = "Mend what was typed, or drop the row (Rows menu), then Update and commit again.";
    if (refusal->sqlCode != RV_SQLCODE_ROW_CHANGED && refusal->sqlCode != RV_SQLCODE_ROW_GONE &&
        refusal->sqlCode != RV_SQLCODE_KEY_UNKNOWN && refusal->sqlCode != RV_SQLCODE_STAND_IN)
        mend = fmt::format("{} {}", mend, kUnwritable);
    report(fmt::format("{}:\n\n{}\n\n{} {}{}", what, text.reason, kPending, mend, statement));
}

bool Viewer::mayDiscardChanges(const std::string& before) {
    if (unattended() || !view_)
        return true;
    if (!acceptText())
        return false;
    if (changedRows() + send(RVM_DELETEDCOUNT) == 0)
        return true;
    const std::string question = "Write the changes to the database first?";
    switch (ask(before.empty() ? question : before + "\n\n" + question, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return updateAndCommit(*this);
    case IDNO: return true;
    default: return false;
    }
}
