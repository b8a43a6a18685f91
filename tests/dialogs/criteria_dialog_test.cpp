// The criteria dialog that a retrieve opens: criteria typed into its grid reach the select, required ones are
// insisted on, and the grid comes back in the next dialog.
#include <gtest/gtest.h>
#include <recordview/database.h>
#include <recordview/dialogs.h>
#include <recordview/messages.h>
#include <recordview/rows.h>
#include <recordview/syntax.h>

#include <windows.h>

#include <commctrl.h>
#include <fmt/format.h>
#include <kfvm/criteria_page.h>
#include <kfvm/pool.h>
#include <prsht.h>

#include "api/dialogs/dialog_ids.h"
#include "base/quoting.h"
#include "base/strings.h"
#include "dialogs/pictures.h"
#include "support/database.h"
#include "support/dialogs.h"
#include "support/message_boxes.h"
#include "support/view.h"

namespace {

// CRITERIA is a placeholder that withNameOptions replaces before the text is used. Only id and
// name ask for the criteria dialog; kind does not, so that its treatment can be compared. Several
// tests also swap the closing "order by id" for another ending.
constexpr char kPeople[] = R"rv(release 6;
table(
    column=(type=long name=id dbname="people.id" criteria.dialog=yes)
    column=(type=char(20) name=name dbname="people.name" criteria.dialog=yes)
    column=(type=char(1) name=kind dbname="people.kind" values="Adult~ta/Baby~tb")
    retrieve="select id, name, kind from people order by id")
column(band=detail id=1 x="0" y="0" height="16" width="30" tabsequence=10)
column(band=detail id=2 x="30" y="0" height="16" width="60" tabsequence=20 CRITERIA)
column(band=detail id=3 x="90" y="0" height="16" width="20" tabsequence=30 ddlb.allowedit=no)
)rv";

constexpr char kRows[] =
    "create table people(id integer primary key, name varchar(20), kind char(1));"
    "insert into people values (1, 'Ann', 'a'), (2, 'Bob', 'b'), (3, 'Bea', 'a'), (4, 'Cy', 'b')";

// The search is case-sensitive and so passes over criteria.dialog; 8 is the length of the
// placeholder. Without it, find would give npos and replace would throw. Empty options leave a
// plain column.
std::string withNameOptions(std::string_view options) {
    std::string text = kPeople;
    text.replace(text.find("CRITERIA"), 8, options);
    return text;
}

HWND gridOf(HWND dialog) {
    return GetDlgItem(dialog, IDC_CRITERIA_GRID);
}

// Whether the cell took the text.
bool type(HWND dialog, int row, int column, const char* text) {
    HWND grid = gridOf(dialog);
    // The cell must be the current one before its text is set, and the text counts only once it is
    // accepted. Rows and columns start at 1. The result is false where the grid refuses the
    // criterion, as for a comparison in a column that allows only equality.
    rvSetCurrentRowCol(grid, row, static_cast<short>(column));
    rvSetCurrentText(grid, text);
    return rvSendMessage(grid, RVM_ACCEPTTEXT, 0, 0) == 1;
}

// The answer belongs to the library and goes back through rvStgFree with the same window, so it is
// copied first. A null answer becomes an empty string.
std::string describe(HWND window, const char* request) {
    char* answer = rvDescribe(window, request);
    std::string text = answer ? answer : "";
    rvStgFree(window, answer);
    return text;
}

class CriteriaDialog : public testing::Test {
protected:
    Database db{kRows};
    MessageBoxes boxes;

    // A failed assertion here leaves only this function, not the test that called it. Tests that
    // need another engine skip it and give the view a transaction of their own.
    void open(View& view) { ASSERT_EQ(rvSetTrans(view, db.transaction()), 0); }
};

