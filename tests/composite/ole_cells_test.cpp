// Blob columns whose values are OLE objects: read after a retrieve, activated, saved by the server, written back.
#include <recordview/database.h>
#include <recordview/events.h>
#include <recordview/items.h>
#include <recordview/messages.h>
#include <recordview/objects.h>
#include <recordview/rows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "common/files.h"
#include "common/text.h"
#include "composite/ole/blob_sql.h"
#include "composite/ole/cell.h"
#include "model/composite_objects.h"
#include "model/instance.h"
#include "services/ole.h"
#include "support/database.h"
#include "support/message_boxes.h"
#include "support/ole_server.h"
#include "support/test_files.h"
#include "support/view.h"

namespace {

using namespace std::literals;
using testing::Contains;
using testing::IsSupersetOf;

// The fixture runs a test server for this class, so objects stored under it can be drawn, opened
// and saved.
constexpr CLSID kServer = {0x6f1d2a10, 0x3b5c, 0x4e21, {0x9a, 0x41, 0x10, 0x22, 0x33, 0x44, 0x55, 0x01}};
// A server for this class exists only for the moment in which a test makes an object with it.
// Afterwards nothing can open that object.
constexpr CLSID kAbsentServer = {0x6f1d2a10, 0x3b5c, 0x4e21, {0x9a, 0x41, 0x10, 0x22, 0x33, 0x44, 0x55, 0x02}};

// Bytes that no server reads: a NUL, a high byte, and a compound file's signature cut short.
const std::string kPlainBytes{"\0\xff plain \xD0\xCF\x11\xE0 bytes"sv};

// Builds a view of table t in which the blob is column 3. The select leaves it out: the tableblob
// object reads and writes it separately, by its own table and key clause, where :id stands for the
// row's value. The client name is an expression too, giving "row 2" for the row with id 2.
std::string definition(std::string_view className, std::string_view keyClause = "id = :id",
                       std::string_view templateFile = {}) {
    return fmt::format(R"rv(release 6;
recordview(units=1)
detail(height=40)
table(column=(type=long key=yes name=id dbname="t.id")
      column=(type=char(20) update=yes name=name dbname="t.name")
      column=(type=blob name=b dbname="t.b")
      retrieve="select id, name from t order by id" update="t" updatewhere=0)
column(band=detail id=1 x="0" y="0" height="16" width="40")
column(band=detail id=2 x="40" y="0" height="16" width="60")
tableblob(band=detail name=picture id=3 x="100" y="0" height="30" width="60" table="t" keyclause="{}"
    {}oleclass="{}" clientname="'row ' + string(id)")
)rv",
                       keyClause, templateFile.empty() ? "" : fmt::format("template=\"{}\" ", templateFile), className);
}

// The fixture runs once per database. Its table has two objects of the test server, one blob that
// no server can read and one null. The server is declared first and therefore destroyed last,
// after the view whose cells may still use it.
class OleCells : public DatabaseTest {
protected:
    OleCells() {
        db.run(
            "create table t(id integer primary key, name varchar(20), b $BLOB);"
            "insert into t values (1, 'one', null); insert into t values (2, 'two', null);"
            "insert into t values (3, 'three', null); insert into t values (4, 'four', null)");
        store(1, server.storedObject("first"));
        store(2, server.storedObject("second"));
        store(3, kPlainBytes);
        // Committed, so that a rollback inside a test returns to exactly these four rows.
        db.commit();
        rvSetTrans(view, db.transaction());
        // Collects the database errors, so a test can check both what was reported and that
        // nothing was.
        view.on(RVN_DB_ERROR, [&](const Event& event) {
            errors.push_back(event);
            return 1L;
        });
    }

    // The length goes along with the pointer, because the bytes can contain a NUL, as kPlainBytes
    // does.
    void store(int id, const std::string& bytes) const {
        ASSERT_EQ(vmDbUpdateBlob(db.transaction(), "t", "b", fmt::format("id = {}", id).c_str(),
                                 {bytes.data(), bytes.size()}),
                  VM_DB_OK);
    }

