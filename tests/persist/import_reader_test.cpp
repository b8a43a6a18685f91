// The readers behind a RecordView's import: tab-separated text and dBase tables, rows read back as texts.
#include <kfvm/datetime.h>
#include <kfvm/save_as.h>

#include <gtest/gtest.h>
#include <kfvm/pool.h>
#include <recordview/exchange.h>

#include <vector>

#include "persist/import/readers.h"
#include "support/dbase_table.h"
#include "support/test_files.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Every row's items up to the row's end, or up to `width` items for a reader whose rows do not end.
Rows readAll(RvOpenedImport opened, size_t width = 100) {
    // Records a failed open but does not stop there, so the null source is checked separately.
    EXPECT_EQ(opened.error, 0);
    Rows rows;
    if (!opened.source)
        return rows;
    int result = 0;
    // A source opens already standing on its first row, so items are read before nextRow is
    // called. The width matters for dBase sources, which go on giving empty items after the last
    // column.
    do {
        auto& row = rows.emplace_back();
        std::string item;
        while (row.size() < width && opened.source->nextItem(item) == 0)
            row.push_back(item);
    } while ((result = opened.source->nextRow()) == 0);
    // The rows must end because there are no more, not because of damage found on the way.
    EXPECT_EQ(result, RvImportSource::kNoRow);
    return rows;
}

