// The dialog in which the user types retrieval criteria into a grid of the RecordView's columns in query mode. The
// grid that was confirmed is kept with the RecordView and shown again by the next dialog.
#include <kfvm/criteria_page.h>
#include <kfvm/shell.h>
#include <prsht.h>
#include <recordview/database.h>
#include <recordview/dialogs.h>
#include <recordview/events.h>
#include <recordview/exchange.h>
#include <recordview/generate.h>
#include <recordview/messages.h>
#include <recordview/rows.h>
#include <recordview/syntax.h>
#include <recordview/window.h>

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "api/dialogs/dialog_ids.h"
#include "api/dialogs/dialog_support.h"
#include "base/pool.h"
#include "base/quoting.h"
#include "base/regional.h"
#include "common/text.h"
#include "compiler/compile.h"
#include "data/query/criteria.h"
#include "data/query/query_mode.h"
#include "data/sql/reports.h"
#include "data/sql/retrieve.h"
#include "data/sql/select_text.h"
#include "data/sql/statement.h"
#include "model/code_table.h"
#include "model/column_object.h"
#include "model/instance.h"
#include "model/owner_context.h"
#include "services/dialogs.h"
#include "services/enter.h"
#include "services/frame.h"
#include "services/window.h"

namespace {

// What the last confirmed criteria grid held, as tab-separated rows.
struct RvSavedCriteria {
    std::optional<std::string> text;
};

struct CriteriaDialog {
    RvInstance& view;
    std::string select;                                     // In: the select. Out: the select with the criteria.
    std::optional<std::vector<std::string>> argumentNames;  // With them, every column is offered.
    HWND grid = nullptr;
    RvDialogBrush brush;
};

constexpr DWORD kGridStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | WS_VSCROLL |
                             WS_HSCROLL | WS_TABSTOP | RVS_SPLIT_SCROLL | RVS_LIVE_SCROLL;

std::string describe(HWND window, const std::string& request) {
    char* answer = rvDescribe(window, request.c_str());
    std::string text = answer ? answer : "";
    rvStgFree(window, answer);
    return text;
}

// The dialog's font, as the definition syntax writes a font.
std::string fontSettings(HWND dialog, HWND measuring) {
    auto font = reinterpret_cast<HFONT>(SendDlgItemMessageA(dialog, IDOK, WM_GETFONT, 0, 0));
    LOGFONTA description{};
    if (!font || !GetObjectA(font, sizeof description, &description))
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof description, &description);
    HDC dc = GetDC(measuring);
    TEXTMETRICA metrics{};
    const HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    const int points = -MulDiv(metrics.tmHeight - metrics.tmInternalLeading, 72, GetDeviceCaps(dc, LOGPIXELSY));
    ReleaseDC(measuring, dc);
    const int pitch = description.lfPitchAndFamily & FIXED_PITCH      ? 1
                      : description.lfPitchAndFamily & VARIABLE_PITCH ? 2
                                                                      : 0;
    const int family = description.lfPitchAndFamily >> 4;
    return "font.height=" + std::to_string(points) +
           " font.weight=400 font.italic=" + std::to_string(description.lfItalic ? 1 : 0) +
           " font.underline=" + std::to_string(description.lfUnderline ? 1 : 0) +
           " font.charset=" + std::to_string(description.lfCharSet) + " font.pitch=" + std::to_string(pitch) +
           " font.family=" + std::to_string(family >= 1 && family <= 5 ? family : 0) +
           " font.face=" + rvSyntaxString(textOf(description.lfFaceName, sizeof description.lfFaceName));
}

std::string gridStyle(HWND dialog, HWND measuring) {
    const std::string font = fontSettings(dialog, measuring);
    const std::string text = std::to_string(GetSysColor(COLOR_WINDOWTEXT));
    return "recordview(color=" + std::to_string(GetSysColor(COLOR_BTNFACE)) + " units=2) text(" + font +
           " color=" + text + " ) column(" + font + " color=" + text +
           " Background.Color=" + std::to_string(GetSysColor(COLOR_WINDOW)) + " Background.Mode=2)  style(type=grid)";
}

