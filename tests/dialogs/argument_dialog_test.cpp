// The dialog that asks for retrieval arguments, driven through its rows, keys and scroll bar.
#include <gtest/gtest.h>
#include <recordview/database.h>
#include <recordview/messages.h>

#include "api/dialogs/dialog_ids.h"
#include "dialogs/dialog_controls.h"
#include "dialogs/pictures.h"
#include "support/database.h"
#include "support/dialogs.h"
#include "support/message_boxes.h"
#include "support/regional.h"
#include "support/view.h"

namespace {

// The arguments cover six types, two more than the four rows that the dialog shows, so the dialog
// has to scroll. The null checks let rows without a birth date or an alarm pass.
constexpr char kSixArguments[] = R"rv(release 6;
table(
    column=(type=long name=id dbname="items.id")
    retrieve="select id from items where name <> :who and id >= :low and id in (:ids)
        and (born is null or born > :day) and (alarm is null or alarm <> :at) and name not in (:names) order by id"
    arguments=(("who", string), ("low", number), ("ids", numberlist), ("day", date), ("at", time),
        ("names", stringlist)))
column(band=detail id=1 x="0" y="0" height="16" width="30")
)rv";

constexpr char kItems[] =
    "create table items(id integer primary key, name varchar(20), born date, alarm time);"
    "insert into items values (1, 'Ann', '2001-03-05', '10:20:30');"
    "insert into items values (2, 'Bob', null, null);"
    "insert into items values (3, 'Cy', '2003-01-02', '03:04:05');"
    "insert into items values (4, 'Zed Lee', null, null)";

// Each row of controls takes five consecutive ids, so row 3 has its edit at IDC_ARG_VALUE + 15.
// The row is the place on the screen, not the argument, which changes with scrolling.
HWND edit(HWND dialog, int row) {
    return GetDlgItem(dialog, IDC_ARG_VALUE + 5 * row);
}

// The key goes straight to the window, past any message loop, so no WM_CHAR follows it.
void press(HWND window, WPARAM key) {
    SendMessageA(window, WM_KEYDOWN, key, 0);
}

std::string shownRow(HWND dialog, int row) {
    return textOf(dialog, IDC_ARG_POSITION + 5 * row) + " " + textOf(dialog, IDC_ARG_NAME + 5 * row) + " " +
           textOf(dialog, IDC_ARG_TYPE + 5 * row);
}

// The view is declared after the database and so is destroyed before it, while the transaction it
// was given still exists.
class ArgumentDialog : public testing::Test {
protected:
    Database db{kItems};
    View view{kSixArguments};
    MessageBoxes boxes;

    void SetUp() override { ASSERT_EQ(rvSetTrans(view, db.transaction()), 0); }
};

TEST_F(ArgumentDialog, SixArgumentsAreTypedRowByRowWithScrolling) {
    // The script has to be in place before the retrieve below, which returns only once the dialog
    // has closed.
    DialogScripts scripts{[&](HWND dialog) {
        EXPECT_EQ(windowText(dialog), "Specify Retrieval Arguments");
        int low = -1, high = -1;
        GetScrollRange(GetDlgItem(dialog, IDC_ARG_SCROLL), SB_CTL, &low, &high);
        // Six arguments less four visible rows leave scroll positions 0 to 2.
        EXPECT_EQ(std::pair(low, high), std::pair(0, 2));
        EXPECT_EQ(GetFocus(), edit(dialog, 0));
        EXPECT_EQ(shownRow(dialog, 2), "3 ids Number Array");

        // With nothing typed, OK names the first argument without a value and leaves the dialog
        // open for the steps below.
        clickButton(dialog, IDOK);
        EXPECT_EQ(boxes.lastText(), "Please supply argument 'who' with a value.");
        for (const auto& [row, text] : {std::pair{0, "Bob"}, {1, "1"}, {2, "1 3,4"}, {3, "2000-01-01"}}) {
            setText(dialog, IDC_ARG_VALUE + 5 * row, text);
            press(edit(dialog, row), VK_TAB);
        }
        // Tab in the last row scrolls while there are arguments below it.
        EXPECT_EQ(shownRow(dialog, 3), "5 at Time");
        EXPECT_EQ(GetFocus(), edit(dialog, 3));
        // A text that is no time is accepted while tabbing; the type is checked only when OK is
        // pressed.
        setText(dialog, IDC_ARG_VALUE + 15, "25:99");
        press(edit(dialog, 3), VK_TAB);
        EXPECT_EQ(shownRow(dialog, 3), "6 names String Array");
        // The quotes keep the blank inside the first element, so the list is Ann Lee and Zed.
        setText(dialog, IDC_ARG_VALUE + 15, "'Ann Lee' Zed");
        savePicture(dialog, "arguments");
        // The last argument is already in the last row, so Tab has nothing left to scroll to and
        // moves on to OK.
        press(edit(dialog, 3), VK_TAB);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDOK));

        clickButton(dialog, IDOK);
        ASSERT_TRUE(IsWindowVisible(dialog));
        EXPECT_EQ(boxes.lastText(), "Retrieve argument 5 does not match expected type.");
        // The rows still start at argument 3, so argument 5 stands in row 2, and the focus goes
        // there.
        EXPECT_EQ(shownRow(dialog, 2), "5 at Time");
        EXPECT_EQ(GetFocus(), edit(dialog, 2));
        setText(dialog, IDC_ARG_VALUE + 10, "10:20:30");
        // What was typed stays with its argument through scrolling.
        for (const int row : {2, 1, 0})
            press(edit(dialog, row), VK_UP);
        // Two of the Up keys climb from row 2 to row 0; the third scrolls by one, from position 2
        // to 1.
        EXPECT_EQ(shownRow(dialog, 0), "2 low Number");
        press(edit(dialog, 0), VK_PRIOR);
        EXPECT_EQ(shownRow(dialog, 0), "1 who String");
        EXPECT_EQ(textOf(dialog, IDC_ARG_VALUE), "Bob");
        press(edit(dialog, 0), VK_RETURN);
    }};
    // Item 1 fails on its alarm of 10:20:30 and item 2 on its name and its id. Item 4 stays
    // because its name is Zed Lee, which is not the element Zed.
    EXPECT_EQ(view.send(RVM_RETRIEVE, 0, 0), 2);
    EXPECT_EQ(view.column("id"), (std::vector<std::string>{"3", "4"}));
    // One box for the missing value and one for the wrong type; the final Enter brings none.
    EXPECT_EQ(boxes.count(), 2u) << boxes.lastText();
}