    // Copies the bytes with their length into a string. A null blob comes back as an empty one.
    std::string blob(int id) const {
        VmDbBytes bytes{};
        EXPECT_EQ(vmDbSelectBlob(db.transaction(), "t", "b", fmt::format("id = {}", id).c_str(), &bytes), VM_DB_OK);
        return {bytes.data, bytes.size};
    }

    // The cell of the row, counted from 1.
    RvOleCell* cell(int row) const { return view.instance().table().rows->row(row - 1).oleCell(3); }

    OleTestServer server{kServer};
    Database db{{}, GetParam()};
    View view{definition(server.classText())};
    std::vector<Event> errors;
};

// Follows an edit from the server to the table: the server saves, the cell is marked modified, and
// the update writes that blob to the row with its key, although sorting has moved the row.
TEST_P(OleCells, ActivatedCellSavedByItsServerIsWrittenAloneToItsRow) {
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 4);
    // Painting happens while messages are handled, and only then does the server get to draw.
    pumpMessages();
    // A superset is enough, since a window may be painted more than once and each painting draws
    // again.
    EXPECT_THAT(server.callsOf("Draw"), IsSupersetOf({"Draw first", "Draw second"}));
    ASSERT_TRUE(cell(1) && cell(2) && cell(3));
    EXPECT_FALSE(cell(4)) << "a null blob makes no cell";
    // Descending order puts the ids 4, 3, 2, 1 into rows 1 to 4.
    ASSERT_EQ(view.sort("id D"), 1);

    // Row 3 now holds id 2.
    server.calls.clear();
    ASSERT_EQ(rvOleActivateItem(view, 3, 3, 0), RV_OK);
    EXPECT_EQ(server.callsOf("DoVerb"), (std::vector<std::string>{"DoVerb 0 in its window"}));
    // The name given to the server follows the id of the activated row, 2, and not its position,
    // 3.
    EXPECT_THAT(server.calls, Contains("HostNames RecordView/row 2"));
    ASSERT_TRUE(server.editAndSave("second, edited"));
    // The save reaches the view through its message queue, so the cell is not marked before the
    // messages have run.
    pumpMessages();
    EXPECT_TRUE(cell(3)->modified);
    EXPECT_EQ(view.send(RVM_MODIFIEDCOUNT), 1);

    ASSERT_EQ(view.send(RVM_UPDATE), 0);
    db.commit();
    EXPECT_EQ(OleTestServer::textOf(blob(2)), "second, edited");
    EXPECT_EQ(OleTestServer::textOf(blob(1)), "first");
    EXPECT_EQ(blob(3), kPlainBytes);
    EXPECT_EQ(blob(4), "");
    EXPECT_TRUE(errors.empty());
}

// The update reads the new bytes from the cell's file. When the file is gone it must fail and
// leave the stored blob alone, not write an empty one.
TEST_P(OleCells, UpdateFailsWithTheBlobIntactWhenTheCellFileIsGone) {
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 4);
    const std::string before = blob(1);
    ASSERT_EQ(rvOleActivateItem(view, 1, 3, 0), RV_OK);
    ASSERT_TRUE(server.editAndSave("lost"));
    pumpMessages();
    // Deleted after the save, so the cell is already marked and the update has to turn to its
    // file.
    ASSERT_TRUE(DeleteFileA(cell(1)->file.c_str()));

    EXPECT_EQ(view.send(RVM_UPDATE), -1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].args[0], RV_SQLCODE_BLOB_FAILED);
    EXPECT_TRUE(errors[0].text(2).starts_with("UPDATEBLOB b FROM t WHERE id = 1")) << errors[0].text(2);
    db.rollback();
    EXPECT_EQ(blob(1), before);
}

