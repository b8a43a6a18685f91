// The dialogs in which an expression or a filter is typed, picked together and verified.
#include <gtest/gtest.h>
#include <recordview/dialogs.h>
#include <recordview/objects.h>
#include <recordview/results.h>

#include "api/dialogs/dialog_ids.h"
#include "base/strings.h"
#include "dialogs/dialog_controls.h"
#include "dialogs/pictures.h"
#include "support/dialogs.h"
#include "support/message_boxes.h"
#include "support/view.h"

namespace {

// Column 3 has no name, and a blob and a computed column stand before it.
constexpr char kOrders[] = R"rv(release 6;
recordview(units=1)
detail(height=16)
table(
    column=(type=long name=id dbname="orders.id")
    column=(type=blob name=picture dbname="orders.picture")
    column=(type=char(10) dbname="orders.code")
    column=(type=char(10) name=region dbname="orders.region")
    column=(type=number name=amount dbname="amount"))
column(band=detail id=1 x="0" y="0" height="16" width="30")
data(1, "a", "north", 10, 2, "b", "south", 5, 3, "c", "north", 7)
)rv";

// The fixture gives a test its own view over three orders and its own record of message boxes. A
// test registers a script in DialogScripts first and then makes the call that opens the dialog.
// The script works the controls while that call waits, and what it stored in the test's locals is
// checked once the call has returned.
class ExpressionDialogs : public testing::Test {
protected:
    // The data holds four values a row, as the blob has none: (1, a, north, 10), (2, b, south, 5)
    // and (3, c, north, 7).
    View view{kOrders};
    MessageBoxes boxes;
};