TEST_F(ArgumentDialog, CancelEndsTheRetrieve) {
    DialogScripts scripts{[&](HWND dialog) {
        // A character whose code is that of a key that the edits keep, as "!" is that of Page Up, reaches the text;
        // a tab does not.
        for (const char c : std::string_view{"!\"Bob"})
            SendMessageA(edit(dialog, 0), WM_CHAR, static_cast<unsigned char>(c), 0);
        SendMessageA(edit(dialog, 0), WM_CHAR, '\t', 0);
        // The double quote has the code of Page Down, 0x22, and is kept as text too.
        EXPECT_EQ(textOf(dialog, IDC_ARG_VALUE), "!\"Bob");
        press(edit(dialog, 0), VK_ESCAPE);
    }};
    EXPECT_EQ(view.send(RVM_RETRIEVE, 0, 0), -1);
    EXPECT_EQ(view.rowCount(), 0);
}

TEST(ArgumentRows, FewArgumentsHideTheRestAndTheBar) {
    View view{R"rv(release 6;
table(column=(type=long name=id dbname="id") retrieve="select 1 where :a = :b"
    arguments=(("a", time), ("b", number)))
column(band=detail id=1 x="0" y="0" height="16" width="30")
)rv"};
    DialogScripts scripts{[&](HWND dialog) {
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_ARG_SCROLL)));
        EXPECT_FALSE(IsWindowVisible(edit(dialog, 2)));
        EXPECT_EQ(shownRow(dialog, 0), "1 a Time");
        // Two tabs are enough to reach OK, as the hidden rows take no part in the order.
        press(edit(dialog, 0), VK_TAB);
        press(edit(dialog, 1), VK_TAB);
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDOK));
        clickButton(dialog, IDCANCEL);
    }};
    EXPECT_EQ(view.send(RVM_RETRIEVE, 0, 0), -1);
}

}  // namespace

namespace {

// The elements of a list are separated by blanks, and by commas too unless the comma separates decimals.
TEST(ArgumentLists, SplitByTheRegionalSeparator) {
    Database db{"create table t(id float); insert into t values (1), (2), (2.5), (5)"};
    View view{R"rv(release 6;
table(column=(type=number name=id dbname="id") retrieve="select id from t where id in (:ids) order by id"
    arguments=(("ids", numberlist)))
column(band=detail id=1 x="0" y="0" height="16" width="30")
)rv"};
    ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
    // The returned script copies the pointer, not the text, which is enough for the string
    // literals passed here.
    const auto typed = [](const char* text) {
        return [text](HWND dialog) {
            setText(dialog, IDC_ARG_VALUE, text);
            clickButton(dialog, IDOK);
        };
    };
    {
        // The two scripts serve the two retrieves in turn. The comma splits "1 2,5" into 1, 2 and
        // 5, which match three rows; in quotes '2,5' stays one element, which leaves two.
        DialogScripts scripts{typed("1 2,5"), typed("'1' '2,5'")};
        EXPECT_EQ(view.send(RVM_RETRIEVE, 0, 0), 3);
        EXPECT_EQ(view.send(RVM_RETRIEVE, 0, 0), 2);
    }
    // With a decimal comma the same text is 1 and 2.5, so two rows match. The settings stay in
    // scope for the retrieve below.
    const RegionalSettings germany{RegionalSettings::kGermany};
    DialogScripts scripts{typed("1 2,5")};
    EXPECT_EQ(view.send(RVM_RETRIEVE, 0, 0), 2);
}

}  // namespace