// Bytes that cannot be opened must still pass through unchanged: into the cell's file, past an
// activation without effect, and back to the table.
TEST_P(OleCells, BlobsThatNoServerReadsSurviveRetrieveActivationAndUpdate) {
    // The server is a temporary that ends with this statement, while the object's bytes remain.
    const std::string orphan = OleTestServer{kAbsentServer}.storedObject("orphan");
    store(4, orphan);
    db.commit();
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 4);
    EXPECT_EQ(readWholeFile(cell(3)->file), kPlainBytes);
    EXPECT_EQ(readWholeFile(cell(4)->file), orphan);

    // Activation returns RV_OK although no server opens the cell. The new name gives each row an
    // ordinary change that the update must write along with the blob.
    for (const int row : {3, 4}) {
        ASSERT_EQ(rvOleActivateItem(view, row, 3, 0), RV_OK);
        ASSERT_EQ(rvSetItemString(view, row, 2, "renamed"), 0);
    }
    EXPECT_TRUE(server.callsOf("DoVerb").empty());
    EXPECT_TRUE(server.callsOf("InitNew").empty()) << "a cell that holds bytes is not given a new object";
    pumpMessages();
    // As though their servers had saved them: the container hands back what it was given.
    for (const int row : {3, 4})
        view.send(RVM_OLECELLSAVE, 0, reinterpret_cast<LPARAM>(cell(row)));
    EXPECT_TRUE(cell(3)->modified && cell(4)->modified);
    ASSERT_EQ(view.send(RVM_UPDATE), 0);
    db.commit();
    EXPECT_EQ(blob(3), kPlainBytes);
    EXPECT_EQ(blob(4), orphan);
    EXPECT_EQ(db.scalar("select name from t where id = 4"), "renamed");
}

// Row 4 holds a null blob and has no cell after the retrieve. Activating it makes one, and the
// server is asked once to initialise a new object.
TEST_P(OleCells, AnEmptyCellGetsANewObjectThatTheUpdateWrites) {
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 4);
    ASSERT_EQ(rvOleActivateItem(view, 4, 3, 0), RV_OK);
    EXPECT_EQ(server.callsOf("InitNew").size(), 1u);
    ASSERT_TRUE(server.editAndSave("made here"));
    pumpMessages();
    ASSERT_EQ(view.send(RVM_UPDATE), 0);
    db.commit();
    EXPECT_EQ(OleTestServer::textOf(blob(4)), "made here");
}

// Shared rows mean shared cells, and these belong to the primary. An activation through the
// secondary therefore opens the object in the primary's window, and the primary's update writes
// it.
TEST_P(OleCells, ASecondaryActivatesTheCellsInThePrimarysWindow) {
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 4);
    View secondary{definition(server.classText())};
    ASSERT_EQ(rvShareData(view, secondary), 0);
    server.calls.clear();
    ASSERT_EQ(rvOleActivateItem(secondary, 1, 3, 0), RV_OK);
    EXPECT_EQ(server.callsOf("DoVerb"), (std::vector<std::string>{"DoVerb 0 in its window"}));
    ASSERT_EQ(rvOleActivateItem(secondary, 4, 3, 0), RV_OK);
    ASSERT_TRUE(cell(4));
    EXPECT_EQ(cell(4)->window, static_cast<HWND>(view));
    ASSERT_TRUE(server.editAndSave("made in the secondary"));
    pumpMessages();
    EXPECT_TRUE(cell(4)->modified);
    ASSERT_EQ(view.send(RVM_UPDATE), 0);
    db.commit();
    EXPECT_EQ(OleTestServer::textOf(blob(4)), "made in the secondary");
}

// The server's save can arrive after its row has gone. The message carries the cell and no row
// number, so the row that moved up into place 2 must not be marked in its stead.
TEST_P(OleCells, SaveAfterTheRowWasDeletedMarksNoOtherRow) {
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 4);
    ASSERT_EQ(rvOleActivateItem(view, 2, 3, 0), RV_OK);
    const LPARAM saved = reinterpret_cast<LPARAM>(cell(2));
    ASSERT_EQ(view.deleteRow(2), 1);
    view.send(RVM_OLECELLSAVE, 0, saved);
    EXPECT_EQ(view.send(RVM_MODIFIEDCOUNT), 0);
    // The update has only the deletion to write, which leaves three of the four rows.
    ASSERT_EQ(view.send(RVM_UPDATE), 0);
    db.commit();
    EXPECT_EQ(db.scalar("select count(*) from t"), "3");
}