// The filter is put together piece by piece, as a user would do it, and the text must come out
// exactly as the insertions leave it, spaces included.
TEST_F(ExpressionDialogs, FilterIsBuiltFromPicksVerifiedAndApplied) {
    std::vector<std::string> columns;
    DialogScripts scripts{[&](HWND dialog) {
        EXPECT_EQ(windowText(dialog), "Specify Filter");
        columns = listItems(dialog, IDC_FILTER_COLUMNS);
        ASSERT_TRUE(pickListItem(dialog, IDC_FILTER_FUNCTIONS, "abs( x )"));
        // The argument in the inserted function is left selected, spaces and all, so that the next
        // pick would replace it.
        EXPECT_EQ(selectedText(dialog, IDC_FILTER_TEXT), " x ");
        setText(dialog, IDC_FILTER_TEXT, "");
        ASSERT_TRUE(pickListItem(dialog, IDC_FILTER_COLUMNS, "#3=code"));
        clickButton(dialog, IDC_FILTER_GREATER);
        EXPECT_EQ(selectedText(dialog, IDC_FILTER_TEXT), "");
        // The pick puts in " #3 " and the button " > ", so two spaces stand between them.
        EXPECT_EQ(textOf(dialog, IDC_FILTER_TEXT), " #3  > ");
        // With nothing selected, EM_REPLACESEL inserts at the caret, which stands behind the last
        // insertion, so the text grows at its end.
        SendDlgItemMessageA(dialog, IDC_FILTER_TEXT, EM_REPLACESEL, FALSE, (LPARAM) "'a' and");
        ASSERT_TRUE(pickListItem(dialog, IDC_FILTER_COLUMNS, "region"));
        SendDlgItemMessageA(dialog, IDC_FILTER_TEXT, EM_REPLACESEL, FALSE, (LPARAM) "= 'north'");
        savePicture(dialog, "filter");
        clickButton(dialog, IDC_FILTER_VERIFY);
        EXPECT_EQ(boxes.lastText(), "Filter is OK.");
        // Good news, not a warning.
        EXPECT_EQ(boxes.shown.back().style & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
        clickButton(dialog, IDOK);
    }};
    EXPECT_GE(view.filter(nullptr), 0);
    // The blob is left out of the list but still counts: id is 1, picture is 2, and the unnamed
    // column is therefore 3.
    EXPECT_EQ(columns, (std::vector<std::string>{"id", "#3=code", "region", "amount"}));
    // Row 1 fails because 'a' is not greater than 'a', and row 2 because its region is south.
    EXPECT_EQ(view.column("id"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(view.describe("recordview.table.filter"), " #3  > 'a' and region = 'north'");
}

TEST_F(ExpressionDialogs, FilterThatIsNoConditionKeepsTheDialogOpen) {
    ASSERT_GE(view.filter("amount > 6"), 0);
    std::string shown;
    DialogScripts scripts{[&](HWND dialog) {
        shown = textOf(dialog, IDC_FILTER_TEXT);
        // The first text is incomplete, the second is a number and not a condition, and the third
        // is a condition but built on an aggregate. OK reports each with one box, hence the three
        // boxes below.
        for (const char* text : {"amount +", "amount + 1", "sum(amount for all) > 1"}) {
            setText(dialog, IDC_FILTER_TEXT, text);
            clickButton(dialog, IDOK);
            EXPECT_TRUE(IsWindowVisible(dialog)) << text;
        }
        EXPECT_EQ(boxes.count(), 3u);
        EXPECT_EQ(boxes.lastText(), "Expression cannot contain an aggregate function.");
        clickButton(dialog, IDCANCEL);
    }};
    // Cancel gives -1 and leaves the earlier filter in force, so the rows with the amounts 10 and
    // 7 still pass.
    EXPECT_EQ(view.filter(nullptr), -1);
    EXPECT_EQ(shown, "amount > 6");
    EXPECT_EQ(view.rowCount(), 2);
}

// A column that Modify destroyed is not offered, cannot be named, and does not move the others' numbers.
TEST_F(ExpressionDialogs, DestroyedColumnIsNeitherListedNorUsable) {
    // The empty answer shows that the destroy succeeded; without it the checks below would prove
    // nothing.
    ASSERT_EQ(view.modify("destroy column id"), "");
    std::vector<std::string> columns;
    DialogScripts scripts{[&](HWND dialog) {
        columns = listItems(dialog, IDC_FILTER_COLUMNS);
        setText(dialog, IDC_FILTER_TEXT, "id > 1");
        clickButton(dialog, IDC_FILTER_VERIFY);
        EXPECT_NE(boxes.lastText(), "Filter is OK.");
        setText(dialog, IDC_FILTER_TEXT, "");
        ASSERT_TRUE(pickListItem(dialog, IDC_FILTER_COLUMNS, "#3=code"));
        SendDlgItemMessageA(dialog, IDC_FILTER_TEXT, EM_REPLACESEL, FALSE, (LPARAM) "= 'a'");
        // There is one space before the equals sign here, the one that the pick brought, because
        // the typed text begins with the sign itself.
        EXPECT_EQ(textOf(dialog, IDC_FILTER_TEXT), " #3 = 'a'");
        clickButton(dialog, IDC_FILTER_VERIFY);
        EXPECT_EQ(boxes.lastText(), "Filter is OK.");
        clickButton(dialog, IDCANCEL);
    }};
    EXPECT_EQ(view.filter(nullptr), -1);
    EXPECT_EQ(columns, (std::vector<std::string>{"#3=code", "region", "amount"}));
}

TEST_F(ExpressionDialogs, BlankFilterClearsIt) {
    ASSERT_GE(view.filter("amount > 6"), 0);
    DialogScripts scripts{[&](HWND dialog) {
        // This view names no help file, so the Help button is hidden.
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_FILTER_HELP)));
        // Spaces alone count as a blank filter. That is valid, and OK then lets all three rows
        // through again instead of two.
        setText(dialog, IDC_FILTER_TEXT, "   ");
        clickButton(dialog, IDC_FILTER_VERIFY);
        EXPECT_EQ(boxes.lastText(), "Filter is OK.");
        clickButton(dialog, IDOK);
    }};
    EXPECT_GE(view.filter(nullptr), 0);
    EXPECT_EQ(view.rowCount(), 3);
}

