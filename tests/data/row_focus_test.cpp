// What a host that keeps another view true to the current row sees of inserting and deleting rows: the row-focus
// events that each fires, and the row that is current afterwards.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <recordview/items.h>
#include <recordview/rows.h>

#include <string>
#include <vector>

#include "support/view.h"

namespace {

std::string calledBack;

constexpr char kFiveRows[] = R"rv(release 6;
recordview(units=1)
detail(height=20)
table(column=(type=long name=id dbname="id") column=(type=char(10) name=name dbname="name"))
data(1, "one", 2, "two", 3, "three", 4, "four", 5, "five",)
column(band=detail id=1 x="0" y="0" width="50" height="18" tabsequence=10 name=id)
column(band=detail id=2 x="60" y="0" width="90" height="18" tabsequence=20 name=name)
)rv";

// The row-focus events, each with its row arguments.
std::string focusEvents(const View& view) {
    std::string told;
    for (const Event& event : view.events) {
        if (event.code == RVN_ROW_FOCUS_CHANGING)
            told += fmt::format("changing {} to {}; ", event.args[0], event.args[1]);
        else if (event.code == RVN_ROW_FOCUS_CHANGED)
            told += fmt::format("changed to {}; ", event.args[0]);
    }
    return told;
}

TEST(RowFocus, OfInsertingAndDeleting) {
    struct Case {
        const char* edit;
        int current;
        bool refused;
        int (*call)(const View&);
        std::string events;
        int currentAfter;
        std::string idAfter;
    };
    const Case cases[] = {
        {"insert before the current row", 3, false, [](const View& v) { return v.insertRow(2); },
         "changing 3 to 2; changed to 4; ", 4, "3"},
        {"insert before the current row, refused", 3, true, [](const View& v) { return v.insertRow(2); },
         "changing 3 to 2; ", 3, "2"},
        {"insert at the current row", 3, false, [](const View& v) { return v.insertRow(3); },
         "changing 3 to 3; changed to 4; ", 4, "3"},
        {"insert at the current row, refused", 3, true, [](const View& v) { return v.insertRow(3); },
         "changing 3 to 3; ", 3, "null"},
        {"insert after the current row", 3, false, [](const View& v) { return v.insertRow(4); }, "", 3, "3"},
        {"append", 3, false, [](const View& v) { return v.insertRow(0); }, "", 3, "3"},
        {"delete the current row", 3, false, [](const View& v) { return v.deleteRow(3); }, "", 3, "4"},
        {"delete the current row by 0", 3, false, [](const View& v) { return v.deleteRow(0); }, "", 3, "4"},
        {"delete a row before the current", 3, false, [](const View& v) { return v.deleteRow(1); },
         "changing 3 to 2; changed to 2; ", 2, "3"},
        {"delete a row before the current, refused", 3, true, [](const View& v) { return v.deleteRow(1); },
         "changing 3 to 2; ", 3, "4"},
        {"delete a row after the current", 3, false, [](const View& v) { return v.deleteRow(5); }, "", 3, "3"},
        {"delete the current last row", 5, false, [](const View& v) { return v.deleteRow(5); },
         "changing 5 to 4; changed to 4; ", 4, "4"},
        {"delete the current last row, refused", 5, true, [](const View& v) { return v.deleteRow(5); },
         "changing 5 to 4; ", 0, ""},
    };
    for (const Case& c : cases) {
        View view{kFiveRows};
        ASSERT_EQ(rvSetCurrentRowCol(view, c.current, 1), RV_OK);
        view.events.clear();
        if (c.refused)
            view.reply(RVN_ROW_FOCUS_CHANGING, 1);
        c.call(view);
        const int current = view.currentRow();
        EXPECT_EQ(focusEvents(view), c.events) << c.edit;
        EXPECT_EQ(current, c.currentAfter) << c.edit;
        EXPECT_EQ(current > 0 ? view.item(current, "id") : "", c.idAfter) << c.edit;
    }
}