// A grid with one column for each of the table's, named column_1 and on and headed by the column's name.
std::shared_ptr<RvInstance> makeGrid(HWND dialog, const CriteriaDialog& data) {
    const RvTableDesc& table = data.view.table();
    const int count = table.columnCount();
    std::vector<char> block(offsetof(RvSyntaxDesc, columns) + sizeof(RvSyntaxDescColumn) * std::max(count, 1));
    auto* description = reinterpret_cast<RvSyntaxDesc*>(block.data());
    description->count = static_cast<uint16_t>(count);
    std::vector<std::string> headings;
    headings.reserve(count);
    for (int number = 1; number <= count; ++number) {
        const RvColumnDesc& column = table.columns[number];
        RvSyntaxDescColumn& entry = description->columns[number - 1];
        copyText(entry.name, sizeof entry.name, "column_" + std::to_string(number));
        entry.type = static_cast<uint8_t>(column.type);
        entry.length = static_cast<uint32_t>(std::max(column.length, 0));
        entry.decimals = static_cast<uint16_t>(column.decimals);
        headings.push_back(column.name.empty() ? column.dbName : column.name);
        entry.heading = headings.back().c_str();
    }
    RvPool& pool = data.view.state<RvPool>();
    char error[256] = "";
    const std::string style = gridStyle(dialog, data.view.window ? data.view.window : dialog);
    char* syntax =
        rvSyntaxFromDesc(pool.get(), nullptr, description, data.select.c_str(), nullptr, style.c_str(), error);
    if (!syntax)
        return nullptr;
    const std::string text = syntax;
    rvSyntaxFree(pool.get(), syntax);
    std::shared_ptr<RvInstance> grid = rvCompileQuietly(text, data.view.ownerContext).view;
    if (grid)
        grid->libraries = data.view.libraries;
    return grid;
}

void appendEditStyle(std::string& out, int number, const RvColumnDesc& column, const RvColumn& object) {
    const auto put = [&](fmt::format_string<int&> format) { fmt::format_to(std::back_inserter(out), format, number); };
    const auto putFlag = [&](std::string_view name, bool on) {
        fmt::format_to(std::back_inserter(out), "#{}.{}={} ", number, name, on ? "yes" : "no");
    };
    const auto putName = [&](std::string_view name, const std::string& value) {
        if (!value.empty())
            fmt::format_to(std::back_inserter(out), "#{}.{}={} ", number, name, rvSyntaxString(value));
    };
    const RvColumnStyle& style = object.style;
    const bool overrides = object.fieldFlags.has(RvFieldFlag::CriteriaOverrideEdit);
    if (style.kind == RvEditKind::DropDownView && !overrides) {
        put("#{0}.ddrv.limit=0 #{0}.ddrv.allowedit=yes #{0}.ddrv.case=any #{0}.ddrv.autohscroll=yes "
            "#{0}.ddrv.useasborder=no ");
        putName("ddrv.datacolumn", style.ddrv.dataColumn);
        putName("ddrv.displaycolumn", style.ddrv.displayColumn);
        putFlag("ddrv.hscrollbar", style.has(RvDdrvOption::HScrollBar));
        putFlag("ddrv.hsplitscroll", style.has(RvDdrvOption::HSplitScroll));
        putName("ddrv.name", style.ddrv.name);
        fmt::format_to(std::back_inserter(out), "#{}.ddrv.percentwidth={} ", number, style.ddrv.percentWidth);
        putFlag("ddrv.vscrollbar", style.has(RvDdrvOption::VScrollBar));
        return;
    }
    const bool listsValues = style.kind == RvEditKind::DropDownList || style.kind == RvEditKind::CheckBox ||
                             style.kind == RvEditKind::RadioButtons ||
                             (style.kind == RvEditKind::Edit && column.values);
    if (!listsValues || overrides) {
        put("#{}.criteria.override_edit=yes ");
        return;
    }
    put("#{0}.ddlb.limit=0 #{0}.ddlb.allowedit=yes #{0}.ddlb.case=any #{0}.ddlb.autohscroll=yes "
        "#{0}.ddlb.useasborder=no ");
    if (style.has(RvDdlbOption::Sorted))
        put("#{}.ddlb.sorted=yes ");
    putFlag("ddlb.vscrollbar", style.has(RvDdlbOption::VScrollBar));
    if (!column.values)
        return;
    std::string values;
    if (style.kind == RvEditKind::CheckBox) {
        // The data values of the first three entries; a slash in them stays one.
        const RvCodeTable table = RvCodeTable::parse(*column.values);
        int taken = 0;
        for (const RvCodeTable::Entry& entry : table.entries()) {
            if (entry.companion)
                continue;
            if (taken++ == 3)
                break;
            values += rvSyntaxTildeEscape(replaceAll(entry.data.substr(0, 75), "/", "//"));
            values += '/';
        }
    } else {
        values = rvSyntaxTildeEscape(*column.values);
    }
    fmt::format_to(std::back_inserter(out), "#{}.values=\"{}\" ", number, values);
}