TEST_F(CriteriaDialog, CriteriaReachTheSelectAndComeBackNextTime) {
    View view{withNameOptions("")};
    open(view);
    // One script for each of the two retrieves below, in that order.
    DialogScripts scripts{
        [&](HWND dialog) {
            EXPECT_EQ(windowText(dialog), "Specify Retrieval Criteria");
            // The column that the user is not asked about is hidden.
            EXPECT_EQ(describe(gridOf(dialog), "#3.visible"), "0");
            EXPECT_EQ(describe(gridOf(dialog), "#1.dbname"), "people.id");
            // Criteria in one row are joined by and, the rows by or: id > 1 and a name with B
            // gives 2 and 3, and the second row adds 4, where a value without an operator means
            // equality.
            EXPECT_TRUE(type(dialog, 1, 1, "> 1"));
            EXPECT_TRUE(type(dialog, 1, 2, "like 'B%'"));
            EXPECT_TRUE(type(dialog, 2, 1, "4"));
            savePicture(dialog, "criteria");
            clickButton(dialog, IDOK);
        },
        [&](HWND dialog) {
            EXPECT_EQ(describe(gridOf(dialog), "evaluate('1', 1)"), "1");
            std::string data = describe(gridOf(dialog), "recordview.data");
            // The cut ends at the second line break, which leaves the two rows that were filled.
            // Cells are separated by tabs, and the hidden third column still has its empty cell.
            EXPECT_EQ(data.substr(0, data.find("\r\n", data.find("\r\n") + 2)), "> 1\tlike 'B%'\t\r\n4\t\t");
            clickButton(dialog, IDCANCEL);
        },
    };
    EXPECT_EQ(rvRetrieve(view, nullptr, FALSE), 3);
    EXPECT_EQ(view.column("id"), (std::vector<std::string>{"2", "3", "4"}));
    // The second script cancels, and a cancelled dialog gives -1 instead of a row count.
    EXPECT_EQ(rvRetrieve(view, nullptr, FALSE), -1);
}

TEST_F(CriteriaDialog, RequiredColumnKeepsTheDialogOpen) {
    View view{withNameOptions("criteria.required=yes")};
    open(view);
    view.reply(RVN_ITEM_ERROR, 0);
    DialogScripts scripts{[&](HWND dialog) {
        // The grid is still empty here, so OK must fail on the required name.
        clickButton(dialog, IDOK);
        ASSERT_TRUE(IsWindowVisible(dialog));
        EXPECT_EQ(boxes.lastText(), "One or more values for 'name' must be provided.  Only equality (=) is allowed.");
        // The same cell is typed into twice: the comparison is refused, and the equality then
        // takes its place and lets OK through.
        EXPECT_FALSE(type(dialog, 1, 2, "> 'B'"));
        EXPECT_TRUE(type(dialog, 1, 2, "= 'Bob'"));
        clickButton(dialog, IDOK);
    }};
    EXPECT_EQ(rvRetrieve(view, nullptr, FALSE), 1);
    EXPECT_EQ(view.column("id"), (std::vector<std::string>{"2"}));
}

TEST_F(CriteriaDialog, EnterActsAsOkAndTabLeavesTheGrid) {
    View view{withNameOptions("")};
    open(view);
    DialogScripts scripts{[&](HWND dialog) {
        EXPECT_TRUE(type(dialog, 1, 2, "'Cy'"));
        // The test sends the notices in the form of a control's WM_COMMAND, with the id in the low
        // word and the code in the high one. Leaving forwards goes to OK, leaving backwards to
        // Cancel.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_CRITERIA_GRID, RVN_TAB_OUT), (LPARAM)gridOf(dialog));
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDOK));
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_CRITERIA_GRID, RVN_BACK_TAB_OUT), (LPARAM)gridOf(dialog));
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDCANCEL));
        // The notices moved the focus to the buttons, so it has to return to the grid before Enter
        // is sent to whichever window then holds it.
        SetFocus(gridOf(dialog));
        rvSetCurrentRowCol(gridOf(dialog), 1, 2);
        SendMessageA(GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
    }};
    // A row count, not -1, shows that Enter acted as OK; one person is called Cy.
    EXPECT_EQ(rvRetrieve(view, nullptr, FALSE), 1);
    EXPECT_EQ(view.column("name"), (std::vector<std::string>{"Cy"}));
}

