// The graph's property sheet, worked through its pages' controls.
#include <gtest/gtest.h>
#include <kfvm/pool.h>
#include <recordview/graph.h>
#include <recordview/graph_dialogs.h>

#include <commctrl.h>

#include <cstring>

#include "bgraph/dialogs/graph_dialog_ids.h"
#include "dialogs/dialog_controls.h"
#include "dialogs/pictures.h"
#include "support/dialogs.h"
#include "support/message_boxes.h"
#include "support/test_files.h"

namespace {

// Ties a graph to the pool it is made in. The pool is declared before the graph, so it is created
// first and can be handed to the graph's initializer, and the destructor takes them down in the
// opposite order. Swapping the two members would pass an unset pool. Copying is ruled out because
// two owners would destroy the same graph twice.
class OwnedGraph : NonCopyable {
public:
    explicit OwnedGraph(int type) : graph{BGR_CreateGraph(nullptr, pool, nullptr, 300, 200)} {
        BGR_SetGraphType(graph, type);
        BGR_CreateTestData(graph);
    }
    ~OwnedGraph() {
        BGR_DestroyGraph(graph);
        vmPoolDestroy(pool);
    }
    VmPool* pool = vmPoolCreate(0);
    BgrGraphHandle graph;
};

// Handles the messages that are waiting and returns without waiting for more.
// PropSheet_PressButton posts its message instead of sending it, so a button takes effect only
// once the queue is worked off, and a script has to call this before it looks at the outcome.
void pump() {
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// The result is the window of the page now showing, so it has to be fetched again after a change
// of page.
HWND currentPage(HWND sheet) {
    return PropSheet_GetCurrentPageHwnd(sheet);
}

// Changing the item's state makes the list view notify its page, just as a click would, so no
// message has to be sent by hand.
void pickGalleryItem(HWND page, int index) {
    ListView_SetItemState(GetDlgItem(page, IDC_GRAPH_GALLERY), index, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
}

// Types the text into the edit and moves the focus on, as the user would.
void typeInto(HWND page, int id, const char* text) {
    HWND edit = GetDlgItem(page, id);
    // Setting the text by program clears the edit's modified flag, so the flag is set again below.
    // The notice that the focus was lost then gives the page its occasion to check the entry.
    SetWindowTextA(edit, text);
    SendMessageA(edit, EM_SETMODIFY, TRUE, 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit));
}

// A text of a display-attribute record, which is packed.
std::string displayText(BgrGraphHandle graph, int kind, size_t offset) {
    // Reads the whole record and then picks out one pointer by its offset. The pointer is copied
    // bytewise, since in a packed record it may lie at an address that is not aligned for it. The
    // text is returned as a copy, and a null pointer gives an empty string.
    BgrDisplayAttributes attributes{};
    EXPECT_EQ(BGR_GetDisplayAttributes(graph, kind, &attributes), BGR_OK);
    const char* text = nullptr;
    std::memcpy(&text, reinterpret_cast<const char*>(&attributes) + offset, sizeof text);
    return text ? text : "";
}

// The record is read first and written back whole, so the attributes other than this text keep
// their values. What is copied into it is the pointer, so the text has to stay alive until the
// record has been set.
void setDisplayText(BgrGraphHandle graph, int kind, size_t offset, const char* text) {
    BgrDisplayAttributes attributes{};
    ASSERT_EQ(BGR_GetDisplayAttributes(graph, kind, &attributes), BGR_OK);
    std::memcpy(reinterpret_cast<char*>(&attributes) + offset, &text, sizeof text);
    ASSERT_EQ(BGR_SetDisplayAttributes(graph, kind, &attributes), BGR_OK);
}

constexpr size_t kFormat = offsetof(BgrDisplayAttributes, format);
constexpr size_t kExpression = offsetof(BgrDisplayAttributes, expression);

// The search starts at -1 and so covers the whole list. A text that is missing gives CB_ERR, which
// is -1.
bool offers(HWND page, int id, const char* text) {
    return SendDlgItemMessageA(page, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)) >=
           0;
}

std::string selectedItem(HWND page, int id) {
    // With nothing selected the index is -1 and the length comes back as an error below zero. That
    // is raised to 0, so the result is an empty string.
    const LRESULT index = SendDlgItemMessageA(page, id, LB_GETCURSEL, 0, 0);
    std::string text(static_cast<size_t>(std::max<LRESULT>(SendDlgItemMessageA(page, id, LB_GETTEXTLEN, index, 0), 0)),
                     '\0');
    SendDlgItemMessageA(page, id, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    return text;
}

// The sheet's tests share one flat column graph and one request, which asks for the value axis and
// the title. The same request can open the full sheet, the axis page or the text page, depending
// on the function called, and tests that need another text or axis change a copy. The graph is
// declared before the request because the request takes its handle.
class GraphSheet : public testing::Test {
protected:
    OwnedGraph column{BGR_TYPE_COLUMN};
    BgrDialogRequest request{column.graph, nullptr, BGR_AXIS_VALUE, BGR_TEXT_TITLE};
    MessageBoxes boxes;
};

// Goes through the definition, axis and text pages in a single session, since OK has to apply the
// changes of pages that are no longer showing. The graph is looked at only after the sheet has
// closed.
TEST_F(GraphSheet, OkAppliesThePagesThatWereShown) {
    DialogScripts scripts{[&](HWND sheet) {
        EXPECT_EQ(windowText(sheet), "Graph");
        HWND page = currentPage(sheet);
        savePicture(sheet, "graph_definition_page");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_GRAPH_GAP)));
        // Elevation has a meaning only for a graph with depth, so it is off for a flat one.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_GRAPH_ELEVATION)));
        pickGalleryItem(page, 16);  // "Solid Stacked Column"
        typeInto(page, IDC_GRAPH_GAP, "40");
        setText(page, IDC_GRAPH_TITLE, "Sales");
        // The value axis: its page is the fourth.
        PropSheet_SetCurSel(sheet, nullptr, 3);
        HWND axis = currentPage(sheet);
        savePicture(sheet, "graph_axis_page");
        setText(axis, IDC_AXIS_LABEL, "Amount");
        // The modified flag is set as typing would set it.
        SendMessageA(GetDlgItem(axis, IDC_AXIS_LABEL), EM_SETMODIFY, TRUE, 0);
        typeInto(axis, IDC_AXIS_MAJOR_COUNT, "4");
        HWND primary = GetDlgItem(axis, IDC_AXIS_PRIMARY);
        // CB_SETCURSEL sends no notice, so the page is told of the new line style by the
        // WM_COMMAND that follows. The same pair is used for the other combo boxes.
        SendMessageA(primary, CB_SETCURSEL,
                     SendMessageA(primary, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>("Dash")), 0);
        SendMessageA(axis, WM_COMMAND, MAKEWPARAM(IDC_AXIS_PRIMARY, CBN_SELCHANGE), reinterpret_cast<LPARAM>(primary));
        // A flat graph has no series axis.
        PropSheet_SetCurSel(sheet, nullptr, 1);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(currentPage(sheet), IDC_AXIS_LABEL)));
        PropSheet_SetCurSel(sheet, nullptr, 4);
        HWND text = currentPage(sheet);
        savePicture(sheet, "graph_text_page");
        // A column graph has eight texts to choose from; a pie has three.
        EXPECT_EQ(listItems(text, 1921).size(), 8u);
        const LRESULT bold = SendDlgItemMessageA(text, 1924, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>("Bold"));
        SendDlgItemMessageA(text, 1924, CB_SETCURSEL, bold, 0);
        // A text that is no expression is kept as the literal that it shows.
        setText(text, 1919, "Sales in 'Q1");
        // A face of its own, at 12 points.
        HWND faces = GetDlgItem(text, 1923);
        SendMessageA(faces, CB_SETCURSEL,
                     SendMessageA(faces, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>("Liberation Serif")), 0);
        SendMessageA(text, WM_COMMAND, MAKEWPARAM(1923, CBN_SELCHANGE), reinterpret_cast<LPARAM>(faces));
        // CheckDlgButton changes the mark without telling the page, so the click is reported by
        // hand. Only after that does the page enable the box for the height.
        CheckDlgButton(text, 1914, BST_UNCHECKED);
        SendMessageA(text, WM_COMMAND, MAKEWPARAM(1914, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(text, 1914)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(text, 1925)));
        SetDlgItemTextA(text, 1925, "12");
        // The press is merely posted; the pump behind it is what closes the sheet.
        PropSheet_PressButton(sheet, PSBTN_OK);
        pump();
    }};
    BGR_GraphDefDlg(nullptr, &request);
    EXPECT_EQ(BGR_GetGraphType(column.graph), BGR_TYPE_SOLID_STACKED_COLUMN);
    EXPECT_EQ(BGR_GetGap(column.graph), 40);
    EXPECT_STREQ(BGR_GetTitle(column.graph), "Sales");
    EXPECT_STREQ(BGR_GetAxisLabel(column.graph, BGR_AXIS_VALUE), "Amount");
    EXPECT_EQ(BGR_GetAxisMajorDivs(column.graph, BGR_AXIS_VALUE), 4);
    EXPECT_EQ(BGR_GetAxisPrimaryLine(column.graph, BGR_AXIS_VALUE), BGR_LINE_DASH);
    BgrDisplayAttributes title{};
    ASSERT_EQ(BGR_GetDisplayAttributes(column.graph, BGR_TEXT_TITLE, &title), BGR_OK);
    LOGFONTA font{};
    std::memcpy(&font, &title.font, sizeof font);  // The record is packed.
    // 700 is the weight of bold, FW_BOLD.
    EXPECT_EQ(font.lfWeight, 700);
    const char* expression = nullptr;
    std::memcpy(&expression, reinterpret_cast<const char*>(&title) + offsetof(BgrDisplayAttributes, expression),
                sizeof expression);
    EXPECT_STREQ(expression, "\"Sales in 'Q1\"");
    EXPECT_STREQ(font.lfFaceName, "Liberation Serif");
    // 12 * 96 / 72 is 16, and the minus sign says that the height is that of the characters and
    // not of the whole cell.
    EXPECT_EQ(font.lfHeight, -16);  // 12 points on a screen of 96 pixels an inch; an auto-sized text shows 0
    EXPECT_EQ(boxes.count(), 0u);
}

