// Text typed into a cell: conversion, validation, and the events that may refuse it.
#include <gtest/gtest.h>
#include <recordview/columns.h>
#include <recordview/items.h>
#include <recordview/rows.h>

#include "compiler/compile.h"
#include "model/instance.h"
#include "persist/image/library_images.h"
#include "support/definitions.h"
#include "support/message_boxes.h"
#include "support/view.h"

namespace {

// Types text into the cells of small views and checks what is stored, what the item events report
// and what a message box says. Where text is typed, the cell is made current first, then the edit
// text is set, then RVM_ACCEPTTEXT is sent; it answers 1 when the text is taken. Replies set on
// the view beforehand decide how a change or a refusal goes on. Loops over several cases send
// RVM_EDITREFRESH after each, before the next cell is entered.
constexpr char kTyped[] = R"rv(release 6;
recordview(units=1)
detail(height=20)
table(
    column=(type=long name=n dbname="n" validation="number(gettext()) > 0 or gettext() = ''" validationmsg="'positive please'")
    column=(type=ulong name=u dbname="u")
    column=(type=char(3) name=c dbname="c")
    column=(type=date name=d dbname="d")
    column=(type=number name=k dbname="k" values="One~t1/Two~t2")
    column=(type=char(5) name=r dbname="r")
    column=(type=char(5) name=p dbname="p"))
column(band=detail id=1 x="0" y="0" height="16" width="30" tabsequence=10)
column(band=detail id=2 x="30" y="0" height="16" width="30" tabsequence=20)
column(band=detail id=3 x="60" y="0" height="16" width="30" tabsequence=30)
column(band=detail id=4 x="90" y="0" height="16" width="30" tabsequence=40)
column(band=detail id=5 x="120" y="0" height="16" width="30" tabsequence=50 edit.codetable=yes edit.validatecode=yes)
column(band=detail id=6 x="150" y="0" height="16" width="30" tabsequence=60 edit.required=yes)
column(band=detail id=7 x="180" y="0" height="16" width="30" tabsequence=70 edit.password=yes)
data(1, 1, "abc", 2001-03-05, 1, "x", "s")
)rv";

// Each test gets a new fixture and so a new view, which starts from the single data row: n is 1, c
// is "abc", k is 1.
class Entry : public testing::Test {
protected:
    View view{kTyped};

    // Types the text into a cell and tries to leave it; answers whether the text was taken.
    bool type(int column, const char* text) const {
        // These are EXPECT checks because the ASSERT macros return without a value, which a
        // function returning bool cannot do.
        EXPECT_EQ(rvSetCurrentRowCol(view, 1, column), 0);
        EXPECT_EQ(rvSetCurrentText(view, text), 0);
        return view.send(RVM_ACCEPTTEXT) == 1;
    }
};

TEST_F(Entry, ConvertsOrRefusesByType) {
    // One reply serves all the cases below. ExplainsARefusal sets none and gets a message box for
    // each refusal.
    view.reply(RVN_ITEM_ERROR, 1);
    struct Case {
        const char* column;
        const char* text;
        const char* stored;  // "" when refused
    };
    // The limits are those of 32 bits: 2147483647 and 4294967295 are taken, one more is refused
    // and does not wrap. "-5" is a valid long but fails the rule of n, while u has no rule and
    // refuses it by type. In k both the display text "Two" and the data value "2" store 2, but
    // "two" matches neither.
    const Case cases[] = {
        {"n", "12.7", "12"},
        {"n", "1e3", "1000"},
        {"n", "2147483648", ""},
        {"n", "2147483647", "2147483647"},
        {"n", "abc", ""},
        {"n", "-5", ""},
        {"c", "NuLL!", "null"},
        {"u", "-5", ""},
        {"u", "-1", ""},
        {"u", "4294967296", ""},
        {"u", "4294967295", "4294967295"},
        {"c", "abcd", ""},
        {"c", "xy", "xy"},
        {"d", "2001-02-30", ""},
        {"d", "2004-02-29", "2004-02-29"},
        {"k", "3", ""},
        {"k", "2", "2"},
        {"k", "Two", "2"},
        {"k", "two", ""},
        {"r", "null!", ""},
    };
    for (const Case& c : cases) {
        // Taken values carry over to later cases, so the old value is read anew each time: when
        // "2147483648" is refused, n must still hold the 1000 that "1e3" stored.
        const std::string before = view.item(1, c.column);
        view.events.clear();
        const bool taken = type(rvGetColumnNumber(view, c.column), c.text);
        const std::string now = view.item(1, c.column);
        if (*c.stored) {
            EXPECT_TRUE(taken) << c.column << " " << c.text;
            EXPECT_EQ(now.substr(0, std::string_view{c.stored}.size()), c.stored) << c.column << " " << c.text;
            EXPECT_EQ(view.eventsOf(RVN_ITEM_ERROR).size(), 0u) << c.column << " " << c.text;
        } else {
            EXPECT_FALSE(taken) << c.column << " " << c.text;
            EXPECT_EQ(now, before) << c.column << " " << c.text;
            // An ASSERT, since the next line indexes the first event and needs it to exist.
            ASSERT_EQ(view.eventsOf(RVN_ITEM_ERROR).size(), 1u) << c.column << " " << c.text;
            // The null word reaches the event as an empty text; other refused texts arrive just as
            // typed.
            EXPECT_EQ(view.eventsOf(RVN_ITEM_ERROR)[0].text(2), std::string_view{c.text} == "null!" ? "" : c.text);
        }
        view.send(RVM_EDITREFRESH);
    }
}

