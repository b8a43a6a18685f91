// The crosstab dialog, driven with the mouse: source columns and items are dragged between the lists, and OK
// regenerates the crosstab.
#include <gtest/gtest.h>
#include <recordview/crosstab.h>
#include <recordview/database.h>
#include <recordview/events.h>
#include <recordview/items.h>
#include <recordview/messages.h>

#include <fmt/format.h>

#include "api/dialogs/dialog_ids.h"
#include "dialogs/dialog_controls.h"
#include "dialogs/pictures.h"
#include "model/composite_objects.h"
#include "model/drawing_objects.h"
#include "model/instance.h"
#include "model/names.h"
#include "services/crosstab.h"
#include "support/allocation_failure.h"
#include "support/database.h"
#include "support/dialogs.h"
#include "support/message_boxes.h"
#include "support/runner/watchdog.h"
#include "support/view.h"

namespace {

// Two sales in North and one in South: South has none in 1999, so a crosstab of region by year has
// one empty cell. Grouped by region or by year, the result has two rows.
constexpr const char* kSales = R"(
    create table sales(region varchar(10), yr integer, amount integer);
    insert into sales values ('North', 1998, 10);
    insert into sales values ('North', 1999, 5);
    insert into sales values ('South', 1998, 20))";

// The raw string needs a delimiter of its own, since the values end in crosstab)" and that would
// close a plain one. The table declares region and amount but not yr, which only the select and
// the source names have. Tests that expect yr in a list therefore prove that the dialog reads the
// source, not the result.
constexpr const char* kCrosstab = R"rv(release 6;
recordview(units=1 processing=4 crosstab.dynamic=yes color=16777215)
header(height=20) detail(height=20) summary(height=20) footer(height=0)
table(column=(type=char(10) name=region dbname="region")
      column=(type=number name=amount dbname="amount")
      retrieve="select region, yr, amount from sales")
column(band=detail id=1 x="0" y="0" width="80" height="18" name=region)
column(band=detail id=2 x="82" y="0" width="60" height="18" name=amount)
crosstab(band=foreground crosstabonly=yes columns="yr" rows="region" values="sum(amount for crosstab)"
         sourcenames="region, yr, amount"))rv";

constexpr int kRowPixels = 16;  // 166 thousandths of an inch on the screen of the tests

// Rows and columns count from 1. The buffer starts as an empty text, so a call that writes nothing
// gives "".
std::string item(HWND list, int row) {
    char text[300] = "";
    rvGetItemString(list, row, 1, text, sizeof text, 0, FALSE);
    return text;
}

// The dialog's lists are RecordView windows themselves, so they are read with row messages and not
// with those of a list box.
std::vector<std::string> rowsOf(HWND dialog, int id) {
    HWND list = GetDlgItem(dialog, id);
    std::vector<std::string> rows;
    for (int row = 1; row <= rvSendMessage(list, RVM_ROWCOUNT, 0, 0); ++row)
        rows.push_back(item(list, row));
    return rows;
}

// Presses the button on a row of one list and lets it go `y` pixels down in another, or outside all of them.
void drag(HWND dialog, int from, int row, int to, int y) {
    // The press goes to the source list in that list's own coordinates, at the middle of the row:
    // row 2 is pressed at 16 + 8 = 24. The move and the release go to the dialog in the dialog's
    // coordinates, hence the mapping of the point. For the target, y picks the place: 2 falls in
    // the first row and puts the item before it, while 18 falls where a second row is or would be.
    // A target of 0 drops near the dialog's corner, outside the lists.
    HWND source = GetDlgItem(dialog, from);
    SendMessageA(source, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, (row - 1) * kRowPixels + kRowPixels / 2));
    POINT point{20, y};
    if (to)
        MapWindowPoints(GetDlgItem(dialog, to), dialog, &point, 1);
    else
        point = {2, 2};
    // A sent mouse message does not move the pointer, so code that asks Windows for the cursor
    // would see the old place. Going by way of the screen corner makes the next call a real move
    // even when the last drag ended at the same point.
    SetCursorPos(0, 0);
    POINT screen = point;
    ClientToScreen(dialog, &screen);
    SetCursorPos(screen.x, screen.y);
    SendMessageA(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
}