// Changes something on three pages and then goes back to the first, so that Cancel has to drop
// what was entered on pages left long before as well as on the page that is showing.
TEST_F(GraphSheet, CancelChangesNothing) {
    DialogScripts scripts{[&](HWND sheet) {
        HWND page = currentPage(sheet);
        typeInto(page, IDC_GRAPH_GAP, "40");
        PropSheet_SetCurSel(sheet, nullptr, 3);
        HWND axis = currentPage(sheet);
        setText(axis, IDC_AXIS_LABEL, "Amount");
        typeInto(axis, IDC_AXIS_MAJOR_COUNT, "4");
        PropSheet_SetCurSel(sheet, nullptr, 4);
        HWND text = currentPage(sheet);
        HWND faces = GetDlgItem(text, 1923);
        SendMessageA(faces, CB_SETCURSEL,
                     SendMessageA(faces, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>("Liberation Serif")), 0);
        SendMessageA(text, WM_COMMAND, MAKEWPARAM(1923, CBN_SELCHANGE), reinterpret_cast<LPARAM>(faces));
        setText(text, 1919, "seriescount");
        PropSheet_SetCurSel(sheet, nullptr, 0);
        pickGalleryItem(currentPage(sheet), 4);  // "Pie"
        PropSheet_PressButton(sheet, PSBTN_CANCEL);
        pump();
    }};
    BGR_GraphDefDlg(nullptr, &request);
    EXPECT_EQ(BGR_GetGraphType(column.graph), BGR_TYPE_COLUMN);
    // The gap is still the 100 that the graph started with, and the title's expression below is
    // still the plain "title".
    EXPECT_EQ(BGR_GetGap(column.graph), 100);
    EXPECT_STRNE(BGR_GetAxisLabel(column.graph, BGR_AXIS_VALUE), "Amount");
    EXPECT_NE(BGR_GetAxisMajorDivs(column.graph, BGR_AXIS_VALUE), 4);
    BgrDisplayAttributes title{};
    ASSERT_EQ(BGR_GetDisplayAttributes(column.graph, BGR_TEXT_TITLE, &title), BGR_OK);
    LOGFONTA font{};
    std::memcpy(&font, &title.font, sizeof font);
    EXPECT_STRNE(font.lfFaceName, "Liberation Serif");
    EXPECT_EQ(displayText(column.graph, BGR_TEXT_TITLE, kExpression), "title");
}

