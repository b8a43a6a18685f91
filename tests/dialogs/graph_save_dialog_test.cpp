// The dialog in which the user names the file that a graph's data is saved to.
#include <gtest/gtest.h>
#include <recordview/graph.h>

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

constexpr int kFileName = 1148;  // The system dialog's file name and type boxes
constexpr int kFileType = 1136;

HWND addition(HWND dialog) {
    return FindWindowExA(dialog, nullptr, "#32770", nullptr);
}

class GraphSaveDialog : public testing::Test {
protected:
    GraphSaveDialog() { BGR_CreateTestData(graph); }
    ~GraphSaveDialog() override { BGR_DestroyGraph(graph); }

    BgrGraphHandle graph = BGR_CreateGraph(nullptr, nullptr, nullptr, 300, 200);
    MessageBoxes boxes;
};

TEST_F(GraphSaveDialog, SavesInTheChosenTypeWithHeadings) {
    const std::filesystem::path file = std::filesystem::absolute("graph data.csv");
    std::filesystem::remove(file);
    DialogScripts scripts{[&](HWND dialog) {
        EXPECT_EQ(windowText(dialog), "Save Graph Data As");
        HWND types = GetDlgItem(dialog, kFileType);
        EXPECT_EQ(SendMessageA(types, CB_GETCURSEL, 0, 0), 1);  // Text
        EXPECT_EQ(SendMessageA(types, CB_GETCOUNT, 0, 0), 10);
        HWND headings = GetDlgItem(addition(dialog), IDC_SAVE_HEADINGS);
        ASSERT_NE(headings, nullptr);
        EXPECT_EQ(SendMessageA(headings, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        savePicture(dialog, "graph_save_dialog");
        SendMessageA(types, CB_SETCURSEL, 2, 0);
        for (const WORD code : {CBN_SELCHANGE, CBN_SELENDOK})  // as a choice with the mouse sends them
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kFileType, code), reinterpret_cast<LPARAM>(types));
        SendMessageA(headings, BM_CLICK, 0, 0);
        SetDlgItemTextA(dialog, kFileName, file.string().c_str());
        clickButton(dialog, IDOK);
    }};
    ASSERT_EQ(BGR_SaveAs(graph, nullptr, 0, 0), BGR_OK);
    std::ifstream saved{file};
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_NE(text.str().find(','), std::string::npos) << text.str();
    EXPECT_EQ(boxes.count(), 0u);
}

// The text of a message box that the system's dialog shows itself.
std::string messageOf(HWND box) {
    std::string text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        text += windowText(child) + "\n";
    return text;
}

TEST_F(GraphSaveDialog, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
    const std::string file = std::filesystem::absolute("kept.txt").string();
    writeTestFile(file, "kept");
    std::vector<std::string> asked;
    DialogScripts scripts{[&](HWND dialog) {
                              SetDlgItemTextA(dialog, kFileName, file.c_str());
                              clickButton(dialog, IDOK);
                              EXPECT_TRUE(IsWindowVisible(dialog));
                              EXPECT_EQ(readTestFile(file), "kept");
                              clickButton(dialog, IDOK);
                          },
                          [&](HWND prompt) {
                              asked.push_back(messageOf(prompt));
                              clickButton(prompt, IDNO);
                          },
                          [&](HWND prompt) {
                              asked.push_back(messageOf(prompt));
                              clickButton(prompt, IDYES);
                          }};
    ASSERT_EQ(BGR_SaveAs(graph, nullptr, 0, 0), BGR_OK);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].find("already exists"), std::string::npos) << asked[0];
    EXPECT_NE(readTestFile(file), "kept");
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(GraphSaveDialog, CancelSavesNothing) {
    DialogScripts scripts{[&](HWND dialog) { clickButton(dialog, IDCANCEL); }};
    EXPECT_EQ(BGR_SaveAs(graph, nullptr, 0, 0), BGR_CANCELLED);
}

}  // namespace