// The members are built in the order db, view, boxes and destroyed in reverse, so the database
// outlives the view whose transaction comes from it, and message boxes are already collected when
// the constructor retrieves.
class CrosstabDialog : public testing::Test {
protected:
    CrosstabDialog() {
        rvSetTrans(view, db.transaction());
        // An ASSERT returns from its function and cannot stand in a constructor, so a failed
        // retrieve is only recorded here and the test body still runs.
        EXPECT_GT(view.send(RVM_RETRIEVE), 0);
    }
    // Looked up anew at each call, because applying the dialog can give the view another
    // definition. The view must hold a crosstab, as the result is dereferenced unchecked.
    const RvCrosstabDef& crosstab() const { return *rvFindCrosstabObject(view.instance()); }
    // Gives columns, rows and values in that order, which for the untouched definition is "yr |
    // region | sum(amount for crosstab)".
    std::string lists() const {
        const RvCrosstabDef& object = crosstab();
        return fmt::format("{} | {} | {}", rvSourceOf(object.columns), rvSourceOf(object.rows),
                           rvSourceOf(object.values));
    }

    Database db{kSales};
    View view{kCrosstab};
    MessageBoxes boxes;
};

TEST_F(CrosstabDialog, ColumnsDraggedToValuesAreAggregated) {
    // Scripts have to exist before the dialog opens: rvCrosstabDLG returns only once the dialog is
    // closed, and the script is what closes it. The call answers 1 after an OK that was applied
    // and 0 otherwise.
    DialogScripts scripts{[&](HWND dialog) {
        EXPECT_EQ(windowText(dialog), "Crosstab Definition");
        EXPECT_EQ(rowsOf(dialog, IDC_CROSSTAB_SOURCE), (std::vector<std::string>{"region", "yr", "amount"}));
        EXPECT_EQ(rowsOf(dialog, IDC_CROSSTAB_VALUES), (std::vector<std::string>{"sum(amount for crosstab)"}));
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_CROSSTAB_REBUILD), BST_CHECKED);
        // A text column is counted; the source keeps it.
        drag(dialog, IDC_CROSSTAB_SOURCE, 1, IDC_CROSSTAB_VALUES, kRowPixels + 2);
        EXPECT_EQ(rowsOf(dialog, IDC_CROSSTAB_VALUES),
                  (std::vector<std::string>{"sum(amount for crosstab)", "count(region for crosstab)"}));
        EXPECT_EQ(rowsOf(dialog, IDC_CROSSTAB_SOURCE).size(), 3u);
        savePicture(dialog, "crosstab_dialog");
        // An item leaving the values gives its argument to the target.
        drag(dialog, IDC_CROSSTAB_VALUES, 1, IDC_CROSSTAB_COLUMNS, kRowPixels + 2);
        EXPECT_EQ(rowsOf(dialog, IDC_CROSSTAB_VALUES), (std::vector<std::string>{"count(region for crosstab)"}));
        EXPECT_EQ(rowsOf(dialog, IDC_CROSSTAB_COLUMNS), (std::vector<std::string>{"yr", "amount"}));
        // Dropped outside the lists, an item is removed.
        drag(dialog, IDC_CROSSTAB_COLUMNS, 2, 0, 0);
        EXPECT_EQ(rowsOf(dialog, IDC_CROSSTAB_COLUMNS), (std::vector<std::string>{"yr"}));
        clickButton(dialog, IDOK);
    }};
    EXPECT_EQ(rvCrosstabDLG(view), 1);
    EXPECT_EQ(lists(), "yr | region | count(region for crosstab)");
    EXPECT_TRUE(crosstab().dynamic);
    // The columns are back to yr alone and the rows are still region, so North and South make one
    // row each.
    EXPECT_EQ(view.rowCount(), 2);
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(CrosstabDialog, AnEmptyListKeepsOkFromApplying) {
    DialogScripts scripts{[&](HWND dialog) {
        // The rows hold region alone, so dropping it outside leaves that list empty.
        drag(dialog, IDC_CROSSTAB_ROWS, 1, 0, 0);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
        // Pressed although it is disabled, to show that the dialog stays open. The script then has
        // to cancel, or the call below would not return.
        clickButton(dialog, IDOK);
        EXPECT_TRUE(IsWindowVisible(dialog));
        clickButton(dialog, IDCANCEL);
    }};
    EXPECT_EQ(rvCrosstabDLG(view), 0);
    EXPECT_EQ(lists(), "yr | region | sum(amount for crosstab)");
}

