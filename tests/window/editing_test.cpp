/*
 * Drives record views with simulated mouse, keyboard and window messages and checks what the user
 * would see and what ends up stored. Views are built from definition text, a User sends the input,
 * and the outcome is read back as the current cell, the text in the editor, the stored items and
 * the recorded events. Typed text stays pending in the editor until something takes it, such as
 * Tab or a button, so many checks compare the editor's text with the item's. Rows and columns
 * count from 1, and click positions are pixels worked out from the definitions: rows start one
 * pixel below a header, or at 0 without one.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <recordview/columns.h>
#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/rows.h>
#include <recordview/storage.h>
#include <recordview/syntax.h>

#include <cstdlib>
#include <functional>
#include <tuple>

#include "report.h"
#include "services/editor.h"
#include "support/database.h"
#include "support/message_boxes.h"
#include "support/test_files.h"
#include "support/user.h"
#include "window/edit/editors.h"
#include "window/input/input.h"
#include "window/scroll/scroll.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Four columns in a row: a, a protected b, a zero-width z and c, which must hold more than one character.
constexpr char kFourColumns[] = R"(release 6; recordview(units=1 color=16777215)
detail(height=20)
table(column=(type=char(10) name=a dbname="a") column=(type=char(10) name=b dbname="b")
      column=(type=char(10) name=z dbname="z")
      column=(type=char(10) name=c dbname="c" validation="len(gettext()) > 1" validationmsg="'too short'"))
data("a1", "b1", "z1", "c1", "a2", "b2", "z2", "c2",)
column(band=detail id=1 name=a x="0" y="0" width="50" height="18" tabsequence=10)
column(band=detail id=2 name=b x="60" y="0" width="50" height="18" tabsequence=20 protect="1")
column(band=detail id=3 name=z x="120" y="0" width="0~t0" height="18" tabsequence=30)
column(band=detail id=4 name=c x="130" y="0" width="50" height="18" tabsequence=40)
)";

// Gives row and column as one string, so that a single comparison checks both: "1 4" is the fourth
// column of the first row.
std::string current(const View& view) {
    return fmt::format("{} {}", view.currentRow(), view.send(RVM_GETCOLUMN));
}

// Reads the pending text, which can differ from the stored item. With no editor in use it returns
// an empty string, so an empty result alone does not prove that an editor is there.
std::string fieldText(const View& view) {
    const auto editor = rvCurrentEditor(view.instance());
    return editor ? editor->fieldText() : "";
}

// Starts in a of row 1. Tab passes b, which is protected, and z, whose width is zero, and lands on
// c, the fourth column. From there the next Tab wraps to the first column of row 2.
TEST(Editing, TabStoresTheTextAndSkipsWhatCannotTakeTheFocus) {
    View view{kFourColumns};
    const User user{view};
    user.type("x");
    EXPECT_EQ(fieldText(view), "x");
    // A reply of 0 means that the view used the key itself; a Tab that leaves the view gives 1.
    EXPECT_EQ(user.press(VK_TAB), 0);
    EXPECT_EQ(current(view), "1 4");
    EXPECT_EQ(view.item(1, "a"), "x");
    // The row codes are in the filter to show that they are absent: the move stays within row 1,
    // so an item change and an item focus change are all that may come.
    EXPECT_THAT(view.codes({RVN_ITEM_CHANGED, RVN_ITEM_FOCUS_CHANGED, RVN_ROW_FOCUS_CHANGING, RVN_ROW_FOCUS_CHANGED}),
                ElementsAre(RVN_ITEM_CHANGED, RVN_ITEM_FOCUS_CHANGED));

    view.events.clear();
    user.type("yy");
    user.press(VK_TAB);
    EXPECT_EQ(current(view), "2 1");
    EXPECT_EQ(view.item(1, "c"), "yy");
    // ElementsAre compares the order as well. The text is stored before the row starts to change,
    // and the column's focus event comes after both row events. No RVN_TAB_OUT may appear, since
    // there is still a row to go to.
    EXPECT_THAT(view.codes({RVN_ITEM_CHANGED, RVN_ITEM_FOCUS_CHANGED, RVN_ROW_FOCUS_CHANGING, RVN_ROW_FOCUS_CHANGED,
                            RVN_TAB_OUT}),
                ElementsAre(RVN_ITEM_CHANGED, RVN_ROW_FOCUS_CHANGING, RVN_ROW_FOCUS_CHANGED, RVN_ITEM_FOCUS_CHANGED));
}

// Column c accepts text longer than one character, so "q" is refused when Tab tries to store it.
// The refusal has to leave three things alone: the current cell, the pending text and the stored
// "c1".
TEST(Editing, AFailedValidationKeepsTheCellAndTheText) {
    View view{kFourColumns};
    const User user{view};
    user.press(VK_TAB);
    ASSERT_EQ(current(view), "1 4");
    {
        // Has to exist before the Tab, because the validation message comes up while that key is
        // being handled.
        const MessageBoxes boxes;
        user.type("q");
        user.press(VK_TAB);
        EXPECT_EQ(boxes.lastText(), "too short");
    }
    EXPECT_EQ(current(view), "1 4");
    EXPECT_EQ(fieldText(view), "q");
    EXPECT_EQ(view.item(1, "c"), "c1");
    // The refused text is selected, so that what is typed next replaces it.
    DWORD start = 0, end = 0;
    SendMessageA(rvEditWindow(view.instance()), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    // Start 0 and end 1 cover the whole of "q". The ul suffixes give the second pair the type of
    // DWORD, so that the two pairs compare without conversion.
    EXPECT_EQ(std::pair(start, end), std::pair(0ul, 1ul));
    user.type("long");
    EXPECT_EQ(fieldText(view), "long");
}

// Ctrl+End brings the last cell, column 4 of row 2. Tab has nowhere to go from there, so the view
// reports it with RVN_TAB_OUT and a reply of 1 and keeps its current cell.
TEST(Editing, TabOnTheLastCellGoesOutOfTheView) {
    View view{kFourColumns};
    const User user{view};
    {
        // The inner block ends the life of the held key before Tab is pressed; otherwise the Tab
        // would arrive as Ctrl+Tab.
        const HeldKey control{VK_CONTROL};
        user.press(VK_END);
    }
    ASSERT_EQ(current(view), "2 4");
    view.events.clear();
    EXPECT_EQ(user.press(VK_TAB), 1);
    EXPECT_EQ(current(view), "2 4");
    EXPECT_THAT(view.codes({RVN_TAB_OUT, RVN_ITEM_FOCUS_CHANGED}), ElementsAre(RVN_TAB_OUT));
}

// A check box, radio buttons, a sorted list and a date mask that spins.
constexpr char kForm[] = R"(release 6; recordview(units=1 color=16777215)
detail(height=40)
table(column=(type=char(1) name=ok dbname="ok")
      column=(type=number name=kind dbname="kind" values="One~t1/Two~t2")
      column=(type=char(5) name=size dbname="size" values="small~ts/large~tl/medium~tm")
      column=(type=date name=born dbname="born"))
data("n", 1, "s", 2001-03-05, "n", 1, "s", 2001-03-05,)
column(band=detail id=1 name=ok x="0" y="0" width="60" height="18" tabsequence=10 checkbox.text="&Ok" checkbox.on="y"
    checkbox.off="n")
column(band=detail id=2 name=kind x="70" y="0" width="120" height="18" tabsequence=20 radiobuttons.columns=2)
column(band=detail id=3 name=size x="200" y="0" width="60" height="18" tabsequence=30 ddlb.sorted=yes)
column(band=detail id=4 name=born x="270" y="0" width="100" height="18" tabsequence=40 editmask.mask="dd/mm/yyyy"
    editmask.spin=yes)
)";

// Walks through row 1 from left to right, one edit style after the other. What is compared is the
// data value behind each choice and not its label, such as "2" for the radio button labelled Two.
TEST(Editing, MouseAndKeysStoreTheDataValuesOfEachStyle) {
    View view{kForm};
    const User user{view};
    user.click({10, 9});
    EXPECT_EQ(view.item(1, "ok"), "y");
    // Space toggles the box that the click made current, which takes the value from "y" back to
    // "n".
    user.press(VK_SPACE);
    EXPECT_EQ(view.item(1, "ok"), "n");

    // The radio buttons start at x 70 and share a width of 120 in two columns, so each has 60
    // pixels. 150 is 80 pixels in, which falls on the second button and gives "2"; the left arrow
    // then goes back to the first.
    user.click({150, 9});
    EXPECT_EQ(current(view), "1 2");
    EXPECT_EQ(view.item(1, "kind"), "2");
    user.press(VK_LEFT);
    EXPECT_EQ(view.item(1, "kind"), "1");

    user.press(VK_TAB);
    ASSERT_EQ(current(view), "1 3");
    user.type("m");
    user.press(VK_TAB);
    EXPECT_EQ(view.item(1, "size"), "m");

    ASSERT_EQ(current(view), "1 4");
    // Fills the day and month of the dd/mm/yyyy mask with 17 and 04. The repaint forced before the
    // year is typed must not disturb the half-filled text or the place where typing goes on.
    user.type("1704");
    InvalidateRect(view, nullptr, TRUE);
    pumpMessages();
    user.type("1999");
    {
        // With the year just typed, Up spins it from 1999 to 2000 instead of moving to another
        // row, which is why the current cell is still "1 4" and the stored date becomes
        // 2000-04-17.
        const HeldKey shift{VK_SHIFT};
        user.press(VK_UP);
    }
    EXPECT_EQ(current(view), "1 4");
    user.press(VK_TAB);
    EXPECT_EQ(view.item(1, "born"), "2000-04-17");
    // Row 2 is checked too, since a spin or a store that reached the wrong row would show up
    // there.
    EXPECT_EQ(view.column("born"), (std::vector<std::string>{"2000-04-17", "2001-03-05"}));
}

// Reads an item as text through the C interface. The check inside is an EXPECT because the fatal
// ASSERT macros can be used only in functions that return void; after a failure the text is still
// returned for the caller to compare.
std::string itemString(const View& view, int row, short column) {
    char text[64] = "";
    EXPECT_EQ(rvGetItemString(view, row, column, text, sizeof text, RV_BUFFER_PRIMARY, FALSE), RV_OK);
    return text;
}

// An item's text is that of its stored value, never what is pending in the editor. A date has the default date format,
// but the fixed form that an edit mask reads while a mask is the editor in use, whichever window has the focus.
TEST(Editing, ADatesTextFollowsTheEditorInUse) {
    View view{kForm};
    const User user{view};
    constexpr short kBorn = 4;
    // Reads the date as a value and not as text, so that it can be compared before and after: the
    // form of the text may change with the editor while the stored moment must not.
    const auto moment = [&](int row) {
        VmDateTime value{};
        EXPECT_EQ(rvGetItemDateTime(view, row, kBorn, &value, RV_BUFFER_PRIMARY, FALSE), RV_OK);
        return std::tuple{value.year, value.month, value.day, value.hour};
    };
    const auto stored = moment(1);
    // Makes column 3 current, so the drop-down list is the editor in use and the date is given in
    // the default format.
    view.send(RVM_NAV12, 3);
    EXPECT_EQ(itemString(view, 1, kBorn), "3/5/2001");

    view.send(RVM_NAV12, kBorn);
    pumpMessages();
    EXPECT_EQ(itemString(view, 1, kBorn), "2001-03-05");
    // The row being edited is not the only one affected: while the mask is in use, the date of row
    // 2 takes the fixed form as well.
    EXPECT_EQ(itemString(view, 2, kBorn), "2001-03-05");
    const std::string before = fieldText(view);
    // The typed digits change the editor's text, which shows that something is pending; the item
    // must nevertheless still read as the stored 2001-03-05.
    user.type("17");
    EXPECT_NE(fieldText(view), before) << before;
    EXPECT_EQ(itemString(view, 1, kBorn), "2001-03-05");
    // Moving the focus to the parent window does not end the use of the mask, so the fixed form
    // remains.
    SetFocus(view.parent());
    pumpMessages();
    EXPECT_EQ(itemString(view, 1, kBorn), "2001-03-05");
    EXPECT_EQ(moment(1), stored);

    // Escape gives up the typed 17. Without it, the move to column 3 would have a changed text to
    // store, and the last comparison with the stored moment could fail.
    User{view}.press(VK_ESCAPE);
    view.send(RVM_NAV12, 3);
    EXPECT_EQ(itemString(view, 1, kBorn), "3/5/2001");
    EXPECT_EQ(moment(1), stored);
}

// Two editable rows under a header with an append button.
constexpr char kWithButton[] = R"(release 6; recordview(units=1 color=16777215)
header(height=20) detail(height=20)
table(column=(type=char(10) name=a dbname="a") column=(type=char(10) name=b dbname="b"))
data("a1", "b1", "a2", "b2",)
button(band=header name=append text="&Append" action="11" x="0" y="0" width="60" height="18")
column(band=detail id=1 name=a x="0" y="0" width="50" height="18" tabsequence=10)
column(band=detail id=2 name=b x="60" y="0" width="50" height="18" tabsequence=20)
)";

// Each block destroys the window from inside one event and lets the call that raised the event run
// to its end. The view has to notice that its window has gone and send nothing more.
TEST(Editing, AWindowDestroyedInAnEventEndsTheCall) {
    // The handler clears the recorded events after destroying the window, which also drops those
    // sent by the destruction itself. Whatever codes() holds afterwards was therefore sent too
    // late, by code that went on after the handler returned.
    const auto destroyIn = [](View& view, RvEventCode code) {
        view.on(code, [&view](const Event&) {
            DestroyWindow(view);
            view.events.clear();
            return 0;
        });
    };
    {
        View view{kWithButton};
        const User user{view};
        destroyIn(view, RVN_CLICKED);
        // 29 lies in the first row, which starts at 21 below the 20 pixel header and its parting
        // pixel, and 70 lies in b.
        user.click({70, 29});
        EXPECT_FALSE(IsWindow(view));
        EXPECT_THAT(view.codes(), IsEmpty());
    }
    {
        View view{kWithButton};
        const User user{view};
        // Gives the view a changed text, without which taking the text would raise no
        // RVN_ITEM_CHANGED and the handler would not run.
        user.type("x");
        destroyIn(view, RVN_ITEM_CHANGED);
        // Calls the window procedure directly to see its own result: -1 reports that the text was
        // not accepted because the window went away on the way.
        EXPECT_EQ(rvWinProc(view, RVM_ACCEPTTEXT, 0, 0), -1);
        EXPECT_FALSE(IsWindow(view));
        EXPECT_THAT(view.codes(), IsEmpty());
    }
    {
        View view{kWithButton};
        const User user{view};
        user.type("x");
        destroyIn(view, RVN_ITEM_CHANGED);
        user.press(VK_TAB);
        EXPECT_FALSE(IsWindow(view));
        EXPECT_THAT(view.codes(), IsEmpty());
    }
    {
        View view{kWithButton};
        const User user{view};
        destroyIn(view, RVN_KEY_DOWN);
        user.type("x");
        EXPECT_FALSE(IsWindow(view));
        EXPECT_THAT(view.codes(), IsEmpty());
    }
    // Both events come from one click on the append button: RVN_BUTTON_CLICKING before the action,
    // and RVN_ROW_FOCUS_CHANGED when the appended row becomes current.
    for (const RvEventCode code : {RVN_BUTTON_CLICKING, RVN_ROW_FOCUS_CHANGED}) {
        View view{kWithButton};
        const User user{view};
        destroyIn(view, code);
        user.click({10, 9});
        EXPECT_FALSE(IsWindow(view)) << code;
        EXPECT_THAT(view.codes(), IsEmpty()) << code;
    }
}
// Rows of three, each with a delete button, and a preview button in the header.
constexpr char kButtonRows[] = R"(release 6; recordview(units=1 color=16777215 print.preview.buttons=yes)
header(height=20) detail(height=20)
table(column=(type=char(10) name=a dbname="a"))
data("r1", "r2", "r3",)
button(band=header name=preview text="Preview" action="16" x="0" y="0" width="60" height="18")
button(band=detail name=remove text="Delete" action="10" x="60" y="0" width="60" height="18")
column(band=detail id=1 name=a x="0" y="0" width="50" height="18" tabsequence=10)
)";

// Both views show the same rows, so a button pressed in the secondary must change the primary's
// data too, while the button events go to the view that was clicked.
TEST(Buttons, ActOnASharingSecondaryThroughItsPrimary) {
    View primary{kButtonRows};
    View secondary{kButtonRows};
    ASSERT_EQ(rvShareData(primary, secondary), RV_OK);
    const User user{secondary};

    // Row 1 covers y 21 to 40 and row 2 starts at 41, so 49 presses the delete button of row 2 and
    // "r2" goes.
    user.click({70, 49});
    EXPECT_EQ(primary.column("a"), (std::vector<std::string>{"r1", "r3"}));
    EXPECT_EQ(secondary.column("a"), (std::vector<std::string>{"r1", "r3"}));
    const std::vector<Event> clicked = secondary.eventsOf(RVN_BUTTON_CLICKED);
    ASSERT_EQ(clicked.size(), 1u);
    // The first argument is the row of the button and the second the result of its action, here 1
    // for the delete that succeeded.
    EXPECT_EQ(clicked[0].args[0], 2);
    EXPECT_EQ(clicked[0].args[1], 1);

    // A reply of 1 to RVN_BUTTON_CLICKING stops the action. The row stays and no second
    // RVN_BUTTON_CLICKED follows, so the count of one is still that of the first click.
    secondary.reply(RVN_BUTTON_CLICKING, 1);
    user.click({70, 29});
    EXPECT_EQ(primary.rowCount(), 2);
    EXPECT_EQ(secondary.eventsOf(RVN_BUTTON_CLICKED).size(), 1u);
    secondary.reply(RVN_BUTTON_CLICKING, 0);

    // The same button turns the preview on and then off again, hence true before false.
    for (const bool paged : {true, false}) {
        POINT button{10, 9};
        // The page of the preview need not put the button where the plain view has it, so it is
        // searched for along a diagonal. x follows one step behind y: the points tried are (10,
        // 0), (0, 1), (1, 2) and so on, until something is hit or y reaches 300.
        for (button.y = 0; button.y < 300 && hitAt(secondary, button.x, button.y).empty(); ++button.y)
            button.x = button.y;
        ASSERT_EQ(hitAt(secondary, button.x, button.y), "preview 1");
        user.click(button);
        EXPECT_EQ(secondary.instance().isPaged(), paged);
        // Switching the preview by its button must not count as a change to the definition, so the
        // second property stays "no" in both rounds.
        EXPECT_EQ(secondary.describe("recordview.print.preview recordview.syntax.modified"),
                  paged ? "yes\nno" : "no\nno");
    }
}
// With column 1 protected, a move that first tried to settle on the first column could be lost.
// Column 2 is made current at the start, and each move must reach its row and still be in column
// 2.
TEST(Navigation, MovesReachTheirRowPastAProtectedFirstColumn) {
    View view{report("", R"(detail(height=20)
        column(band=detail id=1 name=n x="0" y="0" width="50" height="18" tabsequence=10 protect="1")
        column(band=detail id=2 name=kind x="60" y="0" width="50" height="18" tabsequence=20))"),
              {.style = kScrolling, .height = 70}};
    addRows(view, 30);
    const User user{view};
    view.send(RVM_SCROLLTOROW, 0, 1);
    view.send(RVM_NAV12, 2);
    ASSERT_EQ(current(view), "1 2");
    const auto ctrl = [&](int key) {
        const HeldKey control{VK_CONTROL};
        user.press(key);
    };
    // The steps build on each other, so their order matters. A page is three rows at this height:
    // 20 goes back to 17, and 1 goes on to 4. Row numbers outside the range are brought to the
    // nearest end, 99,999,999 to 30 and -5 to 1.
    const struct {
        std::function<void()> move;
        const char* after;
    } steps[] = {
        {[&] { view.send(RVM_SCROLLTOROW, 0, 20); }, "20 2"},
        {[&] { view.send(RVM_NAV5); }, "20 2"},
        {[&] { view.send(RVM_SCROLLPRIORPAGE); }, "17 2"},
        {[&] { ctrl(VK_HOME); }, "1 2"},
        {[&] { view.send(RVM_SCROLLNEXTPAGE); }, "4 2"},
        {[&] { ctrl(VK_END); }, "30 2"},
        {[&] { view.send(RVM_SCROLLTOROW, 0, 99'999'999); }, "30 2"},
        {[&] { view.send(RVM_SCROLLTOROW, 0, -5); }, "1 2"},
    };
    for (const auto& step : steps) {
        step.move();
        EXPECT_EQ(current(view), step.after);
        const int row = view.currentRow();
        // The current row must also have been scrolled into view, not just made current.
        EXPECT_LE(firstVisible(view), row) << step.after;
        EXPECT_GE(lastVisible(view), row) << step.after;
    }
}

TEST(Navigation, HomeAndEndReachTheEdgesOfAPreviewPage) {
    const View view{report("", "detail(height=20)"), {.style = kScrolling}};
    addRows(view, 3);
    showPreview(view, 100);
    view.send(RVM_NAV7);
    // The furthest scroll to the right is the page's width less the width of the window's client
    // area, which puts the right edge of the page on that of the window.
    EXPECT_EQ(rvScrollPosition(view.instance()).left, 816 - rvViewport(view.instance()).client.cx);
    view.send(RVM_NAV5);
    EXPECT_EQ(rvScrollPosition(view.instance()).left, 0);
}
// Without a header and with rows 20 high, row 1 covers y 0 to 19, row 2 covers 20 to 39 and row 3
// covers 40 to 59. Both columns end by x 110, so a drag from x 120 starts on no column.
constexpr char kResizableRows[] = R"(release 6; recordview(units=1 color=16777215 row.resize=1 selected.mouse=yes)
detail(height=20)
table(column=(type=char(10) name=a dbname="a") column=(type=char(10) name=b dbname="b"))
data("a1", "b1", "a2", "b2", "a3", "b3",)
column(band=detail id=1 name=a x="0" y="5" width="50" height="10" tabsequence=10)
column(band=detail id=2 name=b x="60" y="0" width="50" height="18" tabsequence=20 edit.password=yes)
)";

// Pulls the lower edge of row 1, at y 19, down by 20, which makes that row 40 high and leaves row
// 2 at 20.
TEST(Editing, ARowDraggedTallerStretchesItsColumns) {
    // Each column keeps its distance to the row's height: a was 10 in a row of 20, which gives
    // rowheight()-(10), and b was 18, which gives rowheight()-(2). The number before the tab is
    // the height from the definition.
    constexpr char kStretching[] = "\"10\trowheight()-(10)\"\n\"18\trowheight()-(2)\"";
    const View view{kResizableRows};
    const User user{view};
    user.drag({120, 19}, {120, 39});
    EXPECT_EQ(rvRowPlace(view.instance(), 0).height, 40);
    EXPECT_EQ(rvRowPlace(view.instance(), 1).height, 20);
    EXPECT_EQ(view.describe("a.height b.height"), kStretching);
    // In the row of 40, a is 40 - 10 = 30 high and starts at y 5, so it ends at 35. A point at 30
    // hits it and one at 36 does not.
    EXPECT_EQ(hitAt(view, 10, 30), "a 1");
    EXPECT_EQ(hitAt(view, 10, 36), "");

    // The expressions have to be part of the syntax that the view writes, so that a view made from
    // it stretches in the same way.
    const View reloaded{view.describe("recordview.syntax")};
    EXPECT_EQ(reloaded.describe("a.height b.height"), kStretching);
}

TEST(Editing, ADraggedRangeIsSelectedAndCopiedWithPasswordsMasked) {
    const View view{kResizableRows};
    const User user{view};
    // Goes from right of b in row 2 to a in row 3. The direction plays no part: the range is
    // reported from the upper row down and from a to b, and the values of b come out as asterisks.
    user.drag({120, 30}, {5, 50});
    EXPECT_EQ(view.describe("recordview.selected recordview.selected.data"), "2/3/a/b\na2\t**\r\na3\t**");
    // modify() returns an empty string when it succeeds and a message otherwise. "#2" names a
    // column by its number and is reported by name, as b.
    EXPECT_EQ(view.modify("recordview.selected=\"1/1/#2\""), "");
    EXPECT_EQ(view.describe("recordview.selected recordview.selected.data"), "1/1/b\n**");
    EXPECT_NE(view.modify("recordview.selected=\"1/999999999999/a\""), "");
}
// Tries the forms that the selection text can take. A text with any part refused must leave the
// former selection as it was, without applying the parts that were good.
TEST(Editing, ASelectionTextIsTakenWholeOrNotAtAll) {
    const View view{kResizableRows};
    const auto select = [&](std::string_view text) {
        return view.modify(fmt::format("recordview.selected=\"{}\"", text));
    };
    struct Case {
        const char* text;
        const char* selected;  // Null when the text is refused and the selection stays.
    };
    // A row number may have twelve digits but not thirteen, leading zeros included. Rows run from
    // 1 to 3, so 0 and 4 are refused. The rows stay in the order given, 3/1, whereas b/a is put in
    // order as a/b. A lone "5" or an empty text clears the selection.
    for (const auto [text, selected] : {
             Case{"000000000001/2/a", "1/2/a"},
             Case{"  3/1/b/a;", "3/1/a/b"},
             Case{"1/1/a/", "1/1/a"},
             Case{"1/2/a;3", "1/2/a"},
             Case{"5", ""},
             Case{"", ""},
             Case{"0000000000001/2/a", nullptr},
             Case{"0/1/a", nullptr},
             Case{"1/4/a", nullptr},
             Case{"1/2", nullptr},
             Case{"1/2/", nullptr},
             Case{"1/2/3a", nullptr},
             Case{"1/2/a b", nullptr},
             Case{"1/2/a;x", nullptr},
             Case{"1/2/nosuch", nullptr},
             Case{"5;", nullptr},
         }) {
        // Puts back a selection that none of the accepted cases produces, so that a refused text,
        // which keeps "2/3/a", cannot be mistaken for an accepted one.
        ASSERT_EQ(select("2/3/a"), "");
        EXPECT_EQ(select(text).empty(), selected != nullptr) << text;
        EXPECT_EQ(view.describe("recordview.selected"), selected ? selected : "2/3/a") << text;
    }
    EXPECT_THAT(select("0000000000001/2/a"), testing::HasSubstr("incorrect syntax"));
}
// The drag leaves the editor hidden until something is typed. The three characters have the same
// codes as the virtual keys Down, Delete and Page Up, so taking a character for a key would move
// the row or lose text.
TEST(Editing, CharactersTypedIntoAnArmedEditorArriveAsTyped) {
    const View view{kResizableRows};
    const User user{view};
    user.drag({120, 30}, {5, 50});
    ASSERT_TRUE(view.instance().stateFlags.has(RvState::EditorHidden));
    user.type("(.!");
    EXPECT_EQ(current(view), "1 1");
    EXPECT_EQ(fieldText(view), "(.!");
    user.press(VK_TAB);
    EXPECT_EQ(view.item(1, "a"), "(.!");
}
// The range shrinks with what it covers: 2/3/a/b loses row 3, then b, then its last row.
TEST(Editing, ASelectionForgetsRowsAndObjectsThatGo) {
    const View view{kResizableRows};
    ASSERT_EQ(view.modify(R"(recordview.selected="2/3/a/b")"), "");
    view.deleteRow(3);
    EXPECT_EQ(view.describe("recordview.selected recordview.selected.data"), "2/2/a/b\na2\t**");
    EXPECT_EQ(view.modify("destroy b"), "");
    EXPECT_EQ(view.describe("recordview.selected recordview.selected.data"), "2/2/a\na2");
    view.deleteRow(2);
    // Both properties are empty now; the line break is the one that parts the two answers.
    EXPECT_EQ(view.describe("recordview.selected recordview.selected.data"), "\n");
}
// The button is held down while its row is deleted or the button itself destroyed, and is released
// at the same place. After the deletion r3 has moved up, so its own delete button lies under the
// pointer, and it must not act either.
TEST(Buttons, APressedButtonWhoseRowOrObjectGoesDoesNotAct) {
    for (const bool destroy : {false, true}) {
        View view{kButtonRows};
        const User user{view};
        user.mouse(WM_LBUTTONDOWN, {70, 49});
        EXPECT_EQ(rvPressedButton(view.instance()).name, "remove");
        if (destroy)
            EXPECT_EQ(view.modify("destroy remove"), "");
        else
            view.deleteRow(2);
        EXPECT_EQ(rvPressedButton(view.instance()).name, "");
        user.mouse(WM_LBUTTONUP, {70, 49});
        // Handles messages still waiting, so that an action that was merely put off would show in
        // the rows.
        pumpMessages();
        EXPECT_EQ(view.column("a"),
                  destroy ? (std::vector<std::string>{"r1", "r2", "r3"}) : (std::vector<std::string>{"r1", "r3"}));
        EXPECT_TRUE(view.eventsOf(RVN_BUTTON_CLICKING).empty());
    }
}
// The save button takes the typed text before it acts. "q" is too short for the column, so one
// message box appears and the button's result is RV_ERROR.
TEST(Buttons, SaveRowsAsReportsATextThatWasRefused) {
    View view{R"(release 6; recordview(units=1) header(height=20) detail(height=20)
        table(column=(type=char(10) name=note dbname="note" validation="len(gettext()) > 1"))
        data("n1",)
        button(band=header name=save text="Save" action="14" x="0" y="0" width="60" height="18")
        column(band=detail id=1 name=note x="0" y="0" width="90" height="18" tabsequence=10))"};
    const User user{view};
    user.type("q");
    const MessageBoxes boxes;
    user.click({10, 9});
    EXPECT_EQ(boxes.count(), 1u);
    const std::vector<Event> clicked = view.eventsOf(RVN_BUTTON_CLICKED);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0].args[1], RV_ERROR);
}
// The preview button shows the rows with the text typed into the current cell, which it takes first; a text that the
// column refuses keeps the view, the cell and the text as they were.
TEST(Buttons, PreviewTakesTheTypedTextFirst) {
    View view{R"(release 6; recordview(units=1 print.preview.buttons=yes) header(height=20) detail(height=20)
        table(column=(type=char(10) name=note dbname="note" validation="len(gettext()) > 1"))
        data("n1", "n2",)
        button(band=header name=preview text="Preview" action="16" x="0" y="0" width="60" height="18")
        column(band=detail id=1 name=note x="0" y="0" width="90" height="18" tabsequence=10))"};
    const User user{view};
    // One character fails the condition len(gettext()) > 1, so the first click is refused and the
    // view does not become paged.
    user.type("q");
    {
        const MessageBoxes boxes;
        user.click({10, 9});
        EXPECT_EQ(boxes.count(), 1u);
    }
    EXPECT_FALSE(view.instance().isPaged());
    EXPECT_EQ(fieldText(view), "q");
    EXPECT_EQ(view.item(1, "note"), "n1");
    const std::vector<Event> refused = view.eventsOf(RVN_BUTTON_CLICKED);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].args[1], RV_ERROR);

    // Typing replaces the refused "q", because a refused text is left selected. The new text is
    // long enough, so the same click now stores it and opens the preview.
    user.type("typed");
    user.click({10, 9});
    EXPECT_TRUE(view.instance().isPaged());
    EXPECT_EQ(view.item(1, "note"), "typed");
    EXPECT_EQ(rvGetItemStatus(view, 1, 0, RV_BUFFER_PRIMARY), RV_STATUS_MODIFIED);
    // Taking the text has to mark the row as an ordinary edit does, and only that one of the two
    // rows.
    EXPECT_EQ(view.send(RVM_MODIFIEDCOUNT), 1);
}
// The list is sorted by label, so its first item is large, although small comes first in the
// definition. Clicking it stores the data value "l" and shows the label.
TEST(Editing, AnItemPickedFromTheListIsStoredAsItsData) {
    View view{kForm};
    const User user{view};
    user.click({230, 9});
    ASSERT_EQ(current(view), "1 3");
    const auto editor = rvCurrentEditor(view.instance());
    ASSERT_TRUE(editor && editor->list);
    EXPECT_TRUE(IsWindowVisible(editor->list));
    const LPARAM first = MAKELPARAM(5, 3);
    // The list is a window of its own, so the mouse messages go to it, with a position counted
    // from its own corner.
    SendMessageA(editor->list, WM_LBUTTONDOWN, MK_LBUTTON, first);
    SendMessageA(editor->list, WM_LBUTTONUP, 0, first);
    pumpMessages();
    EXPECT_FALSE(IsWindowVisible(editor->list));
    EXPECT_EQ(view.item(1, "size"), "l");
    EXPECT_EQ(fieldText(view), "large");

    user.click({230, 9});
    EXPECT_TRUE(IsWindowVisible(editor->list));
    // A click in the free space under the check box, which is 18 high in a row of 40, is enough to
    // close the list.
    user.click({10, 29});
    EXPECT_FALSE(IsWindowVisible(editor->list));
}
// RV_SOURCE_DIR has to be set in the environment, since getenv returns null for a missing variable
// and there would be no directory to format.
std::string exampleFile(std::string_view name) {
    return readTestFile(fmt::format("{}/examples/{}", std::getenv("RV_SOURCE_DIR"), name));
}

// Fills in one order through several edit styles, saves it with a button of the form and reads the
// result back with a query, so the check does not rest on what the view itself holds.
TEST(Editing, TheOrderFormSavesWhatIsTypedAndPicked) {
    const Database db{exampleFile("sales.sql")};
    const std::string definition = exampleFile("definitions/form.rvd");
    // Stops here when the definition could not be read, instead of failing later on a view without
    // columns.
    ASSERT_FALSE(definition.empty());
    View view{definition, {.width = 640, .height = 300}};
    EXPECT_EQ(view.describe("customer_id.edit.style product_id.edit.style ordered.edit.style price.edit.style "
                            "delivery.edit.style rush.edit.style"),
              "ddrv\nddlb\neditmask\nedit\nradiobuttons\ncheckbox");
    ASSERT_EQ(rvSetTrans(view, db.transaction()), RV_OK);
    ASSERT_EQ(view.send(RVM_RETRIEVE), 96);
    // The value has to be read before the clicks, because the test flips it: the query at the end
    // expects "N" where this is "Y", and "Y" otherwise.
    const std::string before = db.scalar("select rush from orders where id = 1001");

    const User user{view};
    view.send(RVM_NAV12, 3);
    user.type("w");
    view.send(RVM_NAV12, 10);
    // Selects the whole old note, so that the typed text replaces it instead of being added to it.
    SendMessageA(rvEditWindow(view.instance()), EM_SETSEL, 0, -1);
    user.type("Ring twice");
    user.click({245, 34 + 163});
    user.click({330, 34 + 139});
    user.click({400, 15});
    const std::vector<Event> saved = view.eventsOf(RVN_BUTTON_CLICKED);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].args[1], 1);
    EXPECT_EQ(db.connectAgain().scalar("select product_id, delivery, rush, note from orders where id = 1001"),
              fmt::format("6|C|{}|Ring twice", before == "Y" ? "N" : "Y"));
}
TEST(Editing, EnterBreaksTheLineOnlyInATallTextCell) {
    const auto cell = [](int height) {
        return fmt::format(R"(release 6; recordview(units=1) detail(height=100)
            table(column=(type=char(40) name=a dbname="a")) data("one", "two",)
            column(band=detail id=1 name=a x="0" y="0" width="90" height="{}" tabsequence=10))",
                           height);
    };
    // At height 18 Enter moves to row 2. At 60 it puts a line break in place of the selected
    // "one". With a reply of 1 to RVN_ENTER_KEY, neither happens and both cell and text stay.
    const struct {
        int height;
        long reply;
        const char *row, *text;
    } cases[] = {{18, 0, "2 1", "two"}, {60, 0, "1 1", "\r\n"}, {60, 1, "1 1", "one"}};
    for (const auto& c : cases) {
        View view{cell(c.height)};
        view.reply(RVN_ENTER_KEY, c.reply);
        const User user{view};
        SendMessageA(rvEditWindow(view.instance()), EM_SETSEL, 0, -1);
        user.press(VK_RETURN);
        EXPECT_EQ(current(view), c.row) << c.height << " " << c.reply;
        EXPECT_EQ(fieldText(view), c.text) << c.height << " " << c.reply;
    }
}
// Rows of uneven height can be clicked where they show only in part.
TEST(Mouse, AClickOnAHalfShownRowActsOnTheCellItBrings) {
    std::string definition = kFourColumns;
    // 17 is the length of "detail(height=20)", so exactly that text is exchanged for the one with
    // rows that size themselves.
    definition.replace(definition.find("detail(height=20)"), 17, "detail(height=20 height.autosize=yes)");
    View view{definition, {.height = 30}};
    const User user{view};
    // Row 2 starts at y 20 in a window 30 high, so part of it shows, yet it does not count as
    // visible. The click at 25 lands in that part, on c, and has to scroll row 2 to the top and
    // make the clicked cell current.
    ASSERT_EQ(lastVisible(view), 1);
    user.click({140, 25});
    EXPECT_EQ(current(view), "2 4");
    EXPECT_EQ(firstVisible(view), 2);
}

TEST(Mouse, ARefusedClickKeepsTheCellButDropsTheSelection) {
    View view{kResizableRows};
    const User user{view};
    ASSERT_EQ(view.modify(R"(recordview.selected="2/3/a")"), "");
    // A reply of 1 to RVN_CLICKED refuses the click on b in row 2. The current cell stays "1 1",
    // but the selection has been cleared all the same.
    view.reply(RVN_CLICKED, 1);
    user.click({70, 29});
    EXPECT_EQ(current(view), "1 1");
    EXPECT_EQ(view.describe("recordview.selected"), "");
}

// The column has no tabsequence, so no cell can take an editor and Space has no text to go into.
// It is reported as a click instead, with the current row, 2, as the third argument.
TEST(Mouse, ARowWithoutEditableCellsIsClickedWithSpace) {
    View view{report("", R"(detail(height=20) column(band=detail id=1 name=n x="0" y="0" width="50" height="18"))")};
    addRows(view, 3);
    view.send(RVM_SCROLLTOROW, 0, 2);
    const User user{view};
    view.events.clear();
    user.press(VK_SPACE);
    const std::vector<Event> clicked = view.eventsOf(RVN_CLICKED);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0].args[2], 2);
}

TEST(Buttons, ActOnlyWhenReleasedOnTheOneThatWasPressed) {
    View view{kButtonRows};
    const User user{view};
    // Press and release on the same button object but in different rows, 2 and 1, does nothing,
    // and neither does a release over column a. The last drag moves from 70 to 110 within one
    // button, which spans 60 to 120, and so deletes row 2.
    user.drag({70, 49}, {70, 29});
    user.drag({70, 49}, {20, 49});
    EXPECT_EQ(view.rowCount(), 3);
    EXPECT_TRUE(view.eventsOf(RVN_BUTTON_CLICKING).empty());
    user.drag({70, 49}, {110, 49});
    EXPECT_EQ(view.column("a"), (std::vector<std::string>{"r1", "r3"}));
}
TEST(Editing, ACheckBoxGoesByTheDataValue) {
    // The display format "0.00" would turn the number 1 into "1.00", which is not the text of
    // checkbox.on. The box must therefore compare the data value and not the formatted text.
    const auto box = [](std::string_view type, std::string_view value, std::string_view settings) {
        return fmt::format(R"(release 6; recordview(units=1) detail(height=20)
            table(column=(type={} name=v dbname="v")) data({},)
            column(band=detail id=1 name=v x="0" y="0" width="60" height="18" tabsequence=10 format="0.00" checkbox.text="" {}))",
                           type, value, settings);
    };
    // Each entry lists the value after each click. A small "y" matches "Y", so its first click
    // goes to "N". With a third state the order is on, off, other and on again; "q" matches none
    // of them and goes to "Y" first.
    const struct {
        std::string definition;
        std::vector<std::string> after;
    } cases[] = {
        {box("number", "1", R"(checkbox.on="1" checkbox.off="0")"), {"0", "1"}},
        {box("char(1)", R"("Y")", R"(checkbox.on="Y" checkbox.off="N")"), {"N", "Y"}},
        {box("char(1)", R"("y")", R"(checkbox.on="Y" checkbox.off="N")"), {"N", "Y"}},
        {box("char(1)", R"("q")", R"(checkbox.on="Y" checkbox.off="N" checkbox.other="?")"), {"Y", "N", "?", "Y"}},
    };
    for (const auto& c : cases) {
        const View view{c.definition};
        const User user{view};
        std::vector<std::string> values;
        for (size_t i = 0; i < c.after.size(); ++i) {
            user.click({5, 9});
            values.push_back(view.item(1, "v"));
        }
        EXPECT_EQ(values, c.after) << c.definition;
    }
}

TEST(Editing, AnAcceleratorTakesTheFocusAndThenTicks) {
    const View view{kForm};
    const User user{view};
    view.send(RVM_NAV12, 3);
    ASSERT_EQ(current(view), "1 3");
    // Sends what Windows sends for Alt and a letter: WM_SYSCHAR with bit 29 set, which says that
    // Alt is down. It goes to the window that has the focus, as a real key would.
    const auto alt = [&](char letter) {
        SendMessageA(GetFocus(), WM_SYSCHAR, letter, LPARAM{1} << 29);
        pumpMessages();
    };
    // The first press only moves to the check box and leaves its "n". The second finds the box
    // current and ticks it. The capital letter shows that case does not matter for the accelerator
    // in "&Ok".
    alt('o');
    EXPECT_EQ(current(view), "1 1");
    EXPECT_EQ(view.item(1, "ok"), "n");
    alt('O');
    EXPECT_EQ(view.item(1, "ok"), "y");
}

// The label has 700 characters, and the editor has to return all of them. Typing its first letter
// picks it, because allowedit=no lets the keys choose among the items; the stored value is the
// short "L".
TEST(Editing, AListItemLongerThanAnyBufferIsPickedWhole) {
    const std::string longText(700, 'w');
    const View view{fmt::format(R"(release 6; recordview(units=1) detail(height=20)
        table(column=(type=char(1) name=v dbname="v" values="{}~tL/short~tS")) data("S",)
        column(band=detail id=1 name=v x="0" y="0" width="60" height="18" tabsequence=10 ddlb.allowedit=no))",
                                longText)};
    const User user{view};
    user.type("w");
    EXPECT_EQ(view.item(1, "v"), "L");
    EXPECT_EQ(fieldText(view), longText);
}

// Departments of which two show the same title.
constexpr char kTitles[] = R"(release 6; recordview(units=1) detail(height=16)
table(column=(type=long name=id dbname="id") column=(type=char(20) name=title dbname="title"))
data(7, "Sales", 8, "Sales", 9, "Works",)
column(band=detail id=2 name=title x="0" y="0" width="80" height="16")
)";

// Two rows share the title "Sales", so the text alone cannot tell 7 from 8. Picking the second
// must store 8, which works only if the picked row is remembered and not looked up by its title.
TEST(Editing, ARowPickedFromADropDownViewIsStoredAsThatRowsData) {
    char error[RV_COMPILE_ERROR_SIZE] = "";
    const RvHandle titles = rvCompile(kTitles, error, nullptr, 0);
    ASSERT_TRUE(titles) << error;
    // The definition is kept in the library file under the name depts, which is the name that
    // ddrv.name gives below. Saving must come before the handle is freed.
    ASSERT_EQ(rvSaveLibrary(titles, "titles.kfd", "depts"), 1);
    rvFree(titles);
    const RvHandle staff = rvCompile(R"(release 6; recordview(units=1) detail(height=20)
        table(column=(type=char(10) name=who dbname="who") column=(type=long name=dept dbname="dept"))
        data("Ann", 7,)
        column(band=detail id=1 name=who x="0" y="0" width="50" height="18" tabsequence=10)
        column(band=detail id=2 name=dept x="60" y="0" width="90" height="18" tabsequence=20 ddrv.name=depts
            ddrv.datacolumn=id ddrv.displaycolumn=title ddrv.lines=4))",
                                     error, nullptr, 0);
    ASSERT_TRUE(staff) << error;
    const char* const libraries[] = {"titles.kfd"};
    ASSERT_EQ(rvSetLibrary(staff, libraries, 1), RV_OK);
    const View view{RvInstance::fromHandle(staff)->shared_from_this()};
    const User user{view};

    user.click({100, 9});
    ASSERT_EQ(current(view), "1 2");
    const auto editor = rvCurrentEditor(view.instance());
    ASSERT_TRUE(editor && editor->child());
    const HWND list = editor->child()->window;
    ASSERT_TRUE(IsWindowVisible(list));
    // The rows of the list are 16 high and have no header, so 16 + 8 is the middle of the second
    // row, the one with id 8.
    User{list}.click({5, 16 + 8});
    EXPECT_EQ(fieldText(view), "Sales");
    user.press(VK_TAB);
    EXPECT_EQ(view.item(1, "dept"), "8");

    // Stepping goes on from the row that was picked, not from the first that shows its title.
    user.click({10, 9});
    user.click({100, 9});
    ASSERT_TRUE(IsWindowVisible(list));
    // Opening the list again must place it on row 2. From there Down reaches "Works" and Up
    // returns to 8; starting from the first "Sales", Down would have stopped at the second one.
    EXPECT_EQ(SendMessageA(list, RVM_GETROW, 0, 0), 2);
    user.press(VK_DOWN);
    EXPECT_EQ(fieldText(view), "Works");
    user.press(VK_UP);
    user.press(VK_TAB);
    EXPECT_EQ(view.item(1, "dept"), "8");
    EXPECT_TRUE(DeleteFileA("titles.kfd"));
}

// Its lines of rows under the header, a border above and below and the pixel that parts the header from the rows.
TEST(Editing, ADropDownViewOpensUnderTheCellAsTallAsItsLines) {
    char error[RV_COMPILE_ERROR_SIZE] = "";
    const RvHandle numbers = rvCompile(R"(release 6; recordview(units=1) header(height=20) detail(height=20)
        table(column=(type=long name=id dbname="id")) data(1, 2, 3, 4, 5,)
        column(band=detail id=1 x="0" y="0" width="40" height="16"))",
                                       error, nullptr, 0);
    ASSERT_TRUE(numbers) << error;
    ASSERT_EQ(rvSaveLibrary(numbers, "numbers.kfd", "numbers"), 1);
    rvFree(numbers);
    // Five rows exist, so the lines cover fewer rows than there are, both one and three, and more.
    // The height stops at five: 43 pixels for 1 line, 83 for 3 and 123 for 9.
    for (const int lines : {1, 3, 9}) {
        // The formatted text is a temporary that lives until the end of this whole statement, so
        // the pointer from c_str() stays valid during the call.
        const RvHandle picker =
            rvCompile(fmt::format(R"(release 6; recordview(units=1) header(height=9) detail(height=20)
            table(column=(type=long name=n dbname="n")) data(2,)
            column(band=detail id=1 name=n x="0" y="0" width="90" height="18" tabsequence=10 ddrv.name=numbers
                ddrv.datacolumn=id ddrv.displaycolumn=id ddrv.lines={}))",
                                  lines)
                          .c_str(),
                      error, nullptr, 0);
        ASSERT_TRUE(picker) << error;
        const char* const libraries[] = {"numbers.kfd"};
        ASSERT_EQ(rvSetLibrary(picker, libraries, 1), RV_OK);
        const View view{RvInstance::fromHandle(picker)->shared_from_this()};
        // The picker's own row starts at 10, after its header of 9 and the parting pixel, so y 19
        // is the middle of the cell.
        User{view}.click({50, 19});
        const auto list = reinterpret_cast<HWND>(view.send(RVM_GETCHILD, 0, "n"));
        ASSERT_TRUE(IsWindowVisible(list)) << lines;

        RECT popUp{};
        GetWindowRect(list, &popUp);
        // The bottom of the cell inside the view: header, parting pixel and cell height, 28 in
        // all. It is turned into screen coordinates because GetWindowRect gives those.
        POINT cellBottom{0, 9 + 1 + 18};
        ClientToScreen(view, &cellBottom);
        EXPECT_EQ(popUp.bottom - popUp.top, std::min(lines, 5) * 20 + 20 + 2 + 1) << lines;
        EXPECT_EQ(popUp.top, cellBottom.y) << lines;
    }
    EXPECT_TRUE(DeleteFileA("numbers.kfd"));
}
}  // namespace