// Every column takes the parent's database name and a look for criteria; a column that the user is not asked about is
// hidden. Answers the first column that shows, or 0.
int fitColumns(const CriteriaDialog& data) {
    const RvTableDesc& table = data.view.table();
    std::string out;
    int first = 0;
    for (int number = 1; number <= table.columnCount(); ++number) {
        const RvColumnDesc& column = table.columns[number];
        const auto put = [&](fmt::format_string<int&> format) {
            fmt::format_to(std::back_inserter(out), format, number);
        };
        fmt::format_to(std::back_inserter(out), "#{}.dbname={} ", number, rvSyntaxString(column.dbName));
        if (!data.argumentNames && (!column.flags.has(RvColumnFlag::CriteriaDialog) || column.dbName.empty()))
            put("#{0}.visible=0 #{0}.tabsequence=0 ");
        else if (first == 0)
            first = number;
        const RvColumn* object = column.object.as<RvColumn>();
        if (!object) {
            put("#{}.criteria.override_edit=yes ");
            continue;
        }
        put("#{0}.alignment=0 column_{0}_t.alignment=0 ");
        if (std::atol(describe(data.grid, fmt::format("#{}.width", number)).c_str()) < 1000)
            put("#{}.width=1000 ");
        appendEditStyle(out, number, column, *object);
        if (object->fieldFlags.has(RvFieldFlag::CriteriaRequired))
            put("#{0}.criteria.required=yes column_{0}_t.font.underline=1 ");
        if (object->fieldFlags.has(RvFieldFlag::CriteriaOverrideEdit))
            put("#{}.criteria.override_edit=yes ");
    }
    if (char* error = rvModify(data.grid, out.c_str()))
        rvStgFree(data.grid, error);
    return first;
}

// A mark in the heading of each column that drops a list down.
void markDropDowns(const CriteriaDialog& data) {
    std::string out;
    for (int number = 1; number <= data.view.table().columnCount(); ++number) {
        const std::string answer =
            describe(data.grid, fmt::format("#{0}.ddlb.autohscroll #{0}.ddrv.autohscroll", number));
        if ((answer.empty() || answer[0] == '?') && (answer.size() < 3 || answer[2] == '?'))
            continue;
        fmt::format_to(std::back_inserter(out),
                       "create text(band=header color='0' alignment='1' border='0' y='20' height='125' width='500' "
                       "font.face='Wingdings' font.height='-8' font.weight='400' font.family='0' font.pitch='2' "
                       "font.charset='2' background.mode='1'x='{}' text='~242' background.color='{}') ",
                       describe(data.grid, fmt::format("#{}.x", number)), GetSysColor(COLOR_WINDOW));
    }
    if (!out.empty()) {
        if (char* error = rvModify(data.grid, out.c_str()))
            rvStgFree(data.grid, error);
    }
}

