// An edit of a text that shows stand-ins for characters that the code page cannot hold: where it kept them, the
// database's own characters are written; where that cannot be told, the update refuses the change and keeps it.
#include <gtest/gtest.h>
#include <recordview/columns.h>
#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/rows.h>
#include <recordview/storage.h>
#include <recordview/syntax.h>

#include <fmt/format.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "base/stand_in_text.h"
#include "common/scope.h"
#include "common/text.h"
#include "model/instance.h"
#include "support/database.h"
#include "support/definitions.h"
#include "support/user.h"
#include "support/view.h"

namespace {

std::string notesDefinition(int updateWhere) {
    return keyAndTextDefinition({"notes", "id", "long", "note", "char(40)", "id"}, updateWhere);
}

// One note for each text, made by the database: {c} is its function that makes a character of its code.
std::string notes(Engine engine, std::span<const char* const> texts) {
    std::string script = "create table notes(id integer primary key, note varchar(40))";
    for (int id = 1; const char* text : texts)
        script +=
            fmt::format(";insert into notes values ({}, {})", id++,
                        fmt::format(fmt::runtime(text), fmt::arg("c", engine == Engine::Sqlite ? "char" : "chr")));
    return script;
}

// As the database holds it, in UTF-8, with its line breaks and nulls shown.
std::string noteInDatabase(const Database& db, int id) {
    const char* c = db.engine() == Engine::Sqlite ? "char" : "chr";
    std::string note = db.clientQuery(fmt::format(
        "select coalesce(replace(replace(note, {0}(13), '<CR>'), {0}(10), '<LF>'), 'NULL') from notes where id = {1}",
        c, id));
    if (note.ends_with('\n'))
        note.pop_back();
    return note;
}

struct Edited {
    View view;
    std::vector<long> errors() const {
        std::vector<long> codes;
        for (const Event& event : view.eventsOf(RVN_DB_ERROR))
            codes.push_back(event.args[0]);
        return codes;
    }
};

void connect(Edited& edited, const Database& db) {
    connectByItself(edited.view, db);
    edited.view.reply(RVN_DB_ERROR, 1);
    ASSERT_GT(rvRetrieve(edited.view, nullptr, FALSE), 0);
}

// A program that sets the text it read, with one part of it replaced; answers the text that it set.
std::string replaceInNote(const View& view, int row, std::string_view from, std::string_view to) {
    std::string text = view.item(row, "note");
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from << " in " << text;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    EXPECT_EQ(rvSetItemString(view, row, 2, text.c_str()), 0);
    return text;
}

class EditedStandIn : public DatabaseAndBindingTest {};
ON_EACH_DATABASE_AND_BINDING(EditedStandIn);

// Texts of the edits are in code page 1252, where a stand-in is "?"; those of the database in UTF-8.
TEST_P(EditedStandIn, WritesTheDatabasesOwnCharactersWhereTheEditKeptTheirStandIns) {
    ASSERT_EQ(GetACP(), 1252u) << "the texts of this test are in code page 1252";
    const struct {
        const char* note;
        std::vector<std::pair<const char*, const char*>> edits;  // one after the other; a null text sets null
        const char* held;                                        // at the end
        bool isWritten;
    } cases[] = {
        {"{c}(937) || 'mega City'", {{"City", "Town"}}, "\xCE\xA9mega Town", true},
        {"{c}(937) || 'mega Caf' || {c}(233)", {{"Caf\xE9", "Cr\xE8me"}}, "\xCE\xA9mega Cr\xC3\xA8me", true},
        {"'one ' || {c}(937) || {c}(13) || {c}(10) || 'two'", {{"two", "2"}}, "one \xCE\xA9<CR><LF>2", true},
        {"{c}(937) || 'mega? yes'", {{"yes", "no?"}}, "\xCE\xA9mega? no?", true},
        {"{c}(937) || 'mega' || {c}(931)", {{"?mega?", "mega"}}, "mega", true},
        {"{c}(128512) || ' smile'", {{" smile", " smiles"}}, "\xF0\x9F\x98\x80 smiles", true},
        {"{c}(937) || 'mega City'", {{" City", ""}, {"mega", "mega Town"}}, "\xCE\xA9mega Town", true},
        {"{c}(937) || 'mega'", {{"mega", nullptr}}, "NULL", true},
        {"{c}(937) || 'mega'", {{"mega", "MEGA"}, {"MEGA", "mega"}}, "\xCE\xA9mega", false},
        {"NULL", {{"null", "what?"}}, "what?", true},
    };
    std::vector<const char*> texts;
    for (const auto& c : cases)
        texts.push_back(c.note);
    for (const int updateWhere : {0, 2}) {
        SCOPED_TRACE(fmt::format("updatewhere={}", updateWhere));
        const Database db{notes(GetParam().engine, texts), GetParam().engine, GetParam().bindOption()};
        db.recordWrites("notes", "id");
        Edited edited{View{notesDefinition(updateWhere)}};
        connect(edited, db);
        std::vector<std::string> writes;
        for (int row = 1; const auto& c : cases) {
            for (const auto& [from, to] : c.edits) {
                if (to)
                    replaceInNote(edited.view, row, from, to);
                else
                    EXPECT_EQ(rvSetItemString(edited.view, row, 2, nullptr), 0);
            }
            if (c.isWritten)
                writes.push_back(fmt::format("UPDATE {}", row));
            ++row;
        }
        ASSERT_EQ(edited.view.send(RVM_UPDATE), 0);
        EXPECT_TRUE(edited.errors().empty());
        EXPECT_EQ(db.writes(), writes);
        for (int id = 1; const auto& c : cases) {
            SCOPED_TRACE(c.note);
            EXPECT_EQ(noteInDatabase(db, id++), c.held);
        }
        EXPECT_EQ(edited.view.item(1, "note"), "?mega Town");
        // The text written is the one that the row is found by: a change of it, or of its key, finds and keeps it.
        replaceInNote(edited.view, 1, "Town", "Village");
        const LONG newKey = 90;
        ASSERT_EQ(rvSetItemLong(edited.view, 2, 1, &newKey), 0);
        ASSERT_EQ(edited.view.send(RVM_UPDATE), 0);
        EXPECT_TRUE(edited.errors().empty());
        EXPECT_EQ(noteInDatabase(db, 1), "\xCE\xA9mega Village");
        EXPECT_EQ(noteInDatabase(db, 90), "\xCE\xA9mega Cr\xC3\xA8me");
    }
}

// Which stand-ins an edit kept cannot be told: one of two that stood side by side was removed, or a stand-in was
// typed over with a text that holds one. The update refuses the change, names the column and keeps the change, which
// is written once it is made plain.
TEST_P(EditedStandIn, AnEditThatMayHaveKeptAStandInOrTypedOneIsRefusedAndKeptPending) {
    ASSERT_EQ(GetACP(), 1252u) << "the texts of this test are in code page 1252";
    const struct {
        const char* note;
        const char* from;
        const char* to;
        const char* plain;  // the refused text edited again, into one that is plain
        const char* held;   // then
        bool isWritten;
    } cases[] = {
        {"{c}(937) || {c}(931) || ' two'", "??", "?", "?? two!", "\xCE\xA9\xCE\xA3 two!", true},
        {"'a ' || {c}(937) || ' b'", "a ? b", "x ? y", "a ? y", "a \xCE\xA9 y", true},
        {"{c}(937) || 'mega'", "?mega", "Why?", "Why", "Why", true},
        // Back to the text as it was shown: nothing is left to write.
        {"{c}(937) || 'mega'", "?mega", "??mega", "?mega", "\xCE\xA9mega", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} to {}", c.from, c.to));
        const std::array texts{c.note};
        const Database db{notes(GetParam().engine, texts), GetParam().engine, GetParam().bindOption()};
        db.recordWrites("notes", "id");
        const std::string before = noteInDatabase(db, 1);
        Edited edited{View{notesDefinition(2)}};
        connect(edited, db);
        const std::string typed = replaceInNote(edited.view, 1, c.from, c.to);

        EXPECT_EQ(edited.view.send(RVM_UPDATE), -1);
        ASSERT_EQ(edited.errors(), std::vector<long>{RV_SQLCODE_STAND_IN});
        const std::string message = edited.view.eventsOf(RVN_DB_ERROR)[0].text(1);
        EXPECT_NE(message.find("column note cannot be written back"), std::string::npos) << message;
        EXPECT_NE(message.find("cannot be told"), std::string::npos) << message;
        EXPECT_EQ(noteInDatabase(db, 1), before);
        EXPECT_TRUE(db.writes().empty());
        EXPECT_EQ(edited.view.send(RVM_MODIFIEDCOUNT), 1);
        EXPECT_EQ(edited.view.item(1, "note"), typed);

        ASSERT_EQ(rvSetItemString(edited.view, 1, 2, c.plain), 0);
        EXPECT_EQ(edited.view.send(RVM_UPDATE), 0);
        EXPECT_EQ(edited.errors().size(), 1u);
        EXPECT_EQ(noteInDatabase(db, 1), c.held);
        EXPECT_EQ(db.writes(), c.isWritten ? std::vector<std::string>{"UPDATE 1"} : std::vector<std::string>{});
        EXPECT_EQ(edited.view.send(RVM_MODIFIEDCOUNT), 0);
    }
}

// The user clicks a cell, deletes "City" and types "Town"; in another, types over both sides of a stand-in.
TEST_P(EditedStandIn, AnEditInTheCellIsWrittenWithTheDatabasesCharactersOrRefused) {
    ASSERT_EQ(GetACP(), 1252u) << "the texts of this test are in code page 1252";
    const std::array texts{"{c}(937) || 'mega City'", "'a ' || {c}(937) || ' b'"};
    const Database db{notes(GetParam().engine, texts), GetParam().engine, GetParam().bindOption()};
    db.recordWrites("notes", "id");
    Edited edited{View{notesDefinition(1)}};
    connect(edited, db);
    const User user{edited.view};
    const auto backspaces = [&user](int count) {
        for (int i = 0; i < count; ++i)
            user.press(VK_BACK);
    };
    user.click({100, 9});
    user.press(VK_END);
    backspaces(4);
    user.type("Town");
    ASSERT_EQ(edited.view.send(RVM_UPDATE), 0);
    EXPECT_TRUE(edited.errors().empty());
    EXPECT_EQ(noteInDatabase(db, 1), "\xCE\xA9mega Town");
    EXPECT_EQ(edited.view.item(1, "note"), "?mega Town");

    user.click({100, 29});
    user.press(VK_HOME);
    user.press(VK_DELETE);
    user.type("x");
    user.press(VK_END);
    backspaces(1);
    user.type("y");
    EXPECT_EQ(edited.view.send(RVM_UPDATE), -1);
    EXPECT_EQ(edited.errors(), std::vector<long>{RV_SQLCODE_STAND_IN});
    EXPECT_EQ(edited.view.item(2, "note"), "x ? y");
    EXPECT_EQ(edited.view.send(RVM_MODIFIEDCOUNT), 1);
    EXPECT_EQ(noteInDatabase(db, 2), "a \xCE\xA9 b");
    // Typed again with the stand-in's side kept as it was shown.
    user.press(VK_HOME);
    user.press(VK_DELETE);
    user.type("a");
    ASSERT_EQ(edited.view.send(RVM_UPDATE), 0);
    EXPECT_EQ(noteInDatabase(db, 2), "a \xCE\xA9 y");
    EXPECT_EQ(db.writes(), (std::vector<std::string>{"UPDATE 1", "UPDATE 2"}));
}

// A drop-down list of cities whose names the child RecordView retrieves with the parent's connection: a city picked
// from it is the child's text, and the database's own characters of a stand-in in it are written.
class PickedStandIn : public DatabaseAndBindingTest {
protected:
    struct Cities : NonCopyable {
        Cities() {
            constexpr char kCities[] = R"rv(release 6;
recordview(units=1)
detail(height=18)
table(
    column=(type=long name=id dbname="cities.id")
    column=(type=char(40) name=name dbname="cities.name")
    column=(type=char(20) name=label dbname="cities.label")
    retrieve="select id, name, label from cities order by id")
column(band=detail id=3 x="0" y="0" height="16" width="80")
)rv";
            char error[RV_COMPILE_ERROR_SIZE] = "";
            const RvHandle compiled = rvCompile(kCities, error, nullptr, 0);
            EXPECT_TRUE(compiled) << error;
            EXPECT_EQ(rvSaveLibrary(compiled, file.c_str(), "cities"), 1);
            rvFree(compiled);
        }
        ~Cities() { DeleteFileA(file.c_str()); }
        std::string file = "stand_in_cities.kfd";
    };