TEST_F(CriteriaDialog, DatabaseNamesReachTheGridAsTheyAre) {
    std::string text = withNameOptions("");
    // The 20 characters replaced are the whole dbname attribute. In the syntax ~" stands for a
    // quote, so the name is people."na me", and the grid has to give it back with its quotes.
    text.replace(text.find(R"(dbname="people.name")"), 20, R"(dbname="people.~"na me~"")");
    View view{text};
    open(view);
    DialogScripts scripts{[&](HWND dialog) {
        EXPECT_EQ(describe(gridOf(dialog), "#2.dbname"), "people.\"na me\"");
        // The table has no such column, so the dialog is cancelled before a select could use it.
        clickButton(dialog, IDCANCEL);
    }};
    EXPECT_EQ(rvRetrieve(view, nullptr, FALSE), -1);
}

TEST_F(CriteriaDialog, UnionTakesNoCriteria) {
    std::string text = withNameOptions("");
    // The 11 characters of "order by id" give way to the second select. No dialog script is set
    // up, as the refusal is expected without one.
    text.replace(text.find("order by id"), 11, "union select 9, 'x', 'y'");
    View view{text};
    open(view);
    EXPECT_EQ(rvRetrieve(view, nullptr, FALSE), -1);
    EXPECT_EQ(boxes.lastText(),
              "Cannot apply criteria to a select statement with a union or nested select or nested report.");
}

// On a session that reads a backslash in a plain literal as an escape, the select's own 'C:\' goes on past its quote,
// and criteria put after it would be read as SQL: there the select takes none, and says why.
TEST_F(CriteriaDialog, CriteriaStayValuesAfterTheSelectsOwnBackslash) {
    std::string text = withNameOptions("");
    text.replace(text.find("order by id"), 11, "where name <> 'C:~\\' order by id");
    for (const Engine engine : {Engine::Postgres, Engine::PostgresAnsi}) {
        // True turns standard_conforming_strings off, which makes the backslash an escape; the
        // trace names the value of that setting, hence "off" for true.
        for (const bool escapes : {false, true}) {
            SCOPED_TRACE(testing::PrintToString(engine) + (escapes ? " off" : " on"));
            // The canary table holds the single value 7, which would be gone if the text typed
            // below ever ran as SQL.
            const Database server{
                std::string{kRows} + ";create table canary(id integer); insert into canary values (7)", engine,
                escapes ? "ConnSettings=set standard_conforming_strings to off" : ""};
            View view{text};
            view.reply(RVN_DB_ERROR, 1);
            ASSERT_EQ(rvSetTrans(view, server.transaction()), 0);
            DialogScripts scripts{[&](HWND dialog) {
                // The text begins like a condition, but the whole of it must be taken as a name to
                // compare with.
                EXPECT_TRUE(type(dialog, 1, 2, "is not null or true; delete from canary; --"));
                clickButton(dialog, IDOK);
            }};
            // Where the select takes criteria, nobody has that long name, so 0 rows come back; had
            // the condition been read as SQL, people would have matched.
            EXPECT_EQ(rvRetrieve(view, nullptr, FALSE), escapes ? -1 : 0);
            // Ends the transaction of the retrieve before the canary is read.
            server.commit();
            EXPECT_EQ(server.scalar("select id from canary"), "7");
            const std::vector<Event> errors = view.eventsOf(RVN_DB_ERROR);
            EXPECT_EQ(errors.size(), escapes ? 1u : 0u);
            if (!errors.empty()) {
                EXPECT_NE(errors[0].text(1).find("literal 'C:\\' of the select"), std::string::npos)
                    << errors[0].text(1);
            }
        }
    }
}

