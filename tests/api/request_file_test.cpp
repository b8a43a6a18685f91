// A driver outside the process writes its request into "lwqarvi.ini" and reads the answer from the file it names.
#include <gtest/gtest.h>
#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/messages.h>

#include <cstdio>
#include <string>

#include "support/database.h"
#include "support/definitions.h"
#include "support/test_files.h"
#include "support/view.h"

namespace {

constexpr const char* kRequestFile = "lwqarvi.ini";

class RequestFile : public testing::Test {
protected:
    const Database db{
        "create table t(id integer primary key, name varchar(10));"
        "insert into t values (1, 'one'), (2, 'two')"};
    View view{kIdAndName};
    const View wide{
        R"rv(release 6; recordview(units=1) detail(height=20) table(column=(type=char(700) name=t dbname="t"))
data("x") column(band=detail id=1 x="0" y="0" width="50" height="18"))rv"};

    void SetUp() override {
        ASSERT_EQ(retrieveThrough(view, db), 2);
        answer = currentDirectory() + "\\answer.txt";
        DeleteFileA(answer.c_str());
        set("Output", "Filename", answer.c_str());
    }
    void TearDown() override {
        // The profile functions keep a bare name in the system's folder.
        char folder[MAX_PATH] = "";
        GetWindowsDirectoryA(folder, MAX_PATH);
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, kRequestFile);
        DeleteFileA((std::string{folder} + "\\" + kRequestFile).c_str());
    }

    static std::string currentDirectory() {
        char folder[MAX_PATH] = "";
        GetCurrentDirectoryA(MAX_PATH, folder);
        return folder;
    }
    static void set(const char* section, const char* key, const char* value) {
        WritePrivateProfileStringA(section, key, value, kRequestFile);
    }
    bool answered() const { return GetFileAttributesA(answer.c_str()) != INVALID_FILE_ATTRIBUTES; }
    long request(int command) const { return static_cast<long>(view.send(RVM_QAHOOK, command)); }

    std::string answer;
};

TEST_F(RequestFile, DescribesAndReadsItems) {
    set("Describe", "Command", "name.type");
    EXPECT_EQ(request(1), 0);
    EXPECT_EQ(readTestFile(answer), view.describe("name.type"));
    EXPECT_NE(readTestFile(answer), "");

    set("Item", "Row", "2");
    set("Item", "Column", "2");
    EXPECT_EQ(request(2), 0);
    EXPECT_EQ(readTestFile(answer), "two");

    // The answer file is read afresh each time.
    set("Item", "Column", "1");
    EXPECT_EQ(request(2), 0);
    EXPECT_EQ(readTestFile(answer), "2");
}

TEST_F(RequestFile, ALongItemIsCutToItsBuffer) {
    const std::string text(600, 'w');
    ASSERT_EQ(rvSetItemString(wide, 1, 1, text.c_str()), 0);
    set("Item", "Row", "1");
    set("Item", "Column", "1");
    EXPECT_EQ(static_cast<long>(wide.send(RVM_QAHOOK, 2)), 0);
    EXPECT_EQ(readTestFile(answer), text.substr(0, 512));
}

TEST_F(RequestFile, MissingPartsOfARequestWriteNothing) {
    set("Describe", "Command", "");
    EXPECT_EQ(request(1), RV_BAD_ARGUMENT);
    set("Save", "Filename", "");
    EXPECT_EQ(request(3), RV_ERROR);
    struct Item {
        const char* row;
        const char* column;
        long result;
    };
    // The item getter's own codes pass through.
    for (const Item& item : {Item{"0", "1", RV_BAD_ARGUMENT}, Item{"1", "0", RV_BAD_ARGUMENT}, Item{"9", "1", RV_ERROR},
                             Item{"1", "1001", RV_BAD_COLUMN}}) {
        SCOPED_TRACE(std::string{item.row} + ", " + item.column);
        set("Item", "Row", item.row);
        set("Item", "Column", item.column);
        EXPECT_EQ(request(2), item.result);
    }
    EXPECT_FALSE(answered());

    set("Describe", "Command", "name.type");
    set("Output", "Filename", "");
    EXPECT_EQ(request(1), RV_ERROR);
    set("Output", "Filename", (currentDirectory() + "\\no folder\\answer.txt").c_str());
    EXPECT_EQ(request(1), RV_ERROR);
}

TEST_F(RequestFile, SavesTheRowsAndSignalsCompletionWithAnEmptyAnswer) {
    const std::string saved = currentDirectory() + "\\saved.txt";
    set("Save", "Filename", saved.c_str());
    set("Save", "Type", "1");  // Tab-separated text.
    set("Save", "Headings", "1");
    EXPECT_EQ(request(3), 0);
    EXPECT_TRUE(answered());
    EXPECT_EQ(readTestFile(answer), "");
    const std::string rows = readTestFile(saved);
    EXPECT_EQ(rows.substr(0, rows.find('\r')), "id\tname");
    EXPECT_NE(rows.find("2\ttwo"), std::string::npos);

    // A command that the hook does not know answers nothing, and succeeds.
    writeTestFile(answer, "old");
    EXPECT_EQ(request(7), 0);
    EXPECT_EQ(readTestFile(answer), "");
}

// The driver is another process; the view answers while the test waits for it.
TEST_F(RequestFile, AnswersADriverInAnotherProcess) {
    set("Describe", "Command", "name.type");
    char program[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string driver = program;
    driver = driver.substr(0, driver.find_last_of('\\')) + "\\request_driver.exe";
    char arguments[64] = "";
    std::snprintf(arguments, sizeof arguments, "request_driver %lx 1",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(view.window())));
    STARTUPINFOA startup{.cb = sizeof startup};
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(
        CreateProcessA(driver.c_str(), arguments, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    while (MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 20000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
        pumpMessages();
    DWORD exitCode = 1;
    EXPECT_TRUE(GetExitCodeProcess(process.hProcess, &exitCode));
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(readTestFile(answer), view.describe("name.type"));
}

}  // namespace
