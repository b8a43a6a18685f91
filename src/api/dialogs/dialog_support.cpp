#include "api/dialogs/dialog_support.h"

#include <recordview/events.h>
#include <recordview/messages.h>
#include <recordview/syntax.h>
#include <recordview/window.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/owner_window.h"
#include "common/text.h"
#include "model/instance.h"
#include "model/owner_context.h"
#include "services/window.h"

namespace {

constexpr char kDataProperty[] = "RVDLGDATA";
constexpr char kFailureProperty[] = "RVDLGFAILED";

struct Run {
    void* data;
    std::exception_ptr failure;
};

// The dialogs that rvRunDialog has open, innermost last. A dialog procedure is exported, so its WM_INITDIALOG may
// bring anything.
std::vector<Run*> openRuns;

}  // namespace

RvModalScope::RvModalScope(RvInstance& view)
    : owner_{view.window ? rvGetOwnerWindow(view.window) : nullptr},
      disabled_{view.window ? rvGetOwnerWindow(view.window, true) : nullptr} {
    // EnableWindow answers whether the window was disabled already; then it stays so.
    if (disabled_ && EnableWindow(disabled_, FALSE))
        disabled_ = nullptr;
    ShowCursor(TRUE);
}

RvModalScope::~RvModalScope() {
    ShowCursor(FALSE);
    if (disabled_ && IsWindow(disabled_))
        EnableWindow(disabled_, TRUE);
}

INT_PTR rvRunDialog(RvInstance& view, int templateId, HWND owner, DLGPROC procedure, void* data) {
    const RvPin pin{view};
    const RvRepaintsHandedOver handedOver{view};
    Run run{data, nullptr};
    openRuns.push_back(&run);
    const ScopeExit closed{[] { openRuns.pop_back(); }};
    const INT_PTR result =
        DialogBoxParamA(rvModule(), MAKEINTRESOURCEA(templateId), owner, procedure, reinterpret_cast<LPARAM>(&run));
    view.checkAlive();
    if (run.failure)
        std::rethrow_exception(run.failure);
    return result;
}

bool rvStoreDialogData(HWND dialog, LPARAM parameter) {
    // WM_INITDIALOG brings the run, which holds the caller's data.
    auto* run = reinterpret_cast<Run*>(parameter);
    if (std::find(openRuns.begin(), openRuns.end(), run) == openRuns.end()) {
        EndDialog(dialog, -1);
        return false;
    }
    SetPropA(dialog, kDataProperty, run->data);
    SetPropA(dialog, kFailureProperty, run);
    return true;
}

void rvForgetDialogData(HWND dialog) noexcept {
    RemovePropA(dialog, kDataProperty);
    RemovePropA(dialog, kFailureProperty);
}

void rvDialogFailed(HWND dialog, const std::exception_ptr& failure) noexcept {
    if (auto* run = static_cast<Run*>(GetPropA(dialog, kFailureProperty)); run && !run->failure)
        run->failure = failure;
    rvForgetDialogData(dialog);
    EndDialog(dialog, -1);
}

std::string rvWindowText(HWND window) {
    std::string text(GetWindowTextLengthA(window), '\0');
    text.resize(GetWindowTextA(window, text.data(), static_cast<int>(text.size()) + 1));
    return text;
}

void rvDialogMessage(RvInstance& view, HWND dialog, std::string_view text, RvString fallbackTitle, UINT style) {
    if (view.isQuiet() || rvOwnerIsQuiet(view.ownerContext))
        return;
    const std::string title = view.messageTitle ? *view.messageTitle : rvMessageLoad(fallbackTitle);
    MessageBoxA(dialog, std::string{text}.c_str(), title.c_str(), style);
    view.checkAlive();
}