TEST_F(CrosstabDialog, BeforeTheFirstRetrieveTheDatabaseDescribesTheSource) {
    View fresh{kCrosstab};
    // Without a transaction and without retrieved rows nothing can describe the source, so the
    // answer is 0. No script is waiting yet, since no dialog is expected.
    EXPECT_EQ(rvCrosstabDLG(fresh), 0);
    rvSetTrans(fresh, db.transaction());
    std::vector<std::string> sources;
    DialogScripts scripts{[&](HWND dialog) {
        sources = rowsOf(dialog, IDC_CROSSTAB_SOURCE);
        // The two drags swap the lists. The first puts yr before region and leaves the columns
        // empty; region is then row 2 of the rows and moves into the empty columns. An empty list
        // in between does no harm, as only the state at OK counts.
        drag(dialog, IDC_CROSSTAB_COLUMNS, 1, IDC_CROSSTAB_ROWS, 2);
        drag(dialog, IDC_CROSSTAB_ROWS, 2, IDC_CROSSTAB_COLUMNS, 2);
        clickButton(dialog, IDOK);
    }};
    EXPECT_EQ(rvCrosstabDLG(fresh), 1);
    EXPECT_EQ(sources, (std::vector<std::string>{"region", "yr", "amount"}));
    // OK changes the definition but fetches nothing when nothing had been retrieved; the rows come
    // with the retrieve that follows.
    EXPECT_EQ(fresh.rowCount(), 0);
    ASSERT_EQ(fresh.send(RVM_RETRIEVE), 2);
    EXPECT_EQ(fresh.describe("recordview.crosstab.columns recordview.crosstab.rows"), "region\nyr");
    // One row for each year, then North and South: 1998 has 10 and 20, while 1999 has 5 and an
    // empty cell for South.
    EXPECT_EQ(fresh.describe("recordview.data"), "1998\t10\t20\r\n1999\t5\t");

    // A select with arguments is described with each of them null.
    std::string definition = kCrosstab;
    // The 11 characters replaced are from sales and the closing quote. The new text therefore goes
    // on inside the select, closes the quote itself and adds the arguments after it.
    definition.replace(definition.find("from sales\""), 11,
                       "from sales where amount > :low\" arguments=((\"low\", number))");
    View asking{definition};
    rvSetTrans(asking, db.transaction());
    // Emptied so that the last check cannot pass on the names left by the first dialog.
    sources.clear();
    DialogScripts again{[&](HWND dialog) {
        sources = rowsOf(dialog, IDC_CROSSTAB_SOURCE);
        clickButton(dialog, IDCANCEL);
    }};
    EXPECT_EQ(rvCrosstabDLG(asking), 0);
    EXPECT_EQ(sources, (std::vector<std::string>{"region", "yr", "amount"}));
}