// Each label stands level with the part of the grid that it names: the heading, the first row, the second.
void alignLabels(HWND dialog, HWND grid) {
    RvInstance* criteria = RvInstance::fromWindow(grid);
    const std::optional<RECT> first = criteria ? rvGetRowRect(*criteria, 0) : std::nullopt;
    const std::optional<RECT> second = criteria ? rvGetRowRect(*criteria, 1) : std::nullopt;
    if (!first || !second)
        return;
    const std::pair<LONG, LONG> spans[] = {{0, first->top}, {first->top, first->bottom}, {second->top, second->bottom}};
    for (int index = 0; const auto& [top, bottom] : spans) {
        HWND label = GetDlgItem(dialog, IDC_CRITERIA_HEADING + index++);
        RECT place{};
        GetWindowRect(label, &place);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
        POINT middle{0, (top + bottom) / 2};
        MapWindowPoints(grid, dialog, &middle, 1);
        const int height = place.bottom - place.top;
        SetWindowPos(label, nullptr, place.left, middle.y - height / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
}

void initialise(HWND dialog, CriteriaDialog& data) {
    if (data.view.help.file.empty())
        ShowWindow(GetDlgItem(dialog, IDC_CRITERIA_HELP), SW_HIDE);
    const std::shared_ptr<RvInstance> grid = makeGrid(dialog, data);
    if (!grid)
        return;
    HWND frame = GetDlgItem(dialog, IDC_CRITERIA_FRAME);
    RECT area{};
    GetWindowRect(frame, &area);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
    data.grid = rvOpenWindow(*grid, {.style = kGridStyle,
                                     .x = area.left,
                                     .y = area.top,
                                     .width = area.right - area.left,
                                     .height = area.bottom - area.top,
                                     .parent = dialog,
                                     .menuOrId = reinterpret_cast<HMENU>(IDC_CRITERIA_GRID)});
    if (!data.grid)
        return;
    const int first = fitColumns(data);
    markDropDowns(data);
    SetWindowPos(data.grid, frame, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(frame, SW_HIDE);
    rvSetTrans(data.grid, rvTransactionOf(data.view.table()));
    if (char* error = rvModify(data.grid, "recordview.querymode=yes"))
        rvStgFree(data.grid, error);
    alignLabels(dialog, data.grid);
    if (const RvSavedCriteria* saved = data.view.findState<RvSavedCriteria>(); saved && saved->text) {
        RvImportRequest request{saved->text->c_str(), RV_IMPORT_TEXT, 0, 0, 0, 0, 0};
        rvSendMessage(data.grid, RVM_IMPORT, 0, reinterpret_cast<LPARAM>(&request));
    }
    SetFocus(data.grid);
    if (first != 0)
        rvSetCurrentRowCol(data.grid, 1, static_cast<short>(first));
    if (data.argumentNames) {
        if (RvInstance* criteria = RvInstance::fromWindow(data.grid))
            rvQuerySetArgumentNames(*criteria, *data.argumentNames);
    }
}

// The rows that hold criteria, without the empty ones below them; nothing when every row is empty.
std::optional<std::string> typedCriteria(HWND grid) {
    std::string text = describe(grid, "recordview.data");
    if (text.find_first_not_of("\t\r\n") == std::string::npos)
        return std::nullopt;
    std::vector<std::string_view> lines;
    for (std::string_view rest = text; !rest.empty();) {
        const size_t end = std::min(rest.find("\r\n"), rest.size());
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 2, rest.size()));
    }
    while (!lines.empty() && lines.back().find_first_not_of('\t') == std::string_view::npos)
        lines.pop_back();
    return join(lines, "\r\n");
}

// Answers whether the dialog may close.
bool apply(HWND dialog, CriteriaDialog& data) {
    if (!data.grid)
        return true;
    if (rvSendMessage(data.grid, RVM_ACCEPTTEXT, 0, 0) < 0)
        return false;
    RvInstance* criteria = RvInstance::fromWindow(data.grid);
    if (!criteria)
        return false;
    if (const std::optional<RvMissingCriteria> missing = rvQueryCheckRequiredCriteria(*criteria, 0, 1)) {
        std::string heading = describe(data.grid, missing->name + "_t.text");
        if (heading.empty() || heading.front() == '!' || heading.front() == '?')
            heading = rvNameToLabel(data.view.table().columns[missing->column].name);
        rvDialogMessage(data.view, dialog, rvMessageLoad(RvString::CriteriaRequired, {heading}), RvString::ErrorTitle,
                        MB_TASKMODAL | MB_ICONEXCLAMATION);
        rvSetCurrentRowCol(data.grid, missing->row + 1, static_cast<short>(missing->column));
        rvSendMessage(data.grid, RVM_SCROLLTOROW, 0, missing->row + 1);
        SetFocus(data.grid);
        return false;
    }
    char* merged = nullptr;
    if (rvSendMessage(data.grid, RVM_GETSQLSELECT, 0, reinterpret_cast<LPARAM>(&merged)) < 0)
        return false;
    data.select = merged ? merged : "";
    rvStgFree(data.grid, merged);
    data.view.state<RvSavedCriteria>().text = typedCriteria(data.grid);
    return true;
}

bool command(HWND dialog, CriteriaDialog& data, int id, int code) {
    switch (id) {
    case IDOK:
        if (apply(dialog, data))
            EndDialog(dialog, IDOK);
        return true;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return true;
    case IDC_CRITERIA_HELP: rvDialogHelp(data.view, data.view.help.retrieveCriteria); return true;
    case IDC_CRITERIA_GRID:
        if (code == RVN_TAB_OUT) {
            SetFocus(GetDlgItem(dialog, IDOK));
        } else if (code == RVN_BACK_TAB_OUT) {
            SetFocus(GetDlgItem(dialog, IDCANCEL));
        } else if (code == RVN_ENTER_KEY) {
            rvSetRC(data.grid, 1);
            if (apply(dialog, data))
                EndDialog(dialog, IDOK);
        }
        return true;
    default: return false;
    }
}

INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto start = [&](CriteriaDialog& data) -> INT_PTR {
        initialise(dialog, data);
        vmDialogCenter(dialog);
        return FALSE;
    };
    return rvDialogProcedure<CriteriaDialog>(dialog, message, lParam, start, [&](CriteriaDialog& data) -> INT_PTR {
        switch (message) {
        case WM_COMMAND: return command(dialog, data, LOWORD(wParam), HIWORD(wParam));
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC: return data.brush.paint(reinterpret_cast<HDC>(wParam));
        default: return FALSE;
        }
    });
}