// The current row of a delete moves before the row goes, so that a handler reads the rows as they were.
TEST(RowFocus, OfADeleteComesWhileTheRowIsThere) {
    View view{kFiveRows};
    ASSERT_EQ(rvSetCurrentRowCol(view, 3, 1), RV_OK);
    std::string seen;
    view.on(RVN_ROW_FOCUS_CHANGED, [&](const Event& event) {
        seen = view.item(event.args[0], "id");
        return 0L;
    });
    ASSERT_EQ(view.deleteRow(1), 1);
    EXPECT_EQ(seen, "2");
    EXPECT_EQ(view.item(view.currentRow(), "id"), "3");
}

// The last row to go leaves no current row, which its events tell as row 0; the first row inserted then becomes
// current.
TEST(RowFocus, OfTheOnlyRow) {
    View view{kFiveRows};
    ASSERT_EQ(rvSetCurrentRowCol(view, 5, 1), RV_OK);
    for (int row = 5; row > 1; --row)
        ASSERT_EQ(view.deleteRow(row), 1);
    view.events.clear();
    ASSERT_EQ(view.deleteRow(1), 1);
    EXPECT_EQ(focusEvents(view), "changing 1 to 0; changed to 0; ");
    EXPECT_EQ(view.currentRow(), 0);
    view.events.clear();
    ASSERT_EQ(view.insertRow(), 1);
    EXPECT_EQ(focusEvents(view), "changing 0 to 1; changed to 1; ");
    EXPECT_EQ(view.currentRow(), 1);
}

// A view with a callback shows no editor, and what would move the editor moves the current row without the row-focus
// events: a delete, and rvSetCurrentRowCol with a column, move it unasked and untold with RVS_NO_UI, and without it
// leave its number as it is. rvSetCurrentRowCol for the row alone, and an insert, ask and tell as in any view, the
// callback or the parent.
LRESULT CALLBACK toldFocus(HWND window, UINT, WPARAM wParam, LPARAM) {
    const LONG* args = rvGetNotifyArgs(window);
    if (HIWORD(wParam) == RVN_ROW_FOCUS_CHANGING)
        calledBack += fmt::format("changing {} to {}; ", args[0], args[1]);
    else if (HIWORD(wParam) == RVN_ROW_FOCUS_CHANGED)
        calledBack += fmt::format("changed to {}; ", args[0]);
    return 0;
}

TEST(RowFocus, InAViewWithACallback) {
    struct Step {
        const char* edit;
        int (*call)(const View&);
        int answer, currentAfter, currentAfterWithoutNoUi;
        bool told;
        int asked;  // the row that RVN_ROW_FOCUS_CHANGING names, where it is not the row moved to
    };
    const Step steps[] = {
        {"delete a row before the current", [](const View& v) { return v.deleteRow(1); }, 1, 2, 3, false, 0},
        {"move with a column", [](const View& v) { return static_cast<int>(rvSetCurrentRowCol(v, 4, 1)); }, RV_OK, 4, 3,
         false, 0},
        {"move the row alone", [](const View& v) { return static_cast<int>(rvSetCurrentRowCol(v, 2, 0)); }, RV_OK, 2, 2,
         true, 0},
        {"insert before the current", [](const View& v) { return v.insertRow(1); }, 1, 3, 3, true, 1},
    };
    for (const DWORD style : {DWORD{RVS_NO_UI}, DWORD{0}}) {
        View view{kFiveRows, {.style = WS_CHILD | WS_VISIBLE | style}};
        ASSERT_EQ(rvSetCurrentRowCol(view, 3, 1), RV_OK);
        ASSERT_EQ(view.send(RVM_SETCALLBACK, 0, toldFocus), 0);
        for (const Step& step : steps) {
            const int before = view.currentRow();
            calledBack.clear();
            view.events.clear();
            EXPECT_EQ(step.call(view), step.answer) << step.edit << " " << style;
            const int after = view.currentRow();
            EXPECT_EQ(after, style ? step.currentAfter : step.currentAfterWithoutNoUi) << step.edit << " " << style;
            const std::string told = calledBack + focusEvents(view);
            EXPECT_EQ(told, step.told ? fmt::format("changing {} to {}; changed to {}; ", before,
                                                    step.asked ? step.asked : after, after)
                                      : "")
                << step.edit << " " << style;
        }
    }
}

}  // namespace