TEST_F(CrosstabDialog, CancelKeepsTheCrosstab) {
    DialogScripts scripts{[&](HWND dialog) {
        drag(dialog, IDC_CROSSTAB_COLUMNS, 1, IDC_CROSSTAB_ROWS, 2);
        EXPECT_EQ(rowsOf(dialog, IDC_CROSSTAB_ROWS), (std::vector<std::string>{"yr", "region"}));
        // Far below the last row, an item goes after it.
        drag(dialog, IDC_CROSSTAB_SOURCE, 3, IDC_CROSSTAB_ROWS, 5 * kRowPixels);
        EXPECT_EQ(rowsOf(dialog, IDC_CROSSTAB_ROWS), (std::vector<std::string>{"yr", "region", "amount"}));
        // Out of the values, an aggregate gives its argument, whatever its case and blanks; any other item goes.
        HWND values = GetDlgItem(dialog, IDC_CROSSTAB_VALUES);
        // Both items are written straight into the list, which gives spellings that dragging would
        // not produce. The insert answers with the number of the new row, here 2, and that row
        // takes the max item.
        rvSetItemString(values, 1, 1, "SUM( amount FOR CROSSTAB)");
        rvSetItemString(values, rvSendMessage(values, RVM_INSERTROW, 0, 0), 1, "max(amount)");
        // The same drag twice takes two different items, because the second moves up to row 1 when
        // the first has left. SUM( amount FOR CROSSTAB) leaves amount in the columns; max(amount)
        // has no "for crosstab" and leaves nothing.
        drag(dialog, IDC_CROSSTAB_VALUES, 1, IDC_CROSSTAB_COLUMNS, 2);
        drag(dialog, IDC_CROSSTAB_VALUES, 1, IDC_CROSSTAB_COLUMNS, 2);
        EXPECT_EQ(rowsOf(dialog, IDC_CROSSTAB_COLUMNS), (std::vector<std::string>{"amount"}));
        EXPECT_EQ(rowsOf(dialog, IDC_CROSSTAB_VALUES), (std::vector<std::string>{}));
        clickButton(dialog, IDCANCEL);
    }};
    EXPECT_EQ(rvCrosstabDLG(view), 0);
    // None of the drags or direct edits reached the crosstab: the dialog works on its own lists
    // until OK.
    EXPECT_EQ(lists(), "yr | region | sum(amount for crosstab)");
}

TEST_F(CrosstabDialog, EnterInAListIsOkAndKeepsTheRebuildChoice) {
    DialogScripts scripts{[&](HWND dialog) {
        // Rows move into place within their list, and region joins the columns.
        drag(dialog, IDC_CROSSTAB_SOURCE, 1, IDC_CROSSTAB_COLUMNS, kRowPixels + 2);
        EXPECT_EQ(rowsOf(dialog, IDC_CROSSTAB_COLUMNS), (std::vector<std::string>{"yr", "region"}));
        drag(dialog, IDC_CROSSTAB_COLUMNS, 2, IDC_CROSSTAB_COLUMNS, 2);
        EXPECT_EQ(rowsOf(dialog, IDC_CROSSTAB_COLUMNS), (std::vector<std::string>{"region", "yr"}));
        CheckDlgButton(dialog, IDC_CROSSTAB_REBUILD, BST_UNCHECKED);
        HWND list = GetDlgItem(dialog, IDC_CROSSTAB_ROWS);
        // Sends the dialog the notification that a list gives for the Enter key, with the list's
        // window as its sender.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_CROSSTAB_ROWS, RVN_ENTER_KEY), reinterpret_cast<LPARAM>(list));
        MSG message{};
        // Dispatches what the notification left in the queue until the dialog is gone. IsWindow is
        // asked first, so that no further message is taken from the queue once the window is
        // destroyed.
        while (IsWindow(dialog) && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
    }};
    EXPECT_EQ(rvCrosstabDLG(view), 1);
    EXPECT_EQ(lists(), "region, yr | region | sum(amount for crosstab)");
    // A successful apply always leaves the crosstab dynamic.
    EXPECT_TRUE(crosstab().dynamic);
}

TEST_F(CrosstabDialog, ItemIsEditedOverTheSourceColumns) {
    std::vector<std::string> offered;
    // Scripts are used in the order in which dialogs open: the first serves the crosstab dialog,
    // the second the expression dialog that the first one opens.
    DialogScripts scripts{
        [&](HWND dialog) {
            HWND values = GetDlgItem(dialog, IDC_CROSSTAB_VALUES);
            // The expression dialog opens and closes within this call, so the second script has
            // finished by the time the next line reads the edited item.
            SendMessageA(values, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, kRowPixels / 2));
            EXPECT_EQ(rowsOf(dialog, IDC_CROSSTAB_VALUES), (std::vector<std::string>{"sum(amount * yr for crosstab)"}));
            clickButton(dialog, IDOK);
        },
        [&](HWND expression) {
            offered = listItems(expression, IDC_EXPR_COLUMNS);
            EXPECT_EQ(textOf(expression, IDC_EXPR_TEXT), "sum(amount for crosstab)");
            EXPECT_NE(verifyExpression(expression, "sum(nosuch for crosstab)", boxes), "Expression is OK.");
            // OK refuses an expression that does not compile and leaves the dialog open, so the
            // script can go on and correct it.
            clickButton(expression, IDOK);
            EXPECT_TRUE(IsWindowVisible(expression));
            // The result has no column yr; the source has.
            EXPECT_EQ(verifyExpression(expression, "sum(amount * yr for crosstab)", boxes), "Expression is OK.");
            clickButton(expression, IDOK);
        },
    };
    EXPECT_EQ(rvCrosstabDLG(view), 1);
    EXPECT_EQ(offered, (std::vector<std::string>{"region", "yr", "amount"}));
    EXPECT_EQ(lists(), "yr | region | sum(amount * yr for crosstab)");
    EXPECT_EQ(view.rowCount(), 2);
}

