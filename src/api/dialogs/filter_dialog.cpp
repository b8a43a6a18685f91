// The dialog in which the user enters the condition that rows must meet to stay in the primary buffer.
#include <kfvm/shell.h>
#include <recordview/dialogs.h>

#include "api/dialogs/dialog_ids.h"
#include "api/dialogs/dialog_support.h"
#include "common/text.h"
#include "expr/compile.h"
#include "expr/function_templates.h"
#include "expr/tree.h"
#include "model/instance.h"
#include "services/crosstab.h"
#include "services/dialogs.h"
#include "services/frame.h"

namespace {

// Lets the user enter a filter condition and answers its text, an empty string for a blank one, or
// nothing when the dialog is cancelled or the instance is quiet. rvFilterDialog chooses the table
// and runs the dialog on this struct, and initialise shows the table's present filter and its
// columns. Both OK and the Verify button go through verify, which parses the text in a FilterScope
// and accepts only a Boolean without aggregates. OK alone stores the result and ends the dialog.
struct FilterDialog {
    RvInstance& view;
    const RvTableDesc& table;  // Whose columns are offered: a crosstab's source, or the instance's own.
    std::string result;
    RvDialogBrush brush;
};

constexpr struct {
    int id;
    const char* text;
} kOperators[] = {
    {IDC_FILTER_LESS, " < "},     {IDC_FILTER_GREATER, " > "}, {IDC_FILTER_AT_LEAST, " >= "},
    {IDC_FILTER_AT_MOST, " <= "}, {IDC_FILTER_OPEN, " ( "},    {IDC_FILTER_CLOSE, " ) "},
};

// The listed table's stored columns, by the numbers that the list shows; a destroyed column cannot be read. The
// arguments are the instance's own; there are no groups and no script functions.
class FilterScope : public RvExprScope {
public:
    // Two scopes over the same instance: own_ answers for arguments and computed fields, listed_
    // for the column names of the table on show. The table is held by reference and must outlive
    // the scope, which verify creates just for one parse.
    FilterScope(const RvInstance& view, const RvTableDesc& table) : own_{view}, listed_{view, table}, table_{table} {}

