// Drop-down lists and drop-down views as a user opens, closes and picks from them, in a form and in a grid.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <recordview/columns.h>
#include <recordview/storage.h>
#include <recordview/syntax.h>

#include <cstdlib>
#include <functional>
#include <span>

#include "model/instance.h"
#include "support/database.h"
#include "support/test_files.h"
#include "support/user.h"
#include "support/view.h"
#include "window/edit/editors.h"
#include "window/edit/list_box.h"

namespace {

std::string exampleFile(std::string_view name) {
    return readTestFile(fmt::format("{}/examples/{}", std::getenv("RV_SOURCE_DIR"), name));
}

// A definition compiled and saved into a library of its own, under its name, for drop-down views to find.
class Library : NonCopyable {
public:
    Library(std::string file, std::string_view definition, const char* name) : file_{std::move(file)} {
        char error[RV_COMPILE_ERROR_SIZE] = "";
        const RvHandle compiled = rvCompile(std::string{definition}.c_str(), error, nullptr, 0);
        EXPECT_TRUE(compiled) << error;
        EXPECT_EQ(rvSaveLibrary(compiled, file_.c_str(), name), 1);
        rvFree(compiled);
    }
    ~Library() { DeleteFileA(file_.c_str()); }

    // The definition, which finds its drop-down views in this library.
    std::shared_ptr<RvInstance> open(std::string_view definition) const {
        char error[RV_COMPILE_ERROR_SIZE] = "";
        const RvHandle compiled = rvCompile(std::string{definition}.c_str(), error, nullptr, 0);
        EXPECT_TRUE(compiled) << error;
        const char* const libraries[] = {file_.c_str()};
        EXPECT_EQ(rvSetLibrary(compiled, libraries, 1), RV_OK);
        return RvInstance::fromHandle(compiled)->shared_from_this();
    }

private:
    std::string file_;
};

// The drop-down views here have no header, and rows of this height.
constexpr int kChildRowHeight = 18;

// What the user sees of the current cell's list.
class Cell {
public:
    Cell(const View& view, RECT rect, const char* column) : view_{view}, rect_{rect}, column_{column} {
        view.send(RVM_NAV12, columnNumber());
        pumpMessages();
    }

    int columnNumber() const { return std::stoi(view_.describe(fmt::format("{}.id", column_))); }

    HWND list() const {
        const auto editor = rvCurrentEditor(view_.instance());
        return editor ? editor->dropWindow() : nullptr;
    }

    // The list is found where it shows, under the cell, in front of everything.
    bool isOpen() const {
        POINT below{(rect_.left + rect_.right) / 2, rect_.bottom + 6};
        ClientToScreen(view_, &below);
        const bool shown = list() && IsWindowVisible(list());
        EXPECT_EQ(shown, list() && WindowFromPoint(below) == list());
        return shown;
    }

    POINT arrow() const { return {rect_.right - 6, (rect_.top + rect_.bottom) / 2}; }

