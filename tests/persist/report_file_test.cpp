/*
 * Saves a small staff view, with a drop-down child of departments, into report files and loads it
 * back, under good conditions and bad ones. saveReport writes the file in separate steps
 * (definition, child objects, rows), and most tests start from it. definitionOf then gives a view
 * of the definition alone, and rvLoadData fills in its rows. The tests damage, lock or starve the
 * file between those steps. They check the result code of the call as well as what is left of the
 * file's bytes or of the view's rows.
 */
#include <gtest/gtest.h>
#include <recordview/exchange.h>
#include <recordview/messages.h>
#include <recordview/results.h>
#include <recordview/storage.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

#include "common/files.h"
#include "common/scope.h"
#include "common/wide.h"
#include "compiler/compile.h"
#include "model/column_object.h"
#include "model/instance.h"
#include "persist/export/displayed_text.h"
#include "persist/image/library_images.h"
#include "persist/report/elements.h"
#include "persist/report/report_file.h"
#include "support/allocation_failure.h"
#include "support/shell.h"
#include "support/small_disks.h"
#include "support/test_files.h"
#include "support/view.h"
#include "window/edit/editors.h"

namespace {

// Row 1 is complete, and row 2 has null for pay and since. In this syntax ~" stands for a quote
// inside a text, so the second name is B"b. Column 3 shows dept through the drop-down child depts,
// which matches the value to id and displays title.
constexpr char kStaff[] = R"rv(release 6;
table(column=(type=long name=id dbname="t.id") column=(type=char(10) name=name dbname="t.name")
    column=(type=long name=dept dbname="t.dept") column=(type=decimal(2) name=pay dbname="t.pay")
    column=(type=datetime name=since dbname="t.since"))
column(band=detail id=1 x="0" y="0" height="16" width="30")
column(band=detail id=2 x="30" y="0" height="16" width="60")
column(band=detail id=3 x="90" y="0" height="16" width="60" ddrv.name=depts ddrv.datacolumn=id
    ddrv.displaycolumn=title)
data(1, "Ann", 7, 10.25, 2001-02-03 04:05:06, 2, "B~"b", 8, null, null)
)rv";

// The staff refer to departments 7 and 8 only. Department 9 is used by no row, so a child that
// still counts three rows was kept whole and not cut down to the values in use.
constexpr char kDepts[] = R"rv(release 6;
table(column=(type=long name=id dbname="d.id") column=(type=char(20) name=title dbname="d.title"))
column(band=detail id=2 x="0" y="0" height="16" width="60")
data(7, "Sales", 8, "Works", 9, "Stores")
)rv";

// Walks the detail band and answers for the first drop-down column it meets. The result is null
// where there is no such column, where the column has no editor, or where the editor has made no
// child. It is a plain pointer into the view, so a caller keeps the view alive while using it.
RvInstance* dropChildOf(RvInstance& view) {
    for (const auto& object : view.detail->objects) {
        if (const RvColumn* column = object->as<RvColumn>(); column && column->style.kind == RvEditKind::DropDownView) {
            const auto editor = rvEditorOf(*column);
            return editor ? editor->child() : nullptr;
        }
    }
    return nullptr;
}

// A report file of the staff, whose departments came from a library that is gone afterwards.
// The definition of a report file, for a view of its own; the test fails where none can be loaded.
std::shared_ptr<RvInstance> definitionOf(const wchar_t* file) {
    // A function that returns a value cannot use the ASSERT macros, which leave with a plain
    // return. The exception ends the test instead, and GoogleTest reports it as a failure.
    const RvHandle loaded = rvLoadFile(file, nullptr);
    if (!loaded)
        throw std::runtime_error{"the report file has no definition"};
    return RvInstance::fromHandle(loaded)->shared_from_this();
}

// The library has to exist before the staff view is made, because the child is taken from it.
// After that the definition, the child objects and the rows go into the same file one call after
// another. Success is 1 for rvSaveFile but 0 for rvSaveObjects and rvSaveData.
void saveReport(const wchar_t* file) {
    const auto depts = rvCompileQuietly(kDepts).view;
    ASSERT_TRUE(depts && rvSaveToLibrary(*depts, "lib.kfd", "depts"));
    auto staff = rvCompileQuietly(kStaff).view;
    // Set while the instance is still at hand: the next line moves it into the view, and the child
    // is expected to be there straight afterwards.
    staff->libraries = {"lib.kfd"};
    const View view{std::move(staff)};
    RvInstance* child = dropChildOf(view.instance());
    ASSERT_TRUE(child) << "the drop-down child was not made";
    ASSERT_EQ(child->table().rowCount(), 3);
    ASSERT_EQ(rvSaveFile(file, nullptr, view.instance().handle(), 0, 0), 1);
    ASSERT_EQ(rvSaveObjects(file, view), 0);
    ASSERT_EQ(rvSaveData(file, view), 0);
    // With the library deleted, department rows that turn up after a reload can only have come
    // from the report file.
    ASSERT_TRUE(DeleteFileA("lib.kfd"));
}

