// The viewer's frame: its window, its status bar, and the messages and the RecordView's events that it answers.
#include "viewer.h"

#include <commctrl.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "c/write_back.h"
#include "commands.h"
#include "message_boxes.h"
#include "typed_path.h"

namespace {

constexpr const char* kFrameClass = "RvViewerFrame";
// Progress is shown a few times a second, in milliseconds: painting the status bar costs as much as fetching many rows.
constexpr DWORD kProgressInterval = 250;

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
    placeMessageBoxesOver(frame_);
    status_ = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, frame_,
                              nullptr, module, nullptr);
    accelerators_ = buildAccelerators();
    placeChildren();
    ShowWindow(frame_, SW_SHOW);
    UpdateWindow(frame_);
    return true;
}

int Viewer::run() {
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (TranslateAcceleratorA(frame_, accelerators_, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
        followKeys(message);
    }
    return static_cast<int>(message.wParam);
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
    case WM_QUERYENDSESSION: return mayEndSession(lParam) ? TRUE : FALSE;
    case WM_ENDSESSION:
        if (wParam)
            endSession();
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
    followTyping(code);
    const LONG* args = rvGetNotifyArgs(view_);
    switch (code) {
    case RVN_RETRIEVE_START:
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
    case RVN_UPDATE_START: updateRefused_ = false; break;
    case RVN_UPDATE_END:
        // A write-back that found no change wrote nothing. Update and commit tells of a refusal itself once it has
        // rolled back; a definition's own Save button does not.
        if (updateRefused_)
            say(connectedAgain_ + "The update was refused; nothing was written.");
        else if (args[0] == 0 && args[1] == 0 && args[2] == 0)
            say(connectedAgain_ + "Nothing was written: no row had changed.");
        else
            say(fmt::format("{}Written: {} inserted, {} updated, {} deleted", connectedAgain_, grouped(args[0]),
                            grouped(args[1]), grouped(args[2])));
        PostMessageA(frame_, kShowCounts, 0, 0);
        break;
    case RVN_BUTTON_CLICKING:
        previewBefore_ = describe("recordview.print.preview");
        if (!mayButtonAct(args[1], args[0]))
            rvSetRC(view_, 1);
        break;
    // A button may have changed, written or read the rows, or shown the pages as View, Print preview does.
    case RVN_BUTTON_CLICKED:
        if (const std::string preview = describe("recordview.print.preview"); preview != previewBefore_)
            say(preview == "yes" ? "Print preview" : "");
        PostMessageA(frame_, kShowCounts, 0, 0);
        break;
    case RVN_DB_ERROR:
        updateRefused_ = true;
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