TEST_F(Entry, ExplainsARefusal) {
    const std::pair<const char*, const char*> cases[] = {
        {"c", "Item 'abcd' does not pass validation test."},
        {"n", "positive please"},
        {"r", "Value required for this item."},
        {"p", "Item '*******' does not pass validation test."},
        // A date that does not exist, in a column without a rule of its own.
        {"d", "Item '2001-02-30' does not pass validation test."},
    };
    // Paired with the cases by index, so a new case needs an entry in both arrays. "secret!" is
    // too long for char(5), and its seven characters appear in the message as seven asterisks.
    // "-5" breaks the rule of n, whose own validationmsg replaces the standard sentence.
    const char* const typed[] = {"abcd", "-5", "null!", "secret!", "2001-02-30"};
    for (size_t index = 0; index < std::size(cases); ++index) {
        // Made anew for each case, so that a count of 1 means one box for this refusal.
        const MessageBoxes boxes;
        const auto [column, message] = cases[index];
        EXPECT_FALSE(type(rvGetColumnNumber(view, column), typed[index])) << column;
        ASSERT_EQ(boxes.count(), 1u) << column;
        EXPECT_EQ(boxes.lastText(), message);
        view.send(RVM_EDITREFRESH);
    }
}

TEST_F(Entry, FollowsTheRepliesToItemChanged) {
    view.reply(RVN_ITEM_ERROR, 1);
    // 5 converts and meets the rule of n, so the refusal comes from this reply alone, and it still
    // raises the error event.
    view.reply(RVN_ITEM_CHANGED, 1);
    EXPECT_FALSE(type(1, "5"));
    EXPECT_EQ(view.item(1, "n"), "1");
    ASSERT_EQ(view.eventsOf(RVN_ITEM_ERROR).size(), 1u);
    EXPECT_EQ(view.eventsOf(RVN_ITEM_ERROR)[0].text(2), "5");
    view.send(RVM_EDITREFRESH);

    // With reply 2 the accept succeeds but the typed 6 is dropped and n keeps its 1.
    view.reply(RVN_ITEM_CHANGED, 2);
    EXPECT_TRUE(type(1, "6"));
    EXPECT_EQ(view.item(1, "n"), "1");

    // The handler returns 0, the reply that stores the 8 further down, yet it changes the rows
    // while the text is being accepted. The 7 then goes into neither row: row 1 keeps its 1 and
    // the appended row has a null.
    view.on(RVN_ITEM_CHANGED, [&](const Event&) {
        view.insertRow();
        return 0L;
    });
    EXPECT_TRUE(type(1, "7"));
    EXPECT_EQ(view.rowCount(), 2);
    EXPECT_EQ(view.column("n"), (std::vector<std::string>{"1", "null"}));

    view.reply(RVN_ITEM_CHANGED, 0);
    EXPECT_TRUE(type(1, "8"));
    EXPECT_EQ(view.item(1, "n"), "8");
    EXPECT_EQ(rvGetItemStatus(view, 1, 1, RV_BUFFER_PRIMARY), RV_STATUS_MODIFIED);
}

