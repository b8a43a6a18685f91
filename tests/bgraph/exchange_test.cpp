// Importing and saving a graph's data.
#include <kfvm/save_as.h>
#include <recordview/graph.h>

#include "common/clipboard.h"
#include "common/files.h"
#include "common/text.h"
#include "graph_fixture.h"
#include "support/shell.h"
#include "support/small_disks.h"

using testing::ElementsAre;

namespace {

// The request comes by value, so the source can be filled in here while callers name only the
// other fields; without one, the source is read as text. In the tests below the result is either
// the number of rows taken or one of the error codes.
int import(BgrGraphHandle graph, const char* source, BgrImportRequest request = {.kind = BGR_IMPORT_TEXT}) {
    request.source = source;
    return BGR_Import(graph, &request);
}

}  // namespace

TEST(GraphImport, ReadsRowsOfSeriesCategoryAndValue) {
    // Categories come out sorted, so the first case puts Feb before Jan and gives "A: 20 10"; B
    // has no Feb and shows a dash there, and the fourth column is ignored. A 1A byte ends the
    // text. A value that is no number ends the import with the rows before it counted, while a
    // short row gives an error code, yet the row before it stays in the graph.
    const struct {
        const char* text;
        int result;
        Texts series;
        // Zeros take all the rows from the first column on. A first row past the end of the text
        // fails, and one greater than the last row is a bad range.
        int firstRow = 0, lastRow = 0;
        short firstColumn = 0;
    } cases[] = {
        {"A\tJan\t10\r\nA\tFeb\t20\tmore\r\nB\tJan\t5", 3, {"A: 20 10", "B: - 5"}},
        {"A\tx\t1\nA\ty\t2\rA\tz\t3\n", 3, {"A: 1 2 3"}},
        {"0\tA\tx\t1\n0\t\"B\"\tx\t2\n0\tC\tx\t3", 1, {"\"B\": 2"}, 2, 2, 2},
        {"A\tx\t1\r\n\x1A", 1, {"A: 1"}},
        {"A\tx\t1\nB\ty\tmany\nA\tz\t3", 1, {"A: 1"}},
        {"A\tx\t1\nA\ty\n", BGR_IMPORT_SHORT_ROW, {"A: 1"}},
        {"", BGR_FAILED, {}},
        {"A\tx\t1\n", BGR_FAILED, {}, 2},
        {"A\tx\t1\n", BGR_IMPORT_BAD_RANGE, {}, 3, 2},
    };
    for (const auto& each : cases) {
        const Graph graph;
        EXPECT_EQ(import(graph, each.text, {{}, BGR_IMPORT_TEXT, each.firstRow, each.lastRow, each.firstColumn}),
                  each.result)
            << each.text;
        EXPECT_EQ(graph.series(), each.series) << each.text;
    }
}

TEST(GraphImport, KeepsDatesAmongDateTimesAndAllOfManyRows) {
    const Graph graph;
    BGR_SetCategoryDataType(graph, BGR_DATA_DATE);
    EXPECT_EQ(import(graph, "s\t2001-02-03\t1\ns\t2001-02-05 10:00\t3\ns\t2001-02-04\t2"), 3);
    EXPECT_THAT(graph.series(), ElementsAre("s: 1 2 3"));

    // More rows than a signed 16-bit number can count (32767). They are written from the last to
    // the first, and the zeros in front make text order the same as number order, so item 12345
    // holds 12345 only if the rows were sorted by category.
    constexpr int kRows = 33000;
    std::string text;
    for (int row = kRows; row > 0; --row)
        text += fmt::format("s\t{0:05}\t{0}\n", row);
    const Graph large;
    EXPECT_EQ(import(large, text.c_str()), kRows);
    EXPECT_EQ(BGR_GetItemNumber(large, 1, 12345, BGR_ITEM_VALUE), 12345);
}

TEST(GraphImport, EndsAFileAtANul) {
    // The length is given because a string made from the literal alone would stop at the NUL: 6
    // characters, the NUL and 6 more make 13.
    ASSERT_TRUE(writeWholeFile("ended.txt", std::string{"A\tx\t1\n\0B\ty\t2\n", 13}));
    const Graph graph;
    EXPECT_EQ(import(graph, "ended.txt", {.kind = BGR_IMPORT_FILE}), 1);
    EXPECT_THAT(graph.series(), ElementsAre("A: 1"));
}