// A cell that is not open hands over no bytes: its file and its row stay as they were, and nobody is told.
TEST_P(OleCells, ASaveWithNothingToTakeMarksNothing) {
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 4);
    const std::string before = readWholeFile(cell(1)->file).value_or("");
    // Sent without an activation before it, so there is no open object to take bytes from.
    view.send(RVM_OLECELLSAVE, 0, reinterpret_cast<LPARAM>(cell(1)));
    EXPECT_FALSE(cell(1)->modified);
    EXPECT_EQ(view.send(RVM_MODIFIEDCOUNT), 0);
    EXPECT_EQ(readWholeFile(cell(1)->file), before);
    // Also guards the comparison above: had the file been missing, both sides could be empty and
    // equal.
    EXPECT_EQ(OleTestServer::textOf(before), "first");
}

TEST_P(OleCells, ADataFileThatCannotBeWrittenKeepsTheOldBytesAndSaysSo) {
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 4);
    ASSERT_EQ(rvOleActivateItem(view, 1, 3, 0), RV_OK);
    const std::string kept = cell(1)->file;
    // A folder that does not exist, so no file can be created at this path.
    cell(1)->file = "no such folder\\cell";
    const MessageBoxes boxes;
    ASSERT_TRUE(server.editAndSave("lost"));
    pumpMessages();
    EXPECT_EQ(boxes.lastText(), "The data that the OLE server saved cannot be kept in no such folder\\cell.");
    EXPECT_FALSE(cell(1)->modified);
    EXPECT_EQ(view.send(RVM_MODIFIEDCOUNT), 0);
    // The path is put back so that the cell ends the test with its own file, whose contents must
    // still be the retrieved ones.
    cell(1)->file = kept;
    EXPECT_EQ(OleTestServer::textOf(readWholeFile(kept).value_or("")), "first");
}

// The key clause is resolved for each row during the retrieve. A reference to an unknown column
// fails it as a database error, with the clause quoted in the message.
TEST_P(OleCells, AKeyClauseThatNamesNoColumnFailsTheRetrieve) {
    View wrong{definition(server.classText(), "id = :nothing")};
    rvSetTrans(wrong, db.transaction());
    std::vector<Event> failures;
    wrong.on(RVN_DB_ERROR, [&](const Event& event) {
        failures.push_back(event);
        return 1L;
    });
    EXPECT_EQ(rvRetrieve(wrong, nullptr, FALSE), -1);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].text(1),
              "Select error: The key clause 'id = :nothing' of the blob column names no column that it can use.");
}

// For row 1 the clause becomes id = 1 + 100, which matches nothing. Reading tolerates that and the
// retrieve succeeds, but a write that reaches no row would lose the edit, so the update fails.
TEST_P(OleCells, ABlobThatMatchesNoRowFailsTheUpdate) {
    View elsewhere{definition(server.classText(), "id = :id + 100")};
    rvSetTrans(elsewhere, db.transaction());
    std::vector<Event> failures;
    elsewhere.on(RVN_DB_ERROR, [&](const Event& event) {
        failures.push_back(event);
        return 1L;
    });
    ASSERT_EQ(rvRetrieve(elsewhere, nullptr, FALSE), 4);
    ASSERT_EQ(rvOleActivateItem(elsewhere, 1, 3, 0), RV_OK);
    ASSERT_TRUE(server.editAndSave("nowhere"));
    pumpMessages();
    EXPECT_EQ(elsewhere.send(RVM_UPDATE), -1);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].args[0], RV_SQLCODE_BLOB_FAILED);
    EXPECT_TRUE(
        failures[0].text(1).starts_with("Write of blob failed.  Ensure row is inserted before blob is written."))
        << failures[0].text(1);
}