TEST_F(CrosstabDialog, AValueThatDoesNotCompileLeavesTheCrosstabAsItWas) {
    const int rows = view.rowCount();
    DialogScripts scripts{[&](HWND dialog) {
        // Written directly into the list, the text skips the check of the expression dialog, and
        // the unknown column is met only when OK applies the lists.
        rvSetItemString(GetDlgItem(dialog, IDC_CROSSTAB_VALUES), 1, 1, "sum(nosuch for crosstab)");
        clickButton(dialog, IDOK);
    }};
    // The script pressed OK and never Cancel, so this 0 is the answer of a failed apply, which
    // also closes the dialog.
    EXPECT_EQ(rvCrosstabDLG(view), 0);
    EXPECT_EQ(lists(), "yr | region | sum(amount for crosstab)");
    EXPECT_EQ(view.rowCount(), rows);
    EXPECT_EQ(view.column("region"), (std::vector<std::string>{"North", "South"}));
}

// What the window shows: its rows and the headings of its value columns.
std::string shown(const View& view) {
    std::string headings;
    for (const RvObject* object : view.instance().objects()) {
        if (const auto* text = object->as<RvText>(); text && object->name.starts_with("amount"))
            headings += fmt::format("{}={} ", object->name, rvSourceOf(text->text));
    }
    return view.describe("recordview.data") + " " + headings;
}

// When memory gives out after OK, wherever it does, the crosstab ends with the new lists, or with the lists,
// presentation and rows that it had and the answer 0. Every allocation would take minutes; one in 25 reaches each
// step.
TEST_F(CrosstabDialog, AFailedRecalculationRestoresTheCrosstab) {
    bool restored = false;
    // n runs 1, 26, 51 and so on with no upper limit. The loop ends at the first n that OK
    // finishes without reaching, or at the first failed check.
    for (uint32_t n = 1;; n += 25) {
        noteProgress();
        // A new view for each n, so that nothing left by an earlier failure can affect the next
        // one.
        View fresh{kCrosstab};
        rvSetTrans(fresh, db.transaction());
        ASSERT_GT(fresh.send(RVM_RETRIEVE), 0);
        // Kept only to compare addresses afterwards. It must not be read then, as the definition
        // may have been replaced.
        const RvInstance* definition = rvCrosstabDefinition(fresh.instance());
        const std::string before = shown(fresh);
        DialogScripts scripts{[&](HWND dialog) {
            drag(dialog, IDC_CROSSTAB_COLUMNS, 1, IDC_CROSSTAB_ROWS, 2);
            drag(dialog, IDC_CROSSTAB_ROWS, 2, IDC_CROSSTAB_COLUMNS, 2);
            // Armed right before OK, so that opening the dialog and dragging do not use up the
            // count and only the allocations of the apply can fail.
            vmCheckedFailAllocation(n);
            clickButton(dialog, IDOK);
        }};
        const int answer = rvCrosstabDLG(fresh);
        // Disarms the failure before the checks run. A 0 says that the count was used up, which
        // means that allocation n was reached and refused.
        const bool failed = vmCheckedFailAllocation(0) == 0;
        const RvCrosstabDef& object = *rvFindCrosstabObject(fresh.instance());
        const std::string lists =
            fmt::format("{} | {} | {}", rvSourceOf(object.columns), rvSourceOf(object.rows), rvSourceOf(object.values));
        // An answer of 1 is accepted with a failure too, since a refused allocation need not stop
        // the apply. What counts is that the result is then complete, with region and yr swapped.
        if (answer == 1) {
            EXPECT_EQ(lists, "region | yr | sum(amount for crosstab)") << n;
            EXPECT_EQ(shown(fresh), "1998\t10\t20\r\n1999\t5\t amount_t=North amount_1_t=South ") << n;
        } else {
            // Without a refused allocation there is no excuse for the answer 0.
            EXPECT_TRUE(failed) << n;
            EXPECT_EQ(lists, "yr | region | sum(amount for crosstab)") << n;
            EXPECT_EQ(shown(fresh), before) << n;
            // The crosstab had taken the new lists and was given back the earlier ones.
            restored |= rvCrosstabDefinition(fresh.instance()) != definition;
        }
        if (!failed || HasFailure())
            break;
    }
    // At least one n must have failed late enough for the old lists to be put back. Otherwise the
    // loop would have seen only failures that came before any change.
    EXPECT_TRUE(restored);
}