TEST_F(Entry, RequiresAValueBeforeLeavingAnUntouchedCell) {
    View empty{R"rv(release 6;
recordview(units=1)
detail(height=20)
table(column=(type=char(5) name=r dbname="r") column=(type=char(5) name=s dbname="s"))
column(band=detail id=1 x="0" y="0" height="16" width="30" tabsequence=10 edit.required=yes)
column(band=detail id=2 x="30" y="0" height="16" width="30" tabsequence=20)
data(null, "x")
)rv"};
    const MessageBoxes boxes;
    // No cell is entered by the test, so it relies on the view starting in column 1, the required
    // one.
    ASSERT_EQ(empty.send(RVM_GETCOLUMN), 1);
    // Nothing has been typed: the null already in the cell is enough for the refusal.
    EXPECT_EQ(empty.send(RVM_ACCEPTTEXT), -1);
    EXPECT_EQ(boxes.lastText(), "Value required for this item.");
    // Reply 3 lets the cell be left after all, with its null unchanged.
    empty.reply(RVN_ITEM_ERROR, 3);
    EXPECT_EQ(empty.send(RVM_ACCEPTTEXT), 1);
    EXPECT_EQ(empty.item(1, "r"), "null");
}

TEST(EditorText, GivesNullForTheNullWord) {
    View view{R"rv(release 6;
recordview(units=1)
detail(height=20)
table(column=(type=char(5) name=s dbname="s" validation="isnull(gettext())"))
column(band=detail id=1 x="0" y="0" height="16" width="30" tabsequence=10)
data("x")
)rv"};
    // The rule holds only if gettext() gives null. "abc" must fail first, which shows that the
    // rule is applied; "Null!" passing then shows that the word reaches the rule as a null and not
    // as five characters.
    view.reply(RVN_ITEM_ERROR, 1);
    ASSERT_EQ(rvSetCurrentRowCol(view, 1, 1), 0);
    ASSERT_EQ(rvSetCurrentText(view, "abc"), 0);
    EXPECT_EQ(view.send(RVM_ACCEPTTEXT), -1);
    ASSERT_EQ(rvSetCurrentText(view, "Null!"), 0);
    EXPECT_EQ(view.send(RVM_ACCEPTTEXT), 1);
    EXPECT_EQ(view.item(1, "s"), "null");
}

// The departments come from a library; typing a title stores its key.
TEST(DropDownEntry, LooksUpTheTypedTitle) {
    const std::shared_ptr<RvInstance> depts = rvCompileQuietly(kDepartments).view;
    ASSERT_TRUE(depts);
    ASSERT_TRUE(rvSaveToLibrary(*depts, "entry.kfd", "depts"));
    std::shared_ptr<RvInstance> staff = rvCompileQuietly(kStaffByDepartment).view;
    ASSERT_TRUE(staff);
    // The list names the library written above and is set before the instance is handed over to
    // the view.
    staff->libraries = {"entry.kfd"};
    View view{std::move(staff)};
    view.reply(RVN_ITEM_ERROR, 1);

    const std::pair<const char*, const char*> cases[] = {
        {"Works", "8"},   // a display text gives its data value
        {"9", "9"},       // a text that is no title is taken as it stands
        {"works", ""},    // titles are matched as written
        {"Nowhere", ""},  // and an unknown one is not a number
    };
    for (const auto& [typed, stored] : cases) {
        // Dept changes from case to case: "works" follows the stored "9", so its refusal must
        // leave 9.
        const std::string before = view.item(1, "dept");
        ASSERT_EQ(rvSetCurrentRowCol(view, 1, 2), 0);
        ASSERT_EQ(rvSetCurrentText(view, typed), 0);
        const bool taken = view.send(RVM_ACCEPTTEXT) == 1;
        // An empty expected text stands for a refusal, so its first character being zero means
        // that the accept must fail.
        EXPECT_EQ(taken, *stored != 0) << typed;
        EXPECT_EQ(view.item(1, "dept"), *stored ? stored : before) << typed;
        view.send(RVM_EDITREFRESH);
    }
    DeleteFileA("entry.kfd");
}

}  // namespace
