// The dialog in which the user names the file that a graph's data is saved to.
#include <gtest/gtest.h>
#include <recordview/graph.h>

#include <dlgs.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "bgraph/dialogs/graph_dialog_ids.h"
#include "dialogs/pictures.h"
#include "support/dialogs.h"
#include "support/message_boxes.h"
#include "support/test_files.h"

namespace {

constexpr int kFileName = edt1;  // The system dialog's file name and type boxes
constexpr int kFileType = cmb1;

// A test starts with a graph that already holds data, since saving is what is tried here. The
// graph is made by its member initializer, which runs before the constructor's body fills it, and
// it is destroyed after the test's own locals, the scripts among them, are gone.
class GraphSaveDialog : public testing::Test {
protected:
    GraphSaveDialog() { BGR_CreateTestData(graph); }
    ~GraphSaveDialog() override { BGR_DestroyGraph(graph); }

    BgrGraphHandle graph = BGR_CreateGraph(nullptr, nullptr, nullptr, 300, 200);
    MessageBoxes boxes;
};

TEST_F(GraphSaveDialog, SavesInTheChosenTypeWithHeadings) {
    // The path is absolute, so the result does not depend on the folder that the dialog is
    // showing.
    const std::filesystem::path file = std::filesystem::absolute("graph data.csv");
    // A file left by an earlier run would bring up the question about replacing it, and the check
    // for no boxes at the end would fail.
    std::filesystem::remove(file);
    DialogScripts scripts{[&](HWND dialog) {
        EXPECT_EQ(windowText(dialog), "Save Graph Data As");
        HWND types = GetDlgItem(dialog, kFileType);
        EXPECT_EQ(SendMessageA(types, CB_GETCURSEL, 0, 0), 1);  // Text
        EXPECT_EQ(SendMessageA(types, CB_GETCOUNT, 0, 0), 10);
        HWND headings = GetDlgItem(dialog, IDC_SAVE_HEADINGS);
        ASSERT_NE(headings, nullptr);
        EXPECT_EQ(SendMessageA(headings, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        savePicture(dialog, "graph_save_dialog");
        // CB_SETCURSEL does not notify the parent, so the dialog would not learn of the new type
        // without the two messages sent below.
        SendMessageA(types, CB_SETCURSEL, 2, 0);
        for (const WORD code : {CBN_SELCHANGE, CBN_SELENDOK})  // as a choice with the mouse sends them
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kFileType, code), reinterpret_cast<LPARAM>(types));
        // BM_CLICK both turns the check mark and notifies the dialog, so nothing more need be sent
        // here.
        SendMessageA(headings, BM_CLICK, 0, 0);
        SetDlgItemTextA(dialog, kFileName, file.string().c_str());
        clickButton(dialog, IDOK);
    }};
    ASSERT_EQ(BGR_SaveAs(graph, nullptr, 0, 0), BGR_OK);
    std::ifstream saved{file};
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_NE(text.str().find(','), std::string::npos) << text.str();
    // The file was not there, so there was nothing to ask.
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(GraphSaveDialog, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
    const std::string file = std::filesystem::absolute("kept.txt").string();
    writeTestFile(file, "kept");
    // The answers are used up in order: the first OK meets No, the second meets Yes.
    boxes.answers = {IDNO, IDYES};
    DialogScripts scripts{[&](HWND dialog) {
        SetDlgItemTextA(dialog, kFileName, file.c_str());
        clickButton(dialog, IDOK);
        // After No the dialog stays open for another name and the file is untouched. The same name
        // is then confirmed with the second OK.
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_EQ(readTestFile(file), "kept");
        clickButton(dialog, IDOK);
    }};
    ASSERT_EQ(BGR_SaveAs(graph, nullptr, 0, 0), BGR_OK);
    // This must stop the test when it fails, because the next line reads the first box.
    ASSERT_EQ(boxes.count(), 2u);
    EXPECT_NE(boxes.shown[0].text.find("already exists"), std::string::npos) << boxes.shown[0].text;
    EXPECT_NE(readTestFile(file), "kept");
}

// Where the system's dialog asks itself whether an existing file is to be replaced, its box holds the dialog while
// the dialog handles OK, before the hook is told of the file.
class SystemThatAsks : NonCopyable {
public:
    // A WH_CALLWNDPROC hook sees a sent message before the window procedure does. It is limited to
    // this thread, and it must be in place before the dialog handles OK, so the object is made
    // before the save is started.
    SystemThatAsks() { hook_ = SetWindowsHookExA(WH_CALLWNDPROC, watch, nullptr, GetCurrentThreadId()); }
    ~SystemThatAsks() { UnhookWindowsHookEx(hook_); }

private:
    // A hook procedure gets no object, so it is static and keeps its state in a static member. It
    // works in two steps: it notes the window that is sent the OK command, and at the next message
    // sent to that window, while OK is being handled, it plays the box.
    static LRESULT CALLBACK watch(int code, WPARAM wParam, LPARAM lParam) {
        const auto& call = *reinterpret_cast<const CWPSTRUCT*>(lParam);
        // The whole wParam can be compared, because its high word, BN_CLICKED, is 0.
        if (code == HC_ACTION && call.message == WM_COMMAND && call.wParam == IDOK) {
            handlingOk_ = call.hwnd;
        } else if (code == HC_ACTION && call.hwnd == handlingOk_) {
            // This is cleared first because EnableWindow itself sends messages to the same window.
            // They come through this hook again and would otherwise start the box over without
            // end.
            handlingOk_ = nullptr;
            // A modal box disables its owner while it is up and enables it again afterwards. That
            // pair is all that the dialog gets to notice here.
            EnableWindow(call.hwnd, FALSE);
            EnableWindow(call.hwnd, TRUE);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline HWND handlingOk_ = nullptr;
    HHOOK hook_;
};

TEST_F(GraphSaveDialog, AnExistingFileIsNotAskedAboutTwice) {
    const std::string file = std::filesystem::absolute("asked.txt").string();
    writeTestFile(file, "kept");
    // The hook is in force from here to the end of the test and so covers the whole save.
    const SystemThatAsks system;
    DialogScripts scripts{[&](HWND dialog) {
        SetDlgItemTextA(dialog, kFileName, file.c_str());
        clickButton(dialog, IDOK);
    }};
    ASSERT_EQ(BGR_SaveAs(graph, nullptr, 0, 0), BGR_OK);
    // The user counts as already asked, so no second box comes up and the file is replaced.
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_NE(readTestFile(file), "kept");
}

TEST_F(GraphSaveDialog, IsTheClassicDialogInTheMiddleOfTheScreen) {
    DialogScripts scripts{[&](HWND dialog) {
        // These are the controls of the old-style dialog template, named as in dlgs.h.
        for (const int control : {stc3, edt1, lst1, stc1, lst2, stc2, cmb1, stc4, cmb2, IDOK, IDCANCEL, pshHelp})
            EXPECT_NE(GetDlgItem(dialog, control), nullptr) << control;
        // An Explorer-style dialog would hold a child dialog of this class.
        EXPECT_EQ(FindWindowExA(dialog, nullptr, "#32770", nullptr), nullptr);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, chx1)));
        EXPECT_EQ(windowText(GetDlgItem(dialog, IDC_SAVE_HEADINGS)), "Header&s");
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, edt1));
        RECT box{};
        GetWindowRect(dialog, &box);
        // A centred box has equal margins, so its left and right edges add up to the screen's
        // width: 700 and 1220 make 1920. The tolerance of 1 allows for an odd remainder.
        EXPECT_NEAR(box.left + box.right, GetSystemMetrics(SM_CXSCREEN), 1);
        EXPECT_NEAR(box.top + box.bottom, GetSystemMetrics(SM_CYSCREEN), 1);
        clickButton(dialog, IDCANCEL);
    }};
    EXPECT_EQ(BGR_SaveAs(graph, nullptr, 0, 0), BGR_CANCELLED);
}

TEST_F(GraphSaveDialog, CancelSavesNothing) {
    DialogScripts scripts{[&](HWND dialog) { clickButton(dialog, IDCANCEL); }};
    EXPECT_EQ(BGR_SaveAs(graph, nullptr, 0, 0), BGR_CANCELLED);
}

}  // namespace