// Filter and sort of a crosstab read the columns of its source.
TEST_F(CrosstabDialog, FilterAndSortOfferTheSourceColumns) {
    std::vector<std::string> filtered, sorted;
    DialogScripts scripts{
        [&](HWND dialog) {
            filtered = listItems(dialog, IDC_FILTER_COLUMNS);
            clickButton(dialog, IDCANCEL);
        },
        [&](HWND dialog) {
            sorted = rowsOf(dialog, IDC_SORT_SOURCE);
            clickButton(dialog, IDCANCEL);
        },
    };
    // A null expression asks for the dialog, and cancelling it gives -1. The filter takes the
    // first script and the sort the second, so the order of these two calls matters.
    EXPECT_EQ(view.filter(nullptr), -1);
    EXPECT_EQ(view.sort(nullptr), -1);
    EXPECT_EQ(filtered, (std::vector<std::string>{"region", "yr", "amount"}));
    EXPECT_EQ(sorted, (std::vector<std::string>{"region /* region */", "yr /* yr */", "amount /* amount */"}));
}

using CrosstabDialogOverADatabase = DatabaseTest;

// The database describes the source before the first retrieve, and the kept source after it.
TEST_P(CrosstabDialogOverADatabase, OpensOverTheSourceColumnsOrSaysWhyNot) {
    const Database db{kSales, GetParam()};
    const MessageBoxes boxes;
    std::string definition = kCrosstab;
    // The 12 characters replaced are the whole columns="yr". The crosstab now asks for year, while
    // the source names still say yr.
    definition.replace(definition.find("columns=\"yr\""), 12, "columns=\"year\"");
    View renamed{definition};
    rvSetTrans(renamed, db.transaction());
    for (const bool retrieved : {false, true}) {
        if (retrieved)
            renamed.send(RVM_RETRIEVE);
        // The message has to be the same whether the database describes the source or a retrieve
        // has kept it. No script is set, because no dialog should open.
        EXPECT_EQ(rvCrosstabDLG(renamed), 0);
        EXPECT_EQ(boxes.lastText(),
                  "Cannot recreate the base environment.\r\nPlease synchronize source names with expressions.");
    }

    View view{kCrosstab};
    rvSetTrans(view, db.transaction());
    std::vector<std::string> sources;
    std::vector<std::string> lists;
    DialogScripts scripts{[&](HWND dialog) {
        sources = rowsOf(dialog, IDC_CROSSTAB_SOURCE);
        // Each list is the library's list of names, in thousandths of an inch, a row 166 high.
        for (const int id : {IDC_CROSSTAB_SOURCE, IDC_CROSSTAB_COLUMNS, IDC_CROSSTAB_ROWS, IDC_CROSSTAB_VALUES}) {
            // A window that is not a RecordView gives null here and is noted as "none", so a wrong
            // control shows up in the comparison below.
            const RvInstance* list = RvInstance::fromWindow(GetDlgItem(dialog, id));
            lists.push_back(list ? fmt::format("{}/{}/{}", list->table().columns.at(1).name,
                                               static_cast<int>(list->units), list->detail->height)
                                 : "none");
        }
        clickButton(dialog, IDCANCEL);
    }};
    EXPECT_EQ(rvCrosstabDLG(view), 0);
    EXPECT_EQ(sources, (std::vector<std::string>{"region", "yr", "amount"}));
    EXPECT_EQ(lists, std::vector<std::string>(4, "name/2/166"));
}