TEST(ReportFile, ReloadsWithItsRowsAndItsChildrensRows) {
    saveReport(L"staff.rvr");
    const View view{definitionOf(L"staff.rvr")};
    // The definition brings no rows of its own, so the rows seen below are the work of rvLoadData.
    EXPECT_EQ(view.rowCount(), 0);
    ASSERT_EQ(rvLoadData(L"staff.rvr", view), 0);
    EXPECT_EQ(view.column("name"), (std::vector<std::string>{"Ann", "B\"b"}));
    EXPECT_EQ(view.column("pay"), (std::vector<std::string>{"10.25", "null"}));
    // The datetimes are compared with a view compiled from the same text, so the test does not
    // depend on how a datetime is displayed.
    const View original{kStaff};
    EXPECT_EQ(view.column("since"), original.column("since"));
    RvInstance* child = dropChildOf(view.instance());
    ASSERT_TRUE(child);
    // lib.kfd no longer exists here, so the three departments were read from the report file.
    EXPECT_EQ(child->table().rowCount(), 3);
}

// A file holds the definition twice, as an image in "object" and as text in "source". A damaged
// image falls back on the text, but a file that has the text and no image at all is refused.
TEST(ReportFile, LoadsFromTheTextWhenTheImageIsDamaged) {
    saveReport(L"staff.rvr");
    {
        ComPtr<IStorage> storage;
        ASSERT_EQ(KFStgOpenStorage(L"staff.rvr", nullptr, rv_elements::kOpenMode, nullptr, 0, &storage), S_OK);
        // Only the image is overwritten. The five columns counted below therefore come from
        // "source", and the closing brace releases the storage before rvLoadFile opens the file.
        ASSERT_TRUE(rvWriteStream(*storage.Get(), L"object", "KRV0600\0damaged"));
    }
    const RvHandle loaded = rvLoadFile(L"staff.rvr", nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(RvInstance::fromHandle(loaded)->table().columnCount(), 5);
    rvFree(loaded);

    {
        ComPtr<IStorage> storage;
        StgCreateDocfile(L"bare.rvr", rv_elements::kCreateMode, 0, &storage);
        ASSERT_TRUE(rvWriteStream(*storage.Get(), L"source", kDepts));
    }
    EXPECT_FALSE(rvLoadFile(L"bare.rvr", nullptr)) << "no image, so no definition";
    EXPECT_FALSE(rvLoadFile(L"missing.rvr", nullptr));
}

// A load that fails must leave the view's present rows alone, so the two rows loaded first have to
// survive each failed attempt below.
TEST(ReportFile, KeepsTheRowsWhenTheSavedOnesCannotBeRead) {
    saveReport(L"staff.rvr");
    const View view{definitionOf(L"staff.rvr")};
    ASSERT_EQ(rvLoadData(L"staff.rvr", view), 0);

    ComPtr<IStorage> storage;
    ASSERT_EQ(KFStgOpenStorage(L"staff.rvr", nullptr, rv_elements::kOpenMode, nullptr, 0, &storage), S_OK);
    const std::string data = rvReadStream(*storage.Get(), L"data").value();
    // Released before the file is opened again, here and in the loop, so that no earlier storage
    // still holds the file when the next call needs it.
    storage.Reset();
    // Tries the lengths 0 to 16 one by one, then 18, 20 and so on to 32, then 35, with steps that
    // grow with the size to keep the number of runs down. The full length is never reached, so
    // each run sees a stream that is cut short.
    for (size_t size = 0; size < data.size(); size += 1 + size / 16) {
        ASSERT_EQ(KFStgOpenStorage(L"staff.rvr", nullptr, rv_elements::kOpenMode, nullptr, 0, &storage), S_OK);
        ASSERT_TRUE(rvWriteStream(*storage.Get(), L"data", data.substr(0, size)));
        storage.Reset();
        EXPECT_EQ(rvLoadData(L"staff.rvr", view), -8) << size;
        EXPECT_EQ(view.rowCount(), 2) << size;
    }

    // Saving without a window empties the saved rows, which then no longer load.
    ASSERT_EQ(rvSaveData(L"staff.rvr", nullptr), 0);
    ASSERT_EQ(KFStgOpenStorage(L"staff.rvr", nullptr, rv_elements::kOpenMode, nullptr, 0, &storage), S_OK);
    // The stream stays in the file as four zero bytes; it is not removed.
    EXPECT_EQ(rvReadStream(*storage.Get(), L"data"), std::string(4, '\0'));
    storage.Reset();
    EXPECT_EQ(rvLoadData(L"staff.rvr", view), -8);
    EXPECT_EQ(rvLoadData(nullptr, view), RV_BAD_ARGUMENT);
    // The desktop is a real window but not a view, so it is refused as an argument, which differs
    // from the -8 of a file that cannot be read or written.
    EXPECT_EQ(rvSaveData(L"staff.rvr", GetDesktopWindow()), RV_BAD_ARGUMENT);
}

// Damage to the structure of the compound file itself must end in an error and not in an endless
// walk. Loading and saving both refuse such a file, and neither the view's rows nor the file's
// bytes change.
TEST(ReportFile, RefusesADamagedFileAtOnce) {
    saveReport(L"staff.rvr");
    const std::string file = readTestFile("staff.rvr");
    // The edits below reach no further than byte 1104, and the cut leaves 1280 bytes, so a file of
    // this size is sure to be changed within its bounds.
    ASSERT_GT(file.size(), 4096u);
    const View view{definitionOf(L"staff.rvr")};
    ASSERT_EQ(rvLoadData(L"staff.rvr", view), 0);

    // The FAT is the file's first sector, the directory the second.
    const auto loopingChains = [](std::string& bytes) {
        // The FAT starts after the 512-byte header, and its 128 entries of four bytes fill one
        // sector. Each entry names the sector that follows in a chain. Here entry 5, at byte 532,
        // says 5, so a chain that enters a sector never leaves it.
        for (uint32_t sector = 0; sector < 128; ++sector)
            std::memcpy(bytes.data() + 512 + 4 * sector, &sector, sizeof sector);
    };
    // The root is the first entry of the directory, and the four bytes at offset 76 of an entry
    // number its child. Zero is the root's own number, so a walk down the tree comes back to where
    // it began.
    const auto rootChildIsRoot = [](std::string& bytes) { std::memset(bytes.data() + 1024 + 76, 0, 4); };
    // 1280 bytes are the header, the FAT and half of the directory sector, which leaves two of its
    // 128-byte entries.
    const auto cut = [](std::string& bytes) { bytes.resize(1280); };
    for (const auto& damage : std::vector<std::function<void(std::string&)>>{cut, loopingChains, rootChildIsRoot}) {
        // Each kind of damage starts from the intact bytes, so the effects do not add up.
        std::string damaged = file;
        damage(damaged);
        writeTestFile("damaged.rvr", damaged);
        EXPECT_FALSE(rvLoadFile(L"damaged.rvr", nullptr));
        EXPECT_EQ(rvLoadData(L"damaged.rvr", view), -8);
        EXPECT_EQ(view.column("name"), (std::vector<std::string>{"Ann", "B\"b"}));
        EXPECT_EQ(rvSaveData(L"damaged.rvr", view), -8);
        EXPECT_EQ(readTestFile("damaged.rvr"), damaged);
    }
}

// The names of a storage's elements, as a caller that enumerates them finds them.
std::vector<std::string> elementNames(IStorage& storage) {
    // A storage gets a slash after its name, which tells it from a stream in the comparisons. A
    // failed listing comes back as a name that matches no expected one, so it shows in the test's
    // message.
    ComPtr<IEnumSTATSTG> elements;
    if (storage.EnumElements(0, nullptr, 0, &elements) != S_OK)
        return {"(not listed)"};
    std::vector<std::string> names;
    STATSTG element{};
    for (ULONG fetched = 0; elements->Next(1, &element, &fetched) == S_OK && fetched == 1;) {
        names.push_back(toAnsi(element.pwcsName) + (element.type == STGTY_STORAGE ? "/" : ""));
        // The enumerator allocates the name, and its caller has to free it.
        CoTaskMemFree(element.pwcsName);
    }
    return names;
}

// A failed open is recorded with EXPECT, since the function returns a value, and the pointer that
// comes back is then null.
ComPtr<IStorage> openReport(const wchar_t* file, DWORD mode) {
    ComPtr<IStorage> storage;
    EXPECT_EQ(KFStgOpenStorage(file, nullptr, mode, nullptr, 0, &storage), S_OK);
    return storage;
}

// A report file is a compound file, and a caller who opens it with KFStgOpenStorage uses it as one.
TEST(ReportFile, OpensAsACompoundFileThatListsRemovesAndCommits) {
    saveReport(L"staff.rvr");
    const std::vector<std::string> saved{"data", "source", "object", "olestg/", "rvstg/", "neststg/"};
    // The order in which a storage lists its elements is not the order in which they were written,
    // so both sides are sorted before they are compared.
    const auto sorted = [](std::vector<std::string> names) {
        std::ranges::sort(names);
        return names;
    };
    EXPECT_EQ(sorted(elementNames(*openReport(L"staff.rvr", STGM_READ | STGM_SHARE_DENY_WRITE).Get())), sorted(saved));
    // The parent is a temporary that is released at the end of this statement. The child storage
    // must go on working without it, as the listing below and the Commit further down require.
    const ComPtr<IStorage> children = rvOpenSubStorage(*openReport(L"staff.rvr", STGM_READ).Get(), L"rvstg", STGM_READ);
    ASSERT_TRUE(children);
    EXPECT_EQ(sorted(elementNames(*children.Get())), (std::vector<std::string>{"object_1", "rvlookup", "source_1"}));

    // Transacted, nothing reaches the file until it is committed.
    const std::string before = readTestFile("staff.rvr");
    {
        const ComPtr<IStorage> storage = openReport(L"staff.rvr", rv_elements::kOpenMode | STGM_TRANSACTED);
        ASSERT_TRUE(rvWriteStream(*storage.Get(), L"dropped", "not committed"));
        // The storage is released at the closing brace without a Commit, which drops both the new
        // stream and the removal.
        EXPECT_EQ(storage->DestroyElement(L"source"), S_OK);
    }
    EXPECT_EQ(readTestFile("staff.rvr"), before);
    {
        const ComPtr<IStorage> storage = openReport(L"staff.rvr", rv_elements::kOpenMode | STGM_TRANSACTED);
        ASSERT_TRUE(rvWriteStream(*storage.Get(), L"kept", "committed"));
        EXPECT_EQ(storage->DestroyElement(L"source"), S_OK);
        // Inside the transaction the first removal already counts, although the file has not
        // changed yet.
        EXPECT_EQ(storage->DestroyElement(L"source"), STG_E_FILENOTFOUND);
        EXPECT_EQ(children->Commit(STGC_DEFAULT), S_OK);
        EXPECT_EQ(storage->Commit(STGC_DEFAULT), S_OK);
    }
    ComPtr<IStorage> system;
    // The system's own implementation reads the result, which shows that the committed file is a
    // proper compound file and not just one that our reader accepts.
    ASSERT_EQ(StgOpenStorage(L"staff.rvr", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &system), S_OK);
    EXPECT_EQ(rvReadStream(*system.Get(), L"kept"), "committed");
    EXPECT_FALSE(rvReadStream(*system.Get(), L"source"));
    system.Reset();

    // Rows saved under a name of their own join the other elements, which keep their bytes.
    const View view{definitionOf(L"staff.rvr")};
    ASSERT_EQ(rvLoadData(L"staff.rvr", view), 0);
    const std::string object = rvReadStream(*openReport(L"staff.rvr", STGM_READ).Get(), L"object").value();
    // "data" stays beside the new "mine". "source" is missing from the list below because the
    // transaction above removed it.
    ASSERT_EQ(rvSaveDataNamed(L"staff.rvr", view, L"mine"), 0);
    const ComPtr<IStorage> after = openReport(L"staff.rvr", STGM_READ);
    EXPECT_EQ(sorted(elementNames(*after.Get())),
              sorted({"data", "object", "kept", "mine", "olestg/", "rvstg/", "neststg/"}));
    EXPECT_EQ(rvReadStream(*after.Get(), L"object"), object);
    EXPECT_EQ(rvLoadData(L"staff.rvr", view), 0);
    EXPECT_EQ(view.column("name"), (std::vector<std::string>{"Ann", "B\"b"}));
}

// Whatever allocation fails, the file that a save writes into is either complete or as it was.
TEST(ReportFile, SavesIntoAnEarlierFileWholeOrNotAtAll) {
    saveReport(L"staff.rvr");
    saveReport(L"other.rvr");
    const View view{definitionOf(L"staff.rvr")};
    ASSERT_EQ(rvLoadData(L"staff.rvr", view), 0);
    const std::string before = readTestFile("other.rvr");
    // Both saves change a file that already exists, so there is something to lose when one breaks
    // off halfway.
    const std::vector<std::pair<const char*, std::function<short()>>> saves{
        {"rvSaveDataNamed", [&] { return rvSaveDataNamed(L"other.rvr", view, L"named"); }},
        {"rvSaveDataCopy", [&] { return rvSaveDataCopy(L"other.rvr", L"staff.rvr", nullptr, nullptr); }},
    };
    for (const auto& [what, save] : saves) {
        writeTestFile("other.rvr", before);  // The last run, which no allocation failed, saved.
        int failures = 0;
        short result = 0;
        // Run n makes allocation n fail. The loop ends with the first run that finishes before
        // reaching its allocation n, so each allocation of the save has had its turn.
        for (uint32_t n = 1; withFailingAllocation(n, [&] { result = save(); }); ++n) {
            // Some failed allocations do not stop the save. The file has then changed rightly, and
            // it is put back so that the next run starts from the old bytes.
            if (result == 0) {
                writeTestFile("other.rvr", before);
                continue;
            }
            ++failures;
            ASSERT_EQ(result, -8) << what << ' ' << n;
            // Compared with == inside ASSERT_TRUE, so that a failure does not print two binary
            // files.
            ASSERT_TRUE(readTestFile("other.rvr") == before) << what << ": allocation " << n << " left a changed file";
        }
        // Without a single failure the loop would have proved nothing about a save that breaks
        // off.
        EXPECT_GT(failures, 0) << what;
    }
}

TEST(ReportFile, KeepsTheEarlierFileWhenTheDiskIsFull) {
    // A disk of its own, filled to the last byte once the report is on it.
    runShell("mkdir -p small && mount -t tmpfs -o size=256k tmpfs small");
    // Declared before the view, so it runs after the view is destroyed, and also when an ASSERT
    // leaves the test early.
    const ScopeExit unmount{[] { runShell("umount small"); }};
    saveReport(L"small\\staff.rvr");
    const View view{definitionOf(L"small\\staff.rvr")};
    ASSERT_EQ(rvLoadData(L"small\\staff.rvr", view), 0);
    const std::string before = readTestFile("small\\staff.rvr");
    // dd writes until no space is left and then fails; the closing true keeps that failure from
    // becoming the command's result.
    runShell("dd if=/dev/zero of=small/filler bs=4096 2>/dev/null; true");

    // The ways of saving report the full disk differently: -8 for the rows and the objects, 0 for
    // rvSaveFile and RV_ERROR for the message.
    EXPECT_EQ(rvSaveData(L"small\\staff.rvr", view), -8);
    EXPECT_EQ(rvSaveObjects(L"small\\staff.rvr", view), -8);
    EXPECT_EQ(rvSaveFile(L"small\\staff.rvr", nullptr, view.instance().handle(), 0, 0), 0);
    EXPECT_EQ(view.send(RVM_SAVEAS, RV_SAVE_REPORT, "small\\staff.rvr"), RV_ERROR);
    EXPECT_EQ(readTestFile("small\\staff.rvr"), before);
    EXPECT_EQ(runShell("ls small"), "filler\nstaff.rvr\n") << "a replacement was left behind";
    runShell("rm small/filler");
    // The same save works once there is room, so the failures above were due to the disk alone.
    EXPECT_EQ(rvSaveData(L"small\\staff.rvr", view), 0);
}

TEST(ReportFile, EveryWriterOfAWholeFileLeavesAReadOnlyOneAsItWas) {
    saveReport(L"staff.rvr");
    const View view{definitionOf(L"staff.rvr")};
    ASSERT_EQ(rvLoadData(L"staff.rvr", view), 0);
    ASSERT_TRUE(rvSaveToLibrary(view.instance(), "staff.kfd", "staff"));
    // Shared by the two storage writers, which must leave it null when they fail, and used again
    // for the read at the end.
    IStorage* storage = nullptr;
    // Each entry returns true if its writer refused in its own way, since the failure codes
    // differ: 0, -8, a failed HRESULT or RV_ERROR. rvSaveAsAscii has to stay behind rvSaveLibrary,
    // because the file from the last round is opened as a storage after the loop and must then be
    // a report file.
    const std::vector<std::pair<const char*, std::function<bool()>>> writers{
        {"rvSaveFile", [&] { return rvSaveFile(L"read-only.rvr", nullptr, view.instance().handle(), 0, 0) == 0; }},
        {"rvSaveObjects", [&] { return rvSaveObjects(L"read-only.rvr", view) == -8; }},
        {"rvSaveOle", [&] { return rvSaveOle(L"read-only.rvr", view) == -8; }},
        {"rvSaveData", [&] { return rvSaveData(L"read-only.rvr", view) == -8; }},
        {"rvSaveData without rows", [&] { return rvSaveData(L"read-only.rvr", nullptr) == -8; }},
        {"rvSaveDataNamed", [&] { return rvSaveDataNamed(L"read-only.rvr", view, L"named") == -8; }},
        {"rvSaveDataCopy", [&] { return rvSaveDataCopy(L"read-only.rvr", L"staff.rvr", nullptr, nullptr) == -8; }},
        {"KFStgCreateDocfile",
         [&] { return KFStgCreateDocfile(L"read-only.rvr", 0, 0, &storage) == E_FAIL && !storage; }},
        {"KFStgOpenStorage",
         [&] {
             return FAILED(KFStgOpenStorage(L"read-only.rvr", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr,
                                            0, &storage)) &&
                    !storage;
         }},
        {"rvSaveLibrary", [&] { return rvSaveLibrary(view.instance().handle(), "read-only.rvr", "other") == 0; }},
        {"rvSaveAsAscii", [&] { return rvSaveAsAscii(view.instance(), "read-only.rvr", {}) == RV_ERROR; }},
    };
    for (const auto& [what, write] : writers) {
        // A report file, or a library for the library's writer.
        const std::string before = readTestFile(std::string_view{what} == "rvSaveLibrary" ? "staff.kfd" : "staff.rvr");
        writeTestFile("read-only.rvr", before);
        setReadOnly("read-only.rvr", true);
        EXPECT_TRUE(write()) << what;
        EXPECT_TRUE(readTestFile("read-only.rvr") == before) << what << " changed the file";
        EXPECT_TRUE(isReadOnly("read-only.rvr")) << what;
        // The attribute is cleared so that the next round can write its starting bytes.
        setReadOnly("read-only.rvr", false);
    }
    // The storage opens for reading all the same.
    setReadOnly("read-only.rvr", true);
    ASSERT_EQ(KFStgOpenStorage(L"read-only.rvr", nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &storage),
              S_OK);
    // This is a raw pointer, so the reference is given back by hand.
    storage->Release();
    setReadOnly("read-only.rvr", false);
}

// 41 characters are the longest child name that the saved lookup takes, and 42 must fail as a
// whole. Shortening the name would store the child under one that the column does not ask for.
TEST(ReportFile, KeepsChildNamesAsLongAsTheLookupHolds) {
    for (const size_t length : {41, 42}) {
        const std::string name(length, 'd');
        const auto depts = rvCompileQuietly(kDepts).view;
        ASSERT_TRUE(depts && rvSaveToLibrary(*depts, "lib.kfd", name));
        std::string staffText = kStaff;
        // 15 is the length of "ddrv.name=depts", so exactly that piece is replaced.
        staffText.replace(staffText.find("ddrv.name=depts"), 15, "ddrv.name=" + name);
        auto staff = rvCompileQuietly(staffText).view;
        ASSERT_TRUE(staff);
        staff->libraries = {"lib.kfd"};
        const View view{std::move(staff)};
        // The child is made at both lengths, so the limit belongs to the saved objects and not to
        // the library or the view.
        ASSERT_TRUE(dropChildOf(view.instance())) << length;
        ASSERT_EQ(rvSaveFile(L"long.rvr", nullptr, view.instance().handle(), 0, 0), 1);
        if (length == 42) {
            EXPECT_EQ(rvSaveObjects(L"long.rvr", view), -8) << "a name that the lookup cannot hold is not cut";
            continue;
        }
        ASSERT_EQ(rvSaveObjects(L"long.rvr", view), 0);
        EXPECT_TRUE(rvLoadSavedChild({L"long.rvr"}, name, nullptr));
        // Forty characters instead of 41: a name that is only the end of the stored one must not
        // find the child.
        EXPECT_FALSE(rvLoadSavedChild({L"long.rvr"}, name.substr(1), nullptr));
    }
    DeleteFileA("lib.kfd");
}

}  // namespace