TEST_F(GraphSheet, ABadGapKeepsTheSheetOpenOnItsPage) {
    DialogScripts scripts{[&](HWND sheet) {
        HWND page = currentPage(sheet);
        pickGalleryItem(page, 1);  // "Bar"
        // The overlap can be set for a bar graph.
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_GRAPH_OVERLAP)));
        SetDlgItemTextA(page, IDC_GRAPH_GAP, "abc");
        // The press waits in the queue while "abc" is overwritten, so by the time it is handled
        // the field holds "xyz". Both the loss of focus and OK then meet the same bad entry, and
        // still one box comes up, with the later text.
        PropSheet_PressButton(sheet, PSBTN_OK);
        // The first invalid field is reported once, with the typed text and the reason.
        typeInto(page, IDC_GRAPH_GAP, "xyz");
        pump();
        EXPECT_TRUE(IsWindow(sheet) && IsWindowVisible(sheet));
        // The page must be the very same window, still showing the entry that has to be corrected.
        EXPECT_EQ(currentPage(sheet), page);
        ASSERT_EQ(boxes.count(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "Entry 'xyz' not valid!\n\nGap must be a whole percentage.");
        EXPECT_EQ(boxes.shown[0].caption, "Graph");
        // 5 is below the lowest depth of 10, so this field gets a box of its own.
        typeInto(page, IDC_GRAPH_DEPTH, "5");
        pump();
        ASSERT_EQ(boxes.count(), 2u);
        EXPECT_NE(boxes.lastText().find("Depth must be a whole number between 10 and 500."), std::string::npos);
        // The gap alone is corrected. The depth keeps the 5 that was already reported, and the
        // graph ends up with 10.
        SetDlgItemTextA(page, IDC_GRAPH_GAP, "30");
        PropSheet_PressButton(sheet, PSBTN_OK);
        pump();
    }};
    BGR_GraphDefDlg(nullptr, &request);
    EXPECT_EQ(BGR_GetGraphType(column.graph), BGR_TYPE_BAR);
    EXPECT_EQ(BGR_GetGap(column.graph), 30);
    EXPECT_EQ(BGR_GetDepth(column.graph), 10);  // as near as the graph allows
}

TEST_F(GraphSheet, TheTextPageOpensOnTheTextAskedFor) {
    // The last case asks for a text that the graph does not have, and the page then falls back to
    // the title.
    const std::pair<int, const char*> cases[] = {
        {BGR_TEXT_LEGEND, "Legend"},
        {BGR_TEXT_SERIES_AXIS_LABEL, "Series Axis Label"},
        {BGR_TEXT_VALUE_AXIS, "Value Axis Text"},
        {BGR_TEXT_PIE_LABELS, "Title"},  // a column graph has no pie labels
    };
    for (const auto& [kind, name] : cases) {
        std::string shown;
        // The scripts are made anew in each round, one for each sheet that is opened.
        DialogScripts scripts{[&](HWND sheet) {
            shown = selectedItem(currentPage(sheet), 1921);
            PropSheet_PressButton(sheet, PSBTN_CANCEL);
            pump();
        }};
        // A copy is changed, so the fixture's request keeps asking for the title.
        BgrDialogRequest asked = request;
        asked.textKind = kind;
        BGR_GraphTextDlg(nullptr, &asked);
        EXPECT_EQ(shown, name) << kind;
    }
}

TEST_F(GraphSheet, APiesLabelsAreItsOwnText) {
    OwnedGraph pie{BGR_TYPE_PIE};
    const BgrDialogRequest labels{pie.graph, nullptr, 0, BGR_TEXT_PIE_LABELS};
    DialogScripts scripts{[&](HWND sheet) {
        HWND text = currentPage(sheet);
        // The pie's list has no axis texts, and the text asked for is selected in it.
        EXPECT_EQ(listItems(text, 1921), (std::vector<std::string>{"Legend", "Pie Graph Labels", "Title"}));
        EXPECT_EQ(selectedItem(text, 1921), "Pie Graph Labels");
        savePicture(sheet, "graph_text_page_pie");
        EXPECT_EQ(textOf(text, 1912), "Auto");
        // This field shows "Auto" and cannot be edited for the pie's labels.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(text, 1912)));
        // Its usual expression gives words, whatever the values.
        EXPECT_TRUE(offers(text, 1915, "@"));
        PropSheet_PressButton(sheet, PSBTN_CANCEL);
        pump();
    }};
    BGR_GraphTextDlg(nullptr, &labels);
}

