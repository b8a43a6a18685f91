// Texts that hold line breaks, in the cells that show them and in the editor.
#include <gmock/gmock.h>
#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/rows.h>

#include "report.h"
#include "services/editor.h"
#include "support/database.h"
#include "support/user.h"

namespace {

// The cell is 18 pixels high, room for a single line, so the editor has to become taller than its
// cell to show a note whole. The id has no cell but is retrieved as the key of the update.
constexpr char kNotes[] = R"(release 6; recordview(units=1 color=16777215)
detail(height=20)
table(column=(type=long key=yes name=id dbname="notes.id")
      column=(type=char(40) update=yes name=note dbname="notes.note")
      retrieve="select id, note from notes order by id" update="notes" updatewhere=0)
column(band=detail id=2 name=note x="0" y="0" width="200" height="18" tabsequence=10)
)";

class EditedLineBreaks : public DatabaseTest {};

// The buffer starts out filled with zeros, and the text ends at the first one. It must therefore
// be shorter than 100 characters, which a char(40) column ensures.
std::string currentText(const View& view) {
    std::string text(100, '\0');
    EXPECT_EQ(rvGetCurrentText(view, text.data(), static_cast<short>(text.size())), RV_OK);
    text.resize(text.find('\0'));
    return text;
}

// Whether the editor shows each of its lines, from the first to the last, within its own window.
bool showsEveryLine(HWND editor, int lines) {
    // The position comes back packed in one value with y in the high word. The cast to short keeps
    // the sign, so a line scrolled out above the window gives a negative y instead of a large one.
    const auto top = [&](int line) {
        const LRESULT first = SendMessageA(editor, EM_LINEINDEX, line, 0);
        return static_cast<short>(HIWORD(SendMessageA(editor, EM_POSFROMCHAR, first, 0)));
    };
    RECT client{};
    GetClientRect(editor, &client);
    // The height of a line is the distance between the first two, so the editor needs at least two
    // lines. The line count is compared first, which keeps top() from asking for a line that is
    // not there.
    return IsWindowVisible(editor) && SendMessageA(editor, EM_GETLINECOUNT, 0, 0) == lines && top(0) >= 0 &&
           top(lines - 1) + top(1) - top(0) <= client.bottom;
}

// One note breaks its lines with a lone line feed, the other with carriage return and line feed.
// An edit elsewhere in the text must leave either kind as it was, in the item and in the database.
TEST_P(EditedLineBreaks, AreShownWholeInTheEditorAndEditsReachTheDatabase) {
    const Database db{
        "create table notes(id integer primary key, note varchar(40));"
        "insert into notes values (1, 'line one\nline two');"
        "insert into notes values (2, 'first\r\nsecond\r\nthird')",
        GetParam()};
    const View view{kNotes};
    ASSERT_EQ(rvSetTrans(view, db.transaction()), RV_OK);
    ASSERT_EQ(view.send(RVM_RETRIEVE), 2);
    const User user{view};
    const struct {
        int row;
        int lines;
        const char *text, *edited;
    } cases[] = {{1, 2, "line one\nline two", "Xline one\nline two"},
                 {2, 3, "first\r\nsecond\r\nthird", "Xfirst\r\nsecond\r\nthird"}};
    for (const auto& c : cases) {
        ASSERT_EQ(rvSetCurrentRowCol(view, c.row, 2), RV_OK);
        UpdateWindow(view);
        const HWND editor = rvEditWindow(view.instance());
        EXPECT_TRUE(showsEveryLine(editor, c.lines)) << c.row;
        EXPECT_EQ(currentText(view), c.text);

        // The caret goes to the very start, so the typed letter lands before the text and touches
        // no line break.
        SendMessageA(editor, EM_SETSEL, 0, 0);
        user.type("X");
        EXPECT_EQ(view.send(RVM_ACCEPTTEXT), 1);
        EXPECT_EQ(view.item(c.row, "note"), c.edited);
    }
    EXPECT_EQ(view.send(RVM_MODIFIEDCOUNT), 2);
    ASSERT_EQ(view.send(RVM_UPDATE), RV_OK);
    // The rows are read back over a second connection, which sees the changes only once they are
    // committed.
    db.commit();
    EXPECT_THAT(db.connectAgain().rows("select note from notes order by id"),
                testing::ElementsAre(cases[0].edited, cases[1].edited));
}

