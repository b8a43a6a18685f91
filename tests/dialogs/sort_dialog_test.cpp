// The sort dialog, driven with the mouse: keys are dragged in, into place and out, and then checked.
#include <gtest/gtest.h>
#include <recordview/items.h>
#include <recordview/messages.h>
#include <recordview/storage.h>
#include <recordview/syntax.h>
#include <recordview/window.h>

#include "api/dialogs/dialog_ids.h"
#include "dialogs/dialog_controls.h"
#include "dialogs/pictures.h"
#include "model/instance.h"
#include "support/dialogs.h"
#include "support/message_boxes.h"
#include "support/view.h"

namespace {

constexpr char kOrders[] = R"rv(release 6;
recordview(units=1)
detail(height=16)
table(
    column=(type=long name=id dbname="orders.id")
    column=(type=char(10) dbname="orders.code")
    column=(type=char(10) name=region dbname="orders.region")
    column=(type=number name=amount dbname="amount"))
column(band=detail id=1 x="0" y="0" height="16" width="30")
compute(band=detail name=doubled x="30" y="0" height="16" width="30" expression="amount * 2")
data(1, "a", "north", 10, 2, "b", "south", 5, 3, "c", "north", 7)
)rv";

constexpr int kRowPixels = 16;  // 166 thousandths of an inch on the screen of the tests

std::string item(HWND list, int row, int column) {
    char text[300] = "";
    rvGetItemString(list, row, static_cast<short>(column), text, sizeof text, 0, FALSE);
    return text;
}

std::vector<std::string> rowsOf(HWND list, int column = 1) {
    std::vector<std::string> rows;
    for (int row = 1; row <= rvSendMessage(list, RVM_ROWCOUNT, 0, 0); ++row)
        rows.push_back(item(list, row, column));
    return rows;
}

// A point `y` pixels down in the list's client area, in the dialog's.
LPARAM inDialog(HWND dialog, HWND list, int y) {
    POINT point{20, y};
    MapWindowPoints(list, dialog, &point, 1);
    return MAKELPARAM(point.x, point.y);
}

// Presses the button on a row of one list and lets it go at a height in another, or outside both. With a name, the
// dialog is pictured on the way.
void drag(HWND dialog, int from, int row, int to, int y, std::string_view picture = {}) {
    HWND source = GetDlgItem(dialog, from);
    SendMessageA(source, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(dialog), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    SendMessageA(source, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, (row - 1) * kRowPixels + kRowPixels / 2));
    const LPARAM target = to ? inDialog(dialog, GetDlgItem(dialog, to), y) : MAKELPARAM(2, 2);
    SendMessageA(dialog, WM_MOUSEMOVE, MK_LBUTTON, target);
    if (!picture.empty())
        savePicture(dialog, picture);
    SendMessageA(dialog, WM_LBUTTONUP, 0, target);
}

class SortDialog : public testing::Test {
protected:
    View view{kOrders};
    MessageBoxes boxes;
};