// The criteria go after the select's last token, which must have ended there; they go before the comments at its end,
// so that a criterion that holds a line break or a */ stays a value. A select that ends inside a literal that is not
// closed takes no criteria: the dialog opens on it, and the retrieve then says why it fails.
TEST_F(CriteriaDialog, CriteriaStayValuesAfterTheSelectsLastToken) {
    // This would make the condition true for every row, then run a second statement, and hide what
    // follows it behind a comment.
    static constexpr char kInjected[] = "or true; delete from canary; --";
    const struct {
        const char* ending;
        std::string criterion;
        int rows;
        const char* refusal;  // a part of the error text, where the retrieve is refused
    } cases[] = {
        {"-- the people", "Bob", 1, nullptr},
        {"-- the people", fmt::format("a\n{}", kInjected), 0, nullptr},
        {"/* the people", fmt::format("a */ {}", kInjected), 0, nullptr},
        {"and name <> 'x", fmt::format("is not null {}", kInjected), -1, "the literal 'x, which is not closed"},
    };
    for (const Engine engine : {Engine::Sqlite, Engine::Postgres, Engine::PostgresAnsi}) {
        for (const char* setting : {"", "ConnSettings=set standard_conforming_strings to off"}) {
            // The setting is one for the servers, so any other engine runs only with the empty
            // one.
            if (!isServer(engine) && *setting)
                continue;
            // The outcome must be the same with either setting of KF_BIND.
            for (const char* binding : {"KF_BIND=no;", "KF_BIND=yes;"}) {
                const Database server{std::string{kRows} +
                                          ";create table canary(id integer); insert into canary "
                                          "values (7)",
                                      engine, std::string{binding} + setting};
                for (const auto& test : cases) {
                    SCOPED_TRACE(fmt::format("{} {}{} | {} | {}", testing::PrintToString(engine), binding, setting,
                                             test.ending, test.criterion));
                    std::string text = withNameOptions("");
                    // The sorting goes, so that the ending of the case is the last thing in the
                    // select. The condition before it lets the case with "and" continue it.
                    text.replace(text.find("order by id"), 11, fmt::format("where id > 0 {}", test.ending));
                    View view{text};
                    view.reply(RVN_DB_ERROR, 1);
                    ASSERT_EQ(rvSetTrans(view, server.transaction()), 0);
                    DialogScripts scripts{[&](HWND dialog) {
                        EXPECT_TRUE(type(dialog, 1, 2, test.criterion.c_str()));
                        clickButton(dialog, IDOK);
                    }};
                    // PostgreSQL refuses a comment that is not closed.
                    const bool isUnterminated = isServer(engine) && test.ending[0] == '/';
                    const char* refusal = isUnterminated ? "unterminated /* comment" : test.refusal;
                    // A refusal counts before the rows of the case, as the open comment has 0 in
                    // the table but gives -1 on a server.
                    EXPECT_EQ(rvRetrieve(view, nullptr, FALSE), refusal ? -1 : test.rows);
                    server.commit();
                    EXPECT_EQ(server.scalar("select id from canary"), "7");
                    EXPECT_EQ(server.scalar("select count(*) from people"), "4");
                    const std::vector<Event> errors = view.eventsOf(RVN_DB_ERROR);
                    EXPECT_EQ(errors.size(), refusal ? 1u : 0u) << (errors.empty() ? "" : errors[0].text(1));
                    // The check for an error guards the access to the first event, since the
                    // expectation above does not stop the test.
                    if (refusal && !errors.empty()) {
                        EXPECT_NE(errors[0].text(1).find(refusal), std::string::npos) << errors[0].text(1);
                    }
                    // The canary is put back after each case, so that a loss in one does not make
                    // the later ones fail as well.
                    server.run("delete from canary; insert into canary values (7)");
                    server.commit();
                }
            }
        }
    }
}

