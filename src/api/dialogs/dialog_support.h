// What the RecordView's own modal dialogs have in common.
#pragma once

#include <windows.h>

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/strings.h"
#include "common/handles.h"
#include "common/scope.h"

struct RvInstance;
struct RvTableDesc;

// While a dialog of the RecordView runs: the wait cursor until it shows, and the window's first pop-up ancestor
// disabled. What the dialog answers is valid only when the instance is still alive afterwards.
class [[nodiscard]] RvModalScope : NonCopyable {
public:
    explicit RvModalScope(RvInstance& view);
    ~RvModalScope();

    // The top-level ancestor, which owns the dialog.
    HWND owner() const { return owner_; }

private:
    WaitCursor wait_;
    HWND owner_;
    HWND disabled_;
};

// Runs a dialog of this module on the data, which its procedure finds with dialogData(). Answers what EndDialog was
// given, or -1 when the dialog failed or its procedure threw. Throws RvInstanceGone when the instance has ended.
INT_PTR rvRunDialog(RvInstance& view, int templateId, HWND owner, DLGPROC procedure, void* data);

// The data that rvRunDialog gave to the dialog; null before WM_INITDIALOG has stored it.
template <class Data>
Data* dialogData(HWND dialog) {
    return static_cast<Data*>(GetPropA(dialog, "RVDLGDATA"));
}
// At WM_INITDIALOG. A parameter that rvRunDialog did not give ends the dialog with -1 and answers false.
bool rvStoreDialogData(HWND dialog, LPARAM parameter);
void rvForgetDialogData(HWND dialog) noexcept;

void rvDialogFailed(HWND dialog, const std::exception_ptr& failure) noexcept;

// Ends the dialog when the handler throws: with -1, or at once with RvInstanceGone kept for rvRunDialog.
template <class Handler>
INT_PTR rvDialogHandler(HWND dialog, UINT message, Handler&& handler) noexcept {
    try {
        if (message == WM_DESTROY)
            rvForgetDialogData(dialog);
        return handler();
    } catch (...) {
        rvDialogFailed(dialog, std::current_exception());
        return TRUE;
    }
}

// A dialog procedure over its data: at WM_INITDIALOG the data is stored and handed to `initialise`, whose answer is
// WM_INITDIALOG's (FALSE when it has set the focus itself); every later message goes to `handle` with the data.
template <class Data, class Initialise, class Handle>
INT_PTR rvDialogProcedure(HWND dialog, UINT message, LPARAM lParam, Initialise&& initialise, Handle&& handle) noexcept {
    return rvDialogHandler(dialog, message, [&]() -> INT_PTR {
        if (message == WM_INITDIALOG)
            return rvStoreDialogData(dialog, lParam) ? initialise(*dialogData<Data>(dialog)) : TRUE;
        Data* data = dialogData<Data>(dialog);
        return data ? handle(*data) : FALSE;
    });
}

std::string rvWindowText(HWND window);

// A message box of a dialog, under the instance's message title or the one given; nothing for a quiet instance.
void rvDialogMessage(RvInstance& view, HWND dialog, std::string_view text, RvString fallbackTitle,
                     UINT style = MB_ICONEXCLAMATION);

// Where a picked text leaves its selection: on the first word that starts with "#", or else between the first "("
// and the next ")"; or only between the parentheses.
enum class RvPlaceholder { HashOrParentheses, Parentheses };

// Replaces the edit control's selection, selects the placeholder of the text, if any, and focuses the control.
void rvInsertPicked(HWND edit, std::string_view text, RvPlaceholder rule);

// The columns that an expression of the dialogs may name: stored, alive and not blobs, in column order.
std::vector<int> rvDialogColumns(const RvTableDesc& table);
// The text that picking a column inserts: " name " for a name that starts with a letter, else " #number ".
std::string rvColumnReference(const RvTableDesc& table, int column);
// Fills a list box with texts, each item keeping a number.
void rvFillList(HWND list, const std::vector<std::pair<std::string, int>>& items);
// Lets a list box scroll sideways as far as its widest item reaches.
void rvFitListExtent(HWND list);
// The text of the list box's selection and its number, which clears the selection. Nothing when none is selected.
std::optional<std::pair<std::string, int>> rvTakeListPick(HWND list);

// The lists of the dialogs that are worked by dragging are RecordViews of the built-in definitions.
// A number that Describe answers for the list, 0 when it answers nothing.
long rvListDescribeNumber(HWND list, const char* property);
// Runs Modify statements on the list; a refusal leaves it as it was.
void rvListModify(HWND list, const std::string& statements);
// Hides the row markers r1 to r3 of the definition.
void rvListHideMarker(HWND list);
// The row that was clicked, selected and made current for a drag, or 0 when the click was on no row.
int rvListDragRow(HWND list);
// A mouse message's client point on the screen.
POINT rvScreenPoint(HWND dialog, LPARAM lParam);
// Where the mouse is, on the screen.
POINT rvCursorPoint();

// The 8-point font of the numbered instructions in the dialogs that are worked by dragging, for a screen of that many
// dots per inch.
UniqueFont rvInstructionFont(int dpi);

// A light background for the dialogs and their statics.
class RvDialogBrush : NonCopyable {
public:
    RvDialogBrush() : brush_{CreateSolidBrush(GetSysColor(COLOR_BTNFACE))} {}
    // Answers WM_CTLCOLORDLG and WM_CTLCOLORSTATIC.
    INT_PTR paint(HDC dc) const;

private:
    UniqueBrush brush_;
};