TEST_F(SortDialog, KeysAreDraggedIntoPlace) {
    ASSERT_EQ(view.sort("amount D"), 1);
    std::vector<std::string> sources;
    DialogScripts scripts{[&](HWND dialog) {
        EXPECT_EQ(windowText(dialog), "Specify Sort Columns");
        HWND keys = GetDlgItem(dialog, IDC_SORT_KEYS);
        sources = rowsOf(GetDlgItem(dialog, IDC_SORT_SOURCE));
        EXPECT_EQ(rowsOf(keys, 2), (std::vector<std::string>{"d"}));
        // Region goes below the key that is there, and id above it; then region is moved to the top.
        drag(dialog, IDC_SORT_SOURCE, 3, IDC_SORT_KEYS, kRowPixels + 2);
        drag(dialog, IDC_SORT_SOURCE, 1, IDC_SORT_KEYS, 2);
        EXPECT_EQ(rowsOf(keys),
                  (std::vector<std::string>{"id /* orders.id */", "amount", "region /* orders.region */"}));
        drag(dialog, IDC_SORT_KEYS, 3, IDC_SORT_KEYS, 2, "sort-dragging");
        // Dropped on its own row, a key stays; dragged out of the list, it goes.
        drag(dialog, IDC_SORT_KEYS, 2, IDC_SORT_KEYS, kRowPixels + 2);
        drag(dialog, IDC_SORT_KEYS, 3, 0, 0);
        EXPECT_EQ(rowsOf(keys), (std::vector<std::string>{"region /* orders.region */", "id /* orders.id */"}));
        EXPECT_EQ(rowsOf(keys, 2), (std::vector<std::string>{"a", "a"}));
        rvSetItemString(keys, 2, 2, "d");
        savePicture(dialog, "sort");
        clickButton(dialog, IDOK);
    }};
    EXPECT_EQ(view.sort(nullptr), 1);
    EXPECT_EQ(sources, (std::vector<std::string>{"id /* orders.id */", "#2 /* orders.code */",
                                                 "region /* orders.region */", "amount /* amount */", "doubled"}));
    EXPECT_EQ(view.column("id"), (std::vector<std::string>{"3", "1", "2"}));
}

TEST_F(SortDialog, KeyIsEditedByDoubleClickAndItsOrderByClick) {
    DialogScripts scripts{
        [&](HWND dialog) {
            HWND keys = GetDlgItem(dialog, IDC_SORT_KEYS);
            EXPECT_EQ(rvSendMessage(keys, RVM_ROWCOUNT, 0, 0), 0);
            drag(dialog, IDC_SORT_SOURCE, 4, IDC_SORT_KEYS, 3 * kRowPixels);
            ASSERT_EQ(rowsOf(keys), (std::vector<std::string>{"amount /* amount */"}));
            SendMessageA(keys, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, kRowPixels / 2));
            EXPECT_EQ(rowsOf(keys), (std::vector<std::string>{"region"}));
            // A click on the order is no drag: the box is ticked off, and the key stays where it is.
            RECT client{};
            GetClientRect(keys, &client);
            const LPARAM box = MAKELPARAM(client.right - 30, kRowPixels / 2);
            SendMessageA(keys, WM_LBUTTONDOWN, MK_LBUTTON, box);
            SendMessageA(keys, WM_LBUTTONUP, 0, box);
            SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
            EXPECT_EQ(rowsOf(keys), (std::vector<std::string>{"region"}));
            EXPECT_EQ(rowsOf(keys, 2), (std::vector<std::string>{"d"}));
            clickButton(dialog, IDOK);
        },
        [&](HWND expression) {
            EXPECT_EQ(windowText(expression), "Modify Expression");
            EXPECT_EQ(textOf(expression, IDC_EXPR_TEXT), "amount /* amount */");
            setText(expression, IDC_EXPR_TEXT, "region");
            clickButton(expression, IDOK);
        },
    };
    EXPECT_EQ(view.sort(nullptr), 1);
    EXPECT_EQ(view.column("id"), (std::vector<std::string>{"2", "1", "3"}));
}