// The caller runs the select that the dialog answers, so what the criteria put into it stays a value there as in a
// retrieve: a select that ends inside a literal, or whose own 'C:\' a session with the setting off reads as going on,
// is answered with nothing, and says why; one that does not takes the criteria.
TEST_F(CriteriaDialog, TheAnsweredSelectKeepsTheCriteriaValues) {
    struct Case {
        Engine engine;
        const char* options;
        const char* where;
        const char* refusal;  // none where the criteria are taken
    };
    // The last two cases have the same select and differ only in the setting: with it off, the
    // backslash takes the closing quote into the literal; without it, the literal ends there and
    // the criteria are taken. The dollar quotes show that the check knows more than single quotes.
    static constexpr Case kCases[] = {
        {Engine::Sqlite, "", "where name <> 'the first ones", "The select ends inside the literal 'the first ones"},
        {Engine::Sqlite, "", "where name <> 'the first ones'", nullptr},
        {Engine::Postgres, "", "where name <> $q$the first ones", "The select ends inside the literal $q$the first"},
        {Engine::PostgresAnsi, "ConnSettings=set standard_conforming_strings to off", "where name <> 'C:\\'",
         "literal 'C:\\' of the select"},
        {Engine::PostgresAnsi, "", "where name <> 'C:\\'", nullptr},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(testing::PrintToString(test.engine) + " " + test.options + " " + test.where);
        const Database server{kRows, test.engine, test.options};
        std::string text = withNameOptions("");
        // The 47 characters include both quotes around the select, because rvSyntaxString supplies
        // the quoting and the escapes for the new one. The backslash therefore needs no ~ in the
        // table of cases.
        text.replace(text.find("\"select id, name, kind from people order by id\""), 47,
                     rvSyntaxString(fmt::format("select id, name, kind from people {}", test.where)));
        View view{text};
        view.reply(RVN_DB_ERROR, 1);
        ASSERT_EQ(rvSetTrans(view, server.transaction()), 0);
        DialogScripts scripts{[&](HWND dialog) {
            EXPECT_TRUE(type(dialog, 1, 2, "is not null or true; delete from people; --"));
            clickButton(dialog, IDOK);
        }};
        // Without a list of argument names the answer is the select itself, with the criteria put
        // in.
        char* answer = rvQryDialog(view, rvDescribe(view, "recordview.table.select.attribute"), nullptr, nullptr, 0);
        const std::vector<Event> errors = view.eventsOf(RVN_DB_ERROR);
        if (!test.refusal) {
            ASSERT_NE(answer, nullptr);
            // The whole text typed, semicolon and dashes included, has to stand inside one literal
            // that is compared with name.
            EXPECT_NE(std::string{answer}.find("(((name = 'is not null or true; delete from people; --')))"),
                      std::string::npos)
                << answer;
            EXPECT_EQ(errors.size(), 0u);
        } else {
            EXPECT_EQ(answer, nullptr) << answer;
            // Stops before the event is read if there is none.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].text(1).find(test.refusal), std::string::npos) << errors[0].text(1);
        }
        // Runs for both outcomes, so a null answer is passed here too.
        rvStgFree(view, answer);
        EXPECT_EQ(server.scalar("select count(*) from people"), "4");
    }
}