// With argument names, the answer is the criteria typed, and not the select.
std::optional<std::string> runDialog(RvInstance& view, std::string_view select,
                                     std::optional<std::vector<std::string>> argumentNames) {
    if (view.isQuiet())
        return std::nullopt;
    if (!rvCanUseQueryMode(view)) {
        const std::string title = view.messageTitle ? *view.messageTitle : rvMessageLoad(RvString::ErrorTitle);
        if (!rvOwnerIsQuiet(view.ownerContext))
            MessageBoxA(nullptr, rvMessageLoad(RvString::CriteriaNotApplicable).c_str(), title.c_str(),
                        MB_TASKMODAL | MB_ICONEXCLAMATION);
        view.checkAlive();
        return std::nullopt;
    }
    const RvModalScope modal{view};
    const bool answersCriteria = argumentNames.has_value();
    CriteriaDialog data{view, std::string{select}, std::move(argumentNames), nullptr, {}};
    if (rvRunDialog(view, IDD_CRITERIA, modal.owner(), procedure, &data) != IDOK)
        return std::nullopt;
    if (answersCriteria) {
        const RvSavedCriteria* saved = view.findState<RvSavedCriteria>();
        return saved && saved->text ? *saved->text : std::string{};
    }
    return std::move(data.select);
}

// A criteria page of a host's property sheet. It holds on to the instance, which may end while the sheet is open.
struct CriteriaPage {
    std::shared_ptr<RvInstance> view;
    CriteriaDialog dialog;
};

constexpr int kHelpForCriteria = 200;

CriteriaPage* pageOf(const VmCritPage& page) {
    return static_cast<CriteriaPage*>(page.dialog);
}

