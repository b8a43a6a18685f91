#include <fmt/format.h>
#include <gtest/gtest.h>
#include <kfvm/datetime.h>
#include <kfvm/decimal.h>
#include <kfvm/save_as.h>

#include "common/clipboard.h"
#include "common/files.h"
#include "common/wide.h"
#include "support/database.h"
#include "support/shell.h"
#include "support/small_disks.h"

#include <array>
#include <cstring>
#include <map>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

bool saveSample(int format, const char* file, unsigned flags) {
    const double number = -2.5, whole = 1000000;
    VmDecimal price{};
    vmDecimalFromText(&price, "12.75", 2);
    const VmDateTime day{.year = 101, .month = 2, .day = 5, .hour = VM_NO_TIME};

    VmTableWriter* writer = vmSaveAsOpen(format, file, flags);
    vmSaveAsHeading(writer, "name", 30, VM_SAVE_CHAR);
    vmSaveAsHeading(writer, "day", 12, VM_SAVE_DATE);
    vmSaveAsHeading(writer, "price", 2, VM_SAVE_DECIMAL);
    vmSaveAsHeading(writer, "n", 8, VM_SAVE_NUMBER);
    for (const void* value : std::initializer_list<const void*>{"O'Brien; \"a\",b", &day, &price, &number, "caf\xE9",
                                                                nullptr, nullptr, &whole}) {
        vmSaveAsValue(writer, value);
    }
    return vmSaveAsEnd(writer, TRUE);
}

std::string readAsSpreadsheet(std::string_view file) {
    return runShell(fmt::format(
        "ssconvert -T Gnumeric_stf:stf_assistant -O 'separator=| quoting-mode=never eol=unix' {} fd://1", file));
}

TEST(SaveAs, ASpreadsheetProgramReadsWhatWeWrite) {
    const struct {
        int format;
        const char* file;
    } cases[] = {{VM_SAVE_EXCEL, "two.xls"}, {VM_SAVE_EXCEL5, "five.xls"}, {VM_SAVE_SYLK, "a.slk"},
                 {VM_SAVE_WKS, "a.wks"},     {VM_SAVE_WK1, "a.wk1"},       {VM_SAVE_CSV, "a.csv"},
                 {VM_SAVE_DIF, "a.dif"},     {VM_SAVE_DBASE3, "a.dbf"}};
    for (const unsigned flags : {unsigned{VM_SAVE_HEADINGS}, 0u}) {
        for (const auto& [format, file] : cases) {
            ASSERT_TRUE(saveSample(format, file, flags)) << file;
            // Null is a blank field in dBase, which this reader shows as it is, or as 0. A dBase file always names
            // its columns.
            const std::string nulls = format == VM_SAVE_DBASE3 ? "        |0" : "|";
            const char* headings = flags || format == VM_SAVE_DBASE3 ? "name|day|price|n\n" : "";
            const std::string expected =
                fmt::format("{}O'Brien; \"a\",b|2001/03/05|12.75|-2.5\ncaf\xC3\xA9|{}|1000000\n", headings, nulls);
            EXPECT_EQ(toLower(readAsSpreadsheet(file)), toLower(expected)) << file << ' ' << flags;
        }
    }
}

// The texts of a SYLK file's cells by row, read by the format's rule: a field ends at a ';' that is not doubled, and
// ESC and two characters stand for a control character, counted from a blank and from '0'.
std::map<int, std::string> sylkTexts(std::string_view file) {
    std::map<int, std::string> texts;
    const std::string bytes = readWholeFile(std::string{file}).value_or("");
    for (const std::string_view record : split(bytes, '\n')) {
        std::vector<std::string> fields(1);
        for (size_t at = 0; at < record.size() && record[at] != '\r'; ++at) {
            if (record[at] != ';') {
                fields.back() += record[at];
            } else if (at + 1 < record.size() && record[at + 1] == ';') {
                fields.back() += record[at++];
            } else {
                fields.emplace_back();
            }
        }
        if (fields.size() < 4 || fields[0] != "C" || !fields[1].starts_with('Y') || !fields[3].starts_with("K\""))
            continue;
        std::string& text = texts[std::stoi(fields[1].substr(1))];
        const std::string_view quoted{fields[3]};
        for (size_t at = 2; at + 1 < quoted.size(); ++at) {
            if (quoted[at] == '\x1B' && at + 3 < quoted.size()) {
                text += static_cast<char>((quoted[at + 1] - ' ') * 16 + quoted[at + 2] - '0');
                at += 2;
            } else {
                text += quoted[at];
            }
        }
        if (!quoted.ends_with('"'))
            text += "<no closing quote>";
    }
    return texts;
}