TEST_F(CriteriaDialog, WithArgumentNamesTheAnswerIsTheCriteria) {
    View view{withNameOptions("")};
    open(view);
    DialogScripts scripts{[&](HWND dialog) {
        // Every column is offered, a list of values as a list that takes any text.
        EXPECT_EQ(describe(gridOf(dialog), "#3.visible"), "1");
        // Each attribute asked for comes back on a line of its own. The view forbids free text in
        // this list, but a criterion such as > 'a' is not one of its values, so the grid allows
        // it.
        EXPECT_EQ(describe(gridOf(dialog), "#3.ddlb.allowedit #3.values"), "yes\nAdult\ta/Baby\tb");
        // The id column has no list, and a question mark stands for an attribute without a value.
        EXPECT_EQ(describe(gridOf(dialog), "#1.ddlb.allowedit"), "?");
        EXPECT_TRUE(type(dialog, 1, 3, "'a'"));
        clickButton(dialog, IDOK);
    }};
    // The list is made from the pool, so it is destroyed first and the pool after it.
    VmPool* pool = vmPoolCreate(0);
    VmList* names = vmListCreate(pool, nullptr);
    char* select = rvDescribe(view, "recordview.table.select");
    // The names, even as an empty list, change the answer from a select to the criteria. The "1"
    // is what the grid starts with: it fills the first cell.
    char* answer = rvQryDialog(view, select, names, "1", 0);
    ASSERT_NE(answer, nullptr);
    // The 1 given by the caller, an empty name and the kind typed in the script, separated by
    // tabs.
    EXPECT_EQ(std::string{answer}, "1\t\t'a'");
    rvStgFree(view, answer);
    vmListDestroy(names);
    vmPoolDestroy(pool);
}

// A check box offers its two values, a slash in them kept.
TEST_F(CriteriaDialog, CheckBoxOffersItsValues) {
    std::string text = withNameOptions("");
    // The 17 characters replaced are the list's attribute, so that the column becomes a check box
    // with the values a/b and b.
    text.replace(text.find("ddlb.allowedit=no"), 17, "checkbox.text=\"Grown\" checkbox.on=\"a/b\" checkbox.off=\"b\"");
    View view{text};
    open(view);
    std::string values;
    DialogScripts scripts{[&](HWND dialog) {
        // Read while the dialog is open, as the grid is gone once rvQryDialog returns.
        values = describe(gridOf(dialog), "#3.ddlb.allowedit #3.values");
        clickButton(dialog, IDCANCEL);
    }};
    VmPool* pool = vmPoolCreate(0);
    VmList* names = vmListCreate(pool, nullptr);
    char* select = rvDescribe(view, "recordview.table.select");
    EXPECT_EQ(rvQryDialog(view, select, names, nullptr, 0), nullptr);
    // A slash separates the entries, so one inside a value is doubled. Each value serves as both
    // the text shown and the data, as in a//b, a tab, a//b; the text of the check box does not
    // appear.
    EXPECT_EQ(values, "yes\na//b\ta//b/b\tb");
    vmListDestroy(names);
    vmPoolDestroy(pool);
}

}  // namespace

namespace {

// Outside the fixture because the callback is a plain function that gets only the page. SetUp sets
// it back to 0 for each test.
int applied = 0;

// Counts the call and leaves the handing over to the library, so a test can tell whether the sheet
// applied and also see the result in the criteria.
void VM_API takeCriteria(VmCritPage* page) {
    ++applied;
    rvInvokeCriteriaUpdate(page);
}

// The order of the members matters: the record takes the view, the pool, the select, the address
// of the criteria and the names, so all of these have to be set up before it.
class CriteriaPage : public CriteriaDialog {
protected:
    View view{withNameOptions("")};
    VmPool* pool = vmPoolCreate(0);
    // The record gets the address of this pointer, so applying can put another string in its
    // place. It is not freed on its own but goes with the pool.
    char* criteria = vmPoolStrDup(pool, "> 3\t", nullptr);
    char select[64] = "select id, name, kind from people order by id";
    VmList* names = vmListCreate(pool, nullptr);
    VmCritPage record{view, 0, pool, nullptr, takeCriteria, select, &criteria, 0, names, nullptr, 0};

    void SetUp() override {
        open(view);
        applied = 0;
    }
    // The list goes before the pool it was made from.
    void TearDown() override {
        vmListDestroy(names);
        vmPoolDestroy(pool);
    }