void buildPage(HWND dialog, VmCritPage& page) {
    page.flags = static_cast<uint8_t>((page.flags | VM_CRIT_BUILT) & ~VM_CRIT_REBUILD);
    if (!pageOf(page)) {
        RvInstance* view = RvInstance::fromWindow(page.view);
        if (!view)
            return;
        std::optional<std::vector<std::string>> names;
        if (page.argumentNames) {
            names.emplace();
            for (uint32_t index = 0; index < vmListCount(page.argumentNames); ++index)
                names->emplace_back(textOf(static_cast<const char*>(vmListItem(page.argumentNames, index))));
            if (page.criteria && *page.criteria)
                view->state<RvSavedCriteria>().text = std::string{*page.criteria};
        }
        page.dialog = new CriteriaPage{view->shared_from_this(),
                                       {*view, std::string{textOf(page.select)}, std::move(names), nullptr, {}}};
    }
    CriteriaPage& built = *pageOf(page);
    if (!built.view->isAlive())
        return;
    if (built.dialog.grid)
        DestroyWindow(std::exchange(built.dialog.grid, nullptr));
    for (const int id : {IDOK, IDCANCEL, IDC_CRITERIA_HELP})
        ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    initialise(dialog, built.dialog);
}

// A page that may not be left keeps the sheet open on it.
void stayOnPage(HWND dialog, bool stays) {
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, stays ? TRUE : FALSE);
}

INT_PTR pageNotification(HWND dialog, VmCritPage& page, const NMHDR& notice) {
    HWND sheet = GetParent(dialog);
    switch (notice.code) {
    case PSN_SETACTIVE:
        if (!(page.flags & VM_CRIT_BUILT) || page.flags & VM_CRIT_REBUILD)
            buildPage(dialog, page);
        if (!vmCritDlgState(dialog))
            SendMessageA(sheet, PSM_UNCHANGED, reinterpret_cast<WPARAM>(dialog), 0);
        stayOnPage(dialog, false);
        return TRUE;
    case PSN_KILLACTIVE:
    case PSN_APPLY: {
        CriteriaPage* built = pageOf(page);
        const bool wanted = vmCritDlgState(dialog) || !(page.flags & VM_CRIT_HANDED_OVER);
        if (!IsWindowVisible(sheet) || !built || !built->view->isAlive() || !wanted) {
            stayOnPage(dialog, false);
            return TRUE;
        }
        if (!apply(dialog, built->dialog)) {
            stayOnPage(dialog, true);
            return TRUE;
        }
        if (notice.code == PSN_APPLY && vmCritDlgState(dialog)) {
            if (page.applied)
                page.applied(&page);
            SendMessageA(sheet, PSM_UNCHANGED, reinterpret_cast<WPARAM>(dialog), 0);
        }
        stayOnPage(dialog, false);
        return TRUE;
    }
    case PSN_HELP:
        if (const UniqueLibrary help{LoadLibraryA("kfsys60.dll")}) {
            using Help = int(WINAPI*)(DWORD, int);
            if (const auto show =
                    reinterpret_cast<Help>(reinterpret_cast<void*>(GetProcAddress(help.get(), "KF_HelpForDialogEx"))))
                show(page.helpContext, kHelpForCriteria);
        }
        return TRUE;
    default: return FALSE;
    }
}

INT_PTR pageCommand(HWND dialog, VmCritPage& page, WPARAM wParam, LPARAM lParam) {
    vmCritDlgNotify(dialog, wParam, lParam);
    CriteriaPage* built = pageOf(page);
    if (LOWORD(wParam) != IDC_CRITERIA_GRID || !built)
        return FALSE;
    HWND sheet = GetParent(dialog);
    switch (HIWORD(wParam)) {
    case RVN_TAB_OUT: SetFocus(GetDlgItem(sheet, IDOK)); return TRUE;
    case RVN_BACK_TAB_OUT: SetFocus(GetDlgItem(sheet, IDCANCEL)); return TRUE;
    case RVN_ENTER_KEY:
        rvSetRC(built->dialog.grid, 1);
        PostMessageA(sheet, WM_COMMAND, IDOK, 0);
        return TRUE;
    default: return FALSE;
    }
}

