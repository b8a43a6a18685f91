// The dialog in which the user edits one expression, picking columns, functions and operators, and has it checked.
#include <kfvm/shell.h>

#include "api/dialogs/dialog_ids.h"
#include "api/dialogs/dialog_support.h"
#include "common/text.h"
#include "expr/compile.h"
#include "expr/function_templates.h"
#include "model/instance.h"
#include "services/crosstab.h"
#include "services/dialogs.h"
#include "services/frame.h"

namespace {

// Lets the user edit one expression in a modal dialog and answers the text, or nothing when the
// dialog is cancelled or fails. rvExprDialogRun keeps this struct on its stack and hands its
// address to rvRunDialog; the procedure passes it to initialise at the start and to command
// afterwards. The expression travels in and out through the text field, which verify overwrites
// after a successful compile. A passing check by the Verify button overwrites it too, but a later
// Cancel still answers nothing.
struct ExpressionDialog {
    RvInstance& view;
    const RvTableDesc& table;       // Whose columns are offered.
    const RvTableDesc* compiledOn;  // What the text is compiled against; null for the view as it stands.
    std::string title;              // Of the dialog; empty for its own.
    std::string text;               // In: the text to edit. Out: the text edited.
    RvDialogBrush brush;
};

constexpr struct {
    int id;
    const char* text;
} kOperators[] = {
    {IDC_EXPR_PLUS, " + "},  {IDC_EXPR_MINUS, " - "},  {IDC_EXPR_OPEN, " ( "},
    {IDC_EXPR_TIMES, " * "}, {IDC_EXPR_DIVIDE, " / "}, {IDC_EXPR_CLOSE, " ) "},
};

void initialise(HWND dialog, ExpressionDialog& data) {
    SetDlgItemTextA(dialog, IDC_EXPR_TEXT, data.text.c_str());
    if (!data.title.empty())
        SetWindowTextA(dialog, data.title.c_str());
    std::vector<std::pair<std::string, int>> columns;
    for (const int number : rvDialogColumns(data.table)) {
        const std::string& name = data.table.columns[number].name;
        // A column without a name is listed by its number, so an unnamed column 3 shows as "#3".
        // The number stays with the item, and a pick builds the inserted reference from that
        // number, not from the shown text.
        columns.emplace_back(name.empty() ? "#" + std::to_string(number) : name, number);
    }
    rvFillList(GetDlgItem(dialog, IDC_EXPR_COLUMNS), columns);
    rvListFunctionTemplates(GetDlgItem(dialog, IDC_EXPR_FUNCTIONS), 0);
    if (data.view.help.file.empty())
        ShowWindow(GetDlgItem(dialog, IDC_EXPR_HELP), SW_HIDE);
    // Both lists must be filled by now, because the extent is measured from their widest item.
    rvFitListExtent(GetDlgItem(dialog, IDC_EXPR_FUNCTIONS));
    rvFitListExtent(GetDlgItem(dialog, IDC_EXPR_COLUMNS));
    vmDialogCenter(dialog);
}

// Shows the compiler's message when the text does not compile.
bool compiles(ExpressionDialog& data, std::string_view text) {
    if (!data.compiledOn)
        return static_cast<bool>(rvExprCompile(data.view, text, RvAttrKind::Any));
    // rvExprParse hands its error back as text, so this branch has to show it. A failure without a
    // text shows no box, and the false result alone reports it.
    const RvParsedExpr parsed = rvExprParse(RvViewScope{data.view, *data.compiledOn}, text, RvAttrKind::Any);
    if (!parsed.root && !parsed.error.empty())
        rvSystemMessageBox(data.view, parsed.error);
    return static_cast<bool>(parsed.root);
}

// Shows why it fails; with `saysSo`, also that it passes.
bool verify(HWND dialog, ExpressionDialog& data, bool saysSo) {
    const std::string text = rvWindowText(GetDlgItem(dialog, IDC_EXPR_TEXT));
    // Blank text gets its own message and never reaches the compiler.
    if (trim(text).empty()) {
        rvDialogMessage(data.view, dialog, rvMessageLoad(RvString::NullExpression), RvString::DefaultTitle);
        return false;
    }
    if (!compiles(data, text))
        return false;
    if (saysSo)
        rvDialogMessage(data.view, dialog, rvMessageLoad(RvString::ExpressionIsOk), RvString::DefaultTitle);
    // Stored as typed, with any blanks at its ends. A failed check returns earlier and leaves the
    // previous value in place.
    data.text = text;
    return true;
}

bool command(HWND dialog, ExpressionDialog& data, int id, int notification) {
    HWND edit = GetDlgItem(dialog, IDC_EXPR_TEXT);
    switch (id) {
    case IDOK:
        if (verify(dialog, data, false))
            EndDialog(dialog, IDOK);
        else
            MessageBeep(0);
        return true;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return true;
    case IDC_EXPR_VERIFY: verify(dialog, data, true); return true;
    case IDC_EXPR_HELP: rvDialogHelp(data.view, data.view.help.setSortExpr); return true;
    case IDC_EXPR_COLUMNS:
        if (notification == LBN_SELCHANGE) {
            if (const auto pick = rvTakeListPick(GetDlgItem(dialog, id)))
                rvInsertPicked(edit, rvColumnReference(data.table, pick->second), RvPlaceholder::HashOrParentheses);
        }
        return true;
    case IDC_EXPR_FUNCTIONS:
        if (notification == LBN_SELCHANGE) {
            if (const auto pick = rvTakeListPick(GetDlgItem(dialog, id)))
                rvInsertPicked(edit, pick->first, RvPlaceholder::HashOrParentheses);
        }
        return true;
    default:
        for (const auto& [operatorId, text] : kOperators) {
            if (id == operatorId) {
                // The operator " ( " has no closing parenthesis after it, so it leaves no
                // placeholder selected.
                rvInsertPicked(edit, text, RvPlaceholder::HashOrParentheses);
                return true;
            }
        }
        return false;
    }
}

INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto start = [&](ExpressionDialog& data) -> INT_PTR {
        initialise(dialog, data);
        return TRUE;
    };
    return rvDialogProcedure<ExpressionDialog>(dialog, message, lParam, start, [&](ExpressionDialog& data) -> INT_PTR {
        switch (message) {
        case WM_COMMAND: return command(dialog, data, LOWORD(wParam), HIWORD(wParam));
        // For these messages a dialog procedure returns the brush itself. The brush belongs to the
        // data, which lives until rvRunDialog has returned.
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC: return data.brush.paint(reinterpret_cast<HDC>(wParam));
        default: return FALSE;
        }
    });
}

const RvTableDesc& offeredTable(const RvInstance& view) {
    const std::shared_ptr<RvTableDesc> source =
        view.processing == RvProcessing::Crosstab ? rvCrosstabSourceTable(view) : nullptr;
    return source ? *source : view.table();
}

}  // namespace

std::optional<std::string> rvExprDialogRun(RvInstance& view, HWND owner, std::string_view expression,
                                           const RvTableDesc* columns) {
    if (view.isQuiet())
        return std::nullopt;
    const RvModalScope modal{view};
    // When the caller names no table, the list offers the columns of offeredTable, while
    // compiledOn stays null and the text is compiled against the view.
    ExpressionDialog data{view, columns ? *columns : offeredTable(view), columns, {}, std::string{expression}, {}};
    // A caller that is a dialog itself passes its own window as the owner, as the sort dialog does
    // when a key is edited. Every answer but IDOK, including the -1 of a failure, comes out as
    // nothing.
    if (rvRunDialog(view, IDD_EXPRESSION, owner ? owner : modal.owner(), procedure, &data) != IDOK)
        return std::nullopt;
    return std::move(data.text);
}
