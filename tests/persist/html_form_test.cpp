// Rows as an HTML form, with a control for each editable column.
#include <recordview/results.h>

#include <gtest/gtest.h>

#include "persist/export/html_form.h"
#include "support/view.h"

namespace {

// Holds two rows of four values. In the second, the size m is in neither entry of the column's
// value list, and ok holds its off value n.
constexpr char kPeople[] = R"rv(release 6;
recordview(units=1)
detail(height=16)
table(column=(type=char(10) name=name dbname="name") column=(type=char(10) name=secret dbname="secret")
    column=(type=char(1) name=ok dbname="ok") column=(type=char(5) name=size dbname="size" values="Small~ts/Large~tl"))
column(band=detail name=name id=1 x="0" y="0" height="16" width="50" tabsequence=10 edit.limit=8)
column(band=detail name=secret id=2 x="50" y="0" height="16" width="50" tabsequence=20 edit.password=yes)
column(band=detail name=ok id=3 x="100" y="0" height="16" width="50" checkbox.text="OK" checkbox.on="y"
    checkbox.off="n")
column(band=detail name=size id=4 x="150" y="0" height="16" width="50" ddlb.sorted=no)
button(band=detail name=go x="200" y="0" height="16" width="50" text="<Go>" action="0")
data("a~"<b>", "hidden", "y", "s", "c", "x", "n", "m")
)rv";

TEST(HtmlForm, WritesAControlPerCellAndNoPassword) {
    const View view{kPeople};
    // Asks for row 2 alone, so the quote and tag in row 1 play no part. The quotes in the action
    // address must still be escaped.
    const RvHtmlForm html =
        rvGenerateHtmlForm(view.instance(), {.action = "/post?a=\"1\"", .firstRow = 2, .lastRow = 2});
    ASSERT_EQ(html.result, RV_OK);
    // The row number ends each control's name. The password field stays blank although the row
    // holds x. The checkbox carries its on value y but is not marked as checked, because the row
    // holds n. The list sends s or l and shows Small or Large, and m is added as a selected option
    // of its own so that the row's value is not lost.
    EXPECT_EQ(html.form,
              "\r\n<FORM ACTION=\"/post?a=&quot;1&quot;\" METHOD=POST>\r\n\r\n<table>\r\n\r\n<tr>"
              "\r\n<td CLASS=rv5><INPUT TYPE=TEXT NAME=\"name_2\"  MAXLENGTH=8 VALUE=\"c\">"
              "\r\n<td CLASS=rv5><INPUT TYPE=PASSWORD NAME=\"secret_2\"  VALUE=\"\">"
              "\r\n<td CLASS=rv5><INPUT TYPE=CHECKBOX NAME=\"ok_2\" VALUE=\"y\">OK"
              "\r\n<td CLASS=rv5>\r\n<SELECT NAME=\"size_2\">\r\n<OPTION VALUE=\"s\">Small"
              "\r\n<OPTION VALUE=\"l\">Large\r\n<OPTION VALUE=\"m\" SELECTED>m\r\n</SELECT>"
              "\r\n<td CLASS=rv5><INPUT TYPE=SUBMIT NAME=\"go_2\" VALUE=\"&lt;Go&gt;\">"
              "\r\n</table>\r\n</FORM>");
    // One style, so one rule.
    EXPECT_EQ(html.styleSheet,
              "<STYLE TYPE=\"text/css\">\r\n<!--\r\n.rv5{COLOR:#000000;BACKGROUND:#ffffff;FONT:0pt "
              "\"\";FONT-STYLE:normal;FONT-WEIGHT:normal;TEXT-DECORATION:none}\r\n-->\r\n</STYLE>");
}

// The first two calls have a last row before the first, one of them negative. The other two leave
// the rows at their defaults, so the buffer number is what gets them refused.
TEST(HtmlForm, RefusesBadRanges) {
    const View view{kPeople};
    EXPECT_EQ(rvGenerateHtmlForm(view.instance(), {.firstRow = 3, .lastRow = 2}).result, RV_BAD_ARGUMENT);
    EXPECT_EQ(rvGenerateHtmlForm(view.instance(), {.firstRow = 2, .lastRow = -1}).result, RV_BAD_ARGUMENT);
    EXPECT_EQ(rvGenerateHtmlForm(view.instance(), {.buffer = 3}).result, RV_BAD_ARGUMENT);
    EXPECT_EQ(rvGenerateHtmlForm(view.instance(), {.buffer = 2}).result, RV_BAD_ARGUMENT);
}

}  // namespace