void rvInsertPicked(HWND edit, std::string_view text, RvPlaceholder rule) {
    DWORD start = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(std::string{text}.c_str()));
    size_t from = std::string_view::npos, to = std::string_view::npos;
    if (const size_t hash = text.find('#');
        rule == RvPlaceholder::HashOrParentheses && hash != std::string_view::npos) {
        from = hash;
        to = std::min(text.find_first_of(" ,", hash), text.size());
    } else if (const size_t open = text.find('('); open != std::string_view::npos) {
        const size_t close = text.find(')', open);
        if (close != std::string_view::npos && close > open + 1) {
            from = open + 1;
            to = close;
        }
    }
    if (from != std::string_view::npos) {
        SendMessageA(edit, EM_SETSEL, start + from, start + to);
        SendMessageA(edit, EM_SCROLLCARET, 0, 0);
    }
    SetFocus(edit);
}

std::vector<int> rvDialogColumns(const RvTableDesc& table) {
    std::vector<int> columns;
    for (int number = 1; number <= table.columnCount(); ++number) {
        const RvColumnDesc& column = table.columns[number];
        if (!column.compute && !column.isDestroyed() && column.type != RvColumnType::Blob)
            columns.push_back(number);
    }
    return columns;
}

std::string rvColumnReference(const RvTableDesc& table, int column) {
    const std::string& name = table.columns[column].name;
    const bool byName = !name.empty() && (isLetter(name.front()) || static_cast<unsigned char>(name.front()) >= 128);
    return byName ? " " + name + " " : " #" + std::to_string(column) + " ";
}

void rvFillList(HWND list, const std::vector<std::pair<std::string, int>>& items) {
    for (const auto& [text, number] : items) {
        const LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (index >= 0)
            SendMessageA(list, LB_SETITEMDATA, index, number);
    }
}

void rvFitListExtent(HWND list) {
    HDC dc = GetDC(list);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)));
    LONG widest = 0;
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT index = 0; index < count; ++index) {
        std::string text(std::max<LRESULT>(SendMessageA(list, LB_GETTEXTLEN, index, 0), 0), '\0');
        text.resize(std::max<LRESULT>(SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data())), 0));
        SIZE size{};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        widest = std::max(widest, size.cx);
    }
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    // Room for the margins on either side of an item.
    SendMessageA(list, LB_SETHORIZONTALEXTENT, widest + 2 * GetSystemMetrics(SM_CXEDGE), 0);
}

std::optional<std::pair<std::string, int>> rvTakeListPick(HWND list) {
    const LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (index < 0)
        return std::nullopt;
    std::string text(std::max<LRESULT>(SendMessageA(list, LB_GETTEXTLEN, index, 0), 0), '\0');
    text.resize(std::max<LRESULT>(SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data())), 0));
    const auto number = static_cast<int>(SendMessageA(list, LB_GETITEMDATA, index, 0));
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return std::pair{std::move(text), number};
}

UniqueFont rvInstructionFont(int dpi) {
    LOGFONTA look{};
    look.lfHeight = -(8 * dpi / 72);
    look.lfWeight = FW_NORMAL;
    look.lfQuality = DRAFT_QUALITY;
    look.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    lstrcpynA(look.lfFaceName, "MS Sans Serif", LF_FACESIZE);
    return UniqueFont{CreateFontIndirectA(&look)};
}

INT_PTR RvDialogBrush::paint(HDC dc) const {
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<INT_PTR>(brush_.get());
}

long rvListDescribeNumber(HWND list, const char* property) {
    char* answer = rvDescribe(list, property);
    const long number = answer ? std::atol(answer) : 0;
    rvStgFree(list, answer);
    return number;
}

void rvListModify(HWND list, const std::string& statements) {
    if (char* error = rvModify(list, statements.c_str()))
        rvStgFree(list, error);
}

void rvListHideMarker(HWND list) {
    rvListModify(list, "r1.visible=0 r2.visible=0 r3.visible=0");
}

int rvListDragRow(HWND list) {
    const auto row = static_cast<int>(rvSendMessage(list, RVM_GETCLICKEDROW, 0, 0));
    if (row <= 0)
        return 0;
    rvSendMessage(list, RVM_SELECTROW, TRUE, row);
    rvSetRC(list, 1);
    return row;
}

POINT rvScreenPoint(HWND dialog, LPARAM lParam) {
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ClientToScreen(dialog, &point);
    return point;
}

POINT rvCursorPoint() {
    POINT point{};
    GetCursorPos(&point);
    return point;
}