TEST(ImportText, RowsFieldsAndLineEnds) {
    // A lone return, a lone newline and the pair each end a row, and an empty line is a row with
    // no items. Inside quotes, a doubled quote stands for one and a newline is kept; text between
    // the closing quote and the next tab is dropped. A quote left open runs to the end of the
    // text. A zero byte ends the text, so the last case yields only a.
    const struct {
        std::string text;
        int firstRow;
        Rows rows;
    } cases[] = {
        {"a\tb\r\nc\td", 1, {{"a", "b"}, {"c", "d"}}},
        {"a\tb\r\nc\td", 2, {{"c", "d"}}},
        {"a\tb\nc\td\n", 1, {{"a", "b"}, {"c", "d"}}},
        {"a\rb\r\n\r\nc", 1, {{"a"}, {"b"}, {}, {"c"}}},
        {"a\t\tc", 1, {{"a", "", "c"}}},
        {"\"x\"\"y\"\tz", 1, {{"x\"y", "z"}}},
        {"\"q\"dropped\tz\r\n\"\"\t\"two\nlines\"", 1, {{"q", "z"}, {"", "two\nlines"}}},
        {"\"open", 1, {{"open"}}},
        {std::string("a\0b\tc", 5), 1, {{"a"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(readAll(rvOpenImportText(c.text, c.firstRow)), c.rows);
    }
}

TEST(ImportText, NoRowsLeft) {
    // A line end closes a row and does not start another, so a newline alone holds no rows, and
    // the two lines of the last case leave nothing for row 3.
    for (const auto& [text, firstRow] : std::vector<std::pair<std::string, int>>{
             {"", 1}, {"\n", 1}, {"\r", 1}, {"\r\n", 1}, {"a\r\nb", 3}, {"a\nb\n", 3}}) {
        SCOPED_TRACE(testing::PrintToString(text));
        const RvOpenedImport opened = rvOpenImportText(text, firstRow);
        EXPECT_EQ(opened.error, RvImportSource::kNoRow);
        EXPECT_FALSE(opened.source);
    }
}

TEST(ImportFile, ChosenByLastExtension) {
    writeTestFile("DATA.TXT", "a\tb\nc\td\n");
    writeTestFile("v.1.txt", "x");
    writeTestFile("data.csv", "a,b\n");
    writeTestFile("data", "a\tb\n");
    writeTestFile("empty.txt", "");
    // Starts with the byte order mark of UTF-16, which the reader refuses as damaged. The literal
    // is split because the letter a is also a hex digit and would otherwise be taken into the
    // escape.
    writeTestFile("wide.txt",
                  "\xFF\xFE"
                  "a\0");
    writeTestFile("txt.csv", "a\tb\n");
    EXPECT_EQ(readAll(rvOpenImportFile("DATA.TXT", 2, nullptr)), (Rows{{"c", "d"}}));
    EXPECT_EQ(readAll(rvOpenImportFile("v.1.txt", 1, nullptr)), (Rows{{"x"}}));
    // The extension decides, not the content: txt.csv holds good tabbed text and is still refused.
    // A dot in a folder name does not count, and an overlong extension must simply find no
    // importer.
    const std::pair<const char*, int> failures[] = {
        {"data.csv", kRvImportNoImporter},
        {"data", kRvImportNoImporter},
        {"txt.csv", kRvImportNoImporter},
        {"empty.txt", kRvImportNoText},
        {"wide.txt", kRvImportDamaged},
        {"missing.txt", kRvImportNoFile},
        {"missing.dbf", kRvImportNoFile},
        {"dir.d/name", kRvImportNoImporter},
        {"data.an_extension_longer_than_any_entry_point_name", kRvImportNoImporter},
    };
    for (const auto& [name, code] : failures) {
        SCOPED_TRACE(name);
        const RvOpenedImport opened = rvOpenImportFile(name, 1, nullptr);
        EXPECT_EQ(opened.error, code);
        EXPECT_FALSE(opened.source);
    }
}

TEST(ImportFile, TheExportedEntryPointsSpeakTheRecord) {
    writeTestFile("entry.txt", "skipped\na\t\"b\"\"c\"\nd");
    VmPool* pool = vmPoolCreate(0);
    // Starting at row 2 passes over the line that reads skipped.
    RvImportRecord record{.pool = pool, .source = "entry.txt", .kind = RV_IMPORT_FILE, .firstRow = 2};
    ASSERT_EQ(txt_import_begin(&record), 0);
    ASSERT_TRUE(record.state);
    Rows rows(1);
    // The inner loop reads items until the row has no more, then nextRow either moves on with 0 or
    // ends the outer loop with its code.
    for (int result = 0; result == 0;) {
        while ((result = record.getItem(&record)) == 0) {
            rows.back().emplace_back(record.item);
            // Each item comes from the record's pool and is the caller's to free. At the end of a
            // row the item is null, so there is nothing left to free.
            vmPoolFree(pool, record.item);
        }
        EXPECT_EQ(result, RvImportSource::kNoItem);
        EXPECT_EQ(record.item, nullptr);
        result = record.nextRow(&record);
        if (result == 0)
            rows.emplace_back();
    }
    EXPECT_EQ(rows, (Rows{{"a", "b\"c"}, {"d"}}));
    EXPECT_EQ(txt_import_end(&record), 0);
    EXPECT_EQ(record.state, nullptr);

    record.source = "missing.dbf";
    EXPECT_EQ(dbf_import_begin(&record), kRvImportNoFile);
    // The record is used again after its end call, and a begin that fails must leave no state
    // behind.
    EXPECT_EQ(record.state, nullptr);
    vmPoolDestroy(pool);
}

// Each record opens with a flag, a star for deleted or a space for live, followed by 10, 8 and 5
// characters, 24 in all. The byte 1A after the records is the dBase end-of-file mark.
const DbaseTable kOrders{{{'C', 10}, {'D', 8}, {'N', 5}},
                         {"*gone      19990705 1.00", " abc       19990705 2.50", " z         1999    -3.00"},
                         -1,
                         -1,
                         "\x1A"};

TEST(ImportDbase, PassesOverDeletedRecordsAndTrims) {
    // Text loses its padding, but a number keeps its leading space. The last date has only a year,
    // so its month and day are both read as 1.
    EXPECT_EQ(readAll(rvOpenDbaseBytes(kOrders.bytes(), 1, RvDateOrder::kMonthDayYear), 3),
              (Rows{{"abc", "07/05/1999", " 2.50"}, {"z", "01/01/1999", "-3.00"}}));
    // Starting rows count live records only: the second one is z, although it is third in the
    // file.
    EXPECT_EQ(readAll(rvOpenDbaseBytes(kOrders.bytes(), 2, RvDateOrder::kYearMonthDay), 3),
              (Rows{{"z", "1999/01/01", "-3.00"}}));
    EXPECT_EQ(rvOpenDbaseBytes(kOrders.bytes(), 3, RvDateOrder::kYearMonthDay).error, kRvImportNoData);
}

TEST(ImportDbase, DatesAndOtherTypes) {
    const DbaseTable table{{{'D', 8}, {'M', 10}, {'L', 1}}, {" 19990705xxxxxxxxxxT", "         xxxxxxxxxxF"}};
    // The memo column gives an empty text, and so does the blank date in the second record. The
    // fourth item lies past the last column and is empty too.
    EXPECT_EQ(readAll(rvOpenDbaseBytes(table.bytes(), 1, RvDateOrder::kDayMonthYear), 4),
              (Rows{{"05/07/1999", "", "T", ""}, {"", "", "F", ""}}));
    EXPECT_EQ(readAll(rvOpenDbaseBytes(table.bytes(), 1, RvDateOrder::kYearMonthDay), 1), (Rows{{"1999/07/05"}, {""}}));
}

TEST(ImportDbase, DamagedTablesFail) {
    DbaseTable truncated = kOrders;
    // Leaves part of a record after the last whole one. The table still opens, so this damage
    // shows only when reading gets there.
    truncated.tail = " half";
    DbaseTable shortRecord = kOrders;
    shortRecord.recordLength = 10;
    DbaseTable negativeRecord = kOrders;
    // The top bit makes this 16-bit length negative when it is read as signed; the header length
    // below gets the same treatment.
    negativeRecord.recordLength = 0x8000;
    DbaseTable shortHeader = kOrders;
    // Three fields need 32 + 3 * 32 bytes and an end mark, 129 in all, so 40 cannot hold the list.
    shortHeader.headerLength = 40;
    DbaseTable negativeHeader = kOrders;
    negativeHeader.headerLength = 0x8001;
    DbaseTable longHeader = kOrders;
    longHeader.headerLength = 5000;
    // Stops at byte 128, just before the mark that ends the field list.
    std::string noEnd = kOrders.bytes().substr(0, 32 + 32 * 3);
    std::string version30 = kOrders.bytes();
    version30[0] = 0x30;
    const std::pair<std::string, int> cases[] = {
        {"", kRvImportDamaged},
        {"\x03", kRvImportDamaged},
        {noEnd, kRvImportDamaged},
        {shortRecord.bytes(), kRvImportDamaged},
        {negativeRecord.bytes(), kRvImportDamaged},
        {shortHeader.bytes(), kRvImportDamaged},
        {negativeHeader.bytes(), kRvImportDamaged},
        {longHeader.bytes(), kRvImportDamaged},
        {version30, kRvImportBadVersion},
        {std::string(300, '\x02'), kRvImportDamaged},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(rvOpenDbaseBytes(cases[n].first, 1, RvDateOrder::kMonthDayYear).error, cases[n].second);
    }
    RvOpenedImport opened = rvOpenDbaseBytes(truncated.bytes(), 1, RvDateOrder::kMonthDayYear);
    ASSERT_EQ(opened.error, 0);
    // The first row was current on opening, so this moves to the second live record, and the next
    // call meets the partial one.
    EXPECT_EQ(opened.source->nextRow(), 0);
    EXPECT_EQ(opened.source->nextRow(), kRvImportDamaged);
}

TEST(ImportDbase, ReadsDbase2) {
    // The dBase 2 header always takes 521 bytes. This also explains the last case above: 300 bytes
    // that start with a 2 are too few.
    std::string bytes(521, '\0');
    bytes[0] = 2;
    // The record length: one byte for the deleted flag, then fields of 4 and 3 characters, 8 in
    // all.
    bytes[6] = 1 + 4 + 3;
    // Descriptors are 16 bytes each and start at offset 8, with the type at byte 11 and the length
    // at byte 12. Field 1 therefore has its type at 35.
    const auto field = [&](int n, char type, int length) {
        bytes.replace(8 + 16 * n, 1, "F");
        bytes[8 + 16 * n + 11] = type;
        bytes[8 + 16 * n + 12] = static_cast<char>(length);
    };
    field(0, 'C', 4);
    field(1, 'N', 3);
    bytes[8 + 16 * 2] = '\x0D';
    field(3, 'C', 50);  // After the end of the list: ignored.
    // Three records of 8 bytes each, the middle one marked as deleted.
    bytes += " ab   12*xxxxxxx cd    3";
    EXPECT_EQ(readAll(rvOpenDbaseBytes(bytes, 1, RvDateOrder::kMonthDayYear), 2), (Rows{{"ab", " 12"}, {"cd", "  3"}}));
}

TEST(ImportDbase, ReadsHostWrittenTables) {
    for (const int format : {VM_SAVE_DBASE3, VM_SAVE_DBASE2}) {
        SCOPED_TRACE(format);
        VmTableWriter* writer = vmSaveAsOpen(format, "host.dbf", 0);
        ASSERT_TRUE(writer);
        ASSERT_TRUE(vmSaveAsHeading(writer, "name", 12, VM_SAVE_CHAR));
        ASSERT_TRUE(vmSaveAsHeading(writer, "price", 8, VM_SAVE_NUMBER));
        const double prices[] = {12.5, -3};
        const char* names[] = {"caf\xE9", "O'Brien"};
        for (int n = 0; n < 2; ++n) {
            ASSERT_TRUE(vmSaveAsValue(writer, names[n]));
            ASSERT_TRUE(vmSaveAsValue(writer, &prices[n]));
        }
        // A null value writes an empty field, so the third row must read back as two empty texts.
        ASSERT_TRUE(vmSaveAsValue(writer, nullptr));
        ASSERT_TRUE(vmSaveAsValue(writer, nullptr));
        ASSERT_TRUE(vmSaveAsEnd(writer, TRUE));
        Rows rows = readAll(rvOpenImportFile("host.dbf", 1, nullptr), 2);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0][0], "caf\xE9");
        // Compared as numbers, because the padding and decimals of the text are up to the writer.
        EXPECT_EQ(std::stod(rows[0][1]), 12.5);
        EXPECT_EQ(rows[1][0], "O'Brien");
        EXPECT_EQ(std::stod(rows[1][1]), -3);
        EXPECT_EQ(rows[2], (std::vector<std::string>{"", ""}));
    }
}

}  // namespace