// Row 4 has no blob, so its activation makes a new object, here from the contents of letter.obj.
// That file holds an object of the test server, which can therefore open, edit and save it.
TEST_P(OleCells, ANewObjectMadeFromATemplateIsWrittenByTheUpdate) {
    writeTestFile("letter.obj", server.storedObject("from the template"));
    View fromTemplate{definition("{00000000-0000-0000-0000-000000000000}", "id = :id", "letter.obj")};
    rvSetTrans(fromTemplate, db.transaction());
    ASSERT_EQ(rvRetrieve(fromTemplate, nullptr, FALSE), 4);
    ASSERT_EQ(rvOleActivateItem(fromTemplate, 4, 3, 0), RV_OK);
    EXPECT_EQ(server.callsOf("DoVerb").size(), 1u);
    ASSERT_TRUE(server.editAndSave("from the template, edited"));
    pumpMessages();
    ASSERT_EQ(fromTemplate.send(RVM_UPDATE), 0);
    db.commit();
    EXPECT_EQ(OleTestServer::textOf(blob(4)), "from the template, edited");
}

// Deleted by its old key and inserted under the new one, a row would lose the blobs that nobody changed: they are
// written again from their cells, and an edited one as it was edited.
TEST_P(OleCells, ARowWhoseKeyChangedKeepsItsBlobs) {
    // The added update=yes makes the key column itself one that the update writes.
    View keyed{replaceAll(definition(server.classText()), "key=yes name=id", "key=yes update=yes name=id")};
    rvSetTrans(keyed, db.transaction());
    keyed.on(RVN_DB_ERROR, [&](const Event& event) {
        errors.push_back(event);
        return 1L;
    });
    ASSERT_EQ(rvRetrieve(keyed, nullptr, FALSE), 4);
    const std::string first = blob(1);
    // The first pair is spelled out because the braced ones after it take their type from it. Row
    // 2 comes last and is the one whose object is then edited.
    for (const auto& [row, key] : {std::pair{1, 51L}, {3, 53L}, {4, 54L}, {2, 52L}})
        ASSERT_EQ(rvSetItemLong(keyed, row, 1, &key), 0);
    ASSERT_EQ(rvOleActivateItem(keyed, 2, 3, 0), RV_OK);
    ASSERT_TRUE(server.editAndSave("second, edited"));
    pumpMessages();

    ASSERT_EQ(keyed.send(RVM_UPDATE), 0);
    db.commit();
    EXPECT_EQ(db.rows("select id from t order by id"), (std::vector<std::string>{"51", "52", "53", "54"}));
    // Compared as a plain condition, so a failure does not print the object's bytes.
    EXPECT_TRUE(blob(51) == first) << "the stored object of row 1";
    EXPECT_EQ(OleTestServer::textOf(blob(52)), "second, edited");
    EXPECT_EQ(blob(53), kPlainBytes);
    // The blob of row 4 was null and must stay null, not become an empty value.
    EXPECT_EQ(db.scalar("select count(*) from t where b is null"), "1");
    EXPECT_TRUE(errors.empty());
}