TEST_F(ExpressionDialogs, ExpressionIsEditedAndVerified) {
    // The call gets the address of this pointer and can so hand back another text. The literal
    // itself must not be written to.
    char* text = const_cast<char*>("amount");
    std::vector<std::string> columns;
    DialogScripts scripts{[&](HWND dialog) {
        EXPECT_EQ(windowText(dialog), "Modify Expression");
        EXPECT_EQ(textOf(dialog, IDC_EXPR_TEXT), "amount");
        columns = listItems(dialog, IDC_EXPR_COLUMNS);
        // Unlike a filter, an expression must not be blank, and spaces and tabs alone count as
        // blank. OK has to refuse it as well and leave the dialog open.
        EXPECT_EQ(verifyExpression(dialog, " \t ", boxes), "NULL expression is not valid.");
        clickButton(dialog, IDOK);
        EXPECT_TRUE(IsWindowVisible(dialog));
        setText(dialog, IDC_EXPR_TEXT, "");
        ASSERT_TRUE(pickListItem(dialog, IDC_EXPR_FUNCTIONS, "sum( #x for all )"));
        // Here the selection is "#x" without its spaces, so putting " #3 " in its place leaves two
        // spaces on either side.
        EXPECT_EQ(selectedText(dialog, IDC_EXPR_TEXT), "#x");
        ASSERT_TRUE(pickListItem(dialog, IDC_EXPR_COLUMNS, "#3"));
        EXPECT_EQ(textOf(dialog, IDC_EXPR_TEXT), "sum(  #3  for all )");
        savePicture(dialog, "expression");
        clickButton(dialog, IDC_EXPR_MINUS);
        clickButton(dialog, IDC_EXPR_VERIFY);
        EXPECT_NE(boxes.lastText(), "Expression is OK.");
        EXPECT_EQ(verifyExpression(dialog, "amount * 2", boxes), "Expression is OK.");
        clickButton(dialog, IDOK);
    }};
    ASSERT_EQ(rvExprDialog(view, nullptr, 0, &text), RV_OK);
    EXPECT_STREQ(text, "amount * 2");
    // The unnamed column is listed by its number alone, without the "=code" that the filter dialog
    // adds.
    EXPECT_EQ(columns, (std::vector<std::string>{"id", "#3", "region", "amount"}));
}

TEST_F(ExpressionDialogs, CancelledExpressionLeavesTheText) {
    char* text = const_cast<char*>("amount");
    ASSERT_EQ(view.modify("recordview.help.file='orders.hlp'"), "");
    DialogScripts scripts{[&](HWND dialog) {
        // With a help file there is help.
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_EXPR_HELP)));
        // The new text is a valid one, so it is Cancel alone that keeps it from reaching the
        // caller.
        setText(dialog, IDC_EXPR_TEXT, "id");
        clickButton(dialog, IDCANCEL);
    }};
    EXPECT_EQ(rvExprDialog(view, nullptr, 0, &text), RV_CANCELLED);
    EXPECT_STREQ(text, "amount");
}

}  // namespace

namespace {

// The procedures are exported, but only this library can give them their data.
TEST(DialogProcedures, EndAtOnceWithDataOfAnyoneElse) {
    const struct {
        int id;
        DLGPROC procedure;
    } dialogs[] = {{IDD_FILTER, rvFilterDlgProc},
                   {IDD_ARGUMENTS, rvSelectArgDlgProc},
                   {IDD_SORT, RV_SortDlgProc},
                   {IDD_CRITERIA, rvQryDlgProc}};
    // The address of a plain int stands for data that the library did not make.
    int stranger = 0;
    // DialogBoxParamA returns only when the dialog has ended, and no script is registered to end
    // it. The procedure must therefore do so itself, with -1 as the result.
    for (const auto& [id, procedure] : dialogs)
        EXPECT_EQ(DialogBoxParamA(rvModule(), MAKEINTRESOURCEA(id), nullptr, procedure, (LPARAM)&stranger), -1) << id;
}

}  // namespace
