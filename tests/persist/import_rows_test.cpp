// Importing rows into a RecordView through RVM_IMPORT.
#include <windows.h>

#include <commdlg.h>
#include <dlgs.h>
#include <recordview/exchange.h>
#include <recordview/messages.h>

#include <kfvm/save_as.h>

#include <gtest/gtest.h>

#include "model/instance.h"
#include "services/editor.h"
#include "support/dialogs.h"
#include "support/message_boxes.h"
#include "support/test_files.h"
#include "support/view.h"

namespace {

// Column a has an initial value while b and n have none, so a field that an import does not reach
// shows as "init" in a but as null in the others.
constexpr char kThree[] =
    "release 6;\n"
    "recordview(units=1)\n"
    "detail(height=16)\n"
    "table(\n"
    "    column=(type=char(10) name=a dbname=\"a\" initial=\"init\")\n"
    "    column=(type=char(10) name=b dbname=\"b\")\n"
    "    column=(type=long name=n dbname=\"n\"))\n"
    "column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"100\")\n";

// The request lives on this function's stack and travels by address, so the message has to be
// handled before send returns. A last row or last column of 0 sets no upper limit, and rows and
// columns count from 1. The result is the number of rows taken, or a negative code.
long import(const View& view, const char* source, int16_t kind, int firstRow = 1, int lastRow = 0,
            int16_t firstColumn = 1, int16_t lastColumn = 0, int16_t target = 1) {
    RvImportRequest request{source, kind, firstRow, lastRow, firstColumn, lastColumn, target};
    return view.send(RVM_IMPORT, 0, &request);
}

TEST(ImportRows, TextRowsAndRanges) {
    const View view{kThree};
    // Both \r\n and \n end a row, and the final \n does not start a third one. The empty field
    // between the two tabs after z arrives as null.
    EXPECT_EQ(import(view, "x\ty\t1\r\nz\t\t2\n", RV_IMPORT_TEXT), 2);
    EXPECT_EQ(view.column("a"), (std::vector<std::string>{"x", "z"}));
    EXPECT_EQ(view.column("b"), (std::vector<std::string>{"y", "null"}));
    EXPECT_EQ(view.column("n"), (std::vector<std::string>{"1", "2"}));

    // Source row 2 alone is taken, from its second field on, and is placed from column b on: of 4,
    // 5 and 6, the 5 lands in b and the 6 in n. The row is added behind the two already there, and
    // a, which nothing reached, gets its initial value.
    EXPECT_EQ(import(view, "1\t2\t3\n4\t5\t6\n7\t8\t9\n", RV_IMPORT_TEXT, 2, 2, 2, 0, 2), 1);
    EXPECT_EQ(view.rowCount(), 3);
    EXPECT_EQ(view.item(3, "a"), "init");
    EXPECT_EQ(view.item(3, "b"), "5");
    EXPECT_EQ(view.item(3, "n"), "6");
}

TEST(ImportRows, CodeTableAndQuotes) {
    const View view{
        "release 6;\n"
        "recordview(units=1)\n"
        "detail(height=16)\n"
        "table(\n"
        "    column=(type=number name=k dbname=\"k\" values=\"One~t1/Two~t2\")\n"
        "    column=(type=char(20) name=s dbname=\"s\"))\n"
        "column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"100\")\n"};
    // "Two" is a display text of the code table and is stored as its data value 2, while 3 has no
    // entry and is kept as it is. Within the quoted field a doubled quote stands for one, and the
    // last row counts even without a line end.
    EXPECT_EQ(import(view, "Two\t\"say \"\"hi\"\"\"\n3\tplain", RV_IMPORT_TEXT), 2);
    EXPECT_EQ(view.column("k"), (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(view.column("s"), (std::vector<std::string>{"say \"hi\"", "plain"}));
}

TEST(ImportRows, FillsCriteriaRowsInQueryMode) {
    const View view{
        "release 6;\n"
        "recordview(units=1)\n"
        "detail(height=16)\n"
        "table(\n"
        "    column=(type=char(10) name=a dbname=\"t.a\")\n"
        "    column=(type=char(10) name=b dbname=\"t.b\")\n"
        "    column=(type=long name=n dbname=\"t.n\")\n"
        "    retrieve=\"select a, b, n from t\")\n"
        "column(band=detail id=1 x=\"0\" y=\"0\" height=\"16\" width=\"100\")\n"};
    // This ordinary row has to be there again, alone, once query mode is left.
    ASSERT_EQ(import(view, "x\ty\t1\n", RV_IMPORT_TEXT), 1);
    ASSERT_EQ(view.modify("recordview.querymode=yes"), "");
    const int criteriaRows = view.rowCount();
    // In query mode the import fills the existing criteria rows from the first one on, so the row
    // count stays the same. Column n is a long, yet it accepts "< 5" here. The two leading tabs of
    // the second line pass over a and b, which puts 7 into n.
    EXPECT_EQ(import(view, "> a\tb\t< 5\n\t\t7\n", RV_IMPORT_TEXT), 2);
    EXPECT_EQ(view.rowCount(), criteriaRows);
    EXPECT_EQ(view.item(1, "a"), "> a");
    EXPECT_EQ(view.item(1, "n"), "< 5");
    EXPECT_EQ(view.item(2, "n"), "7");
    ASSERT_EQ(view.modify("recordview.querymode=no"), "");
    EXPECT_EQ(view.column("a"), (std::vector<std::string>{"x"}));
}

TEST(ImportRows, ReadsTextAndDbaseFiles) {
    const View view{kThree};
    writeTestFile("Rows.TXT", "p\tq\t4\n");
    EXPECT_EQ(import(view, "Rows.TXT", RV_IMPORT_FILE), 1);
    // The writer takes the headings first and then one value per heading in the same order: a
    // string for the character column, a pointer to a double for the number column. The file is
    // complete only after vmSaveAsEnd.
    VmTableWriter* writer = vmSaveAsOpen(VM_SAVE_DBASE3, "rows.dbf", 0);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(vmSaveAsHeading(writer, "a", 10, VM_SAVE_CHAR));
    ASSERT_TRUE(vmSaveAsHeading(writer, "n", 6, VM_SAVE_NUMBER));
    const double n = 12;
    ASSERT_TRUE(vmSaveAsValue(writer, "r"));
    ASSERT_TRUE(vmSaveAsValue(writer, &n));
    ASSERT_TRUE(vmSaveAsEnd(writer, TRUE));
    // Fields go by position and not by name. With target column 2, the file's column a fills b and
    // its n fills n, and the view's own a falls back to "init".
    EXPECT_EQ(import(view, "rows.dbf", RV_IMPORT_FILE, 1, 0, 1, 0, 2), 1);
    EXPECT_EQ(view.column("a"), (std::vector<std::string>{"p", "init"}));
    EXPECT_EQ(view.column("b"), (std::vector<std::string>{"q", "r"}));
    EXPECT_EQ(view.column("n"), (std::vector<std::string>{"4", "12"}));
}

TEST(ImportRows, FailureKeepsEarlierRows) {
    const View view{kThree, {.style = WS_CHILD}};
    // In quiet mode the import stops at a value that does not convert, without the question that
    // the next test answers.
    view.instance().modeFlags.set(RvMode::Quiet);
    // The second row stays although its number was refused, and the third line is not imported
    // after it.
    EXPECT_EQ(import(view, "a\tb\t1\nc\td\tnot a number\ne\tf\t3\n", RV_IMPORT_TEXT), -9);
    EXPECT_EQ(view.column("a"), (std::vector<std::string>{"a", "c"}));
    // Each kind of refusal has its own code: an unknown import kind gives -4, a first column
    // behind the last one gives -3.
    EXPECT_EQ(import(view, "x", 7), -4);
    EXPECT_EQ(import(view, "x", RV_IMPORT_TEXT, 1, 0, 3, 2), -3);
    EXPECT_EQ(import(view, "data.csv", RV_IMPORT_FILE), -8);
    // These two bytes are the byte order mark of UTF-16 text, which the import turns down with -7.
    writeTestFile("wide.txt", "\xFF\xFE");
    EXPECT_EQ(import(view, "wide.txt", RV_IMPORT_FILE), -7);
    EXPECT_EQ(view.rowCount(), 2);
}

TEST(ImportRows, AsksWhetherToGoOnAfterAValueThatDoesNotConvert) {
    const View view{kThree};
    {
        // Each refused value is reported as a typed one would be, and then the import asks.
        MessageBoxes boxes{IDOK, IDYES, IDOK, IDNO};
        // The answers are used in order: OK to the report on "one", Yes to going on, OK to the
        // report on "three", No to going on. So the second and third lines still come in, the
        // fourth does not, and the result is the failure code.
        EXPECT_EQ(import(view, "a\tb\tone\nc\td\t2\ne\tf\tthree\ng\th\t4\n", RV_IMPORT_TEXT), -9);
        ASSERT_EQ(boxes.count(), 4u);
        EXPECT_EQ(boxes.shown[0].text, "Item 'one' does not pass validation test.");
        EXPECT_EQ(boxes.lastText(), "Item validation error on IMPORT.  Continue IMPORT?");
        EXPECT_EQ(boxes.shown[1].style & (MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL),
                  UINT{MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL});
    }
    // A row whose number was refused is kept, with null in its place.
    EXPECT_EQ(view.column("a"), (std::vector<std::string>{"a", "c", "e"}));
    EXPECT_EQ(view.column("n"), (std::vector<std::string>{"null", "2", "null"}));

    // The question lets the application run, and it may close the RecordView meanwhile.
    View closed{kThree};
    MessageBoxes boxes{IDOK, IDYES};
    // Only the question closes the window, not the report before it, so the import comes back from
    // its own message box, with Yes as the answer, to a window that is gone.
    boxes.whileOpen = [&](const ShownMessageBox& box) {
        if (box.text.starts_with("Item validation error on IMPORT"))
            DestroyWindow(closed.window());
    };
    EXPECT_LT(import(closed, "a\tb\tone\nc\td\t2\n", RV_IMPORT_TEXT), 0);
    // The View still holds the instance after its window is destroyed, so its state can be asked
    // for here.
    EXPECT_FALSE(closed.instance().isAlive());
}

TEST(ImportRows, AsksForTheFileAndEditsWhatArrived) {
    const View view{
        "release 6; recordview(units=1) detail(height=16)\n"
        "table(column=(type=char(10) name=a dbname=\"a\") column=(type=char(10) name=b dbname=\"b\"))\n"
        "column(band=detail id=1 name=a x=\"0\" y=\"0\" height=\"16\" width=\"100\" tabsequence=10)\n"};
    writeTestFile("asked.txt", "p\tq\nr\ts\n");
    char folder[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, folder);
    const std::string file = std::string{folder} + "\\asked.txt";
    // One script serves each dialog in turn: the first cancels, the second names the file and
    // confirms.
    const DialogScripts scripts{[](HWND dialog) {
                                    EXPECT_EQ(windowText(dialog), "Select Import File");
                                    clickButton(dialog, IDCANCEL);
                                },
                                [&](HWND dialog) {
                                    // In the Explorer-style file dialog, cmb13 is the box that
                                    // holds the file name.
                                    SetDlgItemTextA(dialog, cmb13, file.c_str());
                                    clickButton(dialog, IDOK);
                                }};
    // Without a request the import asks for a file. Cancelling gives 0 and adds no row.
    EXPECT_EQ(view.send(RVM_IMPORT), 0);
    EXPECT_EQ(view.rowCount(), 0);
    ASSERT_EQ(view.send(RVM_IMPORT), 2);
    EXPECT_EQ(view.column("b"), (std::vector<std::string>{"q", "s"}));

    // The editor stands on the first row, and what is typed there is taken.
    const HWND editor = rvEditWindow(view.instance());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(view.currentRow(), 1);
    SetWindowTextA(editor, "typed");
    // SetWindowTextA changes the text without any typing, so the pending flag is set by hand
    // before RVM_ACCEPTTEXT has to take it over.
    view.instance().stateFlags.set(RvState::EditPending);
    EXPECT_EQ(view.send(RVM_ACCEPTTEXT), 1);
    EXPECT_EQ(view.item(1, "a"), "typed");

    // Both scripts are used up by now. With RVS_NO_UI the same message returns 0, as a cancelled
    // dialog does.
    const View quiet{kThree, {.style = WS_CHILD | RVS_NO_UI}};
    EXPECT_EQ(quiet.send(RVM_IMPORT), 0);
}

// The hook is exported, so its custom data may be anything: it is used only when it is the handle of a definition.
TEST(ImportRows, TheFileDialogHookLeavesForeignCustomDataAlone) {
    const HWND dialog = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    OPENFILENAMEA settings{};
    settings.lStructSize = sizeof settings;
    settings.lCustData = 0x1234;
    // A plain static window plays the dialog. From a common dialog hook, 0 leaves the message to
    // the dialog's default handling.
    EXPECT_EQ(RV_ImportDlgProc(dialog, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&settings)), 0u);
    EXPECT_EQ(RV_ImportDlgProc(dialog, WM_COMMAND, MAKEWPARAM(1038, BN_CLICKED), 0), 0u) << "its help button";
    EXPECT_EQ(RV_ImportDlgProc(dialog, WM_DESTROY, 0, 0), 0u);
    EXPECT_EQ(GetPropA(dialog, "PIMPORTDLG"), nullptr);
    DestroyWindow(dialog);
}

}  // namespace