// A blob that another table keeps is not moved with the row whose key changed.
TEST_P(OleCells, ABlobOfAnotherTableStaysWhereItIsWhenTheKeyChanges) {
    // Table pics has a row for id 1 alone, so of the four rows only the first finds a blob.
    db.run("create table pics(id integer primary key, b $BLOB); insert into pics values (1, null)");
    const std::string stored = server.storedObject("elsewhere");
    ASSERT_EQ(vmDbUpdateBlob(db.transaction(), "pics", "b", "id = 1", {stored.data(), stored.size()}), VM_DB_OK);
    db.commit();
    // Two changes to the usual definition: the key becomes updatable, and the tableblob object
    // points to pics. The view's own update table is still t.
    View keyed{replaceAll(replaceAll(definition(server.classText()), "key=yes name=id", "key=yes update=yes name=id"),
                          "table=\"t\"", "table=\"pics\"")};
    rvSetTrans(keyed, db.transaction());
    keyed.on(RVN_DB_ERROR, [&](const Event& event) {
        errors.push_back(event);
        return 1L;
    });
    ASSERT_EQ(rvRetrieve(keyed, nullptr, FALSE), 4);
    const LONG key = 51;
    ASSERT_EQ(rvSetItemLong(keyed, 1, 1, &key), 0);
    ASSERT_EQ(keyed.send(RVM_UPDATE), 0);
    db.commit();
    // The row in pics keeps its id 1, whereas the row in t moves to 51.
    EXPECT_EQ(db.rows("select id from pics"), std::vector<std::string>{"1"});
    EXPECT_EQ(db.scalar("select id from t where id > 50"), "51");
    EXPECT_TRUE(errors.empty());
}

// A blob written alone stays in the host's transaction when a later row is refused, and the message says so.
TEST_P(OleCells, ARefusalAfterABlobWasWrittenSaysThatItStaysInTheTransaction) {
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 4);
    ASSERT_EQ(rvOleActivateItem(view, 1, 3, 0), RV_OK);
    ASSERT_TRUE(server.editAndSave("first, edited"));
    pumpMessages();
    ASSERT_EQ(rvSetItemString(view, 2, 2, "deux"), 0);
    // Removes the row behind the view's back, so the update of its name finds nothing to change.
    // The blob of row 1 has been written by then.
    db.run("delete from t where id = 2");

    EXPECT_EQ(view.send(RVM_UPDATE), -1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].args[0], RV_SQLCODE_ROW_GONE);
    EXPECT_THAT(errors[0].text(1), testing::HasSubstr("The rows written before it stay in the caller's transaction"));
    // Read before the rollback, as the edited blob exists only inside the open transaction.
    EXPECT_EQ(OleTestServer::textOf(blob(1)), "first, edited");
    db.rollback();
}

// Makes cells from given bytes, without a select. Rows count from 0 here and from 1 in cell(), so
// row 3 is cell(4).
TEST_P(OleCells, RowsReadBackFromStorageGetTheirCells) {
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 4);
    const std::string stored = server.storedObject("restored");
    EXPECT_TRUE(rvOleCreateCell(view.instance(), 3, 3, stored));
    ASSERT_TRUE(cell(4));
    EXPECT_EQ(readWholeFile(cell(4)->file), stored);
    // The bytes come from storage and not from an edit, so there is nothing for an update to
    // write.
    EXPECT_FALSE(cell(4)->modified);
    // Empty bytes mean no object, so the cell that the retrieve made for this row is removed.
    EXPECT_TRUE(rvOleCreateCell(view.instance(), 0, 3, {}));
    EXPECT_FALSE(cell(1));
    EXPECT_FALSE(rvOleCreateCell(view.instance(), 0, 2, stored)) << "no tableblob object shows the column";
}

ON_EACH_DATABASE(OleCells);