// The key goes where the system sends it: to the window with the focus, through the dialog's own handling of keys,
// which makes its character.
void pressKey(HWND dialog, WPARAM key) {
    PostMessageA(GetFocus(), WM_KEYDOWN, key, 1);
    MSG message{};
    while (IsWindowVisible(dialog) && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (!IsDialogMessageA(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

// Whichever list the last drag started from has the focus.
TEST_F(SortDialog, EnterAfterADragIsOkAndEscapeIsCancel) {
    for (const int focused : {IDC_SORT_SOURCE, IDC_SORT_KEYS}) {
        for (const WPARAM key : {VK_ESCAPE, VK_RETURN}) {
            DialogScripts scripts{[&](HWND dialog) {
                drag(dialog, IDC_SORT_SOURCE, 4, IDC_SORT_KEYS, 2);
                drag(dialog, IDC_SORT_SOURCE, 1, IDC_SORT_KEYS, kRowPixels + 2);
                // A key dropped on its own row stays where it is.
                if (focused == IDC_SORT_KEYS)
                    drag(dialog, IDC_SORT_KEYS, 1, IDC_SORT_KEYS, 2);
                ASSERT_EQ(rowsOf(GetDlgItem(dialog, IDC_SORT_KEYS)),
                          (std::vector<std::string>{"amount /* amount */", "id /* orders.id */"}));
                // The press has given the list the focus.
                HWND list = GetDlgItem(dialog, focused);
                EXPECT_TRUE(GetFocus() == list || IsChild(list, GetFocus())) << focused;
                pressKey(dialog, key);
                EXPECT_FALSE(IsWindowVisible(dialog)) << focused;
            }};
            if (key == VK_ESCAPE) {
                EXPECT_EQ(view.sort(nullptr), -1) << focused;
                EXPECT_EQ(view.describe("recordview.table.sort"), "?");
                EXPECT_EQ(view.column("id"), (std::vector<std::string>{"1", "2", "3"}));
            } else {
                EXPECT_EQ(view.sort(nullptr), 1) << focused;
                EXPECT_EQ(view.describe("recordview.table.sort"), "amount A, id A");
                EXPECT_EQ(view.column("id"), (std::vector<std::string>{"2", "3", "1"}));
                ASSERT_EQ(view.sort("id A"), 1);
                ASSERT_GE(view.sort(" "), 0);
            }
        }
    }
}

TEST_F(SortDialog, KeyThatDoesNotCompileKeepsTheDialogOpen) {
    ASSERT_EQ(view.sort("amount D"), 1);
    DialogScripts scripts{[&](HWND dialog) {
        HWND keys = GetDlgItem(dialog, IDC_SORT_KEYS);
        rvSetItemString(keys, 1, 1, "amount +");
        clickButton(dialog, IDOK);
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_EQ(boxes.lastText(), "Sort statement is invalid.");
        clickButton(dialog, IDCANCEL);
    }};
    EXPECT_EQ(view.sort(nullptr), -1);
    EXPECT_EQ(view.column("id"), (std::vector<std::string>{"1", "3", "2"}));
}

TEST_F(SortDialog, NoKeysClearTheSort) {
    ASSERT_EQ(view.sort("amount D"), 1);
    DialogScripts scripts{[&](HWND dialog) {
        HWND keys = GetDlgItem(dialog, IDC_SORT_KEYS);
        rvSetItemString(keys, 1, 1, "   ");
        clickButton(dialog, IDOK);
    }};
    EXPECT_EQ(view.sort(nullptr), 0);
    EXPECT_TRUE(view.instance().table().sort.empty());
}

}  // namespace

namespace {

// The dialogs' lists are made from their templates, whose titles name the definitions in the host library.
TEST(DialogLists, ComeFromTheHostLibraryByTheirTitles) {
    const char* library = "kfvm60.dll";
    for (const char* name : {"sort_expr", "crosstab"}) {
        RvHandle definition = rvLoadLibrary(&library, 1, name, nullptr);
        ASSERT_NE(definition, nullptr) << name;
        rvFree(definition);
    }
    const struct {
        const char* title;
        const char* shape;  // Units, rows, row height, the first column's type; the marker hidden.
    } lists[] = {{"typ(crosstab)", "2\n1\n166\nchar(255)\n0\n0\n0"},
                 {"typ(sort_expr)", "2\n2\n166\nchar(255)\n0\n0\n0"}};
    for (const auto& [title, shape] : lists) {
        HWND list = CreateWindowExA(0, "kfrv60", title, WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(list, nullptr) << title;
        char* answer =
            rvDescribe(list,
                       "recordview.units recordview.column.count recordview.detail.height #1.coltype r1.visible "
                       "r2.visible r3.visible");
        EXPECT_STREQ(answer, shape) << title;
        rvStgFree(list, answer);
        DestroyWindow(list);
    }
}

}  // namespace
