// What a RecordView shows, saved as delimited text.
#include <recordview/results.h>

#include <gtest/gtest.h>

#include "persist/export/displayed_text.h"
#include "support/test_files.h"
#include "support/view.h"

namespace {

// The header's texts cover heights 0 to 16 and 20 to 36, so they do not overlap and make two
// lines. Both detail columns start at height 0 and share one line for each row.
constexpr char kTwoLines[] = R"rv(release 6;
recordview(units=1)
header(height=40)
detail(height=16)
table(column=(type=char(10) name=a dbname="a") column=(type=long name=n dbname="n"))
text(band=header name=t1 x="0" y="0" height="16" width="100" text="First")
text(band=header name=t2 x="100" y="20" height="16" width="50" text="Sec~"ond")
column(band=detail id=1 x="0" y="0" height="16" width="100")
column(band=detail id=2 x="100" y="0" height="16" width="50")
data("x~"y", 1, "z", 22)
)rv";

TEST(DisplayedText, WritesEachStripAsALine) {
    const View view{kTwoLines};
    // The delimiters are the separator, the quote and the line end. The separator follows the last
    // value of a line too. A quote inside a value is doubled only if it is the quote in use:
    // Sec"ond becomes "Sec""ond" with the first set, but stays as it is between pairs of single
    // quotes in the third.
    const struct {
        RvTextDelimiters delimiters;
        std::string expected;
    } cases[] = {
        {{",", "\"", "\n"}, "\"First\",\n\"Sec\"\"ond\",\n\"x\"\"y\",\"1\",\n\"z\",\"22\",\n"},
        {{"", "", ""}, "FirstSec\"ondx\"y1z22"},
        {{"\t", "''", "\r\n"}, "''First''\t\r\n''Sec\"ond''\t\r\n''x\"y''\t''1''\t\r\n''z''\t''22''\t\r\n"},
    };
    for (const auto& [delimiters, expected] : cases) {
        ASSERT_EQ(rvSaveAsAscii(view.instance(), "a.txt", delimiters), 1);
        EXPECT_EQ(readTestFile("a.txt"), expected);
    }
}

TEST(DisplayedText, WritesGroupsAroundTheirRows) {
    const View view{R"rv(release 6;
recordview(units=1)
header(height=16)
detail(height=16)
summary(height=16)
table(column=(type=char(10) name=region dbname="t.region") column=(type=long name=n dbname="n"))
group(level=1 header.height=16 trailer.height=16 by=("region"))
text(band=header name=h1 x="0" y="0" height="16" width="100" text="Region")
text(band=header name=h2 x="100" y="0" height="16" width="50" text="N")
compute(band=header.1 name=g x="0" y="0" height="16" width="100" expression="region")
column(band=detail id=1 x="0" y="0" height="16" width="100")
column(band=detail id=2 x="100" y="0" height="16" width="50")
compute(band=trailer.1 name=sub x="100" y="0" height="16" width="50" expression="sum(n for group 1)")
compute(band=summary name=total x="100" y="0" height="16" width="50" expression="sum(n for all)")
data("<script>", 1, "<script>", 2, "a~"b", 3)
)rv"};
    ASSERT_EQ(rvSaveAsAscii(view.instance(), "groups.txt", {",", "\"", "\n"}), 1);
    // The first group gives its header, its rows with 1 and 2, and its trailer with 1 + 2 = 3. The
    // second gives a header, one row and the trailer 3, and the summary adds up to 6. A trailer
    // has nothing in the first column, and no empty value is written for it: its line is just
    // "3",.
    EXPECT_EQ(readTestFile("groups.txt"),
              "\"Region\",\"N\",\n\"<script>\",\n\"<script>\",\"1\",\n\"<script>\",\"2\",\n\"3\",\n"
              "\"a\"\"b\",\n\"a\"\"b\",\"3\",\n\"3\",\n\"6\",\n");
}

TEST(DisplayedText, RefusesWhatItCannotLayOutAndKeepsTheOldFile) {
    // The table's column has a dbname but no name, and saving this view fails.
    const View unnamed{
        "release 6;\ndetail(height=16)\ntable(column=(type=char(10) dbname=\"a\"))\n"
        "column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"100\")\ndata(\"b\")\n"};
    writeTestFile("kept", "old");
    EXPECT_EQ(rvSaveAsAscii(unnamed.instance(), "kept", {",", "\"", "\n"}), RV_ERROR);
    // The failure must come before the target is replaced, so the old contents are still there.
    EXPECT_EQ(readTestFile("kept"), "old");
    const View view{kTwoLines};
    // This view can be laid out, as the first test shows, so here the error comes from the path
    // alone.
    EXPECT_EQ(rvSaveAsAscii(view.instance(), "no such folder\\a.txt", {",", "\"", "\n"}), RV_ERROR);
}

}  // namespace
