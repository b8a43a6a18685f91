/*
 * Exercises reading and replacing a view's SQL select by message, with both tests building their
 * view from one shared definition. The replacement test needs a live transaction and a select
 * without arguments, so it strips the argument first, then sends accepted and refused selects in
 * turn, each step relying on the state the previous one left.
 */
#include <recordview/database.h>
#include <recordview/messages.h>
#include <recordview/syntax.h>

#include "support/database.h"
#include "support/message_boxes.h"
#include "support/view.h"

namespace {

constexpr char kPeople[] = R"(release 6; recordview(units=1) detail(height=20)
table(column=(type=long name=id dbname="people.id" key=yes update=yes)
      column=(type=char(20) name=name dbname="people.name" update=yes)
      retrieve="select people.id, people.name from people where id > :low" arguments=(("low", number))
      update="people" updatewhere=0)
column(band=detail id=2 name=name x="0" y="0" width="90" height="18" tabsequence=10))";

std::string selectOf(const View& view) {
    char* text = nullptr;
    if (view.send(RVM_GETSQLSELECT, 0, &text) != 0)
        return "failed";
    // Copied before the buffer is freed; a null result becomes "null", which keeps it distinct
    // from "failed".
    std::string select = text ? text : "null";
    rvStgFree(view, text);
    return select;
}

TEST(SqlSelect, IsReadWithItsVariablesNamed) {
    const View view{kPeople};
    EXPECT_EQ(selectOf(view), "select people.id, people.name from people where id > :low");
    EXPECT_EQ(view.send(RVM_SETSQLSELECT, 0, "select people.id, people.name from people"), -1);
}

TEST(SqlSelect, IsReplacedOnlyByOneThatFitsTheColumns) {
    const Database db{"create table people(id integer, name varchar(20)); create table pets(id integer)"};
    std::string definition = kPeople;
    // 16 and 28 are the exact lengths of the removed texts. If kPeople is reworded so that find
    // misses, replace throws std::out_of_range.
    definition.replace(definition.find(" where id > :low"), 16, "");
    definition.replace(definition.find(R"( arguments=(("low", number)))"), 28, "");
    const View view{definition};
    ASSERT_EQ(rvSetTrans(view, db.transaction()), RV_OK);

    EXPECT_EQ(view.send(RVM_SETSQLSELECT, 0, "select P.id, P.name from PEOPLE P where P.id > 2"), 1);
    EXPECT_EQ(view.describe("recordview.table.updatetable"), "people");
    EXPECT_EQ(selectOf(view), "select P.id, P.name from PEOPLE P where P.id > 2");
    {
        const MessageBoxes boxes;
        // One column against the definition's two, hence the mismatch message.
        EXPECT_EQ(view.send(RVM_SETSQLSELECT, 0, "select id from people"), -1);
        EXPECT_EQ(boxes.lastText(), "Select error: Column lists do not match.");
        EXPECT_EQ(view.send(RVM_SETSQLSELECT, 0, "select nothing from nowhere"), -1);
        EXPECT_TRUE(boxes.lastText().starts_with("Select error: ")) << boxes.lastText();
    }
    // Neither refused select displaced the last accepted one.
    EXPECT_EQ(selectOf(view), "select P.id, P.name from PEOPLE P where P.id > 2");

    // Columns still fit, but with two tables in the from clause the update table reads "?".
    EXPECT_EQ(view.send(RVM_SETSQLSELECT, 0, "select people.id, people.name from people, pets"), 1);
    EXPECT_EQ(view.describe("recordview.table.updatetable"), "?");
    EXPECT_EQ(view.send(RVM_SETSQLSELECT, 0, "select 1, 'x' from pets"), 1);
    EXPECT_EQ(view.send(RVM_RESERVED), -1);
}

}  // namespace