TEST_F(GraphSheet, TheTextPageOffersTheFormatsOfItsValues) {
    BgrDialogRequest valueAxisText = request;
    valueAxisText.textKind = BGR_TEXT_VALUE_AXIS;
    // The two scripts belong to two dialogs, in the order in which these open. The second one runs
    // inside the click in the first, because the sheet's script waits there until the format
    // dialog has closed.
    DialogScripts scripts{
        [&](HWND sheet) {
            HWND text = currentPage(sheet);
            EXPECT_EQ(windowText(sheet), "Text");
            // The values of this axis are numbers, so a percentage is among the formats.
            EXPECT_GE(SendDlgItemMessageA(text, 1915, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>("0.00%")), 0);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(text, 1912)));  // "Auto"
            clickButton(text, 1902);
            // The format dialog has ended by now, and its result already stands in the page's own
            // field.
            EXPECT_EQ(textOf(text, 1915), "#,##0.00");
            PropSheet_PressButton(sheet, PSBTN_OK);
            pump();
        },
        [&](HWND formats) {
            EXPECT_EQ(windowText(formats), "Display Format");
            setText(formats, 101, "#,##0.00");
            clickButton(formats, IDOK);
        }};
    BGR_GraphTextDlg(nullptr, &valueAxisText);
    BgrDisplayAttributes values{};
    ASSERT_EQ(BGR_GetDisplayAttributes(column.graph, BGR_TEXT_VALUE_AXIS, &values), BGR_OK);
    // The pointer is copied out of the packed record instead of being read in place.
    const char* format = nullptr;
    std::memcpy(&format, reinterpret_cast<const char*>(&values) + offsetof(BgrDisplayAttributes, format),
                sizeof format);
    EXPECT_STREQ(format, "#,##0.00");
}