TEST(SaveAs, ASylkCellHoldsItsWholeTextAroundEachControlCharacter) {
    VmTableWriter* writer = vmSaveAsOpen(VM_SAVE_SYLK, "controls.slk", 0);
    vmSaveAsHeading(writer, "t", 255, VM_SAVE_CHAR);
    std::map<int, std::string> written;
    for (int c = 1; c < ' '; ++c) {
        written[c] = fmt::format("before{}after;end", static_cast<char>(c));
        vmSaveAsValue(writer, written[c].c_str());
    }
    ASSERT_TRUE(vmSaveAsEnd(writer, TRUE));
    EXPECT_EQ(sylkTexts("controls.slk"), written);

    // This reader drops the ESC and shows the two characters after it, but keeps what follows.
    const std::string read = readAsSpreadsheet("controls.slk");
    const std::vector<std::string_view> lines = split(read, '\n');
    ASSERT_EQ(lines.size(), 32u);
    for (int c = 1; c < ' '; ++c) {
        EXPECT_TRUE(lines[c - 1].starts_with("before") && lines[c - 1].ends_with("after;end"))
            << c << ": " << lines[c - 1];
    }
}

TEST(SaveAs, ADatabaseRunsTheSql) {
    ASSERT_TRUE(saveSample(VM_SAVE_SQL, "my orders.sql", 0));
    EXPECT_EQ(runShell(R"(sqlite3 -bail -nullvalue '~' :memory: '.read "my orders.sql"' 'select * from "my orders"')"),
              "O'Brien; \"a\",b|2001-03-05|12.75|-2.5\ncaf\xE9|~|~|1000000.0\n");

    // The names of two joined tables' columns may be the same.
    VmTableWriter* writer = vmSaveAsOpen(VM_SAVE_SQL, "joined.sql", 0);
    for (const char* heading : {"name", "Name", "name_2"})
        vmSaveAsHeading(writer, heading, 10, VM_SAVE_CHAR);
    for (const char* value : {"a", "b", "c"})
        vmSaveAsValue(writer, value);
    ASSERT_TRUE(vmSaveAsEnd(writer, TRUE));
    EXPECT_EQ(runShell("sqlite3 -bail :memory: '.read joined.sql' "
                       "'select group_concat(name) from pragma_table_info(\"joined\")' 'select * from joined'"),
              "name,Name_2,name_2_2\na|b|c\n");
}