    // Row 1 of notes holds "Paris"; the list shows the cities by their labels and puts their names into the note.
    View openNotes(const Cities& cities) const {
        const std::string definition = replaceAll(notesDefinition(2), R"(tabsequence=10)",
                                                  R"(tabsequence=10 ddrv.name=cities ddrv.datacolumn=name
    ddrv.displaycolumn=label ddrv.allowedit=yes ddrv.lines=4)");
        char error[RV_COMPILE_ERROR_SIZE] = "";
        const RvHandle compiled = rvCompile(definition.c_str(), error, nullptr, 0);
        EXPECT_TRUE(compiled) << error;
        const char* const libraries[] = {cities.file.c_str()};
        EXPECT_EQ(rvSetLibrary(compiled, libraries, 1), RV_OK);
        return View{RvInstance::fromHandle(compiled)->shared_from_this()};
    }

    static std::string script(Engine engine) {
        const char* c = engine == Engine::Sqlite ? "char" : "chr";
        return fmt::format(
            "create table notes(id integer primary key, note varchar(40));"
            "insert into notes values (1, 'Paris');"
            "create table cities(id integer primary key, name varchar(40), label varchar(20));"
            "insert into cities values (1, 'Paris', 'Paris');"
            "insert into cities values (2, {0}(937) || 'mega City', 'Omega');"
            "insert into cities values (3, {0}(931) || 'mega Bay', 'Sigma');"
            "insert into cities values (4, 'Why?', 'Why');"
            "insert into cities values (5, {0}(916) || 'mega Bay', 'Delta')",
            c);
    }
};
ON_EACH_DATABASE_AND_BINDING(PickedStandIn);