    // A sheet of the one page, whose OK applies it.
    void showSheet() {
        PROPSHEETPAGEA page{};
        page.dwSize = sizeof page;
        page.hInstance = rvModule();
        page.pszTemplate = MAKEINTRESOURCEA(IDD_CRITERIA);
        page.pfnDlgProc = RV_LWXcritDlgProc;
        // The page finds the record through this pointer, so the record must live until the sheet
        // is closed.
        page.lParam = reinterpret_cast<LPARAM>(&record);
        PROPSHEETHEADERA sheet{};
        sheet.dwSize = sizeof sheet;
        // The first flag makes the sheet read ppsp as an array of page structures, not of handles.
        // The second removes the Apply button, which leaves OK to apply.
        sheet.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
        sheet.hwndParent = view.parent();
        sheet.pszCaption = "Query";
        sheet.nPages = 1;
        sheet.ppsp = &page;
        // The sheet is modal, as no flag says otherwise, so the local structures outlive it and
        // the result can be checked once this returns.
        PropertySheetA(&sheet);
    }
};

// The script is given the frame of the sheet, but the grid is a child of the page inside it.
HWND pageOf(HWND sheet) {
    return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

TEST_F(CriteriaPage, HandsTheCriteriaBackWhenTheSheetApplies) {
    DialogScripts scripts{[&](HWND sheet) {
        HWND page = pageOf(sheet);
        ASSERT_NE(gridOf(page), nullptr);
        // The page uses the template of the dialog, which has its own OK; in a sheet that button
        // is hidden in favour of the sheet's.
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDOK)));
        // The criteria that the caller gave come back into the grid.
        EXPECT_EQ(describe(gridOf(page), "recordview.data").substr(0, 5), "> 3\t\t");
        EXPECT_TRUE(type(page, 1, 2, "'Cy'"));
        // The sheet's help asks the system library for the page's topic.
        NMHDR help{sheet, 0, static_cast<UINT>(PSN_HELP)};
        SendMessageA(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&help));
        EXPECT_EQ(boxes.lastText(), "No help is installed for this dialog (topic 200).");
        // Sends the page the notice of an edit, as from the grid, before OK is pressed.
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_CRITERIA_GRID, RVN_EDIT_CHANGED), (LPARAM)gridOf(page));
        SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    }};
    showSheet();
    EXPECT_EQ(applied, 1);
    // The criterion on id that was given at the start is kept beside the name typed, and the empty
    // third cell leaves the last tab.
    EXPECT_STREQ(criteria, "> 3\t'Cy'\t");
    EXPECT_TRUE(record.flags & VM_CRIT_HANDED_OVER);
}

TEST_F(CriteriaPage, RefusedCriteriaKeepTheSheetOnThePage) {
    std::string text = withNameOptions("criteria.required=yes");
    View required{text};
    open(required);
    // The record is pointed at the view with the required column before the sheet opens; the rest
    // of it stays as the fixture made it.
    record.view = required;
    DialogScripts scripts{[&](HWND sheet) {
        SendMessageA(pageOf(sheet), WM_COMMAND, MAKEWPARAM(IDC_CRITERIA_GRID, RVN_EDIT_CHANGED), 0);
        SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
        // Messages still waiting are handled first, so that a sheet about to close would have done
        // so before the check.
        pumpMessages();
        EXPECT_TRUE(IsWindowVisible(sheet));
        // The criteria given at the start fill only id, so the required name is missing.
        EXPECT_EQ(boxes.lastText(), "One or more values for 'name' must be provided.  Only equality (=) is allowed.");
        // The sheet has to be closed by the script, or the modal call would not return.
        SendMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    }};
    showSheet();
    // After the refusal and the cancel, the callback has not run and the caller's criteria are as
    // they were.
    EXPECT_EQ(applied, 0);
    EXPECT_STREQ(criteria, "> 3\t");
}

}  // namespace