// A name that the rows' database reads quoted is written as it stands, each part of a dotted one too, and any other is
// quoted once, so that the file makes the table and the columns that were read.
TEST(SaveAs, AnSqlFileQuotesEachNameOnce) {
    struct Case {
        const char* name;
        const char* asTable;
        const char* asColumn;
    };
    const Case cases[] = {
        {"stock", R"("stock")", R"("stock")"},
        {R"("a""b")", R"("a""b")", R"("a""b")"},
        {R"("x\")", R"("x\")", R"("x\")"},
        {R"("order")", R"("order")", R"("order")"},
        {"sales.orders", R"("sales"."orders")", R"("sales.orders")"},
        {R"("s"."Mixed.Case")", R"("s"."Mixed.Case")", R"("""s"".""Mixed.Case""")"},
        {"my orders", R"("my orders")", R"("my orders")"},
        {R"("open)", R"("""open")", R"("""open")"},
        // SQLite quotes a name in brackets or backquotes too.
        {"[Order Details]", R"("Order Details")", R"("Order Details")"},
        {"main.[my \"t\"]", R"("main"."my ""t""")", R"("main.[my ""t""]")"},
        {"`odd``name`", R"("odd`name")", R"("odd`name")"},
    };
    for (const Case& c : cases) {
        VmTableWriter* writer = vmSaveAsOpen(VM_SAVE_SQL, "names.sql", 0);
        ASSERT_TRUE(vmSaveAsHeading(writer, c.name, 4, VM_SAVE_CHAR));
        ASSERT_TRUE(vmSaveAsTableName(writer, c.name));
        ASSERT_TRUE(vmSaveAsValue(writer, "a"));
        ASSERT_TRUE(vmSaveAsEnd(writer, TRUE));
        EXPECT_EQ(readWholeFile("names.sql"),
                  fmt::format("CREATE TABLE {0} (\r\n    {1} VARCHAR(4));\r\nINSERT INTO {0} VALUES ('a');\r\n",
                              c.asTable, c.asColumn))
            << c.name;
    }
}

TEST(SaveAs, TextGoesToAFileOrTheClipboard) {
    const std::string rows = "O'Brien; \"a\",b\t2001-03-05\t12.75\t-2.5\r\ncaf\xE9\t\t\t1000000\r\n";
    ASSERT_TRUE(saveSample(VM_SAVE_TEXT, "a.txt", 0));
    EXPECT_EQ(readWholeFile("a.txt"), rows);
    ASSERT_TRUE(saveSample(VM_SAVE_CLIPBOARD, nullptr, VM_SAVE_HEADINGS));
    EXPECT_EQ(clipboardText(nullptr), "name\tday\tprice\tn\r\n" + rows);
}

struct Table {
    int columns = 1, rows = 1;
    size_t longText = 0;  // Characters of the text at row 2, column 2; every other is "x".
    size_t headingLength = 1;
};

// Answers whether the table was written, and the reason that it was not.
std::pair<bool, std::string> saveTable(int format, const char* file, const Table& table, unsigned flags = 0) {
    VmTableWriter* writer = vmSaveAsOpen(format, file, flags);
    for (int column = 1; column <= table.columns; ++column) {
        const std::string heading = column == 1 ? std::string(table.headingLength, 'h') : fmt::format("c{}", column);
        vmSaveAsHeading(writer, heading.c_str(), 255, VM_SAVE_CHAR);
    }
    const std::string longText(table.longText, 'y');
    for (int row = 1; row <= table.rows; ++row) {
        for (int column = 1; column <= table.columns; ++column)
            vmSaveAsValue(writer, row == 2 && column == 2 ? longText.c_str() : "x");
    }
    std::array<char, 512> reason{};
    const bool written = vmSaveAsEndWithReason(writer, TRUE, reason.data(), reason.size());
    return {written, reason.data()};
}

struct SaveCase {
    int format;
    const char* file;
    Table table;
    unsigned flags;
    std::string reason;  // Empty: written whole.
};

// The text at row 2, column 2 as long as the format's cell holds is written; one character longer is refused.
std::array<SaveCase, 2> longestText(int format, const char* file, std::string_view name, std::string_view cell,
                                    size_t most, unsigned flags = 0) {
    const Table fits{.columns = 2, .rows = 2, .longText = most};
    Table over = fits;
    ++over.longText;
    return {SaveCase{format, file, fits, flags, ""},
            SaveCase{format, file, over, flags,
                     fmt::format("{} holds at most {} characters in a {}, and row 2, column 2 (c2) has {}.", name, most,
                                 cell, most + 1)}};
}

TEST(SaveAs, RefusesWhatTheFormatCannotHoldAndSaysWhy) {
    std::vector<SaveCase> cases = {
        {VM_SAVE_WK1,
         "a.wk1",
         {.headingLength = 240},
         VM_SAVE_HEADINGS,
         "WK1 holds at most 239 characters in a cell, and the heading of column 1 (" + std::string(240, 'h') +
             ") has 240."},
        {VM_SAVE_WKS, "a.wks", {.rows = 2048}, 0, ""},
        {VM_SAVE_WKS, "a.wks", {.rows = 2049}, 0, "WKS holds at most 2048 rows, and row 2049 is one more."},
        {VM_SAVE_WKS,
         "a.wks",
         {.rows = 2048},
         VM_SAVE_HEADINGS,
         "WKS holds at most 2048 rows, the headings among them, and row 2048 is one more."},
        {VM_SAVE_WK1, "a.wk1", {.rows = 8193}, 0, "WK1 holds at most 8192 rows, and row 8193 is one more."},
        {VM_SAVE_EXCEL5, "a.xls", {.rows = 16384}, 0, ""},
        {VM_SAVE_EXCEL5, "a.xls", {.rows = 16385}, 0, "Excel 5 holds at most 16384 rows, and row 16385 is one more."},
        {VM_SAVE_DBASE2, "a.dbf", {.rows = 65536}, 0, "dBase II holds at most 65535 rows, and row 65536 is one more."},
        {VM_SAVE_EXCEL, "a.xls", {.columns = 256}, 0, ""},
        {VM_SAVE_EXCEL,
         "a.xls",
         {.columns = 257},
         0,
         "Excel 2 holds at most 256 columns, and column 257 (c257) is one more."},
        {VM_SAVE_DBASE2,
         "a.dbf",
         {.columns = 33},
         0,
         "dBase II holds at most 32 columns, and column 33 (c33) is one more."},
        {VM_SAVE_DBASE3,
         "a.dbf",
         {.columns = 129},
         0,
         "dBase III holds at most 128 columns, and column 129 (c129) is one more."},
        {VM_SAVE_DBASE3, "a.dbf", {.columns = 128, .rows = 2, .longText = 254}, 0, ""},
    };
    for (const auto& limit :
         {longestText(VM_SAVE_EXCEL, "a.xls", "Excel 2", "cell", 255),
          longestText(VM_SAVE_EXCEL5, "a.xls", "Excel 5", "cell", 255, VM_SAVE_HEADINGS),
          longestText(VM_SAVE_WKS, "a.wks", "WKS", "cell", 239), longestText(VM_SAVE_WK1, "a.wk1", "WK1", "cell", 239),
          longestText(VM_SAVE_DBASE2, "a.dbf", "dBase II", "field", 254),
          longestText(VM_SAVE_DBASE3, "a.dbf", "dBase III", "field", 254)})
        cases.insert(cases.end(), limit.begin(), limit.end());
    for (const auto& [format, file, table, flags, reason] : cases) {
        ASSERT_TRUE(writeWholeFile(file, "old"));
        const auto [written, said] = saveTable(format, file, table, flags);
        EXPECT_EQ(written, reason.empty()) << reason;
        EXPECT_EQ(said, reason);
        if (!written) {
            EXPECT_EQ(readWholeFile(file), "old") << reason;
        }
    }
    EXPECT_EQ(vmSaveAsOpen(VM_SAVE_TEXT, "no such folder\\a.txt", 0), nullptr);
}

TEST(SaveAs, SaysWhyTheFileCannotBeWritten) {
    std::array<char, 64> reason{};
    const auto open = [&](const char* file) {
        return vmSaveAsOpenWithReason(VM_SAVE_TEXT, file, 0, reason.data(), static_cast<int>(reason.size()));
    };
    const auto end = [&](VmTableWriter* writer) {
        return vmSaveAsEndWithReason(writer, TRUE, reason.data(), static_cast<int>(reason.size()));
    };
    ASSERT_TRUE(writeWholeFile("locked.txt", "old"));
    setReadOnly("locked.txt", true);
    EXPECT_EQ(open("locked.txt"), nullptr);
    EXPECT_STREQ(reason.data(), "The file is read-only.");
    EXPECT_EQ(open("no such folder\\a.txt"), nullptr);
    EXPECT_STREQ(reason.data(), "The folder does not exist.");
    std::array<char, 8> cut{};
    EXPECT_EQ(vmSaveAsOpenWithReason(VM_SAVE_TEXT, "locked.txt", 0, cut.data(), static_cast<int>(cut.size())), nullptr);
    EXPECT_STREQ(cut.data(), "The fil");
    setReadOnly("locked.txt", false);

    // A file that becomes read-only while it is written is not replaced either.
    ASSERT_TRUE(writeWholeFile("later.txt", "old"));
    VmTableWriter* writer = open("later.txt");
    ASSERT_NE(writer, nullptr);
    EXPECT_STREQ(reason.data(), "");
    vmSaveAsHeading(writer, "t", 10, VM_SAVE_CHAR);
    vmSaveAsValue(writer, "new");
    setReadOnly("later.txt", true);
    EXPECT_FALSE(end(writer));
    EXPECT_STREQ(reason.data(), "The file is read-only.");
    EXPECT_EQ(readWholeFile("later.txt"), "old");
    setReadOnly("later.txt", false);

    // A full disk stops a long text while it is written, and a short one when it is finished. An SQL file too, whose
    // table is declared only after its last row: its rows go to the disk as they come, and are not held until then.
    const SmallDisk full{"full", SmallDisk::Kind::Full};
    for (const auto& [format, file] : {std::pair{VM_SAVE_TEXT, "full\\a.txt"}, {VM_SAVE_SQL, "full\\a.sql"}}) {
        for (const int rows : {1, 5000}) {
            writer = vmSaveAsOpenWithReason(format, file, 0, reason.data(), static_cast<int>(reason.size()));
            ASSERT_NE(writer, nullptr);
            vmSaveAsHeading(writer, "t", 40, VM_SAVE_CHAR);
            const std::string text(40, 'x');
            bool written = true;
            for (int row = 0; row < rows; ++row)
                written = vmSaveAsValue(writer, text.c_str()) && written;
            EXPECT_EQ(written, rows == 1) << file << rows;
            EXPECT_FALSE(end(writer)) << file << rows;
            EXPECT_STREQ(reason.data(), "The disk is full.") << file << rows;
        }
    }
    EXPECT_EQ(full.listing(), "") << "a replacement was left behind";
}

TEST(SaveAs, ADbaseRecordHoldsWhatItsFieldsTakeAtTheirWidest) {
    // 4 fields of 250 and the mark of deletion pass the 1000 of dBase II by one; 3 of 250 and one of 249 fill it.
    const struct {
        int format, columns;
        size_t width;
        const char* reason;
    } cases[] = {
        {VM_SAVE_DBASE2, 4, 249, ""},
        {VM_SAVE_DBASE2, 4, 250,
         "dBase II holds at most 1000 characters in a record, and the fields up to column 4 (c4) take 1001 at their "
         "widest."},
        {VM_SAVE_DBASE3, 16, 249, ""},
        {VM_SAVE_DBASE3, 16, 250,
         "dBase III holds at most 4000 characters in a record, and the fields up to column 16 (c16) take 4001 at their "
         "widest."},
    };
    for (const auto& [format, columns, width, reason] : cases) {
        VmTableWriter* writer = vmSaveAsOpen(format, "wide.dbf", 0);
        for (int column = 1; column <= columns; ++column)
            vmSaveAsHeading(writer, fmt::format("c{}", column).c_str(), 255, VM_SAVE_CHAR);
        // The widest values of the fields lie in different rows, and the last field's is one narrower.
        for (int row = 0; row < 2; ++row) {
            for (int column = 1; column <= columns; ++column) {
                const size_t length = (column + row) % 2 ? (column == columns ? width : 250) : 1;
                vmSaveAsValue(writer, std::string(length, 'w').c_str());
            }
        }
        std::array<char, 512> said{};
        EXPECT_EQ(vmSaveAsEndWithReason(writer, TRUE, said.data(), said.size()), std::string_view{reason}.empty());
        EXPECT_EQ(std::string{said.data()}, reason);
    }
}

// ANSI text, as the writers are given it, in the UTF-8 that the reader prints.
std::string utf8Of(std::string_view text) {
    const std::wstring wide = toWide(text);
    std::string utf8(wide.size() * 3, '\0');
    utf8.resize(WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide.size(), utf8.data(), utf8.size(), nullptr, nullptr));
    return utf8;
}

TEST(SaveAs, ASpreadsheetProgramReadsTheLongestTextsWhole) {
    // A Lotus label of euro signs takes three bytes for each.
    for (const auto& [format, file, text] : {std::tuple{VM_SAVE_EXCEL, "long2.xls", std::string(255, 'L')},
                                             {VM_SAVE_EXCEL5, "long5.xls", std::string(255, 'L')},
                                             {VM_SAVE_WKS, "long.wks", std::string(239, 'L')},
                                             {VM_SAVE_WK1, "long.wk1", std::string(239, 'L')},
                                             {VM_SAVE_WK1, "euros.wk1", std::string(239, '\x80')},
                                             {VM_SAVE_DBASE3, "long.dbf", std::string(254, 'L')}}) {
        VmTableWriter* writer = vmSaveAsOpen(format, file, 0);
        vmSaveAsHeading(writer, "t", 255, VM_SAVE_CHAR);
        vmSaveAsValue(writer, text.c_str());
        ASSERT_TRUE(vmSaveAsEnd(writer, TRUE)) << file;
        const std::string read = readAsSpreadsheet(file);
        const std::string expected = utf8Of(text) + "\n";
        EXPECT_EQ(read.substr(read.find(expected.front())), expected) << file;
    }
}

TEST(SaveAs, ALotusFileKeepsEveryCharacterOfTheCodePage) {
    // Every character of the code page from the blank on, among them those that code page 850 lacks, such as the
    // euro and the s and z with caron, and control characters, which the Lotus set begins its sequences with.
    std::string all;
    for (int c = ' '; c <= 0xFF; ++c)
        all += static_cast<char>(c);
    const std::string kSeparated =
        "a\x01"
        "b\tc\x1B"
        "d";
    ASSERT_EQ(utf8Of("\x80\x9A\x9E"), "\u20AC\u0161\u017E");

    for (const char* file : {"chars.wks", "chars.wk1"}) {
        VmTableWriter* writer =
            vmSaveAsOpen(std::string_view{file}.ends_with("wks") ? VM_SAVE_WKS : VM_SAVE_WK1, file, 0);
        vmSaveAsHeading(writer, "t", 255, VM_SAVE_CHAR);
        for (const std::string& text : {all.substr(0, 112), all.substr(112), kSeparated})
            vmSaveAsValue(writer, text.c_str());
        ASSERT_TRUE(vmSaveAsEnd(writer, TRUE)) << file;
        EXPECT_EQ(readAsSpreadsheet(file),
                  utf8Of(all.substr(0, 112)) + "\n" + utf8Of(all.substr(112)) + "\n" + kSeparated + "\n")
            << file;
    }
}

// A text may be longer than its column's width, which a database that holds each column to its declared length
// refuses; beyond the longest VARCHAR that a database may declare, the column is a TEXT.
TEST(SaveAs, AnSqlFileDeclaresATextColumnAsWideAsItsLongestValue) {
    constexpr size_t kLongestVarchar = 10485760;
    const std::string longest(kLongestVarchar, 'x'), beyond(kLongestVarchar + 1, 'y');
    const struct {
        int width;
        std::vector<const char*> values;
        const char* declared;
    } cases[] = {
        {10, {"short", "a title longer than ten", nullptr}, "VARCHAR(23)"},
        {30, {"short", nullptr}, "VARCHAR(30)"},
        {0, {nullptr, ""}, "VARCHAR(1)"},
        {5, {longest.c_str(), "a"}, "VARCHAR(10485760)"},
        {5, {"a", beyond.c_str()}, "TEXT"},
        {20000000, {"a"}, "TEXT"},
    };
    for (const auto& [width, values, declared] : cases) {
        VmTableWriter* writer = vmSaveAsOpen(VM_SAVE_SQL, "widths.sql", 0);
        vmSaveAsHeading(writer, "t", width, VM_SAVE_CHAR);
        size_t characters = 0;
        for (const char* value : values) {
            vmSaveAsValue(writer, value);
            characters += value ? std::strlen(value) : 0;
        }
        ASSERT_TRUE(vmSaveAsEnd(writer, TRUE)) << declared;
        const std::string script = readWholeFile("widths.sql").value_or("");
        EXPECT_TRUE(script.starts_with(fmt::format("CREATE TABLE \"widths\" (\r\n    \"t\" {});\r\n", declared)))
            << script.substr(0, 60);

        // Each database takes every row, and the whole of each text.
        const std::string loaded = fmt::format("{}|{}", values.size(), characters);
        EXPECT_EQ(runShell("sqlite3 -bail :memory: '.read widths.sql' 'select count(*), sum(length(t)) from widths'"),
                  loaded + "\n")
            << declared;
        const Database server{{}, Engine::Postgres};
        server.clientScript("widths.sql");
        EXPECT_EQ(server.scalar("select count(*), coalesce(sum(length(t)), 0) from widths"), loaded) << declared;
    }
}

}  // namespace
