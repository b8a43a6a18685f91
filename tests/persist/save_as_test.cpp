// Saving rows through RVM_SAVEAS: the host's table formats read back by programs that we did not write.
#include <windows.h>

#include <dlgs.h>
#include <recordview/exchange.h>
#include <recordview/messages.h>
#include <recordview/recordview.h>
#include <recordview/results.h>
#include <recordview/storage.h>
#include <recordview/styles.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "model/instance.h"
#include "support/database.h"
#include "support/dialogs.h"
#include "support/shell.h"
#include "support/small_disks.h"
#include "support/test_files.h"
#include "support/view.h"

namespace {

// Row 1 has an apostrophe, a comma and quotes, which SQL and CSV each have to treat specially, and
// a negative number. Row 2 has a letter outside ASCII, stored as the single byte E9, and nulls for
// the date and the price. The ~ before a quote is the escape of the view's own syntax.
constexpr char kOrders[] =
    "release 6;\n"
    "recordview(units=1)\n"
    "detail(height=16)\n"
    "table(\n"
    "    column=(type=char(20) name=name dbname=\"t.name\")\n"
    "    column=(type=date name=day dbname=\"day\")\n"
    "    column=(type=decimal(2) name=price dbname=\"price\")\n"
    "    column=(type=long name=n dbname=\"n\") retrieve=\"select * from t\")\n"
    "column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"100\")\n"
    "data(\"O'Brien, ~\"Jr~\"\", 2001-03-05, 12.75, -3, \"caf\xE9\", null, null, 7)\n";

// Returns the number of rows written, or RV_ERROR or RV_SAVE_CANCELLED. A negative format asks for
// a line of column headings as well: -RV_SAVE_CSV writes one and RV_SAVE_TEXT does not.
long saveAs(const View& view, int format, const char* file) {
    return view.send(RVM_SAVEAS, static_cast<WPARAM>(format), file);
}

// Gnumeric's ssconvert reads the file and prints its cells to standard output, parted by bars and
// without quotes. The expected texts therefore show the values that another program found and not
// the quoting in our file.
std::string readAsSpreadsheet(std::string_view file) {
    return runShell(fmt::format(
        "ssconvert -T Gnumeric_stf:stf_assistant -O 'separator=| quoting-mode=never eol=unix' {} fd://1", file));
}

// Two rows go out in four formats. Outside programs read the CSV, dBase and SQL files, while the
// tab-separated text is compared byte for byte.
TEST(SaveAs, WritesEveryKindOfValueThatOthersReadBack) {
    const View view{kOrders};
    ASSERT_EQ(saveAs(view, -RV_SAVE_CSV, "a.csv"), 2);
    // The accented letter comes back as two bytes because ssconvert prints UTF-8, and the nulls
    // are empty cells.
    EXPECT_EQ(readAsSpreadsheet("a.csv"), "name|day|price|n\nO'Brien, \"Jr\"|2001/03/05|12.75|-3\ncaf\xC3\xA9|||7\n");
    ASSERT_EQ(saveAs(view, RV_SAVE_DBASE3, "a.dbf"), 2);
    // To the spreadsheet a null in a dBase file is a date of eight blanks and a number of 0. The
    // field names are in capitals, and they are there although the format was not negative.
    EXPECT_EQ(readAsSpreadsheet("a.dbf"),
              "NAME|DAY|PRICE|N\nO'Brien, \"Jr\"|2001/03/05|12.75|-3\ncaf\xC3\xA9|        |0|7\n");
    // The table is the one that the rows came from, and whole numbers stay whole.
    ASSERT_EQ(saveAs(view, RV_SAVE_SQL, "orders.sql"), 2);
    // -bail stops at the first statement that fails. -nullvalue prints nulls as ~, which tells
    // them from empty texts, and typeof shows that n was not stored as a text or a real.
    EXPECT_EQ(runShell("sqlite3 -bail -nullvalue '~' :memory: '.read orders.sql' 'select *, typeof(n) from t'"),
              "O'Brien, \"Jr\"|2001-03-05|12.75|-3|integer\ncaf\xE9|~|~|7|integer\n");
    ASSERT_EQ(saveAs(view, RV_SAVE_TEXT, "a.txt"), 2);
    // Plain text puts no quotes around the name in spite of its comma and quotes, and it leaves a
    // null empty.
    EXPECT_EQ(readTestFile("a.txt"), "O'Brien, \"Jr\"\t2001-03-05\t12.75\t-3\r\ncaf\xE9\t\t\t7\r\n");
}

// There is no select here and the column's dbname has no table part, so the name stock can come
// only from the update property. The value is above 2147483647; taken as a signed 32-bit number it
// would come out as -294967296.
TEST(SaveAs, NamesTheSqlTableAfterTheTableThatTheRowsAreWrittenTo) {
    const View view{
        "release 6; detail(height=16)\n"
        "table(column=(type=ulong name=n dbname=\"n\" update=yes key=yes) update=\"stock\")\n"
        "column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"100\")\n"
        "data(4000000000)\n"};
    ASSERT_EQ(saveAs(view, RV_SAVE_SQL, "file.sql"), 1);
    EXPECT_EQ(runShell("sqlite3 -bail :memory: '.read file.sql' 'select n, typeof(n) from stock'"),
              "4000000000|integer\n");
}

// A dot inside a name's quotes, as SQLite takes them ("...", [...] and `...`), is the name's own: the heading is the
// whole quoted name, and an SQL file makes the table and the columns that it names.
TEST(SaveAs, ADotInsideANamesQuotesIsTheNamesOwn) {
    // Each column quotes its names in another style, and each has a dot that a plain split at the
    // last dot would take for the one between table and column.
    const View view{
        "release 6; detail(height=16)\n"
        "table(column=(type=real name=price dbname=\"[Order Details].[Unit.Price]\")\n"
        "    column=(type=char(8) name=odd dbname=\"[Order Details].`odd.name`\")\n"
        "    column=(type=char(8) name=quoted dbname=\"[Order Details].~\"x.~\"~\"y~\"\"))\n"
        "column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"100\")\n"
        "data(2.5, \"a\", \"b\")\n"};
    ASSERT_EQ(saveAs(view, -RV_SAVE_TEXT, "dots.txt"), 1);
    // The first two headings need no quoting in a text file. The third is "x.""y" with its own
    // quotes, so the file doubles those four and puts one more at either end.
    EXPECT_EQ(readTestFile("dots.txt"), "[Unit.Price]\t`odd.name`\t\"\"\"x.\"\"\"\"y\"\"\"\r\n2.5\ta\tb\r\n");
    ASSERT_EQ(saveAs(view, RV_SAVE_SQL, "dots.sql"), 1);
    // SQLite lists the names without their quotes, so the doubled quote in the third one has
    // become a single one.
    EXPECT_EQ(runShell("sqlite3 -bail :memory: '.read dots.sql' "
                       "\"select group_concat(name, '|') from pragma_table_info('Order Details')\" "
                       "'select * from [Order Details]'"),
              "Unit.Price|odd.name|x.\"y\n2.5|a|b\n")
        << readTestFile("dots.sql");
}

// In query mode the view shows rows for criteria in place of its data. The save has to reach past
// them to the two data rows without leaving that mode.
TEST(SaveAs, WritesTheDataRowsInQueryMode) {
    const View view{kOrders};
    ASSERT_EQ(view.modify("recordview.querymode=yes"), "");
    // Noted before the save, so that the last check can tell whether the view still shows its
    // criteria.
    const int criteriaRows = view.rowCount();
    ASSERT_EQ(saveAs(view, RV_SAVE_TEXT, "query.txt"), 2);
    EXPECT_EQ(readTestFile("query.txt"), "O'Brien, \"Jr\"\t2001-03-05\t12.75\t-3\r\ncaf\xE9\t\t\t7\r\n");
    EXPECT_EQ(view.rowCount(), criteriaRows);
}

// The message names the limit, the place and the length found. Rows and columns count from 1, and
// the column goes by the last part of its dbname, title, and not by its name t.
TEST(SaveAs, AFailedSaveKeepsTheOldFileAndSaysWhatTheFormatCannotHold) {
    // No dBase field holds a text this long.
    const View view{
        fmt::format("release 6;\ndetail(height=16)\ntable(column=(type=char(300) name=t dbname=\"t.title\"))\n"
                    "column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"100\")\n"
                    "data(\"short\", \"{}\")\n",
                    std::string(299, 'x'))};
    writeTestFile("kept", "old");
    // The text of 299 characters fits its column of 300 but not the 254 of a dBase field. The
    // first row would fit, yet the old file must not be replaced by one that holds only that row.
    EXPECT_EQ(saveAs(view, RV_SAVE_DBASE3, "kept"), RV_ERROR);
    EXPECT_EQ(readTestFile("kept"), "old");
    EXPECT_EQ(saveAsError(view),
              "dBase III holds at most 254 characters in a field, and row 2, column 1 (title) has 299.");
    // Headings are asked for here, but the message still counts data rows, so the long text stays
    // in row 2.
    EXPECT_EQ(saveAs(view, -RV_SAVE_WK1, "kept"), RV_ERROR);
    EXPECT_EQ(saveAsError(view), "WK1 holds at most 239 characters in a cell, and row 2, column 1 (title) has 299.");

    // A file that cannot be written is no fault of the format, and a save that succeeds leaves nothing to say.
    EXPECT_EQ(saveAs(view, RV_SAVE_TEXT, "no such folder\\a.txt"), RV_ERROR);
    EXPECT_EQ(saveAsError(view), "The folder does not exist.");
    // Fails on purpose, so that there is a message for the successful save on the next line to
    // clear.
    EXPECT_EQ(saveAs(view, RV_SAVE_DBASE3, "kept"), RV_ERROR);
    ASSERT_EQ(saveAs(view, RV_SAVE_TEXT, "written.txt"), 2);
    EXPECT_EQ(saveAsError(view), "");
    char buffer[8] = "?";
    EXPECT_EQ(rvGetSaveAsError(nullptr, buffer, sizeof buffer), RV_BAD_ARGUMENT);
    EXPECT_EQ(rvGetSaveAsError(view, nullptr, 8), RV_BAD_ARGUMENT);
}

// Every format that a file is saved in, each under a name of its own.
constexpr struct {
    int format;
    const char* file;
} kEveryFileFormat[] = {
    {RV_SAVE_EXCEL, "a.xls"},   {RV_SAVE_TEXT, "a.txt"},    {-RV_SAVE_CSV, "a.csv"},   {RV_SAVE_SYLK, "a.slk"},
    {RV_SAVE_WKS, "a.wks"},     {RV_SAVE_WK1, "a.wk1"},     {RV_SAVE_DIF, "a.dif"},    {RV_SAVE_DBASE2, "a2.dbf"},
    {RV_SAVE_DBASE3, "a3.dbf"}, {RV_SAVE_SQL, "a.sql"},     {RV_SAVE_REPORT, "a.lrf"}, {RV_SAVE_METAFILE, "a.wmf"},
    {RV_SAVE_HTML, "a.htm"},    {RV_SAVE_EXCEL5, "a5.xls"},
};

// Looks for the temporary files that a save writes before it takes the place of the old one. One
// match is enough. FindFirstFileA reports no match with INVALID_HANDLE_VALUE and not with null,
// and only a real search handle is closed.
bool replacementsLeftIn(const std::string& folder) {
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "\\rv*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

// Each format has to refuse, give the same reason, and leave both the bytes and the attribute as
// they were.
TEST(SaveAs, LeavesAReadOnlyFileAsItWasInEveryFormat) {
    const View view{kOrders};
    for (const auto& [format, file] : kEveryFileFormat) {
        writeTestFile(file, "old");
        setReadOnly(file, true);
        EXPECT_EQ(saveAs(view, format, file), RV_ERROR) << file;
        EXPECT_EQ(saveAsError(view), "The file is read-only.") << file;
        EXPECT_EQ(readTestFile(file), "old") << file;
        EXPECT_TRUE(isReadOnly(file)) << file;
        // Once it may be written, it is.
        setReadOnly(file, false);
        // The same call succeeds once the attribute is gone, so nothing else stood in its way, and
        // the earlier message is cleared.
        EXPECT_EQ(saveAs(view, format, file), 2) << file;
        EXPECT_NE(readTestFile(file), "old") << file;
        EXPECT_EQ(saveAsError(view), "") << file;
    }
    // Covers the refused saves and the successful ones alike, as both kinds ran in this folder.
    EXPECT_FALSE(replacementsLeftIn("."));
}

TEST(SaveAs, SaysWhyTheSystemCannotWriteTheFile) {
    const View view{kOrders};
    const UnwritableFolders unwritable;
    // A folder whose name looks like a report file, for the last check of the test.
    CreateDirectoryA("folder.lrf", nullptr);
    // Each folder comes with the message that is expected from it, and each format has to give
    // that same message, whatever code writes it.
    for (const auto& [folder, reason] : unwritable.folders()) {
        for (const auto& [format, file] : kEveryFileFormat) {
            const std::string path = folder + "\\" + file;
            EXPECT_EQ(saveAs(view, format, path.c_str()), RV_ERROR) << path;
            EXPECT_EQ(saveAsError(view), reason) << path;
        }
    }
    // Asked while the object that set up the folders still exists, and after each format has
    // failed there.
    EXPECT_EQ(unwritable.leftOnTheFullDisk(), "") << "a replacement was left behind";
    // A folder in the file's place is no file to replace.
    EXPECT_EQ(saveAs(view, RV_SAVE_REPORT, "folder.lrf"), RV_ERROR);
    EXPECT_EQ(saveAsError(view), "Access is denied.");
}

// One RVM_SAVEAS writes the definition and the rows together. They are still loaded in two steps,
// first rvLoadFile for the definition and then rvLoadData for the rows.
TEST(SaveAs, AReportFileLoadsAgainWithItsRows) {
    const View view{kOrders};
    ASSERT_EQ(saveAs(view, RV_SAVE_REPORT, "a.lrf"), 2);
    const RvHandle loaded = rvLoadFile(L"a.lrf", nullptr);
    ASSERT_NE(loaded, nullptr);
    const View copy{RvInstance::fromHandle(loaded)->shared_from_this()};
    ASSERT_EQ(rvLoadData(L"a.lrf", copy), RV_OK);
    EXPECT_EQ(copy.column("name"), (std::vector<std::string>{"O'Brien, \"Jr\"", "caf\xE9"}));
}

TEST(SaveAs, AsksForANameOnlyWhereItMay) {
    // RVS_NO_UI forbids dialogs, so a save that would have to ask ends as cancelled and does not
    // wait for a user.
    const View quiet{kOrders, {.style = WS_CHILD | RVS_NO_UI}};
    EXPECT_EQ(saveAs(quiet, RV_SAVE_TEXT, nullptr), RV_SAVE_CANCELLED);
    // Format 0 names no format, so this would need the dialog too, although the file is given.
    EXPECT_EQ(saveAs(quiet, 0, "asked.txt"), RV_SAVE_CANCELLED);
    EXPECT_EQ(readTestFile("asked.txt"), "");
    // The clipboard needs no file name, so there is nothing to ask and both rows are saved.
    ASSERT_EQ(saveAs(quiet, -RV_SAVE_CLIPBOARD, nullptr), 2);
}

// The same datetime is written in two forms. With a connection it has the three decimals that the
// database holds, .250, and without one it has the common form with six, .250000.
TEST(SaveAs, WritesDatesOfAnSqlFileAsTheDatabaseDoes) {
    const Database db{"create table t(d timestamp); insert into t values ('2001-03-05 10:20:30.250')"};
    const View view{
        "release 6; detail(height=16)\n"
        "table(column=(type=datetime name=d dbname=\"d\") retrieve=\"select d from t\")\n"
        "column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"100\")\n"};
    ASSERT_EQ(rvSetTrans(view, db.transaction()), RV_OK);
    ASSERT_EQ(view.send(RVM_RETRIEVE), 1);
    ASSERT_EQ(saveAs(view, RV_SAVE_SQL, "given.sql"), 1);
    EXPECT_NE(readTestFile("given.sql").find("VALUES ('2001-03-05 10:20:30.250');"), std::string::npos)
        << readTestFile("given.sql");
    // Without the caller's connection the file holds the common form.
    ASSERT_EQ(rvSetTrans(view, nullptr), RV_OK);
    ASSERT_EQ(saveAs(view, RV_SAVE_SQL, "plain.sql"), 1);
    EXPECT_NE(readTestFile("plain.sql").find("VALUES ('2001-03-05 10:20:30.250000');"), std::string::npos)
        << readTestFile("plain.sql");
}

// An empty fixture whose name groups the tests that ON_EACH_DATABASE repeats for the different
// databases. GetParam() tells a test which one it is running against.
class SaveAsFromDatabase : public DatabaseTest {};

// A real is written with the digits that it is shown with, which read back as the same real: -1e-05, never
// -9.999999747378752e-06.
TEST_P(SaveAsFromDatabase, WritesARealWithTheDigitsThatReadBackAsIt) {
    // The values are awkward for a 32-bit real: -1e-5 and 0.1 have no exact binary form,
    // 3.4028235e38 is the largest finite one, and the last is null.
    const Database db{
        "create table t(id integer, r real);"
        "insert into t values (1, -1e-5), (2, 0.1), (3, 3.4028235e38), (4, null)",
        GetParam()};
    constexpr char kReals[] =
        "release 6; detail(height=16)\n"
        "table(column=(type=long name=id dbname=\"t.id\") column=(type=real name=r dbname=\"t.r\")\n"
        "    retrieve=\"select id, r from t order by id\")\n"
        "column(band=detail id=2 x=\"0\" y=\"0\" height=\"16\" width=\"100\")\n";
    const View view{kReals};
    ASSERT_EQ(rvSetTrans(view, db.transaction()), RV_OK);
    ASSERT_EQ(view.send(RVM_RETRIEVE), 4);
    ASSERT_EQ(saveAs(view, RV_SAVE_CSV, "reals.csv"), 4);
    // A null is an empty field in the CSV file, while the SQL script below has to spell it NULL.
    EXPECT_EQ(readTestFile("reals.csv"), "1,-1e-05\r\n2,0.1\r\n3,3.4028235e+38\r\n4,\r\n");
    ASSERT_EQ(saveAs(view, RV_SAVE_SQL, "reals.sql"), 4);
    const std::string script = readTestFile("reals.sql");
    for (const char* values : {"(1, -1e-05);", "(2, 0.1);", "(3, 3.4028235e+38);", "(4, NULL);"})
        EXPECT_NE(script.find(values), std::string::npos) << script;

    // Run into a database of its own, the file makes the same reals again.
    const Database copy{script, GetParam()};
    // The saved script is all that the second database was given, so equal rows mean that no digit
    // was lost on the way.
    EXPECT_EQ(copy.rows("select r from t order by id"), db.rows("select r from t order by id"));
    const View again{kReals};
    ASSERT_EQ(rvSetTrans(again, copy.transaction()), RV_OK);
    ASSERT_EQ(again.send(RVM_RETRIEVE), 4);
    EXPECT_EQ(again.column("r"), view.column("r"));
    // Compares inside the database, as reals, so that a value that merely prints alike does not
    // pass.
    EXPECT_EQ(copy.scalar("select count(*) from t where r = cast(0.1 as real)"), "1");
}

// The rows may hold texts longer than their column's length, and an SQL file loads each of them whole into a database
// that holds a column to its declared width.
TEST_P(SaveAsFromDatabase, AnSqlFileLoadsTextsLongerThanTheirColumn) {
    constexpr char kTitles[] =
        "release 6; detail(height=16)\n"
        "table(column=(type=long name=id dbname=\"titles.id\") column=(type=char(10) name=title "
        "dbname=\"titles.title\")\n"
        "    column=(type=char(8) name=note dbname=\"titles.note\") retrieve=\"select * from titles order by id\")\n"
        "column(band=detail id=2 x=\"0\" y=\"0\" height=\"16\" width=\"100\")\n";
    // The longest title, of 31 characters, has four that a database in UTF-8 holds in two bytes each.
    const char* const rows[][2] = {
        {"a title longer than ten", nullptr},
        {"cr\xE8me br\xFBl\xE9"
         "e \xE0 la carte du jour",
         ""},
        {"two\r\nlines, the first short", "brief"},
        {nullptr, nullptr},
    };
    // The view is filled by hand and has no connection, so the file has to suit a database that
    // the save knows nothing about.
    const View view{kTitles};
    // insertRow returns the number of the new row, so id serves as the row number, as the value of
    // the first column and, less one, as the index into rows.
    for (const LONG id : {1, 2, 3, 4}) {
        ASSERT_EQ(view.insertRow(), id);
        ASSERT_EQ(rvSetItemLong(view, id, 1, &id), RV_OK);
        ASSERT_EQ(rvSetItemString(view, id, 2, rows[id - 1][0]), RV_OK);
        ASSERT_EQ(rvSetItemString(view, id, 3, rows[id - 1][1]), RV_OK);
    }
    // Makes sure that the view itself has not cut the title to the ten characters of its column;
    // otherwise the file would have nothing long to show.
    ASSERT_EQ(view.item(2, "title"), rows[1][0]);
    // The width that the file declares counts characters. The longest title needs 31, though the
    // same text takes 35 bytes in UTF-8. The notes stay within their column, so its width of 8 is
    // kept.
    ASSERT_EQ(saveAs(view, RV_SAVE_SQL, "titles.sql"), 4);

    // Starts without tables, so the script has to create titles as well as fill it.
    const Database db{{}, GetParam()};
    db.clientScript("titles.sql");
    const View loaded{kTitles};
    ASSERT_EQ(retrieveThrough(loaded, db), 4);
    // The view is compared with the one it was saved from, which also covers the line break inside
    // a title and the nulls.
    for (const char* column : {"id", "title", "note"})
        EXPECT_EQ(loaded.column(column), view.column(column)) << column;
    // As wide as the longest title, and the notes as wide as their column.
    EXPECT_EQ(
        isServer(GetParam()) ? db.scalar("select string_agg(data_type || coalesce('(' || "
                                         "character_maximum_length || ')', ''), ',' order by ordinal_position) "
                                         "from information_schema.columns where table_name = 'titles' and "
                                         "table_schema = current_schema()")
                             : db.scalar("select group_concat(type, ',') from pragma_table_info('titles')"),
        isServer(GetParam()) ? "integer,character varying(31),character varying(8)" : "INTEGER,VARCHAR(31),VARCHAR(8)");
}

// Saved through the caller's connection or the view's own, an SQL file writes its texts as that database does, so that
// loaded into it each is the text that it was and nothing else runs, whatever the database makes of a backslash in a
// plain literal.
TEST_P(SaveAsFromDatabase, AnSqlFileWritesEachTextAsTheDatabaseReadsIt) {
    // The first is longer than its column, which the file must declare wide enough for it.
    constexpr const char* kNotes[] = {"\\'); DROP TABLE canary; -- and more than the forty characters of its column",
                                      "a \\\\ b \\n", "\\", "O'Brien"};
    // The texts are kept out of this definition and set through rvSetItemString below, so the
    // view's own escapes cannot alter their backslashes and quotes.
    constexpr char kNoted[] =
        "release 6; detail(height=16)\n"
        "table(column=(type=long name=id dbname=\"notes.id\") column=(type=char(40) name=note dbname=\"notes.note\")\n"
        "    retrieve=\"select id, note from notes order by id\")\n"
        "column(band=detail id=2 x=\"0\" y=\"0\" height=\"16\" width=\"100\")\n";
    const Database db{"create table notes(id integer, note varchar(40))", GetParam()};
    // How a text has to be written depends on the database, which the save can learn from either
    // kind of connection. Both must give a script that loads the same texts.
    for (const bool byItself : {false, true}) {
        SCOPED_TRACE(byItself ? "its own connection" : "the caller's connection");
        const View view{kNoted};
        if (byItself)
            connectByItself(view, db);
        else
            ASSERT_EQ(rvSetTrans(view, db.transaction()), RV_OK);
        for (const LONG id : {1, 2, 3, 4}) {
            ASSERT_EQ(view.insertRow(), id);
            ASSERT_EQ(rvSetItemLong(view, id, 1, &id), RV_OK);
            ASSERT_EQ(rvSetItemString(view, id, 2, kNotes[id - 1]), RV_OK);
        }
        // The first note is longer than the forty characters of its column and must still be whole
        // before it is saved.
        ASSERT_EQ(view.item(1, "note"), kNotes[0]);
        ASSERT_EQ(saveAs(view, RV_SAVE_SQL, "notes.sql"), 4);
        const std::string script = readTestFile("notes.sql");

        // The server as it is, and as a database whose plain literals take backslashes as escapes.
        for (const char* setting : {"", "set standard_conforming_strings = off;\r\n"}) {
            // standard_conforming_strings is a setting of PostgreSQL, so a database that is not a
            // server skips the run that turns it off.
            if (!isServer(GetParam()) && *setting)
                continue;
            SCOPED_TRACE(setting);
            // The canary table stands for everything that the script must not touch. If the first
            // note were written with its quote merely doubled, as '\''); DROP TABLE, a database
            // that takes \' for a quote would end the text at the next quote and run the rest as a
            // statement.
            const Database copy{"create table canary(id integer); insert into canary values (7)", GetParam()};
            // The setting goes in front of the script, so both run in the same session and the
            // texts are read under it.
            writeTestFile("loaded.sql", setting + script);
            copy.clientScript("loaded.sql");
            const View loaded{kNoted};
            ASSERT_EQ(retrieveThrough(loaded, copy), 4);
            EXPECT_EQ(loaded.column("note"), view.column("note"));
            // The row is still there, so no part of a note was run as a statement.
            EXPECT_EQ(copy.scalar("select id from canary"), "7");
        }
    }
}

// Names quoted as the database needs them, for a quote, a backslash, a keyword, capitals or a dot inside, stand in an
// SQL file for the same names: loaded, it makes the table that was read, with its columns and their values.
TEST_P(SaveAsFromDatabase, AnSqlFileMakesTheTableThatWasReadWithTheNamesThatItWasReadBy) {
    constexpr char kQuoted[] =
        "release 6; detail(height=16)\n"
        "table(column=(type=long name=id dbname=\"id\" key=yes update=yes)\n"
        "    column=(type=char(10) name=slash dbname=\"~\"x\\~\"\" update=yes)\n"
        "    column=(type=long name=keyword dbname=\"~\"order~\"\" update=yes)\n"
        "    column=(type=char(8) name=dotted dbname=\"~\"a~\"~\"b~\".~\"Mixed.Case~\"\" update=yes)\n"
        "    retrieve=\"select id, ~\"x\\~\", ~\"order~\", ~\"Mixed.Case~\" from ~\"a~\"~\"b~\" order by id\"\n"
        "    update=\"~\"a~\"~\"b~\"\")\n"
        "column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"100\")\n";
    // The same names once more as plain SQL. The raw string keeps the backslash and the doubled
    // quote as they stand.
    constexpr char kTable[] =
        R"(create table "a""b" (id integer, "x\" varchar(10), "order" integer, "Mixed.Case" varchar(8)))";
    // Lists the column names in table order as the database itself stores them, without quotes.
    // The table is sought by its bare name a"b, which stands in a text here and so needs no
    // doubled quote.
    const auto namesOf = [&](const Database& db) {
        return isServer(GetParam()) ? db.scalar(
                                          "select string_agg(column_name, '|' order by ordinal_position) from "
                                          "information_schema.columns where table_name = 'a\"b' and "
                                          "table_schema = current_schema()")
                                    : db.scalar("select group_concat(name, '|') from pragma_table_info('a\"b')");
    };
    const Database db{fmt::format("{}; insert into \"a\"\"b\" values (1, 'C:\\', 10, 'caf\xE9'); "
                                  "insert into \"a\"\"b\" values (2, null, null, 'O''Brien')",
                                  kTable),
                      GetParam()};
    // Checks the original table first, so that comparing the copy with it later means something.
    ASSERT_EQ(namesOf(db), "id|x\\|order|Mixed.Case");
    const View view{kQuoted};
    ASSERT_EQ(retrieveThrough(view, db), 2);
    ASSERT_EQ(view.item(1, "slash"), "C:\\");
    ASSERT_EQ(saveAs(view, RV_SAVE_SQL, "quoted.sql"), 2);

    // Nothing but the saved script fills this database, so the table and column names found in it
    // come from the file.
    const Database copy{{}, GetParam()};
    copy.clientScript("quoted.sql");
    EXPECT_EQ(namesOf(copy), namesOf(db)) << readTestFile("quoted.sql");
    const View loaded{kQuoted};
    ASSERT_EQ(retrieveThrough(loaded, copy), 2);
    for (const char* column : {"id", "slash", "keyword", "dotted"})
        EXPECT_EQ(loaded.column(column), view.column(column)) << column;
}

ON_EACH_DATABASE(SaveAsFromDatabase);

// Whatever the view held must come back through RVM_IMPORT, nulls included. That holds for the
// dBase file too, where the spreadsheet above reads a null price as 0.
TEST(SaveAs, TextAndDbaseFilesImportAgainAsTheyWere) {
    const View view{kOrders};
    for (const char* file : {"again.txt", "again.dbf"}) {
        ASSERT_EQ(saveAs(view, std::string_view{file}.ends_with("txt") ? RV_SAVE_TEXT : RV_SAVE_DBASE3, file), 2);
        // The definition up to its data, so the copy has the same columns and no rows. The two
        // rows found after the import are therefore the imported ones.
        const View copy{std::string{kOrders}.substr(0, std::string_view{kOrders}.find("data("))};
        RvImportRequest request{file, RV_IMPORT_FILE, 1, 0, 1, 0, 1};
        ASSERT_EQ(copy.send(RVM_IMPORT, 0, &request), 2) << file;
        for (const char* column : {"name", "day", "price", "n"})
            EXPECT_EQ(copy.column(column), view.column(column)) << file << ' ' << column;
    }
}

TEST(SaveAs, AsksForTheFileAndTheFormat) {
    const View view{kOrders};
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, folder);
    // A full path, so it does not matter which folder the dialog opens in.
    const std::string file = std::string{folder} + "\\asked.csv";
    // A file from an earlier run is removed, so the one read at the end was written by this save.
    DeleteFileA(file.c_str());
    // The script has to be in place before the save, because the message does not return until the
    // dialog is closed. cmb13 is the file name box of the common file dialog.
    const DialogScripts scripts{[&](HWND dialog) {
        SetDlgItemTextA(dialog, cmb13, file.c_str());
        clickButton(dialog, IDOK);
    }};
    ASSERT_EQ(saveAs(view, -RV_SAVE_CSV, nullptr), 2);
    // The first 17 characters are the line of headings with its line end. They appear because the
    // negative format was kept through the dialog.
    EXPECT_EQ(readAsSpreadsheet("asked.csv").substr(0, 17), "name|day|price|n\n");
}

}  // namespace
