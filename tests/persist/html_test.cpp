// The HTML table of a RecordView, as its save-as format and Describe give it.
#include <recordview/exchange.h>
#include <recordview/messages.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "model/instance.h"
#include "persist/export/html_table.h"
#include "services/persist.h"
#include "support/test_files.h"
#include "support/view.h"

namespace {

// Three rows in two groups: the numbers 1 and 2 under the first region and 3 under the second.
// Both subtotals are therefore 3 and the total is 6. The title and the regions contain characters
// that HTML must have escaped.
constexpr char kRegions[] = R"rv(release 6;
recordview(units=1 message.title="<T&>")
header(height=16)
detail(height=16)
summary(height=16)
table(column=(type=char(10) name=region dbname="t.region") column=(type=long name=n dbname="n"))
group(level=1 header.height=16 trailer.height=16 by=("region"))
text(band=header name=h1 x="0" y="0" height="16" width="100" text="Region")
text(band=header name=h2 x="100" y="0" height="16" width="50" text="N" alignment="1")
compute(band=header.1 name=g x="0" y="0" height="16" width="100" expression="region")
column(band=detail id=1 x="0" y="0" height="16" width="100")
column(band=detail id=2 x="100" y="0" height="16" width="50" alignment="1")
compute(band=trailer.1 name=sub x="100" y="0" height="16" width="50" expression="sum(n for group 1)" alignment="1")
compute(band=summary name=total x="100" y="0" height="16" width="50" expression="sum(n for all)" alignment="1")
data("<script>", 1, "<script>", 2, "a~"b", 3)
)rv";

TEST(Html, WritesAGroupedLayoutWithItsDataEscaped) {
    const View view{kRegions};
    const RvHtmlTable html = rvGenerateHtmlTable(view.instance());
    EXPECT_EQ(html.styleSheet, "<title>&lt;T&amp;&gt;</title>\r\n\r\n");
    // Each band becomes one table row, and objects line up in columns by their x position, so a
    // band with nothing at a position gets an empty cell. The header and the summary use th cells;
    // the group and detail bands use td.
    EXPECT_EQ(html.table,
              "\r\n<table>"
              "\r\n<tr><th ALIGN=left>Region<th ALIGN=right>N"
              "\r\n<tr><td>&lt;script&gt;<td>"
              "\r\n<tr><td>&lt;script&gt;<td ALIGN=right>1"
              "\r\n<tr><td>&lt;script&gt;<td ALIGN=right>2"
              "\r\n<tr><td><td ALIGN=right>3"
              "\r\n<tr><td>a&quot;b<td>"
              "\r\n<tr><td>a&quot;b<td ALIGN=right>3"
              "\r\n<tr><td><td ALIGN=right>3"
              "\r\n<tr><th><th ALIGN=right>6"
              "\r\n</table>");
    // The file, in the code page, names it first; its title is the RecordView's message title.
    EXPECT_EQ(view.send(RVM_SAVEAS, RV_SAVE_HTML, "a.htm"), 3);
    // The expected text names windows-1252, so this holds only where the file is saved in that
    // code page.
    EXPECT_EQ(readTestFile("a.htm"),
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\r\n" + html.styleSheet +
                  html.table);
}

TEST(Html, NamesTheCharacterSetOfEachCodePageThatHasOne) {
    // Covers both ends of the run from 1250 to 1258, plus code pages whose HTML name does not
    // follow the windows- pattern.
    const struct {
        unsigned codePage;
        const char* name;
    } cases[] = {{1250, "windows-1250"}, {1252, "windows-1252"}, {1258, "windows-1258"}, {874, "windows-874"},
                 {932, "Shift_JIS"},     {950, "Big5"},          {CP_UTF8, "UTF-8"}};
    for (const auto& [codePage, name] : cases) {
        EXPECT_EQ(rvHtmlCharsetDeclaration(codePage),
                  fmt::format("<meta http-equiv=\"Content-Type\" content=\"text/html; charset={}\">\r\n", name));
    }
    // A code page that HTML has no name for is not declared, rather than declared wrongly.
    EXPECT_EQ(rvHtmlCharsetDeclaration(437), "");
    // One past the end of the windows-125x run, so a range check that is off by one would show
    // here.
    EXPECT_EQ(rvHtmlCharsetDeclaration(1259), "");
}

TEST(Html, GivesEachStyleOneClassAndRule) {
    const View view{kRegions};
    // An empty result means that every change was accepted. The color 255 has only its low byte
    // set, which is red in a Windows color value, so the rule below reads #ff0000.
    ASSERT_EQ(view.modify("recordview.htmltable.generatecss=\"1\" h2.color=255 total.font.italic=1"), "");
    const RvHtmlTable html = rvGenerateHtmlTable(view.instance());
    // The end of the rule that the three upright styles share; they differ only in color and class
    // number.
    const std::string plain =
        "BACKGROUND:#ffffff;FONT:0pt \"\";FONT-STYLE:normal;FONT-WEIGHT:normal;TEXT-DECORATION:none}";
    // Alike but for alignment, the detail's number has a class of its own; the italic total asks for the number of the
    // red heading and takes a free one.
    EXPECT_EQ(html.styleSheet,
              "<title>&lt;T&amp;&gt;</title>\r\n<STYLE TYPE=\"text/css\">\r\n<!--"
              "\r\n.rv0{COLOR:#000000;" +
                  plain + "\r\n.rv1{COLOR:#ff0000;" + plain + "\r\n.rv3{COLOR:#000000;" + plain +
                  "\r\n.rv4{COLOR:#000000;BACKGROUND:#ffffff;FONT:0pt \"\";FONT-STYLE:italic;"
                  "FONT-WEIGHT:normal;TEXT-DECORATION:none}\r\n-->\r\n</STYLE>");
    // With classes switched on, the headings and the total are td cells too. The subtotals look
    // and align like the detail numbers and share rv3 with them, while empty cells get no class.
    EXPECT_EQ(html.table,
              "\r\n<table>"
              "\r\n<tr><td CLASS=rv0>Region<td CLASS=rv1 ALIGN=right>N"
              "\r\n<tr><td CLASS=rv0>&lt;script&gt;<td>"
              "\r\n<tr><td CLASS=rv0>&lt;script&gt;<td CLASS=rv3 ALIGN=right>1"
              "\r\n<tr><td CLASS=rv0>&lt;script&gt;<td CLASS=rv3 ALIGN=right>2"
              "\r\n<tr><td><td CLASS=rv3 ALIGN=right>3"
              "\r\n<tr><td CLASS=rv0>a&quot;b<td>"
              "\r\n<tr><td CLASS=rv0>a&quot;b<td CLASS=rv3 ALIGN=right>3"
              "\r\n<tr><td><td CLASS=rv3 ALIGN=right>3"
              "\r\n<tr><td><td CLASS=rv4 ALIGN=right>6"
              "\r\n</table>");
}

TEST(Html, LeavesTheOtherStylesToTheirGenerators) {
    View grid{kRegions};
    // Turns the same layout into a grid: the table gains a border, and the total moves from a th
    // cell to a td cell.
    ASSERT_EQ(grid.modify("recordview.processing=1"), "");
    // The summary is not a header here.
    EXPECT_EQ(rvGenerateHtmlTable(grid.instance()).table,
              "\r\n<table border>"
              "\r\n<tr><th ALIGN=left>Region<th ALIGN=right>N"
              "\r\n<tr><td>&lt;script&gt;<td>"
              "\r\n<tr><td>&lt;script&gt;<td ALIGN=right>1"
              "\r\n<tr><td>&lt;script&gt;<td ALIGN=right>2"
              "\r\n<tr><td><td ALIGN=right>3"
              "\r\n<tr><td>a&quot;b<td>"
              "\r\n<tr><td>a&quot;b<td ALIGN=right>3"
              "\r\n<tr><td><td ALIGN=right>3"
              "\r\n<tr><td><td ALIGN=right>6"
              "\r\n</table>");
    // Has no header band and no heading text, and its column has no name, only the database name
    // t.a.
    const View unnamed{
        "release 6;\ndetail(height=16)\ntable(column=(type=char(10) dbname=\"t.a\"))\n"
        "column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"100\")\ndata(\"<b>\")\n"};
    // The heading is a, the part of the database name after the table, and the data is still
    // escaped.
    EXPECT_EQ(rvGenerateHtmlTable(unnamed.instance()).table,
              "\r\n<table border>\r\n<tr><th>a\r\n<tr><td>&lt;b&gt;\r\n</table>");
}

}  // namespace
