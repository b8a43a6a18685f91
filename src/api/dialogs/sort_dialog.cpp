// The dialog in which the user builds sort keys: columns and computed fields are dragged from a source list into the
// list of keys, keys are dragged into place or out of the list, and a key's expression is edited by double-clicking.
// Both lists are RecordViews themselves.
#include <kfvm/shell.h>
#include <recordview/dialogs.h>
#include <recordview/events.h>
#include <recordview/items.h>
#include <recordview/messages.h>
#include <recordview/rows.h>
#include <recordview/syntax.h>
#include <recordview/window.h>

#include <algorithm>

#include "api/dialogs/dialog_ids.h"
#include "api/dialogs/dialog_support.h"
#include "common/text.h"
#include "expr/compile.h"
#include "model/drawing_objects.h"
#include "model/instance.h"
#include "services/crosstab.h"
#include "services/dialogs.h"
#include "services/frame.h"
#include "window/art/art_ids.h"

namespace {

// Edits sort keys in a modal dialog and answers them as one criteria string. rvSortDialog loads
// the table's present keys into a SortDialog, initialise turns them into rows of the key list, and
// apply reads the rows back when OK is pressed. A drag is kept as state in that struct: beginDrag
// records the list and row and captures the mouse, track moves the marker, and drop or a lost
// capture ends it. The dragging flag must be cleared before the capture is released, because the
// release itself sends a message that cancels a drag still under way.
constexpr int kRowHeight = 166;  // Thousandths of an inch, as the key list's definition has it.
// How far above the drop position r2 and r3 start, in thousandths of an inch like the row height.
constexpr int kMarkerOverhang = 52;
constexpr int kMarkerTick = 41;
constexpr int kLongestKey = 255;

struct SortDialog {
    RvInstance& view;
    std::vector<std::pair<std::string, char>> keys;  // In: the present keys. Out: those entered.
    int dpi;
    HCURSOR dragCursor = LoadCursorA(rvModule(), MAKEINTRESOURCEA(IDC_DRAG_ITEM));
    // Initialised from dpi, so dpi must stay declared before it: members are initialised in the
    // order of their declaration.
    UniqueFont font = rvInstructionFont(dpi);
    // While this is set, dragSource is the control id of a list and dragRow a row in it that must
    // be deselected when the drag ends.
    bool dragging = false;
    int dragSource = 0;  // The list that the row comes from.
    int dragRow = 0;
    RvDialogBrush brush;
};

// Reads one item as text, empty when the call fails. The buffer has 256 characters, and the result
// is cut at the first null or at 255 characters, even if no null is found.
std::string itemText(HWND list, int row, int column) {
    std::string text(kLongestKey + 1, '\0');
    if (rvGetItemString(list, row, static_cast<short>(column), text.data(), static_cast<short>(text.size()), 0, FALSE) <
        0)
        return {};
    text.resize(std::min(text.find('\0'), static_cast<size_t>(kLongestKey)));
    return text;
}

// The names that the source list offers: the stored columns, and the named computed fields of the detail band. A
// crosstab's source rows have no band of their own; the fields of the crosstab's band read its result.
std::vector<std::string> sourceNames(const RvInstance& view, const RvTableDesc& table) {
    std::vector<std::string> names;
    for (const int number : rvDialogColumns(table)) {
        const RvColumnDesc& column = table.columns[number];
        std::string name = column.name.empty() ? "#" + std::to_string(number) : column.name;
        if (!column.dbName.empty())
            name += " /* " + column.dbName + " */";
        names.push_back(std::move(name));
    }
    // Compared by address: the crosstab's source table is another object than the view's own. A
    // crosstab without a source falls back to the view's table and does get the computed fields.
    if (&table != &view.table())
        return names;
    for (const auto& object : view.detail->objects) {
        if (object->as<RvCompute>() && !object->name.empty())
            names.push_back(object->name);
    }
    return names;
}

void initialise(HWND dialog, SortDialog& data) {
    if (data.view.help.file.empty())
        ShowWindow(GetDlgItem(dialog, IDC_SORT_HELP), SW_HIDE);
    // Needed only while the source list is filled, since the rows receive copies of the names.
    const std::shared_ptr<RvTableDesc> source =
        data.view.processing == RvProcessing::Crosstab ? rvCrosstabSourceTable(data.view) : nullptr;
    HWND keys = GetDlgItem(dialog, IDC_SORT_KEYS);
    HWND names = GetDlgItem(dialog, IDC_SORT_SOURCE);
    rvListModify(keys, "recordview.color=67108864");
    for (const auto& [text, order] : data.keys) {
        // The message answers the number of the new row, which the item calls need. Column 1 holds
        // the expression and column 2 the order letter.
        const auto row = static_cast<int>(rvSendMessage(keys, RVM_INSERTROW, 0, 0));
        rvSetItemString(keys, row, 1, text.c_str());
        rvSetItemString(keys, row, 2, std::string(1, order).c_str());
    }
    // From here on the rows of the key list hold the keys, and data.keys stays empty until apply
    // succeeds.
    data.keys.clear();
    for (const std::string& name : sourceNames(data.view, source ? *source : data.view.table())) {
        const auto row = static_cast<int>(rvSendMessage(names, RVM_INSERTROW, 0, 0));
        rvSetItemString(names, row, 1, name.c_str());
    }
    // WM_SETFONT does not hand over the font, so it stays owned by the data, which outlives the
    // controls.
    for (const int id : {IDC_SORT_STEP1, IDC_SORT_STEP2})
        SendDlgItemMessageA(dialog, id, WM_SETFONT, reinterpret_cast<WPARAM>(data.font.get()), FALSE);
    for (HWND list : {keys, names})
        rvListHideMarker(list);
    RECT client{};
    GetClientRect(keys, &client);
    // Converts pixels to the thousandths of an inch of the list's definition. A client width of
    // 480 pixels at 96 dpi gives 5000, and r3.x becomes 10 + 5000 - 41 = 4969.
    const long width = client.right * 1000L / data.dpi;
    rvListModify(
        keys, "r1.width=" + std::to_string(width) + " r3.x=" + std::to_string(1000L / data.dpi + width - kMarkerTick));
    vmDialogCenter(dialog);
}

// The row before which a drop at the screen point would go into the key list, or 0 outside it.
int dropRow(const SortDialog& data, HWND keys, POINT point) {
    RECT client{};
    GetClientRect(keys, &client);
    ScreenToClient(keys, &point);
    if (!PtInRect(&client, point))
        return 0;
    const long first = rvListDescribeNumber(keys, "RECORDVIEW.FIRSTROWONPAGE");
    // An empty list has no first row, and a drop anywhere in it goes to row 1.
    if (first == 0)
        return 1;
    const long last = rvListDescribeNumber(keys, "RECORDVIEW.LASTROWONPAGE");
    // Adding half a row height rounds to the nearest boundary between rows, and the limit is the
    // place after the last visible row. With rows 1 to 3 visible at 96 dpi, y = 20 gives (208 +
    // 83) / 166 = 1 and so row 2, while y = 200 gives 13, is limited to 3 and answers row 4.
    const long offset = std::min((point.y * 1000L / data.dpi + kRowHeight / 2) / kRowHeight, last + 1 - first);
    return static_cast<int>(first + std::max(offset, 0L));
}

void track(HWND dialog, const SortDialog& data, POINT point) {
    HWND keys = GetDlgItem(dialog, IDC_SORT_KEYS);
    const int row = dropRow(data, keys, point);
    if (row == 0) {
        rvListHideMarker(keys);
        return;
    }
    // For an empty list dropRow answers 1 while Describe answers 0. Raising the first row to 1
    // puts the marker at y = 0 instead of one row too low.
    const long first = std::max(rvListDescribeNumber(keys, "RECORDVIEW.FIRSTROWONPAGE"), 1L);
    const long y = kRowHeight * (row - first);
    rvListModify(keys, "r1.visible=1 r2.visible=1 r3.visible=1 r1.y=" + std::to_string(y) + " r2.y=" +
                           std::to_string(y - kMarkerOverhang) + " r3.y=" + std::to_string(y - kMarkerOverhang));
}

void beginDrag(HWND dialog, SortDialog& data, int id) {
    HWND list = GetDlgItem(dialog, id);
    // In the key list only a click in the first column starts a drag; the order column is left
    // out.
    if (id == IDC_SORT_KEYS && rvSendMessage(list, RVM_GETCLICKEDCOLUMN, 0, 0) > 1)
        return;
    const int row = rvListDragRow(list);
    if (row == 0)
        return;
    data.dragSource = id;
    data.dragRow = row;
    data.dragging = true;
    // With the capture, mouse moves and the button's release reach the dialog even over the lists,
    // which are windows of their own, and outside the dialog.
    SetCapture(dialog);
    track(dialog, data, rvCursorPoint());
}

void drop(HWND dialog, SortDialog& data, POINT point) {
    // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED before it returns, and its
    // handler would otherwise treat the drop as a cancelled drag.
    data.dragging = false;
    ReleaseCapture();
    HWND keys = GetDlgItem(dialog, IDC_SORT_KEYS);
    HWND source = GetDlgItem(dialog, data.dragSource);
    // Deselected before any row is moved or deleted, while dragRow still names the dragged row.
    rvSendMessage(source, RVM_SELECTROW, FALSE, data.dragRow);
    const int row = dropRow(data, keys, point);
    if (data.dragSource == IDC_SORT_KEYS) {
        // A key dropped outside the list is deleted, and one dropped on its own place stays. A row
        // from the source list that is dropped outside changes nothing.
        if (row == 0)
            rvSendMessage(keys, RVM_DELETEROW, 0, data.dragRow);
        else if (row != data.dragRow)
            rvRowsMove(keys, data.dragRow, data.dragRow, 0, keys, row, 0, 1);
    } else if (row != 0) {
        const std::string text = itemText(source, data.dragRow, 1);
        const auto inserted = static_cast<int>(rvSendMessage(keys, RVM_INSERTROW, 0, row));
        // Only the expression is set here. If the order column is still empty when apply reads the
        // row, the key counts as ascending.
        rvSetItemString(keys, inserted, 1, text.c_str());
    }
    rvListHideMarker(keys);
}

void editKey(HWND dialog, SortDialog& data) {
    HWND keys = GetDlgItem(dialog, IDC_SORT_KEYS);
    const auto row = static_cast<int>(rvSendMessage(keys, RVM_GETCLICKEDROW, 0, 0));
    if (row <= 0)
        return;
    rvSendMessage(keys, RVM_SELECTROW, TRUE, row);
    // This dialog owns the expression dialog, which opens over it. When that is cancelled, it
    // answers nothing and the key keeps its text.
    if (const std::optional<std::string> text = rvExprDialogRun(data.view, dialog, itemText(keys, row, 1)))
        rvSetItemString(keys, row, 1, text->c_str());
    rvSendMessage(keys, RVM_SELECTROW, FALSE, row);
}

// Every key that is not blank must compile; the dialog then holds them in order.
bool apply(HWND dialog, SortDialog& data) {
    HWND keys = GetDlgItem(dialog, IDC_SORT_KEYS);
    // Must come before the rows are read. A negative answer keeps the dialog open.
    if (rvSendMessage(keys, RVM_ACCEPTTEXT, 0, 0) < 0)
        return false;
    // Collected apart from data.keys, so a bad key in row 3 does not leave the first two behind as
    // a partial result.
    std::vector<std::pair<std::string, char>> entered;
    const auto count = static_cast<int>(rvSendMessage(keys, RVM_ROWCOUNT, 0, 0));
    for (int row = 1; row <= count; ++row) {
        const std::string text{trimRight(itemText(keys, row, 1))};
        // A blank row is no error: its item is emptied and it adds no key. If all rows are blank,
        // the dialog still ends with OK and no keys.
        if (text.empty()) {
            rvSetItemString(keys, row, 1, "");
            continue;
        }
        if (!rvExprParse(RvViewScope{data.view}, text, RvAttrKind::Any).root) {
            rvDialogMessage(data.view, dialog, rvMessageLoad(RvString::InvalidSort), RvString::ErrorTitle,
                            MB_ICONEXCLAMATION | MB_TASKMODAL);
            // Takes the user to the key that failed; the rows after it have not been checked yet.
            rvSetCurrentRowCol(keys, row, 1);
            SetFocus(keys);
            return false;
        }
        const std::string order = itemText(keys, row, 2);
        entered.emplace_back(text, order.empty() ? 'a' : order.front());
    }
    data.keys = std::move(entered);
    return true;
}

bool isEscape(HWND list) {
    // The arguments belong to the notification being handled, so command calls this only for
    // RVN_KEY_DOWN. There may be none, hence the null test.
    const LONG* key = rvGetNotifyArgs(list);
    return key && key[0] == VK_ESCAPE;
}

bool command(HWND dialog, SortDialog& data, int id, int code) {
    switch (id) {
    case IDOK:
        if (apply(dialog, data))
            EndDialog(dialog, IDOK);
        return true;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return true;
    case IDC_SORT_HELP: rvDialogHelp(data.view, data.view.help.setSort); return true;
    case IDC_SORT_KEYS:
    case IDC_SORT_SOURCE:
        if (code == RVN_CLICKED) {
            beginDrag(dialog, data, id);
        } else if (code == RVN_DOUBLE_CLICKED && id == IDC_SORT_KEYS) {
            editKey(dialog, data);
        } else if (code == RVN_ENTER_KEY || (code == RVN_KEY_DOWN && isEscape(GetDlgItem(dialog, id)))) {
            // A click gives the list the focus, and there Enter is OK and Escape Cancel as everywhere else in the
            // dialog. The list is still handling the key, so the button comes after it.
            const int button = code == RVN_ENTER_KEY ? IDOK : IDCANCEL;
            rvSetRC(GetDlgItem(dialog, id), 1);
            // The high word of the parameter is 0, which is BN_CLICKED, so the bare id acts as a
            // click on that button.
            PostMessageA(dialog, WM_COMMAND, button, reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
        }
        return true;
    default: return false;
    }
}

INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto start = [&](SortDialog& data) -> INT_PTR {
        initialise(dialog, data);
        // The lists are worked with the mouse, and keep the keys that they get; OK leaves Enter and Esc to the
        // dialog.
        SetFocus(GetDlgItem(dialog, IDOK));
        return FALSE;
    };
    return rvDialogProcedure<SortDialog>(dialog, message, lParam, start, [&](SortDialog& data) -> INT_PTR {
        switch (message) {
        case WM_COMMAND: return command(dialog, data, LOWORD(wParam), HIWORD(wParam));
        case WM_SETCURSOR:
            SetCursor(data.dragging ? data.dragCursor : LoadCursorA(nullptr, IDC_ARROW));
            // For this message the dialog procedure's return value only says that it was handled.
            // The result proper goes into DWLP_MSGRESULT, and TRUE there stops further processing
            // that could replace the cursor.
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
            return TRUE;
        case WM_MOUSEMOVE:
            if (data.dragging) {
                // Windows sends no WM_SETCURSOR while the mouse is captured, so the drag cursor is
                // set here.
                SetCursor(data.dragCursor);
                track(dialog, data, rvScreenPoint(dialog, lParam));
            }
            return TRUE;
        case WM_LBUTTONUP:
            if (data.dragging)
                drop(dialog, data, rvScreenPoint(dialog, lParam));
            return TRUE;
        case WM_CANCELMODE:
        case WM_CAPTURECHANGED:
            // Taking the capture for the dialog itself does not end the drag. WM_CANCELMODE has an
            // lParam of 0 and so passes the test. The drag is dropped without moving or deleting a
            // row, and a second message finds the flag cleared.
            if (data.dragging && reinterpret_cast<HWND>(lParam) != dialog) {
                data.dragging = false;
                rvSendMessage(GetDlgItem(dialog, data.dragSource), RVM_SELECTROW, FALSE, data.dragRow);
                rvListHideMarker(GetDlgItem(dialog, IDC_SORT_KEYS));
            }
            return FALSE;
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC: return data.brush.paint(reinterpret_cast<HDC>(wParam));
        default: return FALSE;
        }
    });
}

}  // namespace

// Makes the procedure reachable by name from outside; the dialog's data must still come through
// rvRunDialog.
INT_PTR CALLBACK RV_SortDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure(dialog, message, wParam, lParam);
}

std::optional<std::string> rvSortDialog(RvInstance& view) {
    if (view.isQuiet())
        return std::nullopt;
    const RvModalScope modal{view};
    // The resolution is at least 1 because initialise and dropRow divide by it.
    SortDialog data{view, {}, std::max(view.metrics.screenDpiY, 1)};
    for (const RvSortKey& key : view.table().sort)
        data.keys.emplace_back(rvSourceOf(key.expression), key.descending ? 'd' : 'a');
    if (rvRunDialog(view, IDD_SORT, modal.owner(), procedure, &data) != IDOK)
        return std::nullopt;
    // An emptied key list answers a single blank, which the caller can tell from the missing value
    // of a cancelled dialog.
    if (data.keys.empty())
        return " ";
    std::string criteria;
    // Each key is followed by its order letter and a blank: the key "name" ascending and "#3"
    // descending give "name a #3 d ", with the blank at the end kept.
    for (const auto& [text, order] : data.keys)
        criteria += text + " " + order + " ";
    return criteria;
}