// Gives the colour in the corner of the sample, where the background is expected and not the text.
COLORREF sampleColor(HWND text) {
    HWND sample = GetDlgItem(text, 1916);
    // The sample is repainted before this returns; otherwise the pixel could still show the
    // background chosen before.
    RedrawWindow(sample, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = GetDC(sample);
    const COLORREF color = GetPixel(dc, 1, 1);
    ReleaseDC(sample, dc);
    return color;
}

// The background is checked twice: first in the sample, while the sheet is open, and then in the
// graph's own attributes after OK.
TEST_F(GraphSheet, TheSampleShowsTheChosenBackground) {
    DialogScripts scripts{[&](HWND sheet) {
        HWND text = currentPage(sheet);
        savePicture(sheet, "graph_text_sample");
        // A transparent background shows light grey.
        EXPECT_EQ(sampleColor(text), RGB(0xC0, 0xC0, 0xC0));
        HWND backgrounds = GetDlgItem(text, 1911);
        // The choice is made by the colour's name, and the message below tells the page to repaint
        // the sample with it.
        SendMessageA(backgrounds, CB_SETCURSEL,
                     SendMessageA(backgrounds, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>("Red")), 0);
        SendMessageA(text, WM_COMMAND, MAKEWPARAM(1911, CBN_SELCHANGE), reinterpret_cast<LPARAM>(backgrounds));
        EXPECT_EQ(sampleColor(text), RGB(255, 0, 0));
        PropSheet_PressButton(sheet, PSBTN_OK);
        pump();
    }};
    BGR_GraphTextDlg(nullptr, &request);
    BgrDisplayAttributes title{};
    ASSERT_EQ(BGR_GetDisplayAttributes(column.graph, BGR_TEXT_TITLE, &title), BGR_OK);
    // The colour is copied bytewise as well, because it too lies in the packed record.
    uint32_t background = 0;
    std::memcpy(&background, reinterpret_cast<const char*>(&title) + offsetof(BgrDisplayAttributes, backColor),
                sizeof background);
    EXPECT_EQ(background, RGB(255, 0, 0));
}

TEST_F(GraphSheet, AColourOutsideTheListIsOfferedAndKept) {
    // This near-black is written straight into the title's attributes before the sheet opens, so
    // the page meets a colour that it has no name for.
    const uint32_t own = RGB(1, 2, 3);
    BgrDisplayAttributes title{};
    ASSERT_EQ(BGR_GetDisplayAttributes(column.graph, BGR_TEXT_TITLE, &title), BGR_OK);
    std::memcpy(reinterpret_cast<char*>(&title) + offsetof(BgrDisplayAttributes, textColor), &own, sizeof own);
    ASSERT_EQ(BGR_SetDisplayAttributes(column.graph, BGR_TEXT_TITLE, &title), BGR_OK);
    DialogScripts scripts{[&](HWND sheet) {
        HWND colors = GetDlgItem(currentPage(sheet), 1910);
        // Something must be selected, as the index is used to read the item's data. The colour
        // itself is kept there, so the check does not depend on the words shown.
        const LRESULT shown = SendMessageA(colors, CB_GETCURSEL, 0, 0);
        ASSERT_GE(shown, 0);
        EXPECT_EQ(static_cast<uint32_t>(SendMessageA(colors, CB_GETITEMDATA, shown, 0)), own);
        // A different field is changed, so that OK has something to apply and the colour has to
        // survive it.
        SetDlgItemTextA(currentPage(sheet), 1919, "Sales");
        PropSheet_PressButton(sheet, PSBTN_OK);
        pump();
    }};
    BGR_GraphTextDlg(nullptr, &request);
    ASSERT_EQ(BGR_GetDisplayAttributes(column.graph, BGR_TEXT_TITLE, &title), BGR_OK);
    uint32_t color = 0;
    std::memcpy(&color, reinterpret_cast<const char*>(&title) + offsetof(BgrDisplayAttributes, textColor),
                sizeof color);
    EXPECT_EQ(color, own);
    const char* expression = nullptr;
    std::memcpy(&expression, reinterpret_cast<const char*>(&title) + offsetof(BgrDisplayAttributes, expression),
                sizeof expression);
    EXPECT_STREQ(expression, "\"Sales\"");
}

TEST_F(GraphSheet, MoreEditsTheExpressionInTheExpressionDialog) {
    std::string caption;
    // The button in the first script opens the dialog that the second one works. The click returns
    // when that dialog has closed, so the new expression can be read from the page straight away.
    DialogScripts scripts{[&](HWND sheet) {
                              HWND text = currentPage(sheet);
                              clickButton(text, 1920);
                              EXPECT_EQ(textOf(text, 1919), "title + '!'");
                              PropSheet_PressButton(sheet, PSBTN_OK);
                              pump();
                          },
                          [&](HWND expression) {
                              caption = windowText(expression);
                              // The dialog opens with the page's expression, not with an empty
                              // field.
                              EXPECT_EQ(textOf(expression, 110), "title");
                              setText(expression, 110, "title + '!'");
                              clickButton(expression, IDOK);
                          }};
    BGR_GraphTextDlg(nullptr, &request);
    EXPECT_EQ(caption, "Modify Expression");
    BgrDisplayAttributes title{};
    ASSERT_EQ(BGR_GetDisplayAttributes(column.graph, BGR_TEXT_TITLE, &title), BGR_OK);
    const char* expression = nullptr;
    std::memcpy(&expression, reinterpret_cast<const char*>(&title) + offsetof(BgrDisplayAttributes, expression),
                sizeof expression);
    EXPECT_STREQ(expression, "title + '!'");
}

// 70000 does not fit into sixteen bits, which end at 65535 even without a sign. It has to be
// refused and not cut down to a smaller number that would look valid.
TEST_F(GraphSheet, ACountBeyondSixteenBitsIsRefused) {
    DialogScripts scripts{[&](HWND sheet) {
        HWND axis = currentPage(sheet);
        // Leaving the field brings the first box; pressing OK with the entry unchanged brings the
        // second and keeps the sheet open.
        typeInto(axis, IDC_AXIS_MAJOR_COUNT, "70000");
        pump();
        PropSheet_PressButton(sheet, PSBTN_OK);
        pump();
        EXPECT_TRUE(IsWindowVisible(sheet));
        setText(axis, IDC_AXIS_MAJOR_COUNT, "7");
        PropSheet_PressButton(sheet, PSBTN_OK);
        pump();
    }};
    BGR_GraphAXDlg(nullptr, &request);
    ASSERT_EQ(boxes.count(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "Entry '70000' not valid!");
    EXPECT_EQ(BGR_GetAxisMajorDivs(column.graph, BGR_AXIS_VALUE), 7);
}

// Clicks the tab of a page.
void clickTab(HWND sheet, int page) {
    HWND tabs = PropSheet_GetTabControl(sheet);
    // Selecting a tab by program sends no TCN_SELCHANGE, so the sheet is told of it with a notice
    // made by hand.
    TabCtrl_SetCurSel(tabs, page);
    NMHDR header{tabs, static_cast<UINT_PTR>(GetDlgCtrlID(tabs)), static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(sheet, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

// The type is only picked in the gallery and not yet applied, and the sheet must follow it at
// once: the axis tab leads nowhere, while the text tab still works.
TEST_F(GraphSheet, APieHasNoAxisPages) {
    DialogScripts scripts{[&](HWND sheet) {
        HWND page = currentPage(sheet);
        pickGalleryItem(page, 4);  // "Pie"
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_GRAPH_GAP)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_GRAPH_OVERLAP)));
        // Page 3 is the value axis, which a pie lacks, so the definition page has to stay.
        clickTab(sheet, 3);
        EXPECT_EQ(currentPage(sheet), page);
        clickTab(sheet, 4);
        EXPECT_NE(currentPage(sheet), page);
        PropSheet_PressButton(sheet, PSBTN_CANCEL);
        pump();
    }};
    BGR_GraphDefDlg(nullptr, &request);
}

// Opens two sheets one after the other, with one script for each. The first checks that the
// gallery starts on the graph's own type, the second that a scroll bar changes the view of a graph
// with depth.
TEST(GraphSheetView, OpensOnTheGraphsTypeAndTurnsIt) {
    MessageBoxes boxes;
    OwnedGraph solidBar{BGR_TYPE_SOLID_BAR};
    OwnedGraph threeD{BGR_TYPE_COLUMN_3D};
    const BgrDialogRequest first{solidBar.graph, nullptr, 0, 1};
    const BgrDialogRequest second{threeD.graph, nullptr, 0, 1};
    int perspective = 0;
    DialogScripts scripts{[&](HWND sheet) {
                              HWND gallery = GetDlgItem(currentPage(sheet), IDC_GRAPH_GALLERY);
                              // The search begins before the first item, so it finds the selected
                              // one wherever it stands.
                              EXPECT_EQ(ListView_GetNextItem(gallery, -1, LVNI_SELECTED), 13);  // "Solid Bar"
                          },
                          [&](HWND sheet) {
                              HWND page = currentPage(sheet);
                              HWND bar = GetDlgItem(page, IDC_GRAPH_PERSPECTIVE);
                              ASSERT_TRUE(IsWindowEnabled(bar));
                              const int thumb = GetScrollPos(bar, SB_CTL);
                              // A scroll bar reports a click to its parent and does not move its
                              // own thumb. The thumb's new position therefore shows that the page
                              // has handled the message.
                              SendMessageA(page, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(bar));
                              EXPECT_EQ(GetScrollPos(bar, SB_CTL), thumb + 1);
                              // The bar runs against the value: the perspective is 100 less the
                              // thumb's position. With the thumb at 40, one line down takes it to
                              // 41 and the perspective to 59.
                              perspective = 100 - thumb - 1;
                              PropSheet_PressButton(sheet, PSBTN_OK);
                              pump();
                          }};
    BGR_GraphDefDlg(nullptr, &first);
    BGR_GraphDefDlg(nullptr, &second);
    EXPECT_EQ(BGR_GetPerspective(threeD.graph), perspective);
}

// Each entry is a valid number by itself; it is the pair that is wrong. Opening the sheet for an
// axis also gives it the axis's name as its caption.
TEST_F(GraphSheet, AMinimumAboveTheMaximumIsReported) {
    DialogScripts scripts{[&](HWND sheet) {
        HWND axis = currentPage(sheet);
        EXPECT_EQ(windowText(sheet), "Value Axis");
        EXPECT_EQ(textOf(axis, IDC_AXIS_ROUND_TO_UNIT), "Units");
        // This axis is not a calendar axis, so it has a number to round to but no unit to choose.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(axis, IDC_AXIS_ROUND_TO_UNIT)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(axis, IDC_AXIS_ROUND_TO)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(axis, IDC_AXIS_MINIMUM)));
        // The limits can be entered only with automatic scaling off. The mark is changed silently,
        // so the click has to be reported for the fields to be enabled.
        CheckDlgButton(axis, IDC_AXIS_AUTOSCALE, BST_UNCHECKED);
        SendMessageA(axis, WM_COMMAND, MAKEWPARAM(IDC_AXIS_AUTOSCALE, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(axis, IDC_AXIS_AUTOSCALE)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(axis, IDC_AXIS_MINIMUM)));
        // 50 is not less than 10, so OK is refused with a box that names the minimum. Raising the
        // maximum to 80 is enough to put the pair right, and the second OK brings no further box.
        setText(axis, IDC_AXIS_MINIMUM, "50");
        setText(axis, IDC_AXIS_MAXIMUM, "10");
        PropSheet_PressButton(sheet, PSBTN_OK);
        pump();
        EXPECT_TRUE(IsWindowVisible(sheet));
        setText(axis, IDC_AXIS_MAXIMUM, "80");
        setText(axis, IDC_AXIS_ROUND_TO, "5");
        PropSheet_PressButton(sheet, PSBTN_OK);
        pump();
    }};
    BGR_GraphAXDlg(nullptr, &request);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              "Entry '50' not valid!\n\nMinimum Value must be a valid value less than Maximum Value.");
    EXPECT_EQ(BGR_GetAxisAutoScale(column.graph, BGR_AXIS_VALUE), 0);
    EXPECT_EQ(BGR_GetAxisMinVal(column.graph, BGR_AXIS_VALUE), 50);
    EXPECT_EQ(BGR_GetAxisMaxVal(column.graph, BGR_AXIS_VALUE), 80);
    EXPECT_EQ(BGR_GetAxisRoundTo(column.graph, BGR_AXIS_VALUE), 5);
}