INT_PTR pageMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        if (VmCritPage* page = vmCritDlgQuery(dialog, lParam)) {
            buildPage(dialog, *page);
            SendMessageA(GetParent(dialog), PSM_UNCHANGED, reinterpret_cast<WPARAM>(dialog), 0);
        }
        return FALSE;
    }
    VmCritPage* page = vmCritDlgInit(dialog);
    if (!page)
        return FALSE;
    switch (message) {
    case WM_NOTIFY: return pageNotification(dialog, *page, *reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND: return pageCommand(dialog, *page, wParam, lParam);
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
        return pageOf(*page) ? pageOf(*page)->dialog.brush.paint(reinterpret_cast<HDC>(wParam)) : FALSE;
    case WM_DESTROY: delete static_cast<CriteriaPage*>(std::exchange(page->dialog, nullptr)); return FALSE;
    default: return FALSE;
    }
}

// The caller runs the select that the dialog answers, so what the criteria put into it must stay values there, as
// in a retrieve. A description is answered as its SQL, whose values were checked as it was converted.
bool keepsCriteriaValues(RvInstance& view, const std::string& select, const std::string& merged) {
    VmDbStatement* transaction = rvActiveTransaction(view);
    if (!transaction)
        return true;
    const bool isDescribed = rvIsKfSelect(select);
    const char* own = isDescribed ? vmKfSelectToSql(transaction, select.c_str()) : select.c_str();
    if (!own || merged == own ||
        ((isDescribed || vmDbCheckEnd(transaction, select.c_str()) == VM_DB_OK) &&
         vmDbCheckLiterals(transaction, merged.c_str()) == VM_DB_OK))
        return true;
    rvRetrieveError(view, rvDbFailureOf(transaction, RvString::SelectError), merged);
    return false;
}

}  // namespace

INT_PTR CALLBACK RV_LWXcritDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR result = FALSE;
    try {
        result = pageMessage(dialog, message, wParam, lParam);
    } catch (...) {
        // The page stays as it is; the sheet goes on.
        result = FALSE;
    }
    vmCritDlgControl(dialog, message);
    return result;
}

void RV_API rvInvokeCriteriaUpdate(VmCritPage* page) {
    rvGuarded(false, [&] {
        RvInstance* view = page ? RvInstance::fromWindow(page->view) : nullptr;
        if (!view || !page->criteria)
            return false;
        vmPoolFree(page->pool, std::exchange(*page->criteria, nullptr));
        if (const RvSavedCriteria* saved = view->findState<RvSavedCriteria>(); saved && saved->text)
            *page->criteria = vmPoolStrDup(page->pool, saved->text->c_str(), page->heap);
        page->flags |= VM_CRIT_HANDED_OVER;
        return true;
    });
}

INT_PTR CALLBACK rvQryDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure(dialog, message, wParam, lParam);
}

char* RV_API rvQryDialog(HWND window, char* select, const VmList* argumentNames, const char* criteria, DWORD) {
    return rvEnter(window, {RvWhenNested::Leave, nullptr, nullptr}, [&](RvInstance& view) -> char* {
        // Until the dialog has run, the select stays the caller's.
        if (view.isQuiet() || !rvCanUseQueryMode(view)) {
            runDialog(view, textOf(select), std::nullopt);
            return nullptr;
        }
        std::optional<std::vector<std::string>> names;
        if (argumentNames) {
            names.emplace();
            for (uint32_t index = 0; index < vmListCount(argumentNames); ++index)
                names->emplace_back(textOf(static_cast<const char*>(vmListItem(argumentNames, index))));
            if (criteria)
                view.state<RvSavedCriteria>().text = std::string{criteria};
        }
        const std::string handedIn{textOf(select)};
        RvPool::free(select);
        const bool answersSelect = !names;
        const std::optional<std::string> answer = runDialog(view, handedIn, std::move(names));
        if (!answer || (answersSelect && !keepsCriteriaValues(view, handedIn, *answer)))
            return nullptr;
        return view.state<RvPool>().copy(*answer);
    });
}

std::optional<std::string> rvAskForCriteria(RvInstance& view, std::string_view select) {
    return runDialog(view, select, std::nullopt);
}
