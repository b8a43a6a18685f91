#include <fmt/format.h>
#include <gtest/gtest.h>
#include <kfvm/datetime.h>
#include <kfvm/decimal.h>
#include <kfvm/save_as.h>

#include "common/clipboard.h"
#include "common/files.h"
#include "support/shell.h"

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

TEST(SaveAs, TextGoesToAFileOrTheClipboard) {
    const std::string rows = "O'Brien; \"a\",b\t2001-03-05\t12.75\t-2.5\r\ncaf\xE9\t\t\t1000000\r\n";
    ASSERT_TRUE(saveSample(VM_SAVE_TEXT, "a.txt", 0));
    EXPECT_EQ(readWholeFile("a.txt"), rows);
    ASSERT_TRUE(saveSample(VM_SAVE_CLIPBOARD, nullptr, VM_SAVE_HEADINGS));
    EXPECT_EQ(clipboardText(nullptr), "name\tday\tprice\tn\r\n" + rows);
}

TEST(SaveAs, WhatDoesNotFitFailsAndKeepsTheOldFile) {
    const struct {
        int format, columns, rows;
        size_t textLength;
    } cases[] = {{VM_SAVE_WKS, 1, 2049, 1},  {VM_SAVE_EXCEL, 257, 1, 1},  {VM_SAVE_EXCEL5, 1, 1, 256},
                 {VM_SAVE_DBASE2, 33, 1, 1}, {VM_SAVE_DBASE2, 5, 1, 200}, {VM_SAVE_DBASE3, 1, 1, 255}};
    ASSERT_TRUE(writeWholeFile("kept", "old"));
    for (const auto& [format, columns, rows, textLength] : cases) {
        VmTableWriter* writer = vmSaveAsOpen(format, "kept", 0);
        for (int column = 0; column < columns; ++column)
            vmSaveAsHeading(writer, "c", 255, VM_SAVE_CHAR);
        for (int cell = 0; cell < columns * rows; ++cell)
            vmSaveAsValue(writer, std::string(textLength, 'x').c_str());
        EXPECT_FALSE(vmSaveAsEnd(writer, TRUE)) << format;
        EXPECT_EQ(readWholeFile("kept"), "old");
    }
    EXPECT_EQ(vmSaveAsOpen(VM_SAVE_TEXT, "no such folder\\a.txt", 0), nullptr);
}

}  // namespace