TEST(GraphImport, NamesWhatIsWrongWithItsSource) {
    const Graph graph;
    ASSERT_TRUE(writeWholeFile("empty.txt", "") && writeWholeFile("wide.txt", "\xFF\xFEs"));
    // FF FE marks UTF-16 text, and the single byte after it is half a character. In "a.txt\data"
    // the dot belongs to the directory, so the name has no extension.
    const std::pair<const char*, int> files[] = {
        {"missing.txt", BGR_IMPORT_NO_FILE},  {"empty.txt", BGR_IMPORT_NO_TEXT},       {"wide.txt", BGR_IMPORT_DAMAGED},
        {"data.csv", BGR_IMPORT_NO_IMPORTER}, {"a.txt\\data", BGR_IMPORT_NO_IMPORTER},
    };
    for (const auto& [name, result] : files)
        EXPECT_EQ(import(graph, name, {.kind = BGR_IMPORT_FILE}), result) << name;
    EXPECT_EQ(import(graph, "s\tx\t1", {.kind = 4}), BGR_IMPORT_BAD_KIND);

    ASSERT_TRUE(OpenedClipboard{nullptr} && EmptyClipboard());
    EXPECT_EQ(import(graph, nullptr, {.kind = BGR_IMPORT_CLIPBOARD}), BGR_IMPORT_NO_TEXT);
}

TEST(GraphSave, KeepsValuesWithTheirCategories) {
    CreateDirectoryA("a.b", nullptr);
    ASSERT_TRUE(writeWholeFile("a.b\\DATA.TXT", "x\tb\t2\nx\ta\t1\ny\tc\t30\ny\ta\t10\n"));
    const Graph graph;
    ASSERT_EQ(import(graph, "a.b\\DATA.TXT", {.kind = BGR_IMPORT_FILE}), 4);
    BGR_SetCategorySort(graph, BGR_SORT_DESCENDING);
    // In descending order the categories are c, b, a, so item 3 of x is its value for a. Once
    // null, it is left out of what is saved, and three of the four rows remain.
    BGR_SetItemNull(graph, 1, 3);
    for (const auto& [axis, label] : {std::pair{BGR_AXIS_SERIES, "s"}, {BGR_AXIS_CATEGORY, "c"}, {BGR_AXIS_VALUE, "v"}})
        BGR_SetAxisLabel(graph, axis, label);

    ASSERT_EQ(BGR_SaveAs(graph, "out.csv", VM_SAVE_CSV, BGR_SAVE_HEADINGS), BGR_OK);
    EXPECT_EQ(replaceAll(readWholeFile("out.csv").value(), "\"", ""), "s,c,v\r\nx,b,2\r\ny,c,30\r\ny,a,10\r\n");

    ASSERT_EQ(BGR_SaveAs(graph, "out.dbf", VM_SAVE_DBASE3, 0), BGR_OK);
    // Bytes 4 to 7 of a dBASE header hold the number of records, lowest byte first.
    EXPECT_EQ(readWholeFile("out.dbf").value().substr(4, 4), std::string("\3\0\0\0", 4));
    EXPECT_EQ(runShell("ssconvert -T Gnumeric_stf:stf_assistant -O 'separator=| quoting-mode=never eol=unix' out.dbf "
                       "fd://1"),
              "S|C|V\nx|b|2\ny|c|30\ny|a|10\n");

    ASSERT_EQ(BGR_SaveAs(graph, nullptr, VM_SAVE_CLIPBOARD, 0), BGR_OK);
    const Graph pasted;
    // The pasted graph sorts its categories upwards again: x has nothing for a and 2 for b, y has
    // 10 for a and 30 for c.
    EXPECT_EQ(import(pasted, nullptr, {.kind = BGR_IMPORT_CLIPBOARD}), 3);
    EXPECT_THAT(pasted.series(), ElementsAre("x: - 2", "y: 10 - 30"));
}

TEST(GraphSave, LeavesAReadOnlyFileAsItWas) {
    const Graph graph;
    graph.add("s", {1});
    ASSERT_TRUE(writeWholeFile("kept.csv", "old"));
    setReadOnly("kept.csv", true);
    EXPECT_EQ(BGR_SaveAs(graph, "kept.csv", VM_SAVE_CSV, 0), BGR_FAILED);
    EXPECT_EQ(readWholeFile("kept.csv"), "old");
    EXPECT_TRUE(isReadOnly("kept.csv"));
    setReadOnly("kept.csv", false);
    EXPECT_EQ(BGR_SaveAs(graph, "kept.csv", VM_SAVE_CSV, 0), BGR_OK);
    EXPECT_NE(readWholeFile("kept.csv"), "old");
}

TEST(GraphSave, LeavesTheOldFileWhenAnItemHasNoCategory) {
    const Graph graph;
    graph.add("s", {1});
    // The null category is what makes the save fail, and that must happen before the old file is
    // overwritten.
    BGR_InsertItem(graph, 1, 0, 2, nullptr);
    ASSERT_TRUE(writeWholeFile("kept.txt", "old"));
    EXPECT_EQ(BGR_SaveAs(graph, "kept.txt", VM_SAVE_TEXT, 0), BGR_FAILED);
    EXPECT_EQ(readWholeFile("kept.txt"), "old");
    EXPECT_EQ(BGR_SaveAs(graph, "nowhere\\out.txt", VM_SAVE_TEXT, 0), BGR_FAILED);
}