ON_EACH_DATABASE(CrosstabDialogOverADatabase);

// Lists over a column that neither the table nor its select has, though the source names still list it: a crosstab
// says that it cannot recreate its source and opens nothing; another style has no crosstab dialog at all.
TEST(CrosstabDialogs, ListsOverAColumnTheSourceLacksOpenNothing) {
    const Database db{R"(
        create table sales(region varchar(10), qtr varchar(2), amount integer, qty integer, d date);
        insert into sales values ('North', 'Q1', 10, 1, '1998-01-05');
        insert into sales values ('South', 'Q4', 20, 4, '1998-10-05'))"};
    // 4 is the crosstab style. With 0 the same definition, crosstab object included, belongs to
    // another style.
    for (const int processing : {4, 0}) {
        const View view{fmt::format(R"x(release 6; recordview(units=1 processing={}) detail(height=20)
table(column=(type=char(10) name=region dbname="region") column=(type=char(2) name=qtr dbname="qtr")
      column=(type=number name=amount dbname="amount") column=(type=number name=qty dbname="qty")
      column=(type=date name=d dbname="d") retrieve="select region, qtr, amount, qty, d from sales")
column(band=detail id=1 x="0" y="0" width="80" height="18" name=region)
crosstab(band=foreground crosstabonly=yes columns="year" rows="region" values="sum(amount for crosstab)"
         sourcenames="region, year, qtr, amount, qty, d"))x",
                                    processing)};
        rvSetTrans(view, db.transaction());
        const RvCrosstabDef& crosstab = *rvFirstCrosstabObject(view.instance());
        // Described by the database, then kept by a retrieve.
        for (const bool retrieved : {false, true}) {
            const MessageBoxes boxes;
            if (retrieved)
                view.send(RVM_RETRIEVE);
            // Counted after the retrieve, so that a box shown by the retrieve itself is not taken
            // for one of the dialog's.
            const size_t before = boxes.count();
            const DialogScripts none{};
            EXPECT_EQ(rvCrosstabDLG(view), 0) << processing << retrieved;
            if (processing != 4) {
                EXPECT_EQ(boxes.count(), before) << retrieved;
                continue;
            }
            // An ASSERT, because back() on an empty list is undefined and the checks after it need
            // the box.
            ASSERT_EQ(boxes.count(), before + 1) << retrieved;
            const ShownMessageBox& shown = boxes.shown.back();
            EXPECT_EQ(shown.text,
                      "Cannot recreate the base environment.\r\nPlease synchronize source names with expressions.");
            EXPECT_EQ(shown.caption, "RecordView Error");
            // The box has no owner window, and MB_TASKMODAL is what makes it block the thread's
            // other top-level windows in that case.
            EXPECT_EQ(shown.owner, nullptr);
            EXPECT_EQ(shown.style, static_cast<UINT>(MB_TASKMODAL | MB_ICONEXCLAMATION));
            EXPECT_EQ(fmt::format("{} | {} | {}", rvSourceOf(crosstab.columns), rvSourceOf(crosstab.rows),
                                  rvSourceOf(crosstab.values)),
                      "year | region | sum(amount for crosstab)");
        }
        if (processing == 4) {
            // A crosstab with a title of its own gives it to the message.
            const MessageBoxes boxes;
            const DialogScripts none{};
            // An empty answer from modify means that the change was accepted; the title then
            // replaces "RecordView Error" as the caption.
            ASSERT_EQ(view.modify("recordview.message.title='Sales'"), "");
            EXPECT_EQ(rvCrosstabDLG(view), 0);
            ASSERT_EQ(boxes.count(), 1u);
            EXPECT_EQ(boxes.shown.back().caption, "Sales");
        }
    }
}

TEST(CrosstabDialogs, OnlyACrosstabHasOne) {
    View grid{"release 6;\ntable(column=(type=long name=id dbname=\"id\"))"};
    EXPECT_EQ(rvCrosstabDLG(grid), 0);
    // A null window is answered with 0 too, as is the view without a crosstab above.
    EXPECT_EQ(rvCrosstabDLG(nullptr), 0);
}

}  // namespace