TEST(OleKeyClause, PutsTheRowsLiteralsInPlaceOfReferences) {
    const Database db;
    View view{R"rv(release 6;
table(column=(type=long name=id dbname="t.id") column=(type=char(20) name=name dbname="t.name")
      column=(type=blob name=b dbname="t.b") column=(type=number name=score dbname="t.score"))
tableblob(band=detail name=picture id=3 x="0" y="0" height="30" width="60" table="t" keyclause="id = :id"
    oleclass="x" clientname="'c'")
)rv"};
    RvInstance& instance = view.instance();
    RvRowStore& rows = *instance.table().rows;
    // The values stand in column order: id, name, b, score. The row appended without values has a
    // null in each.
    const RvValueView values[] = {int32_t{7}, std::string_view{"O'Neil"}, RvNull{}, 0.1 + 0.2};
    rows.append(rows.makeRow(values));
    rows.append(rows.makeRow());
    // A copy, so each case can set its own clause without changing the view's definition.
    RvTableBlob object = *instance.objectsOf<RvTableBlob>()[0];

    struct Case {
        const char* clause;
        int row;
        std::optional<std::string> sql;
    };
    // References may be a name in any case or :# with a column number from 1; :3 without the # is
    // no reference and stays. Text inside quotes is left alone, and a quote inside a value is
    // doubled. An unknown name, the numbers 0 and 5 with four columns, and the blob column give no
    // clause at all. The sum 0.1 + 0.2 needs seventeen digits to read back as the same number.
    const Case cases[] = {
        {"id = :id and name = 'a:b'", 0, "id = 7 and name = 'a:b'"},
        {"name = :NAME", 0, "name = 'O''Neil'"},
        {"id = :#1 or x = :3", 0, "id = 7 or x = :3"},
        {"name = 'it''s :id' and id = :id", 0, "name = 'it''s :id' and id = 7"},
        {"id = :id", 1, "id = NULL"},
        {"id = :nothing", 0, std::nullopt},
        {"id = :#0", 0, std::nullopt},
        {"id = :#5", 0, std::nullopt},
        {"id = :b", 0, std::nullopt},
        {"a = 'open", 0, "a = 'open"},
        {"score = :score", 0, "score = 0.30000000000000004"},
        {"id between:id and:id", 0, "id between 7 and 7"},
    };
    for (const Case& c : cases) {
        object.keyClause = c.clause;
        EXPECT_EQ(rvOleKeyClause(instance, db.transaction(), object, rows.row(c.row)), c.sql) << c.clause;
    }
}

// The clause is read as its database reads it: a value goes only where that database reads a value, and where
// PostgreSQL's nested comment would end elsewhere than it seems to, nothing goes in.
class OleKeyClauseReading : public DatabaseTest {};
ON_EACH_DATABASE(OleKeyClauseReading);

TEST_P(OleKeyClauseReading, PutsValuesOnlyWhereTheDatabaseReadsThem) {
    const Database db{"", GetParam()};
    View view{R"rv(release 6;
table(column=(type=long name=id dbname="t.id") column=(type=blob name=b dbname="t.b"))
tableblob(band=detail name=picture id=2 x="0" y="0" height="30" width="60" table="t" keyclause="id = :id"
    oleclass="x" clientname="'c'")
)rv"};
    RvInstance& instance = view.instance();
    RvRowStore& rows = *instance.table().rows;
    const RvValueView values[] = {int32_t{7}, RvNull{}};
    rows.append(rows.makeRow(values));
    RvTableBlob object = *instance.objectsOf<RvTableBlob>()[0];
    // Picks the expected column: the server databases and SQLite read the same clause differently.
    const bool onServer = isServer(GetParam());
    struct Case {
        const char* clause;
        std::optional<std::string> server, sqlite;
    };
    // In the first clause the server takes the backslash as escaping the quote, so the string runs
    // on over the first :id. For SQLite the string ends there, and the next quote opens another
    // that covers the second. Square brackets quote a name in SQLite, so :id stays in them, but
    // not on the server. In the third, SQLite ends the comment at the first closing mark, where
    // PostgreSQL still counts one open.
    const Case cases[] = {
        {"n <> E'\\' :id' and id = :id", "n <> E'\\' :id' and id = 7", "n <> E'\\' 7' and id = :id"},
        {"x = [:id] and id = :id", "x = [7] and id = 7", "x = [:id] and id = 7"},
        {"/* /* */ :id */ id = :id", std::nullopt, "/* /* */ 7 */ id = 7"},
    };
    for (const Case& c : cases) {
        object.keyClause = c.clause;
        EXPECT_EQ(rvOleKeyClause(instance, db.transaction(), object, rows.row(0)), onServer ? c.server : c.sqlite)
            << c.clause;
    }
}

}  // namespace
