// A path that names a device rather than a disk file is refused at once by every way that reads or writes a file:
// reading a serial port or the auxiliary device waits for as long as it sends nothing.
#include <gtest/gtest.h>
#include <recordview/exchange.h>
#include <recordview/messages.h>
#include <recordview/results.h>
#include <recordview/storage.h>

#include <filesystem>

#include "model/instance.h"
#include "support/test_files.h"
#include "support/view.h"

namespace {

// Two rows, so that a refused load or import that emptied the view or added to it would change the
// row count.
constexpr char kNames[] = R"rv(release 6;
table(column=(type=long name=id dbname="id") column=(type=char(10) name=name dbname="name"))
column(band=detail id=1 x="0" y="0" height="16" width="30")
column(band=detail id=2 x="30" y="0" height="16" width="60")
data(1, "Ann", 2, "Bob")
)rv";

// A folder is no file either.
constexpr const wchar_t* kDevices[] = {L"COM1", L"AUX", L"NUL", L"CON", L"sub\\COM1.rvr", L"folder.rvr"};

// Replacements are made beside their targets, as rv*.tmp.
bool replacementsLeftIn(const char* folder) {
    // The iterator throws if the folder does not exist, so "sub" must be created before it is
    // searched.
    for (const auto& entry : std::filesystem::directory_iterator{folder}) {
        if (entry.path().extension() == ".tmp")
            return true;
    }
    return false;
}
// Windows takes a device's name for the device even with an extension or behind a folder, so
// "COM1.txt" and "sub\\COM1.csv" are no disk files either.
constexpr const char* kDeviceFiles[] = {"COM1", "AUX", "COM1.txt", "AUX.dbf", "sub\\COM1.csv"};

TEST(Devices, AreNoFilesToLoadOrSave) {
    // The results are not checked, as the folders may be there from an earlier run.
    CreateDirectoryA("sub", nullptr);
    CreateDirectoryA("folder.rvr", nullptr);
    // A save that put its replacement in the folder's place would lose this file.
    writeTestFile("folder.rvr\\inside", "kept");
    const View view{kNames};
    const int rows = view.rowCount();
    ASSERT_GT(rows, 0);
    for (const wchar_t* device : kDevices) {
        EXPECT_FALSE(rvLoadFile(device, nullptr));
        EXPECT_EQ(rvLoadData(device, view), -8);
        EXPECT_EQ(view.rowCount(), rows);
        EXPECT_EQ(rvSaveData(device, view), -8);
        // The path is judged even when there is no view: the result is the same -8 as with one.
        EXPECT_EQ(rvSaveData(device, nullptr), -8);
        EXPECT_EQ(rvSaveObjects(device, view), -8);
        EXPECT_EQ(rvSaveOle(device, view), -8);
        EXPECT_EQ(rvSaveDataCopy(device, device, nullptr, nullptr), -8);
        EXPECT_EQ(rvSaveFile(device, nullptr, view.instance().handle(), 0, 0), 0);
        // The result is not compared, as the call need only return. Rows that it added or removed
        // would show in the next round's row count.
        rvLoadDataOle(device, view);
    }
    EXPECT_EQ(readTestFile("folder.rvr\\inside"), "kept");
    EXPECT_FALSE(replacementsLeftIn(".") || replacementsLeftIn("sub"));
}

TEST(Devices, AreNoFilesToImportOrExport) {
    CreateDirectoryA("sub", nullptr);
    const View view{kNames};
    const int rows = view.rowCount();
    for (const char* device : kDeviceFiles) {
        for (const int format : {RV_SAVE_TEXT, RV_SAVE_CSV, RV_SAVE_EXCEL5, RV_SAVE_DBASE3, RV_SAVE_REPORT,
                                 RV_SAVE_METAFILE, RV_SAVE_HTML})
            EXPECT_EQ(view.send(RVM_SAVEAS, format, device), RV_ERROR) << device << ' ' << format;
        const RvImportRequest request{device, RV_IMPORT_FILE, 1, 0, 1, 0, 1};
        const int imported = view.send(RVM_IMPORT, 0, &request);
        // An import may be refused with either of two codes, but in both cases the rows must stay
        // as they were.
        EXPECT_TRUE(imported == -5 || imported == -8) << device << ' ' << imported;
        EXPECT_EQ(view.rowCount(), rows);
        const char* libraries[] = {device};
        EXPECT_FALSE(rvLoadLibrary(libraries, 1, "names", nullptr));
        EXPECT_EQ(rvSaveLibrary(view.instance().handle(), device, "names"), 0);
    }
    // The folder must hold nothing at all, not just no .tmp file, so no other test may leave a
    // file in "sub".
    EXPECT_TRUE(std::filesystem::is_empty("sub")) << "a replacement was left behind";
}

}  // namespace