ON_EACH_DATABASE(EditedLineBreaks);

// The field shows each line break as two characters, which the item holds as one.
TEST(TypedLineBreaks, TakeAsManyCharactersAsTheItemHolds) {
    // The limit of 10 is below the column's 20 characters, so it is the limit that stops the
    // typing.
    const View view{R"(release 6; recordview(units=1 color=16777215)
detail(height=20)
table(column=(type=char(20) name=note dbname="note"))
column(band=detail id=1 name=note x="0" y="0" width="200" height="18" tabsequence=10 edit.limit=10)
)"};
    const User user{view};
    for (const char* text : {"ab\ncd", "ab\rcd", "ab\r\ncd"}) {
        view.insertRow();
        // The row just inserted is taken to be the last, so its number equals the count.
        const int row = view.rowCount();
        ASSERT_EQ(rvSetItemString(view, row, 1, text), RV_OK);
        ASSERT_EQ(rvSetCurrentRowCol(view, row, 1), RV_OK);
        UpdateWindow(view);
        const HWND editor = rvEditWindow(view.instance());
        const int end = GetWindowTextLengthA(editor);
        SendMessageA(editor, EM_SETSEL, end, end);
        user.type("efghijkl");
        EXPECT_EQ(view.send(RVM_ACCEPTTEXT), 1);
        const std::string expected = std::string{text} + "efghijkl";
        // Eight letters are more than fit. After "ab\ncd", 5 characters long, "efghi" is taken;
        // after "ab\r\ncd", with 6, only "efgh". Counting a lone break as the editor's two
        // characters would lose a letter.
        EXPECT_EQ(view.item(row, "note"), expected.substr(0, 10)) << text;
    }
}

// Two cells show the same item, one 18 and one 40 pixels high, so a single text is seen in both
// forms. Row 2 holds that text with a space for the break, as the pattern for the low cell.
TEST(ShownLineBreaks, ShowSideBySideInAOneLineCellAndBelowEachOtherInATallOne) {
    const View view{report("", R"(detail(height=60)
        column(band=detail id=3 x="0" y="0" width="180" height="18" font.face="Arial" font.height="-10" color="255" protect="1")
        column(band=detail id=3 x="200" y="0" width="180" height="40" font.face="Arial" font.height="-10" color="255" protect="1"))")};
    addRows(view, 2);
    const auto cellAt = [&](int row, int x, int height) {
        return RECT{x, (row - 1) * 60, x + 180, (row - 1) * 60 + height};
    };
    ASSERT_EQ(rvSetItemString(view, 1, 3, "line one\nline two"), RV_OK);
    ASSERT_EQ(rvSetItemString(view, 2, 3, "line one line two"), RV_OK);
    UpdateWindow(view);
    const Canvas shown{view.window()};
    // Text is red on a light ground. Red more than twice the green also takes in the darker
    // blended pixels at a stroke's edge, but neither white nor a pale pink.
    const auto isText = [&](int x, int y) { return GetRValue(shown.at(x, y)) > 2 * GetGValue(shown.at(x, y)); };

    const RECT broken = shown.boundsWhere(isText, cellAt(1, 0, 18));
    // Without this check, two cells that drew no text would pass the comparison that follows.
    ASSERT_NE(broken, RECT{});
    // Rows are 60 pixels apart, so each pixel is compared with the same spot in row 2. An empty
    // rectangle means that none differs.
    EXPECT_EQ(shown.boundsWhere([&](int x, int y) { return shown.at(x, y) != shown.at(x, y + 60); }, cellAt(1, 0, 18)),
              RECT{});
    const RECT tall = shown.boundsWhere(isText, cellAt(1, 200, 40));
    // Two stacked lines make the ink higher by more than 8 pixels and narrower than the same words
    // side by side.
    EXPECT_GT(tall.bottom - tall.top, broken.bottom - broken.top + 8);
    EXPECT_LT(tall.right - tall.left, broken.right - broken.left);
}

}  // namespace