    std::optional<Column> column(int number) const override {
        // An unknown number and a computed column both answer nothing, so neither can be used in
        // the condition. A destroyed column is still found but reported as a blob. The list leaves
        // such columns out, yet the user can type their names or numbers.
        const RvColumnDesc* found = table_.findColumn(number);
        if (!found || found->compute)
            return std::nullopt;
        return Column{found->name, found->isDestroyed() ? RvColumnType::Blob : found->type, found->length};
    }
    std::optional<int> findColumn(std::string_view name) const override {
        const std::optional<int> number = listed_.findColumn(name);
        // The name lookup may find a computed column; passing the number through column() rejects
        // it by the same rule as a typed number.
        return number && column(*number) ? number : std::nullopt;
    }
    std::optional<RvExprType> findComputed(std::string_view name) const override { return own_.findComputed(name); }
    std::optional<Argument> findArgument(std::string_view name) const override { return own_.findArgument(name); }
    int groupCount() const override { return 0; }
    void* hostContext() const override { return nullptr; }

private:
    RvViewScope own_, listed_;
    const RvTableDesc& table_;
};

// A column without a name shows as its number and the last part of its database name.
std::string listedName(const RvColumnDesc& column) {
    if (!column.name.empty())
        return column.name;
    // The dot is looked for first, and the parenthesis counts only when there is no dot. For
    // column 4, "dbo.orders.qty" gives "#4=qty", and "count(*) total" gives "#4= total" with its
    // blank kept. A database name with neither is shown whole.
    std::string_view tail = column.dbName;
    if (const size_t dot = tail.rfind('.'); dot != std::string_view::npos)
        tail.remove_prefix(dot + 1);
    else if (const size_t parenthesis = tail.rfind(')'); parenthesis != std::string_view::npos)
        tail.remove_prefix(parenthesis + 1);
    return "#" + std::to_string(column.number) + "=" + std::string{tail};
}

void initialise(HWND dialog, FilterDialog& data) {
    if (data.view.help.file.empty())
        ShowWindow(GetDlgItem(dialog, IDC_FILTER_HELP), SW_HIDE);
    // The edit starts with the source of the table's present filter. The temporary string supplies
    // the terminating null and lives until the call returns.
    SetDlgItemTextA(dialog, IDC_FILTER_TEXT, std::string{rvSourceOf(data.table.filter)}.c_str());
    std::vector<std::pair<std::string, int>> columns;
    for (const int number : rvDialogColumns(data.table))
        columns.emplace_back(listedName(data.table.columns[number]), number);
    rvFillList(GetDlgItem(dialog, IDC_FILTER_COLUMNS), columns);
    rvListFunctionTemplates(GetDlgItem(dialog, IDC_FILTER_FUNCTIONS), 0);
    rvFitListExtent(GetDlgItem(dialog, IDC_FILTER_FUNCTIONS));
    rvFitListExtent(GetDlgItem(dialog, IDC_FILTER_COLUMNS));
    vmDialogCenter(dialog);
}

// The text, empty when it is blank, or nothing when it is no condition, which has been shown.
std::optional<std::string> verify(HWND dialog, FilterDialog& data) {
    std::string text = rvWindowText(GetDlgItem(dialog, IDC_FILTER_TEXT));
    // Blank text is a valid answer, an empty string, and must stay distinct from the empty
    // optional that means a rejected text.
    if (trim(text).empty())
        return std::string{};
    // At most one message comes out of this chain. A parse error with its own text passes all the
    // branches and is shown as it is, and one without gets the general message. A numeric
    // expression parses but is stopped as not Boolean, and a Boolean that contains an aggregate is
    // stopped by the last test.
    auto [root, error] = rvExprParse(FilterScope{data.view, data.table}, text, RvAttrKind::Any);
    if (!root && error.empty())
        error = rvMessageLoad(RvString::InvalidExpression);
    else if (root && root->kind != RvAttrKind::Boolean)
        error = rvMessageLoad(RvString::NotBoolean);
    else if (root && rvExprHasAggregate(root))
        error = rvMessageLoad(RvString::AggregateNotAllowed);
    if (error.empty())
        return text;
    rvDialogMessage(data.view, dialog, error, RvString::DefaultTitle);
    return std::nullopt;
}

bool command(HWND dialog, FilterDialog& data, int id, int notification) {
    HWND edit = GetDlgItem(dialog, IDC_FILTER_TEXT);
    switch (id) {
    case IDOK:
        // This tests the optional and not the string, so OK on a blank text ends the dialog with
        // an empty result.
        if (std::optional<std::string> text = verify(dialog, data)) {
            data.result = std::move(*text);
            EndDialog(dialog, IDOK);
        } else {
            MessageBeep(0);
        }
        return true;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return true;
    case IDC_FILTER_VERIFY:
        if (verify(dialog, data))
            rvDialogMessage(data.view, dialog, rvMessageLoad(RvString::FilterIsOk), RvString::DefaultTitle,
                            MB_ICONINFORMATION);
        return true;
    case IDC_FILTER_HELP: rvDialogHelp(data.view, data.view.help.setFilter); return true;
    case IDC_FILTER_FUNCTIONS:
        if (notification == LBN_SELCHANGE) {
            if (const auto pick = rvTakeListPick(GetDlgItem(dialog, id)))
                rvInsertPicked(edit, pick->first, RvPlaceholder::Parentheses);
        }
        return true;
    case IDC_FILTER_COLUMNS:
        if (notification == LBN_SELCHANGE) {
            if (const auto pick = rvTakeListPick(GetDlgItem(dialog, id)))
                rvInsertPicked(edit, rvColumnReference(data.table, pick->second), RvPlaceholder::Parentheses);
        }
        return true;
    default:
        for (const auto& [operatorId, text] : kOperators) {
            if (id == operatorId) {
                rvInsertPicked(edit, text, RvPlaceholder::Parentheses);
                return true;
            }
        }
        return false;
    }
}

INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto start = [&](FilterDialog& data) -> INT_PTR {
        initialise(dialog, data);
        return TRUE;
    };
    return rvDialogProcedure<FilterDialog>(dialog, message, lParam, start, [&](FilterDialog& data) -> INT_PTR {
        switch (message) {
        case WM_COMMAND: return command(dialog, data, LOWORD(wParam), HIWORD(wParam));
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC: return data.brush.paint(reinterpret_cast<HDC>(wParam));
        default: return FALSE;
        }
    });
}

}  // namespace

// Makes the procedure reachable from outside the unnamed namespace. It needs the parameter that
// rvRunDialog passes; with another one the dialog ends with -1 at WM_INITDIALOG.
INT_PTR CALLBACK rvFilterDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure(dialog, message, wParam, lParam);
}

std::optional<std::string> rvFilterDialog(RvInstance& view) {
    if (view.isQuiet())
        return std::nullopt;
    // Held until the function returns, because the dialog's data refers to this table without
    // owning it. When there is no source table, the instance's own is offered.
    const std::shared_ptr<RvTableDesc> source =
        view.processing == RvProcessing::Crosstab ? rvCrosstabSourceTable(view) : nullptr;
    const RvModalScope modal{view};
    FilterDialog data{view, source ? *source : view.table(), {}, {}};
    if (rvRunDialog(view, IDD_FILTER, modal.owner(), procedure, &data) != IDOK)
        return std::nullopt;
    return std::move(data.result);
}
