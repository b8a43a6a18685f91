// The dialog in which the user defines a crosstab: the source columns are dragged into the lists of columns, rows and
// values, items move between and within the lists or are dragged out to remove them, and an item is edited by
// double-clicking it. All four lists are RecordViews themselves.
#include <kfvm/shell.h>
#include <recordview/crosstab.h>
#include <recordview/events.h>
#include <recordview/items.h>
#include <recordview/messages.h>
#include <recordview/rows.h>
#include <recordview/syntax.h>
#include <recordview/window.h>

#include <algorithm>
#include <array>
#include <new>

#include "api/dialogs/dialog_ids.h"
#include "api/dialogs/dialog_support.h"
#include "common/text.h"
#include "data/order/groups.h"
#include "data/rows/refresh.h"
#include "expr/compile.h"
#include "model/composite_objects.h"
#include "model/instance.h"
#include "model/names.h"
#include "services/crosstab.h"
#include "services/dialogs.h"
#include "services/editor.h"
#include "services/enter.h"
#include "services/frame.h"
#include "services/window.h"
#include "window/art/art_ids.h"
#include "window/progress.h"

namespace {

constexpr int kRowHeight = 166;  // Thousandths of an inch, as the lists' definition has it.
constexpr int kMarkerOverhang = 52;
constexpr int kMarkerTick = 41;
constexpr std::string_view kValueSuffix = " for crosstab)";
constexpr std::array kTargets = {IDC_CROSSTAB_COLUMNS, IDC_CROSSTAB_ROWS, IDC_CROSSTAB_VALUES};

struct CrosstabDialog {
    RvInstance& view;
    const RvTableDesc& source;
    std::array<std::string, 3> lists;  // In: the present columns, rows and values. Out: those entered.
    bool dynamic = true;
    int dpi;
    HCURSOR dragCursor = LoadCursorA(rvModule(), MAKEINTRESOURCEA(IDC_DRAG_ITEM));
    UniqueFont font;
    bool dragging = false;
    int dragSource = 0;
    int dragRow = 0;
    RvDialogBrush brush;
};

std::string itemText(HWND list, int row) {
    const int length = std::max<int>(rvGetItemLength(list, row, 1, 0, FALSE), 0);
    std::string text(static_cast<size_t>(length) + 2, '\0');
    if (rvGetItemString(list, row, 1, text.data(), static_cast<short>(std::min<size_t>(text.size(), 0x7FFF)), 0,
                        FALSE) < 0)
        return {};
    text.resize(text.find('\0'));
    return text;
}

int rowCount(HWND list) {
    return static_cast<int>(rvSendMessage(list, RVM_ROWCOUNT, 0, 0));
}

void appendItem(HWND list, std::string_view text, int before = 0) {
    const auto row = static_cast<int>(rvSendMessage(list, RVM_INSERTROW, 0, before));
    rvSetItemString(list, row, 1, std::string{text}.c_str());
}

// Names that begin with a digit are shown as a column reference, cut before their "=".
std::string sourceName(const std::string& name) {
    if (name.empty() || !std::isdigit(static_cast<unsigned char>(name.front())))
        return name;
    return "#" + name.substr(0, name.find('='));
}

// The expressions of a list, one item each.
std::vector<std::string> splitList(const RvExprScope& scope, std::string_view text) {
    std::vector<std::string> items;
    const RvParsedExpr parsed = rvExprParse(scope, text, RvAttrKind::List);
    if (!parsed.root)
        return items;
    for (const RvAttr& item : parsed.root->items)
        items.emplace_back(rvSourceOf(item));
    return items;
}

bool allTargetsHold(HWND dialog) {
    return std::ranges::all_of(kTargets, [&](int id) { return rowCount(GetDlgItem(dialog, id)) > 0; });
}

void initialise(HWND dialog, CrosstabDialog& data) {
    if (data.view.help.file.empty())
        ShowWindow(GetDlgItem(dialog, IDC_CROSSTAB_HELP), SW_HIDE);
    HWND sources = GetDlgItem(dialog, IDC_CROSSTAB_SOURCE);
    for (const int number : rvDialogColumns(data.source))
        appendItem(sources, sourceName(data.source.columns[number].name));
    data.font = rvInstructionFont(data.dpi);
    for (const int id : {IDC_CROSSTAB_STEP1, IDC_CROSSTAB_STEP2, IDC_CROSSTAB_STEP3})
        SendDlgItemMessageA(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(data.font.get()), FALSE);
    rvListHideMarker(sources);
    RECT client{};
    GetClientRect(GetDlgItem(dialog, IDC_CROSSTAB_ROWS), &client);
    const long width = client.right * 1000L / data.dpi;
    const RvViewScope scope{data.view, data.source};
    for (size_t index = 0; index < kTargets.size(); ++index) {
        HWND list = GetDlgItem(dialog, kTargets[index]);
        rvListHideMarker(list);
        rvListModify(list, "r1.width=" + std::to_string(width) +
                               " r3.x=" + std::to_string(1000L / data.dpi + width - kMarkerTick));
        for (const std::string& item : splitList(scope, data.lists[index]))
            appendItem(list, item);
    }
    CheckDlgButton(dialog, IDC_CROSSTAB_REBUILD, BST_CHECKED);
    EnableWindow(GetDlgItem(dialog, IDOK), allTargetsHold(dialog));
    vmDialogCenter(dialog);
}

struct DropPoint {
    int id = 0;
    int row = 0;
};

// The target list under the screen point and the row before which a drop would go; shows the marker there.
DropPoint track(HWND dialog, const CrosstabDialog& data, POINT screen) {
    DropPoint found;
    long offset = 0;
    for (const int id : kTargets) {
        HWND list = GetDlgItem(dialog, id);
        POINT point = screen;
        ScreenToClient(list, &point);
        RECT client{};
        GetClientRect(list, &client);
        if (point.x < 0 || point.y < 0 || point.x > client.right || point.y > client.bottom)
            continue;
        const long first = rvListDescribeNumber(list, "RECORDVIEW.FIRSTROWONPAGE");
        const long last = rvListDescribeNumber(list, "RECORDVIEW.LASTROWONPAGE");
        offset = (point.y * 1000L / data.dpi + kRowHeight / 2) / kRowHeight;
        if (first == 0) {
            found = {id, 1};
            offset = 0;
        } else {
            offset = std::min(offset, last + 1 - first);
            found = {id, static_cast<int>(first + offset)};
        }
        break;
    }
    for (const int id : kTargets) {
        HWND list = GetDlgItem(dialog, id);
        if (id != found.id) {
            rvListHideMarker(list);
            continue;
        }
        const long y = offset * kRowHeight;
        rvListModify(list, "r1.visible=1 r2.visible=1 r3.visible=1 r1.y=" + std::to_string(y) + " r2.y=" +
                               std::to_string(y - kMarkerOverhang) + " r3.y=" + std::to_string(y - kMarkerOverhang));
    }
    return found;
}

void beginDrag(HWND dialog, CrosstabDialog& data, int id) {
    HWND list = GetDlgItem(dialog, id);
    const int row = rvListDragRow(list);
    if (row == 0)
        return;
    data.dragSource = id;
    data.dragRow = row;
    SetCapture(dialog);
    data.dragging = true;
    track(dialog, data, rvCursorPoint());
}

// The argument of an aggregate "name(argument for crosstab)", blanks after the parenthesis skipped.
std::optional<std::string> aggregateArgument(std::string_view text) {
    const size_t open = text.find('(');
    if (open == std::string_view::npos)
        return std::nullopt;
    size_t start = open + 1;
    while (start < text.size() && text[start] == ' ')
        ++start;
    for (size_t end = start; end <= text.size(); ++end) {
        if (equalsNoCase(text.substr(end), kValueSuffix))
            return std::string{text.substr(start, end - start)};
    }
    return std::nullopt;
}

// What a source or list item becomes in the values list: its sum when it is a number, else its count.
std::string valueItem(const CrosstabDialog& data, const std::string& text) {
    std::string sum = "sum(" + text + std::string{kValueSuffix};
    const RvParsedExpr parsed = rvExprParse(RvViewScope{data.view, data.source}, sum, RvAttrKind::Any);
    if (parsed.root && rvExprResultKind(parsed.root) == RvColumnType::Number)
        return sum;
    return "count(" + text + std::string{kValueSuffix};
}

void drop(HWND dialog, CrosstabDialog& data, POINT screen) {
    data.dragging = false;
    ReleaseCapture();
    HWND source = GetDlgItem(dialog, data.dragSource);
    rvSendMessage(source, RVM_SELECTROW, FALSE, data.dragRow);
    const DropPoint target = track(dialog, data, screen);
    HWND list = target.id ? GetDlgItem(dialog, target.id) : nullptr;
    if (target.id && target.id != data.dragSource) {
        if (data.dragSource == IDC_CROSSTAB_VALUES || target.id == IDC_CROSSTAB_VALUES) {
            const std::string text = itemText(source, data.dragRow);
            if (target.id != IDC_CROSSTAB_VALUES) {
                if (const std::optional<std::string> argument = aggregateArgument(text))
                    appendItem(list, *argument, target.row);
            } else {
                appendItem(list, valueItem(data, text), target.row);
            }
        } else {
            rvRowsMove(source, data.dragRow, data.dragRow, 0, list, target.row, 0, 2);
        }
    }
    if (target.id && target.id == data.dragSource && target.row != data.dragRow)
        rvRowsMove(source, data.dragRow, data.dragRow, 0, list, target.row, 0, 1);
    if (data.dragSource != IDC_CROSSTAB_SOURCE && target.id != data.dragSource)
        rvSendMessage(source, RVM_DELETEROW, 0, data.dragRow);
    for (const int id : kTargets)
        rvListHideMarker(GetDlgItem(dialog, id));
}

void editItem(HWND dialog, CrosstabDialog& data, int id) {
    HWND list = GetDlgItem(dialog, id);
    const auto row = static_cast<int>(rvSendMessage(list, RVM_GETCLICKEDROW, 0, 0));
    if (row <= 0)
        return;
    rvSendMessage(list, RVM_SELECTROW, TRUE, row);
    if (const std::optional<std::string> text = rvExprDialogRun(data.view, dialog, itemText(list, row), &data.source))
        rvSetItemString(list, row, 1, text->c_str());
    rvSendMessage(list, RVM_SELECTROW, FALSE, row);
}

// The items of a list joined with ", "; nothing for an empty list.
std::optional<std::string> listText(HWND list) {
    std::string text;
    const int count = rowCount(list);
    for (int row = 1; row <= count; ++row) {
        if (row > 1)
            text += ", ";
        text += itemText(list, row);
    }
    if (count == 0)
        return std::nullopt;
    return text;
}

bool validate(HWND dialog, CrosstabDialog& data) {
    std::array<std::string, 3> entered;
    for (size_t index = 0; index < kTargets.size(); ++index) {
        std::optional<std::string> text = listText(GetDlgItem(dialog, kTargets[index]));
        if (!text)
            return false;
        entered[index] = std::move(*text);
    }
    data.lists = std::move(entered);
    data.dynamic = IsDlgButtonChecked(dialog, IDC_CROSSTAB_REBUILD) == BST_CHECKED;
    return true;
}

bool command(HWND dialog, CrosstabDialog& data, int id, int code) {
    switch (id) {
    case IDOK:
        if (!allTargetsHold(dialog))
            return true;
        if (validate(dialog, data))
            EndDialog(dialog, IDOK);
        else
            MessageBeep(0);
        return true;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return true;
    case IDC_CROSSTAB_HELP: rvDialogHelp(data.view, data.view.help.setCrosstab); return true;
    case IDC_CROSSTAB_COLUMNS:
    case IDC_CROSSTAB_ROWS:
    case IDC_CROSSTAB_VALUES:
    case IDC_CROSSTAB_SOURCE:
        if (code == RVN_CLICKED) {
            beginDrag(dialog, data, id);
        } else if (code == RVN_DOUBLE_CLICKED && id != IDC_CROSSTAB_SOURCE) {
            editItem(dialog, data, id);
        } else if (code == RVN_ENTER_KEY) {
            rvSetRC(GetDlgItem(dialog, id), 1);
            PostMessageA(dialog, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
        }
        return true;
    default: return false;
    }
}

INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto start = [&](CrosstabDialog& data) -> INT_PTR {
        initialise(dialog, data);
        return TRUE;
    };
    return rvDialogProcedure<CrosstabDialog>(dialog, message, lParam, start, [&](CrosstabDialog& data) -> INT_PTR {
        switch (message) {
        case WM_COMMAND: return command(dialog, data, LOWORD(wParam), HIWORD(wParam));
        case WM_SETCURSOR:
            SetCursor(data.dragging ? data.dragCursor : LoadCursorA(nullptr, IDC_ARROW));
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
            return TRUE;
        case WM_MOUSEMOVE:
            SetCursor(data.dragging ? data.dragCursor : LoadCursorA(nullptr, IDC_ARROW));
            if (data.dragging)
                track(dialog, data, rvScreenPoint(dialog, lParam));
            return TRUE;
        case WM_LBUTTONUP:
            if (data.dragging) {
                drop(dialog, data, rvScreenPoint(dialog, lParam));
                EnableWindow(GetDlgItem(dialog, IDOK), allTargetsHold(dialog));
            }
            return TRUE;
        case WM_CANCELMODE:
        case WM_CAPTURECHANGED:
            if (data.dragging && reinterpret_cast<HWND>(lParam) != dialog) {
                data.dragging = false;
                rvSendMessage(GetDlgItem(dialog, data.dragSource), RVM_SELECTROW, FALSE, data.dragRow);
                for (const int id : kTargets)
                    rvListHideMarker(GetDlgItem(dialog, id));
            }
            return FALSE;
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC: return data.brush.paint(reinterpret_cast<HDC>(wParam));
        default: return FALSE;
        }
    });
}

// Gives the crosstab the lists and regenerates it from the kept source rows. On failure the crosstab is given back
// the lists and presentation that it had.
bool apply(RvInstance& view, RvCrosstabDef& crosstab, const CrosstabDialog& data,
           const std::array<std::string, 3>& before) {
    const bool wasDynamic = crosstab.dynamic;
    const WaitCursor waiting;
    const auto redefine = [&](const std::array<std::string, 3>& lists) {
        return rvCrosstabRedefine(view, {lists[0], lists[1], lists[2]}, true);
    };
    if (!redefine(data.lists))
        return false;
    const auto restore = [&] {
        view.modeFlags.clear(RvMode::CrosstabFilling);
        rvProgressMessage(view, RvString::Ready);
        if (redefine(before) && rvCrosstabRecalculate(view))
            rvArrangeLoadedRows(view);
        crosstab.dynamic = wasDynamic;
        return false;
    };
    try {
        rvSelectClear(view);
        crosstab.dynamic = true;
        rvProgressMessage(view, RvString::ReadingData);
        const ScopeExit filled{[&] { view.modeFlags.clear(RvMode::CrosstabFilling); }};
        if (rvCrosstabRecalculate(view)) {
            rvArrangeLoadedRows(view);
            return true;
        }
    } catch (const RvInstanceGone&) {
        throw;
    } catch (const std::exception&) {
        // Memory gave out: the crosstab goes back to what it was, as when the rows cannot be read.
        return restore();
    }
    return restore();
}

}  // namespace