    // A press and a release on a row that the open list shows (0 the top one), sent where the system would send them.
    void pick(int shownRow) const {
        const HWND list = this->list();
        ASSERT_TRUE(list && IsWindowVisible(list));
        const RvListBox* box = RvListBox::fromWindow(list);
        const int rowHeight = box ? box->itemHeight() : kChildRowHeight;
        POINT point{20, shownRow * rowHeight + rowHeight / 2};
        ClientToScreen(list, &point);
        const HWND target = WindowFromPoint(point);
        ASSERT_EQ(target, list);
        ScreenToClient(target, &point);
        SendMessageA(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        SendMessageA(target, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
        pumpMessages();
    }

    std::string value() const { return view_.item(1, column_); }
    std::string shownText() const {
        const auto editor = rvCurrentEditor(view_.instance());
        return editor ? editor->fieldText() : "";
    }

private:
    const View& view_;
    RECT rect_;
    const char* column_;
};

struct Step {
    const char* name;
    std::function<void(const User&, const Cell&)> act;
    bool open;
    enum { Kept, Changed } value = Kept;
};

void altDown(const User& user) {
    const HeldKey alt{VK_MENU};
    user.press(VK_DOWN);
}

// Three openings in a row each time, with Escape and with a pick between them. Escape keeps what was chosen.
const Step kKeySteps[] = {
    {"F4", [](const User& user, const Cell&) { user.press(VK_F4); }, true},
    {"Escape", [](const User& user, const Cell&) { user.press(VK_ESCAPE); }, false},
    {"F4 after Escape", [](const User& user, const Cell&) { user.press(VK_F4); }, true},
    {"Down", [](const User& user, const Cell&) { user.press(VK_DOWN); }, true, Step::Changed},
    {"Escape after Down", [](const User& user, const Cell&) { user.press(VK_ESCAPE); }, false},
    {"F4 after Down", [](const User& user, const Cell&) { user.press(VK_F4); }, true},
    {"a pick", [](const User&, const Cell& cell) { cell.pick(0); }, false, Step::Changed},
    {"Alt+Down after a pick", [](const User& user, const Cell&) { altDown(user); }, true},
    {"Alt+Down", [](const User& user, const Cell&) { altDown(user); }, false},
    {"F4 after Alt+Down", [](const User& user, const Cell&) { user.press(VK_F4); }, true},
    {"F4", [](const User& user, const Cell&) { user.press(VK_F4); }, false},
};
const Step kMouseSteps[] = {
    {"the arrow", [](const User& user, const Cell& cell) { user.click(cell.arrow()); }, true},
    {"Escape", [](const User& user, const Cell&) { user.press(VK_ESCAPE); }, false},
    {"the arrow after Escape", [](const User& user, const Cell& cell) { user.click(cell.arrow()); }, true},
    {"a pick", [](const User&, const Cell& cell) { cell.pick(2); }, false, Step::Changed},
    {"the arrow after a pick", [](const User& user, const Cell& cell) { user.click(cell.arrow()); }, true},
    {"the arrow", [](const User& user, const Cell& cell) { user.click(cell.arrow()); }, false},
    {"F4 after the arrow", [](const User& user, const Cell&) { user.press(VK_F4); }, true},
    {"the arrow", [](const User& user, const Cell& cell) { user.click(cell.arrow()); }, false},
};

void work(const View& view, RECT rect, const char* column, std::span<const Step> steps) {
    const User user{view};
    const Cell cell{view, rect, column};
    ASSERT_EQ(view.send(RVM_GETCOLUMN), cell.columnNumber()) << column;
    ASSERT_FALSE(cell.isOpen()) << column;
    for (const Step& step : steps) {
        const std::string value = cell.value(), shown = cell.shownText();
        step.act(user, cell);
        EXPECT_EQ(cell.isOpen(), step.open) << column << ": " << step.name;
        if (step.value == Step::Kept) {
            EXPECT_EQ(cell.value(), value) << column << ": " << step.name;
            EXPECT_EQ(cell.shownText(), shown) << column << ": " << step.name;
        } else {
            EXPECT_NE(cell.value(), value) << column << ": " << step.name;
            EXPECT_NE(cell.shownText(), shown) << column << ": " << step.name;
        }
    }
}

// The form example's customer, a drop-down view, and its product, a drop-down list.
TEST(DropDowns, OpenEveryTimeInTheOrderForm) {
    const Database db{exampleFile("sales.sql")};
    const Library library{"customers.kfd", exampleFile("definitions/customers.rvd"), "customers"};
    const View view{library.open(exampleFile("definitions/form.rvd")), {.width = 640, .height = 500}};
    ASSERT_EQ(retrieveThrough(view, db), 96);
    // The header is 34 pixels high.
    const RECT customer{110, 34 + 34, 330, 34 + 53}, product{110, 34 + 58, 270, 34 + 77};
    for (const std::span<const Step> steps : {std::span<const Step>{kKeySteps}, std::span<const Step>{kMouseSteps}}) {
        work(view, customer, "customer_id", steps);
        work(view, product, "product_id", steps);
    }
}

constexpr char kColours[] = R"(release 6; recordview(units=1) detail(height=18)
table(column=(type=long name=id dbname="id") column=(type=char(20) name=name dbname="name"))
data(1, "Red", 2, "Green", 3, "Blue", 4, "Black",)
column(band=detail id=2 name=name x="0" y="0" width="80" height="16")
)";

// People's colours (a drop-down view), sizes (a drop-down list) and fits (a list whose text may be typed), in the
// recordview statement given, with the rows given.
std::string clothes(std::string_view recordview, std::string_view rows) {
    return fmt::format(R"(release 6; {} header(height=20) detail(height=20)
table(column=(type=char(10) name=who dbname="who") column=(type=long name=colour dbname="colour")
      column=(type=char(1) name=size dbname="size" values="Small~tS/Medium~tM/Large~tL")
      column=(type=char(1) name=fit dbname="fit" values="Loose~tL/Regular~tR/Slim~tS"))
data({})
column(band=detail id=1 name=who x="0" y="0" width="60" height="20" tabsequence=10)
column(band=detail id=2 name=colour x="60" y="0" width="100" height="20" tabsequence=20 ddrv.name=colours
    ddrv.datacolumn=id ddrv.displaycolumn=name ddrv.lines=4)
column(band=detail id=3 name=size x="160" y="0" width="90" height="20" tabsequence=30 ddlb.allowedit=no)
column(band=detail id=4 name=fit x="250" y="0" width="90" height="20" tabsequence=40 ddlb.allowedit=yes)
)",
                       recordview, rows);
}

const std::string kGrid = clothes("recordview(units=1 processing=1)", R"("Ann", 1, "S", "L", "Bob", 3, "L", "S",)");

// A drop-down view, a drop-down list, and a list whose text may be typed.
TEST(DropDowns, OpenEveryTimeInAGrid) {
    const Library library{"colours.kfd", kColours, "colours"};
    const View view{library.open(kGrid)};
    const RECT colour{60, 20, 160, 40}, size{160, 20, 250, 40}, fit{250, 20, 340, 40};
    for (const std::span<const Step> steps : {std::span<const Step>{kKeySteps}, std::span<const Step>{kMouseSteps}}) {
        work(view, colour, "colour", steps);
        work(view, size, "size", steps);
        work(view, fit, "fit", steps);
    }
}

// A form of one row, as a host's form for a new row is: Enter has no row to move to, and closes the list all the same.
const std::string kOneRowForm = clothes("recordview(units=1)", R"("Ann", 1, "S", "L",)");

// Return and keypad Enter keep the item that the arrows chose, and close the list.
const Step kEnterSteps[] = {
    {"F4", [](const User& user, const Cell&) { user.press(VK_F4); }, true},
    {"Down", [](const User& user, const Cell&) { user.press(VK_DOWN); }, true, Step::Changed},
    {"Return", [](const User& user, const Cell&) { user.press(VK_RETURN); }, false},
    {"F4 after Return", [](const User& user, const Cell&) { user.press(VK_F4); }, true},
    {"Up", [](const User& user, const Cell&) { user.press(VK_UP); }, true, Step::Changed},
    {"keypad Enter", [](const User& user, const Cell&) { user.pressExtended(VK_RETURN); }, false},
    {"Alt+Down after keypad Enter", [](const User& user, const Cell&) { altDown(user); }, true},
    {"Return without a step", [](const User& user, const Cell&) { user.press(VK_RETURN); }, false},
};

TEST(DropDowns, CloseOnEnterWhereNoRowFollows) {
    const Library library{"colours.kfd", kColours, "colours"};
    View view{library.open(kOneRowForm)};
    const RECT colour{60, 20, 160, 40}, size{160, 20, 250, 40}, fit{250, 20, 340, 40};
    for (const auto& [rect, column] : {std::pair{colour, "colour"}, {size, "size"}, {fit, "fit"}}) {
        view.events.clear();
        work(view, rect, column, kEnterSteps);
        // The form's own answer to Enter on its last row is still given.
        EXPECT_EQ(view.eventsOf(RVN_TAB_DOWN_OUT).size(), 3u) << column;
        EXPECT_EQ(view.send(RVM_GETCOLUMN), std::stoi(view.describe(fmt::format("{}.id", column)))) << column;
    }
    // On the last cell of the form, Tab has no cell to go to either.
    const Cell fitCell{view, fit, "fit"};
    User{view}.press(VK_F4);
    ASSERT_TRUE(fitCell.isOpen());
    User{view}.press(VK_TAB);
    EXPECT_FALSE(fitCell.isOpen());
    EXPECT_EQ(view.item(1, "colour"), "1");
    EXPECT_EQ(view.item(1, "size"), "S");
    EXPECT_EQ(view.item(1, "fit"), "L");
}

// A host that takes Return, by its reply to either event, keeps the list open and the cell where it is.
TEST(DropDowns, StayOpenOnEnterThatTheHostTakes) {
    const Library library{"colours.kfd", kColours, "colours"};
    View view{library.open(kOneRowForm)};
    const User user{view};
    const Cell size{view, {160, 20, 250, 40}, "size"};
    for (const RvEventCode taker : {RVN_KEY_DOWN, RVN_ENTER_KEY}) {
        view.events.clear();
        user.press(VK_F4);
        ASSERT_TRUE(size.isOpen()) << taker;
        view.reply(taker, 1);
        user.press(VK_RETURN);
        EXPECT_TRUE(size.isOpen()) << taker;
        EXPECT_TRUE(view.eventsOf(RVN_TAB_DOWN_OUT).empty()) << taker;
        view.reply(taker, 0);
        user.press(VK_RETURN);
        EXPECT_FALSE(size.isOpen()) << taker;
        EXPECT_EQ(view.eventsOf(RVN_TAB_DOWN_OUT).size(), 1u) << taker;
    }
}

// The first opening shows the value's row too, which lies beyond the rows that the list has room for.
TEST(DropDowns, ShowTheRowOfTheValueWhenTheyFirstOpen) {
    const Database db{exampleFile("sales.sql")};
    const Library library{"customers.kfd", exampleFile("definitions/customers.rvd"), "customers"};
    const View view{library.open(exampleFile("definitions/form.rvd")), {.width = 640, .height = 500}};
    ASSERT_EQ(retrieveThrough(view, db), 96);
    const auto editor = rvCurrentEditor(view.instance());
    RvInstance* child = editor ? editor->child() : nullptr;
    ASSERT_TRUE(child) << "the customer is the current cell";
    ASSERT_EQ(editor->fieldText(), "Juniper Clinic");
    const auto selected = static_cast<int>(SendMessageA(child->window, RVM_GETSELECTEDROW, 0, 0));
    ASSERT_EQ(selected, 10);
    User{view}.press(VK_F4);
    ASSERT_TRUE(IsWindowVisible(child->window));
    EXPECT_LE(child->table().firstVisibleRow, selected - 1);
    EXPECT_GE(child->table().lastVisibleRow, selected - 1);
}

}  // namespace