// The user picks the second city with the keys; another time types the label of a city.
TEST_P(PickedStandIn, WritesTheChildsOwnTextOrRefusesWhereItCannotBeTold) {
    ASSERT_EQ(GetACP(), 1252u) << "the texts of this test are in code page 1252";
    const Cities cities;
    const Database db{script(GetParam().engine), GetParam().engine, GetParam().bindOption()};
    db.recordWrites("notes", "id");
    Edited edited{openNotes(cities)};
    connect(edited, db);
    const User user{edited.view};
    user.click({100, 9});
    user.press(VK_F4);
    user.press(VK_DOWN);
    user.press(VK_RETURN);
    EXPECT_EQ(edited.view.item(1, "note"), "?mega City");
    ASSERT_EQ(edited.view.send(RVM_UPDATE), 0);
    EXPECT_TRUE(edited.errors().empty());
    EXPECT_EQ(noteInDatabase(db, 1), "\xCE\xA9mega City");
    EXPECT_EQ(db.writes(), std::vector<std::string>{"UPDATE 1"});

    // A plain name with a "?" of its own is written as it is.
    const auto typeLabel = [&](std::string_view label) {
        user.click({100, 9});
        user.press(VK_END);
        for (int i = 0; i < 10; ++i)
            user.press(VK_BACK);
        user.type(label);
    };
    typeLabel("Why");
    ASSERT_EQ(edited.view.send(RVM_UPDATE), 0);
    EXPECT_EQ(noteInDatabase(db, 1), "Why?");

    // Two cities show the same name, so which of their own texts the note took cannot be told.
    typeLabel("Sigma");
    EXPECT_EQ(edited.view.send(RVM_UPDATE), -1);
    EXPECT_EQ(edited.errors(), std::vector<long>{RV_SQLCODE_STAND_IN});
    EXPECT_EQ(noteInDatabase(db, 1), "Why?");
    EXPECT_EQ(edited.view.send(RVM_MODIFIEDCOUNT), 1);
    EXPECT_EQ(edited.view.item(1, "note"), "?mega Bay");
}