// Changing the type of the axis's data to a calendar type must fill the list of units and let the
// user choose from it. For numbers the list is disabled and reads just "Units".
TEST_F(GraphSheet, ACalendarAxisOffersItsUnits) {
    std::vector<std::string> units;
    bool choosable = false;
    DialogScripts scripts{[&](HWND sheet) {
        HWND axis = currentPage(sheet);
        HWND types = GetDlgItem(axis, IDC_AXIS_DATA_TYPE);
        ASSERT_TRUE(IsWindowEnabled(types));
        SendMessageA(types, CB_SETCURSEL,
                     SendMessageA(types, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>("DateTime")), 0);
        SendMessageA(axis, WM_COMMAND, MAKEWPARAM(IDC_AXIS_DATA_TYPE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
        HWND list = GetDlgItem(axis, IDC_AXIS_ROUND_TO_UNIT);
        // The list is copied into the test's locals, because its window is gone once the sheet has
        // closed.
        for (LRESULT index = 0; index < SendMessageA(list, CB_GETCOUNT, 0, 0); ++index) {
            std::string unit(static_cast<size_t>(SendMessageA(list, CB_GETLBTEXTLEN, index, 0)), '\0');
            // The string has room for the text itself, and the closing null falls on the string's
            // own terminator.
            SendMessageA(list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(unit.data()));
            units.push_back(unit);
        }
        choosable = IsWindowEnabled(list) != FALSE;
        savePicture(sheet, "graph_axis_page_calendar");
        PropSheet_PressButton(sheet, PSBTN_CANCEL);
        pump();
    }};
    BGR_GraphAXDlg(nullptr, &request);
    EXPECT_EQ(units, (std::vector<std::string>{"Years", "Months", "Days", "Hours", "Minutes", "Seconds", "Microseconds",
                                               "Default"}));
    EXPECT_TRUE(choosable);
}

TEST_F(GraphSheet, HelpNamesThePagesTopic) {
    DialogScripts scripts{[&](HWND sheet) {
        // Page 2 is the category axis, and the topic in the box belongs to that page and not to
        // the sheet as a whole.
        PropSheet_SetCurSel(sheet, nullptr, 2);
        clickButton(sheet, IDHELP);
        pump();
    }};
    BGR_GraphDefDlg(nullptr, &request);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.lastText(), "No help is installed for this dialog (topic 174).");
}

// The refusals come back before a sheet is opened, so no script is registered. The rest of the
// test uses the pages directly, through BGR_GetPropertyPages and BGR_FreePropertyPages, without
// showing them.
TEST_F(GraphSheet, RequestsThatNameNoPageAreRefused) {
    BgrDialogRequest badAxis = request;
    badAxis.axis = 3;
    EXPECT_EQ(BGR_GraphAXDlg(nullptr, &badAxis), BGR_FAILED);
    BgrDialogRequest badText = request;
    badText.textKind = 10;
    EXPECT_EQ(BGR_GraphTextDlg(nullptr, &badText), BGR_FAILED);

    OwnedGraph empty{BGR_TYPE_LINE};
    BGR_Reset(empty.graph, 0);
    BgrSheetInfo info{.graph = column.graph, .requestKind = BGR_SHEET_TEXT, .requestDetail = 0};
    EXPECT_EQ(BGR_GetPropertyPages(&info), BGR_FAILED);
    // Freeing is allowed even after a request that was refused.
    EXPECT_EQ(BGR_FreePropertyPages(&info), BGR_OK);
    info = {.graph = column.graph, .requestKind = BGR_SHEET_AXIS, .requestDetail = BGR_AXIS_CATEGORY};
    ASSERT_EQ(BGR_GetPropertyPages(&info), BGR_OK);
    EXPECT_EQ(info.pageCount, BGR_PAGE_COUNT);
    // The start page is an index counted from 0, so the category axis is the third page.
    EXPECT_EQ(info.startPage, 2);
    EXPECT_STREQ(info.pages[4].pszTitle, "Text");
    EXPECT_EQ(info.pages[1].dwSize, 40u);
    EXPECT_EQ(BGR_FreePropertyPages(&info), BGR_OK);
    // A graph without data is shown with sample data, which it does not keep.
    ASSERT_EQ(BGR_GetSeriesCount(empty.graph), 0);
    // The pages of the earlier request were freed above, so the record can be filled afresh.
    // Members that are not named here start at zero.
    info = {.graph = empty.graph, .requestKind = BGR_SHEET_DEFINITION};
    ASSERT_EQ(BGR_GetPropertyPages(&info), BGR_OK);
    EXPECT_EQ(info.startPage, 0);
    // The sample data goes into the working copy, which is what the pages show. The last check
    // makes sure that none of it reached the graph itself.
    EXPECT_GT(BGR_GetSeriesCount(info.workingCopy), 0);
    EXPECT_EQ(BGR_FreePropertyPages(&info), BGR_OK);
    EXPECT_EQ(BGR_GetSeriesCount(empty.graph), 0);
}

TEST_F(GraphSheet, ATextThatIsNeitherExpressionNorWordsKeepsTheSheetOnIt) {
    // The closing parenthesis is missing, so this is no expression. It holds double quotes, so it
    // cannot be put between double quotes as plain words either.
    const std::string broken = "string(value, \"0.0\"";
    DialogScripts scripts{[&](HWND sheet) {
        HWND text = currentPage(sheet);
        setText(text, 1919, broken);
        // No other text is taken up while this one is invalid.
        ASSERT_TRUE(pickListItem(text, 1921, "Legend"));
        pump();
        ASSERT_EQ(boxes.count(), 2u);
        EXPECT_EQ(boxes.shown[0].text, "Expression is not valid: " + broken);
        EXPECT_EQ(boxes.shown[0].caption, "Graph");
        EXPECT_EQ(boxes.shown[1].text, "Entry '" + broken + "' not valid!");
        EXPECT_EQ(selectedItem(text, 1921), "Title");
        // OK makes the same check and brings the same two boxes again, which makes four.
        PropSheet_PressButton(sheet, PSBTN_OK);
        pump();
        EXPECT_TRUE(IsWindowVisible(sheet));
        EXPECT_EQ(currentPage(sheet), text);
        EXPECT_EQ(boxes.count(), 4u);
        // Words without a double quote are shown as they stand.
        setText(text, 1919, "title +");
        PropSheet_PressButton(sheet, PSBTN_OK);
        pump();
    }};
    BGR_GraphTextDlg(nullptr, &request);
    EXPECT_EQ(boxes.count(), 4u);
    EXPECT_EQ(displayText(column.graph, BGR_TEXT_TITLE, kExpression), "\"title +\"");
}

// Moves through values of several types on one page: numbers for the value axis, words for the
// title, then a count and a time typed as the title's expression. The list of formats has to
// change each time.
TEST_F(GraphSheet, TheFormatsOfferedFollowTheTypeOfTheTextsValues) {
    // The format is put into the graph beforehand and is one that the page's list does not hold.
    setDisplayText(column.graph, BGR_TEXT_VALUE_AXIS, kFormat, "#,##0.0");
    BgrDialogRequest values = request;
    values.textKind = BGR_TEXT_VALUE_AXIS;
    DialogScripts scripts{[&](HWND sheet) {
        HWND text = currentPage(sheet);
        // The text's own format shows, though the list does not offer it.
        EXPECT_EQ(textOf(text, 1915), "#,##0.0");
        EXPECT_TRUE(offers(text, 1915, "0.00%"));
        ASSERT_TRUE(pickListItem(text, 1921, "Title"));
        EXPECT_TRUE(offers(text, 1915, "@"));
        EXPECT_FALSE(offers(text, 1915, "0.00%"));
        // The count is a number, so numeric formats are offered again and the field falls back to
        // the general format. The time that follows changes both once more.
        setText(text, 1919, "seriescount");
        EXPECT_TRUE(offers(text, 1915, "0.00%"));
        EXPECT_EQ(textOf(text, 1915), "[General]");
        setText(text, 1919, "now()");
        EXPECT_TRUE(offers(text, 1915, "hh:mm"));
        EXPECT_EQ(textOf(text, 1915), "[TIME]");
        PropSheet_PressButton(sheet, PSBTN_OK);
        pump();
    }};
    BGR_GraphTextDlg(nullptr, &values);
    // The value axis was left without an edit, so its unusual format must come through OK
    // unchanged.
    EXPECT_EQ(displayText(column.graph, BGR_TEXT_VALUE_AXIS, kFormat), "#,##0.0");
    EXPECT_EQ(displayText(column.graph, BGR_TEXT_TITLE, kExpression), "now()");
    EXPECT_EQ(boxes.count(), 0u);
}

// A bitmap font of one size: blank glyphs from the space to the tilde, drawn at 96 dots an inch.
std::string bitmapFont(const char* face, int points, int pixelHeight, int internalLeading) {
    // Bytes are laid out in four parts: the header, a table of 4 bytes a glyph, one blank bitmap
    // and the name of the face. The 95 characters and one more entry at the end make 96 entries,
    // or 384 bytes, so the bitmap begins at 118 + 384 = 502.
    constexpr int kFirst = 0x20, kLast = 0x7E, kWidth = 4, kHeader = 118;
    constexpr int kTable = (kLast - kFirst + 2) * 4;
    const int bitmap = kHeader + kTable;
    const int faceAt = bitmap + pixelHeight;
    // All bytes start as zero, which leaves the bitmap blank and the header fields that are not
    // set below at 0.
    std::string bytes(static_cast<size_t>(faceAt), '\0');
    // Writes a number with its lowest byte first: 0x200 in two bytes becomes 00 02.
    const auto put = [&](size_t at, uint32_t value, int size) {
        for (int index = 0; index < size; ++index)
            bytes[at + index] = static_cast<char>(value >> (8 * index));
    };
    // The name goes in before the size is written, because the size counts it. With a height of 13
    // the name begins at 515, and "Graph Bitmap" with its null takes the file to 528 bytes.
    bytes += face;
    bytes += '\0';
    put(0, 0x200, 2);
    put(2, static_cast<uint32_t>(bytes.size()), 4);
    put(68, points, 2);
    put(70, 96, 2);
    put(72, 96, 2);
    put(74, pixelHeight - 2, 2);
    put(76, internalLeading, 2);
    put(83, 400, 2);
    put(88, pixelHeight, 2);
    put(90, FF_SWISS | 1, 1);  // the low bit: variable pitch
    put(91, kWidth, 2);
    put(93, kWidth, 2);
    put(95, kFirst, 1);
    put(96, kLast, 1);
    put(98, 0, 1);
    put(99, 2, 2);
    put(105, faceAt, 4);
    put(113, bitmap, 4);
    // The loop runs through the extra entry as well, 96 in all. Each one points to the same blank
    // bitmap; at a width of 4 a row fits into one byte, so the bitmap takes one byte for each row
    // of pixels.
    for (int glyph = 0; glyph <= kLast - kFirst + 1; ++glyph) {
        put(kHeader + 4 * glyph, kWidth, 2);
        put(kHeader + 4 * glyph + 2, bitmap, 2);
    }
    return bytes;
}

// Compares a face that can be scaled with one that exists only as bitmaps. For the bitmap face the
// page may offer just the two sizes that are installed, while the other gets a fixed choice up to
// 72.
TEST_F(GraphSheet, TheHeightsAreTheSizesOfTheChosenFace) {
    const std::pair<int, int> sizes[] = {{8, 13}, {12, 16}};  // points, pixels
    std::vector<std::string> files;
    for (const auto& [points, pixels] : sizes) {
        files.push_back("bitmap" + std::to_string(points) + ".fnt");
        // The part of the height beyond the nominal size is given as leading. 8 points are 8 * 96
        // / 72 = 10 pixels in whole numbers, which leaves 3 of 13; 12 points are exactly 16, which
        // leaves 0.
        writeTestFile(files.back(), bitmapFont("Graph Bitmap", points, pixels, pixels - points * 96 / 72));
        // A private font is seen by this process alone. The call returns the number of fonts
        // added, so 0 means that it failed.
        ASSERT_GT(AddFontResourceExA(files.back().c_str(), FR_PRIVATE, nullptr), 0);
    }
    std::vector<std::string> scaled, drawn;
    DialogScripts scripts{[&](HWND sheet) {
        HWND text = currentPage(sheet);
        // Picks a face, tells the page of it and returns the heights that the page then offers.
        // The page refills the same box, so the list has to be read before the next face is
        // picked.
        const auto heightsOf = [&](const char* face) {
            HWND faces = GetDlgItem(text, 1923);
            SendMessageA(
                faces, CB_SETCURSEL,
                SendMessageA(faces, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(face)), 0);
            SendMessageA(text, WM_COMMAND, MAKEWPARAM(1923, CBN_SELCHANGE), reinterpret_cast<LPARAM>(faces));
            std::vector<std::string> heights;
            for (LRESULT index = 0; index < SendDlgItemMessageA(text, 1925, CB_GETCOUNT, 0, 0); ++index) {
                std::string height(static_cast<size_t>(SendDlgItemMessageA(text, 1925, CB_GETLBTEXTLEN, index, 0)),
                                   '\0');
                SendDlgItemMessageA(text, 1925, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(height.data()));
                heights.push_back(height);
            }
            return heights;
        };
        scaled = heightsOf("Liberation Serif");
        drawn = heightsOf("Graph Bitmap");
        PropSheet_PressButton(sheet, PSBTN_CANCEL);
        pump();
    }};
    BGR_GraphTextDlg(nullptr, &request);
    // The fonts are removed with the same flag they were added with, and only after the sheet that
    // used them has closed.
    for (const std::string& file : files)
        RemoveFontResourceExA(file.c_str(), FR_PRIVATE, nullptr);
    EXPECT_EQ(drawn, (std::vector<std::string>{"8", "12"}));
    EXPECT_EQ(scaled.size(), 16u);
    EXPECT_EQ(scaled.back(), "72");
}

}  // namespace