INT_PTR RV_API rvCrosstabDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure(dialog, message, wParam, lParam);
}

int RV_API rvCrosstabDLG(HWND window) {
    return rvEnter(window, RvEntry<int>{.refused = 0, .failed = 0}, [&](RvInstance& view) -> int {
        RvCrosstabDef* crosstab = view.processing == RvProcessing::Crosstab ? rvFindCrosstabObject(view) : nullptr;
        if (!crosstab || view.isQuiet())
            return 0;
        // Before the first retrieve, the database describes the source.
        const std::shared_ptr<RvTableDesc> source = rvCrosstabDescribeSource(view);
        if (!source)
            return 0;
        const std::array<std::string, 3> before = {std::string{rvSourceOf(crosstab->columns)},
                                                   std::string{rvSourceOf(crosstab->rows)},
                                                   std::string{rvSourceOf(crosstab->values)}};
        const RvViewScope scope{view, *source};
        if (std::ranges::any_of(before, [&](const std::string& list) { return splitList(scope, list).empty(); })) {
            MessageBoxA(nullptr, rvMessageLoad(RvString::CrosstabSourceNames).c_str(), rvMessageTitle(view).c_str(),
                        MB_TASKMODAL | MB_ICONEXCLAMATION);
            return 0;
        }
        CrosstabDialog data{view, *source, before, crosstab->dynamic, std::max(view.metrics.screenDpiY, 1)};
        {
            const RvModalScope modal{view};
            if (rvRunDialog(view, IDD_CROSSTAB, modal.owner(), procedure, &data) != IDOK) {
                rvInvalidate(view);
                return 0;
            }
        }
        crosstab = rvFindCrosstabObject(view);
        if (!crosstab)
            return 0;
        crosstab->dynamic = data.dynamic;
        const bool applied = apply(view, *crosstab, data, before);
        // What was applied stays when memory gives out while it is shown afresh: the layout that was cut short is
        // made again when it is next needed.
        try {
            rvRefreshLayout(view);
            rvScrollToTop(view);
            rvEditShowAtCurrent(view, -1, -1, true);
        } catch (const std::bad_alloc&) {
            rvRecalcLayout(view);
        }
        rvInvalidate(view);
        UpdateWindow(view.window);
        return applied ? 1 : 0;
    });
}
