/*
 * Checks the text that a view writes as its own definition, both against literal expectations and
 * by compiling it again. Definitions go in either through a View or through rewritten, which needs
 * no window. The central rule is that the text is a fixed point: once written, compiling and
 * writing it again must give the same text. Fixed fragments back this up, since a comparison of
 * two copies cannot notice something that both have lost.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/text.h"
#include "compiler/compile.h"
#include "model/instance.h"
#include "services/props.h"
#include "support/definitions.h"
#include "support/view.h"

namespace {

using testing::HasSubstr;

// The text of a definition that has no window.
std::string rewritten(std::string_view text) {
    // On failure the compiler's message is returned in place of the syntax, so a faulty definition
    // shows up in the failed comparison instead of ending in a null dereference.
    const RvCompiled compiled = rvCompileQuietly(text);
    return compiled.view ? rvDescribeText(*compiled.view, "recordview.syntax") : compiled.error;
}

TEST(SyntaxWriter, IsExactToTheBlank) {
    // Gives few attributes, so that the expected text shows which defaults are filled in and which
    // settings are left out. Some values also change their form: the sort "s d" comes back as "s
    // D", the group's "s" as " s A ", and ~t in values as a real tab.
    const View view{R"(release 6; recordview(pointer="Beam!" print.documentname="d" print.prompt=yes)
        detail(height=9 color="1" height.autosize=yes)
        table(column=(type=char(5) key=yes name=s dbname="s" values="a~t1") retrieve="select s" update="t"
              arguments=(("a", datelist)) sort="s d" filter="s > ''")
        group(level=1 by=("s") header.color="2" sort="s" newpage=yes)
        column(id=1 x="1" y="2" height="3" width="4" font.face="F" background.mode="1" edit.codetable=yes)
        button(band=footer x="1" y="2" height="3" width="4")
        graph(band=header.1 x="1" y="2" height="3" width="4" values.label="v" title.dispattr.format="f" visible="0")
        sparse(names="s"))"};
    EXPECT_EQ(
        view.describe("recordview.syntax"),
        "release 6;\r\n"
        "recordview(units=0 timer_interval=0 color=1073741824 processing=0 pointer=\"Beam!\"  print.documentname=\"d\" "
        " print.orientation=0 print.margin.left=0 print.margin.right=0 print.margin.top=0 print.margin.bottom=0"
        " print.paper.size=0 print.paper.source=0 print.prompt=yes selected.mouse=no)\r\n"
        "header(height=0 )\r\nsummary(height=0 )\r\nfooter(height=0 )\r\n"
        "detail(height=9 color=\"1\"  height.autosize=yes)\r\n"
        "table(column=(type=char(5) key=yes updatewhereclause=yes name=s dbname=\"s\" \r\n values=\"a\t1\"  )\r\n"
        " retrieve=\"select s\"\r\n  update=\"t\" updatewhere=0 updatekeyinplace=no\r\n "
        " arguments=((\"a\", datelist))\r\n sort=\"s D\"\r\n filter=\"s > ''\"\r\n )\r\n"
        "group(level=1 header.height=0 trailer.height=0 by=(\"s\" ) header.color=\"2\"  sort=\" s A \"newpage=yes )\r\n"
        "button(band=footer background.mode=\"1\" x=\"1\" y=\"2\" height=\"3\" width=\"4\"  defaultpicture=no "
        "suppresseventprocessing=no "
        ")\r\n"
        "column(name=s band=detail id=1 x=\"1\" y=\"2\" height=\"3\" width=\"4\" format=\"[general]\" "
        "edit.autohscroll=no edit.autoselect=yes edit.autovscroll=no edit.case=any edit.codetable=yes "
        "edit.displayonly=no edit.hscrollbar=no edit.imemode=0 edit.limit=0 edit.password=no edit.vscrollbar=no "
        "edit.validatecode=no edit.nilisnull=no edit.required=no criteria.required=no criteria.override_edit=no "
        "crosstab.repeat=no background.mode=\"1\" font.face=\"F\" tabsequence=0 )\r\n"
        "graph(visible=\"0\" band=header.1 x=\"1\" y=\"2\" height=\"3\" width=\"4\" title.dispattr.format=\"f\" "
        "values.label=\"v\"  range=0)\r\n"
        "sparse(names=\"s\")\r\n");
}

// Nested reports and crosstabs each need a presentation style of their own.
constexpr const char* kReport = R"rv(release 6; recordview(processing=5)
    table(column=(type=long name=n dbname="n") unbound="yes")
    report(name=nested band=detail x="0" y="0" height="9" width="9" dataobject="x~"~~" criteria="n > 1"
        trail_footer=no newpage=yes nest_arguments=(("n"), ("'a~"~~'"))))rv";
// The rv delimiter is needed because the text contains a closing parenthesis followed by a quote,
// after for crosstab, which would end a plain raw string.
constexpr const char* kCrosstab = R"rv(release 6; recordview(processing=4 crosstab.dynamic=yes)
    table(column=(type=long name=n dbname="n") column=(type=char(9) name=s dbname="s"))
    crosstab(columns="s" rows="n" values="count(n for crosstab)" sourcenames="n, s" crosstabonly=yes))rv";

TEST(SyntaxWriter, KeepsAnArgumentClauseOnlyWhereOneWasGiven) {
    // The clause takes the place of the braces, so both runs differ in nothing else.
    const auto table = [](std::string_view clause) {
        return fmt::format(R"(release 6; table(column=(type=char(5) name=s dbname="s") retrieve="select s" {}))",
                           clause);
    };
    for (const std::string_view clause : {"", "arguments=()"}) {
        const std::string once = rewritten(table(clause));
        // Works in both directions: an empty clause in the source must be written out again, and a
        // missing one must not be invented.
        EXPECT_EQ(once.find(" arguments=()\r\n") != std::string::npos, !clause.empty()) << once;
        // The second pass shows that the distinction is not lost when the written text is read
        // back.
        EXPECT_EQ(rewritten(once), once);
    }
}

TEST(SyntaxWriter, RoundTripKeepsEveryListedAttribute) {
    for (const char* definition : {kEveryKindOfObject, kReport, kCrosstab}) {
        const View original{definition};
        const std::string syntax = original.describe("recordview.syntax");
        // The syntax alone carries no rows, so the data is appended to give the copy the same
        // content as the original.
        const View copy{syntax + original.describe("recordview.syntax.data")};
        EXPECT_EQ(copy.describe("recordview.syntax"), syntax);

        // The list of objects does not name the recordview itself, so it is put in front to have
        // its attributes compared too.
        const std::string subjects = "recordview\t" + original.describe("recordview.objects");
        for (const std::string_view subject : split(subjects, '\t')) {
            const std::string names = original.describe(std::string{subject} + ".attributes");
            // The names come from the original's own list, so an attribute added there is covered
            // without a change to this test.
            for (const std::string_view name : split(names, '\t')) {
                const std::string path = std::string{subject} + '.' + std::string{name};
                EXPECT_EQ(copy.describe(path), original.describe(path)) << path;
            }
        }
    }
    // The loop above would pass if both views had lost a value in the same way, so a few values
    // are checked literally. Here the stored s"~ must be written as s~"~~.
    EXPECT_THAT(View{kEveryKindOfObject}.describe("recordview.syntax"), HasSubstr("sort.sequence=\"s~\"~~\""));
    EXPECT_EQ(View{kCrosstab}.describe("recordview.crosstab.values recordview.crosstab.sourcenames"),
              "count(n for crosstab)\nn, s");
    // Describe gives the values without escapes: x~"~~ in the definition is answered as x"~. The
    // blank between the two arguments is not kept.
    EXPECT_EQ(View{kReport}.describe("nested.nest_arguments nested.dataobject"), "((\"n\"),(\"'a\"~'\"))\nx\"~");
}

TEST(SyntaxWriter, WritesEachStylesOwnSettings) {
    // Each pair holds statements and a fragment that must occur in the result. The fragments pin
    // down renamed values, such as ellipse written as oval and richtext.readonly as
    // richtext.displayonly. They also show gaps being filled: with crosstabdata and
    // crosstabdata(2) given, an empty crosstabdata(1) is written between them.
    const std::pair<const char*, const char*> cases[] = {
        {"recordview(processing=1 grid.columnmove=no)", " grid.lines=0 grid.columnmove=no selected.mouse=yes)"},
        {"recordview(processing=2 label.name='a\"' label.shape=ellipse rows_per_detail=2)",
         " label.name=\"a~\"\" label.width=0 label.height=0 label.rows=0 label.rows.spacing=0 label.columns=0 "
         "label.columns.spacing=0 label.topdown=no label.sheet=no label.shape=oval label.ellipse_height=0 "
         "label.ellipse_width=0)"},
        {"recordview(processing=4) table(crosstabdata='a' crosstabdata(2)='\"') crosstab(rows='r' sourcenames='\"')",
         "crosstabdata=\"a\" crosstabdata(1)=\"\" crosstabdata(2)=\"~\"\" )\r\n"
         "crosstab(rows=\"r\" sourcenames = \"~\"\" crosstabonly=no  band=foreground )"},
        {"recordview(processing=4 crosstab.ignorenew=no) crosstab()", " selected.mouse=yes crosstab.dynamic=yes)"},
        {"recordview(processing=5) table(unbound='x') report(band=detail x='1' y='2' height='3' width='4' "
         "trail_footer=no dataobject='d' nest_arguments=(('1'), ('\"a\"')))",
         "trail_footer=no dataobject=\"d\" nest_arguments=((\"1\"),(\"~\"a~\"\")))"},
        {"recordview(processing=7 richtext.wordwrap=no richtext.readonly=yes) header(text='h') "
         "table(column=(type=long name=n dbname='n')) column(id=1 name=field multiline=yes) compute(name=c "
         "expression='n')",
         " richtext.backcolor=1073741824  richtext.wordwrap=no richtext.displayonly=yes)\r\n"
         " detail(text=\"\")\r\n header(text=\"h\")\r\n footer(text=\"\")\r\n"
         "table(column=(type=long updatewhereclause=yes name=n dbname=\"n\"  )\r\n)\r\n"
         "column(id=1 name=field format=\"[general]\" tabsequence=0 lineremove=no multiline=yes width.autosize=no )\r\n"
         "compute(name=c lineremove=no multiline=no width.autosize=no format=\"[general]\" expression=\"n\" )\r\n"},
    };
    for (const auto& [statements, expected] : cases) {
        const std::string syntax = rewritten(std::string{"release 6;"} + statements);
        // A substring is enough here, because the parts common to the styles are covered by the
        // exact test above.
        EXPECT_THAT(syntax, HasSubstr(expected));
        // Writing the text a second time must change nothing, so the defaults and renamed values
        // it contains have to be accepted as input.
        EXPECT_EQ(rewritten(syntax), syntax);
    }
}

}  // namespace