// Where the database's own text is not known (an encoding that is not, bytes damaged), any character that is not plain
// ASCII may stand in for one, and so may the default character: only a text without either is plain.
TEST(EditedStandInText, WithoutTheOwnTextOnlyAPlainTextIsTaken) {
    using Kind = RvEditedText::Kind;
    const struct {
        const char* edited;
        Kind kind;
    } cases[] = {
        {"Cafe", Kind::Plain},    {"", Kind::Plain},          {"Caf\xC3\xA9!", Kind::Unclear},
        {"Cafe?", Kind::Unclear}, {"Caf\xE9", Kind::Unclear},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edited);
        EXPECT_EQ(rvEditStandInText("Caf\xC3\xA9", "", c.edited).kind, c.kind);
        // An own text that the shown one does not come from is as good as none.
        EXPECT_EQ(rvEditStandInText("Caf?", "Cafe", c.edited).kind, c.kind);
    }
}

// An edit that only inserted or only removed text may be read in several ways; where a stand-in lies in the part that
// slides, each way is tried, however long the text around it.
TEST(EditedStandInText, AnEditThatSlidesOverAStandInIsTakenOnlyWhereEveryWayGivesOneText) {
    ASSERT_EQ(GetACP(), 1252u) << "the texts of this test are in code page 1252";
    using Kind = RvEditedText::Kind;
    const std::string omega = "\xCE\xA9", sigma = "\xCE\xA3";
    const auto repeated = [](std::string_view text, int times) {
        std::string all;
        for (int i = 0; i < times; ++i)
            all += text;
        return all;
    };
    const std::string line(100000, 'x');
    const struct {
        std::string shown, exact, edited;
        Kind kind;
        std::string written;
    } cases[] = {
        {"?a", omega + "a", "?a?a", Kind::Unclear, ""},
        {"a?", "a" + omega, "a?a?", Kind::Unclear, ""},
        {"?aa", omega + "aa", "?a", Kind::StandIn, omega + "a"},
        {repeated("a", 300) + "?", repeated("a", 300) + omega, repeated("a", 299) + "?", Kind::StandIn,
         repeated("a", 299) + omega},
        {repeated("?", 300), repeated(omega, 300), repeated("?", 299), Kind::Unclear, ""},
        {line + "???", line + repeated(omega, 3), line + "??", Kind::StandIn, line + repeated(omega, 2)},
        {line + "??", line + omega + sigma, line + "?", Kind::Unclear, ""},
        {"??" + line, omega + sigma + line, "?" + line, Kind::Unclear, ""},
        {"?" + line + "?", omega + line + sigma, "?" + line, Kind::StandIn, omega + line},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.substr(0, 8) + " to " + c.edited.substr(0, 8));
        const RvEditedText edited = rvEditStandInText(c.shown, c.exact, c.edited);
        EXPECT_EQ(edited.kind, c.kind);
        EXPECT_EQ(edited.exact, c.written);
    }
}

}  // namespace
