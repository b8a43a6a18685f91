// Each allocation of compiling, retrieving, updating, saving and loading failed in turn: the step reports failure or
// does its whole work, leaves nothing on the heap, and leaves the view, the database and the files as they were.
#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/storage.h>
#include <recordview/syntax.h>
#include <recordview/window.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/com.h"
#include "common/stack_trace.h"
#include "model/instance.h"
#include "services/props.h"
#include "support/allocation_failure.h"
#include "support/database.h"
#include "support/message_boxes.h"
#include "support/runner/watchdog.h"
#include "support/test_files.h"
#include "support/view.h"
#include "vm/checked/checked_heap.h"

namespace {

// The ids 7 and 8 are the dept values that kStaffTables uses, so each of the staff finds a title:
// Ann's 7 is Sales. The rows stand in the definition itself, which has no retrieve.
constexpr char kDepts[] = R"rv(release 6;
table(column=(type=long name=id dbname="d.id") column=(type=char(20) name=title dbname="d.title"))
column(band=detail id=2 x="0" y="0" height="16" width="60")
data(7, "Sales", 8, "Works")
)rv";

// What each of the staff was paid, for a nested report.
constexpr char kPays[] = R"rv(release 6;
recordview(units=1)
detail(height=16)
table(column=(type=long key=yes name=id dbname="p.id") column=(type=decimal(2) name=amount dbname="p.amount")
    retrieve="select id, amount from p where staff_id = :staff order by id" arguments=(("staff", number)))
column(band=detail id=1 x="0" y="0" height="16" width="30")
column(band=detail id=2 x="30" y="0" height="16" width="60")
)rv";

// Columns, computes, a group, a drop-down RecordView and a nested report, over the tables of kStaffTabless.
constexpr char kStaff[] = R"rv(release 6;
recordview(units=1)
header(height=16)
summary(height=16)
detail(height=40)
table(
    column=(type=long key=yes update=yes name=id dbname="t.id")
    column=(type=char(10) update=yes name=name dbname="t.name")
    column=(type=long update=yes name=dept dbname="t.dept")
    column=(type=decimal(2) update=yes name=pay dbname="t.pay")
    retrieve="select id, name, dept, pay from t order by dept, id" update="t")
group(level=1 header.height=12 trailer.height=14 by=("dept"))
text(band=header name=title x="0" y="0" height="16" width="90" text="Staff")
column(band=detail id=1 x="0" y="0" height="16" width="30" tabsequence=10)
column(band=detail id=2 x="30" y="0" height="16" width="60" tabsequence=20)
column(band=detail id=3 x="90" y="0" height="16" width="60" tabsequence=30 ddrv.name=depts ddrv.datacolumn=id
    ddrv.displaycolumn=title)
column(band=detail id=4 x="150" y="0" height="16" width="60" tabsequence=40 format="0.00")
compute(band=trailer.1 name=subtotal x="150" y="0" height="16" width="60" expression="sum(pay for group 1)")
compute(band=summary name=total x="150" y="0" height="16" width="60" expression="sum(pay for all) * 2"
    format="0.00")
report(band=detail dataobject="pays" x="0" y="20" width="200" height="20" name=pays nest_arguments=(("id")))
)rv";

// The pays add up to 10.25 + 20 + 5.5 = 35.75, with Cy's null adding nothing, and the total
// compute doubles that to 71.5. Cy and Di have no rows in p, so nested reports without rows are
// covered too.
constexpr char kStaffTables[] =
    "create table t(id integer primary key, name varchar(10), dept integer, pay numeric(10,2));"
    "insert into t values (1, 'Ann', 7, 10.25), (2, 'Bob', 8, 20), (3, 'Cy', 7, null), (4, 'Di', 8, 5.5);"
    "create table p(id integer primary key, staff_id integer, amount numeric(10,2));"
    "insert into p values (10, 1, 1.5), (11, 1, 2.5), (20, 2, 3)";
// Table t by id as Database::rows gives it: columns joined with a bar and a null as NULL. Must be
// kept in step with kStaffTables.
const std::vector<std::string> kStaffRows{"1|Ann|7|10.25", "2|Bob|8|20", "3|Cy|7|NULL", "4|Di|8|5.5"};
constexpr char kLibrary[] = "lib.kfd";
constexpr wchar_t kReport[] = L"staff.rvr";
constexpr wchar_t kFlatReport[] = L"flat.rvr";
// STGM_CREATE replaces a file that is already there, which saveReport needs since it writes the
// same names again and again.
constexpr DWORD kCreateMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// A step that reaches more allocations than this does not end.
constexpr uint32_t kMostAllocations = 200'000;

// Two definitions count as equal when this text is equal, so a part lost on the way shows up as a
// difference. The handle stays the caller's to free.
std::string syntaxOf(RvHandle definition) {
    return rvDescribeText(*RvInstance::fromHandle(definition), "recordview.syntax");
}

// The files of the current directory but the database's, with a hash of their contents.
std::vector<std::pair<std::string, size_t>> filesHere() {
    std::vector<std::pair<std::string, size_t>> files;
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA("*", &found);
    // An invalid handle means that nothing was found, and then `found` was never filled, so the
    // body must not run.
    for (bool more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileA(search, &found)) {
        const std::string_view name = found.cFileName;
        // The database changes while a test runs and its journal comes and goes with transactions,
        // so neither can be part of a before-and-after comparison.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !name.ends_with(".db") &&
            !name.ends_with("-journal"))
            files.emplace_back(name, std::hash<std::string>{}(readTestFile(found.cFileName)));
    }
    // Only a search that began may be closed.
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
    // The system promises no order of the names, and the lists are compared with ==, element by
    // element.
    std::ranges::sort(files);
    return files;
}

// What an attempt left on the heap: blocks, and where the oldest of them was allocated.
size_t blocksLeftBy(const std::function<void()>& attempt, bool show) {
    const size_t before = vmCheckedLiveBlocks();
    // Read before the attempt, so that the lookup below starts at the attempt's own blocks and
    // passes over those that were alive already.
    const uint32_t serial = vmCheckedSerial();
    attempt();
    // Counted before anything is printed, so that what the printing allocates is not taken for a
    // leak.
    const size_t after = vmCheckedLiveBlocks();
    VmCheckedBlockInfo first{};
    if (show && after > before && vmCheckedFindBlock(serial, &first)) {
        fmt::print(stderr, "the first block left, of {} bytes, was allocated at\n", first.size);
        printFrames(first.frames);
    }
    // An attempt may also free blocks that were there before it. The subtraction is unsigned, so a
    // smaller count must answer 0 and not wrap to a huge number.
    return after > before ? after - before : 0;
}

// A passing EXPECT adds no part to the result while a failing one does, so callers read this
// before and after an attempt and take a rise as a failure.
int failuresSoFar() {
    return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

// Runs `attempt(n)` with n = 1, 2, ...: each sets up, runs its step with the n-th allocation failing, checks what the
// step did, and tears down, answering whether the step reached that allocation. Stops at the first that did not, and
// answers how many allocations the step makes. What an attempt leaves on the heap fails the test; as a table filled on
// first use looks like a leak, an attempt that leaves something is run again, and fails if it leaves more.
template <class Attempt>
uint32_t failEachAllocation(Attempt&& attempt) {
    // With 0 no allocation fails. This run fills the tables and caches that are made on first use,
    // so that they do not count as leaks later, and its answer is not used.
    attempt(0);
    bool reached = true;
    uint32_t n = 0;
    // `reached` is tested first, so n does not grow after the last attempt. For a step with three
    // allocations, attempts 1 to 3 reach theirs, attempt 4 does not, the loop ends with n = 4 and
    // the answer is 3.
    while (reached && ++n < kMostAllocations) {
        // Each attempt must end in time; the whole of a step's hundreds of attempts may take minutes.
        noteProgress();
        // A second run overwrites `reached`, so whether the loop goes on depends on the latest
        // run.
        const auto once = [&] { reached = attempt(n); };
        const int failures = failuresSoFar();
        size_t left = blocksLeftBy(once, false);
        // A recorded failure itself takes memory that stays until the test ends, so blocks left
        // are judged only when the attempt recorded none. The second run also prints where the
        // first block came from.
        if (left > 0 && failuresSoFar() == failures)
            left = blocksLeftBy(once, true);
        if (left > 0 && failuresSoFar() == failures)
            ADD_FAILURE() << left << " blocks left";
        // Ends at the first allocation that goes wrong, so that one cause is not reported hundreds
        // of times. The number answered is then that allocation, not how many the step makes.
        if (failuresSoFar() > failures) {
            ADD_FAILURE() << "with allocation " << n << " failing";
            return n;
        }
    }
    // The loop also ends when n gets to the limit, which means that the step still reached its
    // allocation every time. That must not pass for a step tried to its end.
    EXPECT_LT(n, kMostAllocations);
    return n - 1;
}

// The count is printed and compared with nothing, so a step that allocates more or less often than
// before fails no test.
void report(const char* step, uint32_t allocations) {
    fmt::print("{}: {} allocations failed in turn\n", step, allocations);
}

// A definition of the staff whose drop-down finds its definition in the library.
RvHandle compileStaff() {
    // The caller owns the handle and must free it, unless a window takes it over. The library is
    // set after compiling, as the text names depts and pays but not where they are kept.
    const RvHandle staff = rvCompile(kStaff, nullptr, nullptr, 0);
    RvInstance::fromHandle(staff)->libraries = {kLibrary};
    return staff;
}

// Saves the two definitions that the staff refer to into the library before each test. A fatal
// failure here keeps the test's body from running, so no test goes on with half a library.
class FailingAllocation : public testing::Test {
protected:
    void SetUp() override {
        for (const auto& [name, definition] : {std::pair{"depts", kDepts}, std::pair{"pays", kPays}}) {
            const RvHandle compiled = rvCompile(definition, nullptr, nullptr, 0);
            ASSERT_EQ(rvSaveLibrary(compiled, kLibrary, name), 1);
            rvFree(compiled);
        }
    }
};

TEST_F(FailingAllocation, CompileGivesAnErrorOrTheWholeDefinition) {
    const RvHandle reference = rvCompile(kStaff, nullptr, nullptr, 0);
    // Compiled with no allocation failing, this is the measure for every handle that an attempt
    // gets.
    const std::string syntax = syntaxOf(reference);
    rvFree(reference);
    report("compile", failEachAllocation([&](uint32_t n) {
               // Running out of memory is not an error of the text, which has none to report.
               char error[RV_COMPILE_ERROR_SIZE] = "";
               RvHandle compiled = nullptr;
               const bool reached = withFailingAllocation(n, [&] { compiled = rvCompile(kStaff, error, nullptr, 0); });
               // Null is a proper answer to a failed allocation. A handle must stand for the
               // entire definition: one that lost a column on the way would differ in its text.
               if (compiled) {
                   EXPECT_EQ(syntaxOf(compiled), syntax);
                   rvFree(compiled);
               }
               return reached;
           }));
}

TEST_F(FailingAllocation, CreatingTheWindowFailsWhole) {
    // Lives outside the attempts, so that what it allocates is not counted as left by one of them.
    const EventParent parent;
    report("create", failEachAllocation([&](uint32_t n) {
               const MessageBoxes boxes;
               const RvHandle staff = compileStaff();
               HWND window = nullptr;
               const bool reached = withFailingAllocation(n, [&] {
                   window = rvCreateWindow(RV_CLASS_VIEW, "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, parent.parent(),
                                           nullptr, nullptr, staff);
               });
               // A window that was made owns the definition and frees it when destroyed; without a
               // window it is still the caller's. Freeing it in the wrong branch would free it
               // twice, and not freeing it in the other would count as blocks left.
               if (window) {
                   EXPECT_EQ(rvGetProgram(window), staff);
                   DestroyWindow(window);
               } else {
                   rvFree(staff);
               }
               return reached;
           }));
}

// A view of the staff joined to a database, for one attempt or for many. It converts to a window
// handle, so it can be passed straight to the rv functions. The database must outlive it, so tests
// declare that first.
class Staff {
public:
    explicit Staff(const Database& db) : view_{RvInstance::fromHandle(compileStaff())->shared_from_this()} {
        EXPECT_EQ(rvSetTrans(view_, db.transaction()), RV_OK);
    }
    // The body of a destructor runs before the members go, so the view lets go of the transaction
    // while its window still exists.
    ~Staff() { rvSetTrans(view_, nullptr); }
    View& view() { return view_; }
    const View& view() const { return view_; }
    operator HWND() const { return view_; }
    // What was recorded would look like a leak.
    void forgetEvents() { std::vector<Event>{}.swap(view_.events); }

private:
    View view_;
};

TEST_F(FailingAllocation, RetrieveFailsOrBringsEveryRow) {
    const Database db{kStaffTables};
    report("retrieve", failEachAllocation([&](uint32_t n) {
               const MessageBoxes boxes;
               const Staff staff{db};
               LONG rows = 0;
               const bool reached = withFailingAllocation(n, [&] { rows = rvRetrieve(staff, nullptr, FALSE); });
               // A count between 0 and 3 would pass off a part of the rows as the whole, so
               // anything but 4 must be negative. The same view must then be able to retrieve
               // without being made anew.
               if (rows != 4) {
                   EXPECT_LT(rows, 0);
                   EXPECT_EQ(rvRetrieve(staff, nullptr, FALSE), 4);
               }
               // The order is by dept and then id: Ann and Cy of 7, then Bob and Di of 8. The
               // checks hold for the first retrieve and for the repeated one alike.
               EXPECT_EQ(staff.view().column("name"), (std::vector<std::string>{"Ann", "Cy", "Bob", "Di"}));
               EXPECT_EQ(staff.view().describe("evaluate('total', 1)"), "71.5");
               return reached;
           }));
}

TEST_F(FailingAllocation, AFailedUpdateKeepsTheChangesForTheNextOne) {
    const Database db{kStaffTables};
    // Table t after the three changes below: Ann renamed, Bob deleted and a new row whose pay was
    // never set, hence NULL.
    const std::vector<std::string> updated{"1|Zed|7|10.25", "3|Cy|7|NULL", "4|Di|8|5.5", "9|New|8|NULL"};
    report("update", failEachAllocation([&](uint32_t n) {
               const MessageBoxes boxes;
               const Staff staff{db};
               EXPECT_EQ(rvRetrieve(staff, nullptr, FALSE), 4);
               EXPECT_EQ(rvSetItemString(staff, 1, 2, "Zed"), 0);
               // Rows count in the order of the retrieve, Ann, Cy, Bob, Di, so the third is Bob
               // with id 2.
               EXPECT_EQ(staff.view().deleteRow(3), 1);
               const int added = staff.view().insertRow();
               const LONG id = 9, dept = 8;
               EXPECT_EQ(rvSetItemLong(staff, added, 1, &id), 0);
               EXPECT_EQ(rvSetItemString(staff, added, 2, "New"), 0);
               EXPECT_EQ(rvSetItemLong(staff, added, 3, &dept), 0);
               LRESULT result = 0;
               const bool reached = withFailingAllocation(n, [&] { result = staff.view().send(RVM_UPDATE); });
               if (result != 0) {
                   EXPECT_EQ(result, -1);
                   // The caller of a failed update rolls back, and may try again.
                   db.rollback();
                   EXPECT_EQ(db.rows("select * from t order by id"), kStaffRows);
                   EXPECT_EQ(staff.view().column("name"), (std::vector<std::string>{"Zed", "Cy", "Di", "New"}));
                   // Ann's new name and the inserted row are the two modified ones, and Bob is the
                   // deleted one. If a failed update cleared any of these marks, the next one
                   // would leave that change out.
                   EXPECT_EQ(staff.view().send(RVM_MODIFIEDCOUNT), 2);
                   EXPECT_EQ(staff.view().send(RVM_DELETEDCOUNT), 1);
                   EXPECT_EQ(staff.view().send(RVM_UPDATE), 0);
               }
               // Read through the transaction that the update used, so its changes show although
               // nothing was committed.
               EXPECT_EQ(db.rows("select * from t order by id"), updated);
               EXPECT_EQ(staff.view().send(RVM_MODIFIEDCOUNT), 0);
               // Gives table t back its four first rows. Without this the next attempt would find
               // Bob gone and id 9 taken.
               db.rollback();
               return reached;
           }));
}

TEST_F(FailingAllocation, AFailedSaveToALibraryLeavesItAsItWas) {
    const RvHandle staff = compileStaff();
    // Taken while the library holds only depts and pays, which is the state that every attempt
    // must end in.
    const auto files = filesHere();
    const std::string library = readTestFile(kLibrary);
    report("save to a library", failEachAllocation([&](uint32_t n) {
               short saved = 0;
               const bool reached = withFailingAllocation(n, [&] { saved = rvSaveLibrary(staff, kLibrary, "staff"); });
               // A save that worked has changed the library. It is loaded back as proof, and then
               // the old bytes are restored, so that the comparison below holds on both paths and
               // the next attempt starts without a staff entry.
               if (saved == 1) {
                   const char* const libraries[] = {kLibrary};
                   const RvHandle loaded = rvLoadLibrary(libraries, 1, "staff", nullptr);
                   EXPECT_TRUE(loaded);
                   rvFree(loaded);
                   writeTestFile(kLibrary, library);
               } else {
                   EXPECT_EQ(saved, 0);
               }
               EXPECT_EQ(filesHere(), files);
               return reached;
           }));
    rvFree(staff);
}

// A report file of the staff with its rows, and those of the drop-down, as saved before any failure: a compound file,
// or with the flat name one of our own storages.
void saveReport(const Staff& staff, const wchar_t* file = kReport) {
    // The rows must be in the view before they can be saved, and the drop-down's with them.
    ASSERT_EQ(rvRetrieve(staff, nullptr, FALSE), 4);
    // Compares addresses and not text, so callers must pass kFlatReport itself. The same name from
    // another array would be saved as a compound file.
    if (file == kFlatReport) {
        // Released at the end of this block. The file was opened for exclusive use, and the two
        // saves below open it again by its name.
        ComPtr<IStorage> storage;
        ASSERT_EQ(KFStgCreateDocfile(file, kCreateMode, 0, &storage), S_OK);
        ASSERT_EQ(rvSaveStorage(storage.Get(), nullptr, rvGetProgram(staff), 0, 0), 1);
    } else {
        ASSERT_EQ(rvSaveFile(file, nullptr, rvGetProgram(staff), 0, 0), 1);
    }
    // The definition goes first because saving it creates the file that the children and the rows
    // are added to. It answers 1 for success, while these two answer 0.
    ASSERT_EQ(rvSaveObjects(file, staff), 0);
    ASSERT_EQ(rvSaveData(file, staff), 0);
}

TEST_F(FailingAllocation, AFailedSaveOfAReportFileLeavesTheOldFile) {
    const Database db{kStaffTables};
    Staff staff{db};
    saveReport(staff);
    saveReport(staff, kFlatReport);
    // Hashed once for all steps below, so saveReport must write the same bytes each time it saves
    // the same staff.
    const auto files = filesHere();
    const auto keepsTheFileUnlessSaved = [&](const char* step, auto save, short success) {
        report(step, failEachAllocation([&](uint32_t n) {
                   short saved = 0;
                   const bool reached = withFailingAllocation(n, [&] { saved = save(); });
                   // Where success is 1, both 0 and -8 tell of a failure. Where success is 0, only
                   // -8 does, and a 0 is taken as saved.
                   EXPECT_TRUE(saved == success || saved == 0 || saved == -8) << saved;
                   // After a save that worked the file may differ from the first one, so both
                   // reports are written anew for the next attempt. After a failure they must not
                   // have changed at all.
                   if (saved != success) {
                       EXPECT_EQ(filesHere(), files);
                   } else {
                       saveReport(staff);
                       saveReport(staff, kFlatReport);
                   }
                   // One staff serves all the attempts, so the events it gathers in one of them
                   // would be counted as blocks left.
                   staff.forgetEvents();
                   return reached;
               }));
    };
    keepsTheFileUnlessSaved(
        "save definition", [&] { return rvSaveFile(kReport, nullptr, rvGetProgram(staff), 0, 0); }, 1);
    for (const wchar_t* file : {kReport, kFlatReport}) {
        keepsTheFileUnlessSaved(
            "save children", [&] { return rvSaveObjects(file, staff); }, 0);
        keepsTheFileUnlessSaved(
            "save rows", [&] { return rvSaveData(file, staff); }, 0);
    }
}

TEST_F(FailingAllocation, AFailedLoadMakesNothing) {
    const Database db{kStaffTables};
    {
        const Staff staff{db};
        saveReport(staff);
    }
    // Takes over the handle: it is freed once its text has been read.
    const auto syntaxLoaded = [](RvHandle loaded) {
        std::string syntax = syntaxOf(loaded);
        rvFree(loaded);
        return syntax;
    };
    const char* const libraries[] = {kLibrary};
    const std::string syntax = syntaxLoaded(rvLoadFile(kReport, nullptr));
    const std::string depts = syntaxLoaded(rvLoadLibrary(libraries, 1, "depts", nullptr));
    // As with compiling, null is accepted, and a handle must give the same text as the undisturbed
    // load above.
    report("load definition", failEachAllocation([&](uint32_t n) {
               RvHandle loaded = nullptr;
               const bool reached = withFailingAllocation(n, [&] { loaded = rvLoadFile(kReport, nullptr); });
               if (loaded) {
                   EXPECT_EQ(syntaxOf(loaded), syntax);
                   rvFree(loaded);
               }
               return reached;
           }));
    report("load from a library", failEachAllocation([&](uint32_t n) {
               RvHandle loaded = nullptr;
               const bool reached =
                   withFailingAllocation(n, [&] { loaded = rvLoadLibrary(libraries, 1, "depts", nullptr); });
               if (loaded) {
                   EXPECT_EQ(syntaxOf(loaded), depts);
                   rvFree(loaded);
               }
               return reached;
           }));
    report("load rows", failEachAllocation([&](uint32_t n) {
               const MessageBoxes boxes;
               const View view{RvInstance::fromHandle(rvLoadFile(kReport, nullptr))->shared_from_this()};
               const LONG id = 99;
               // The file has no id 99, so this row tells the view's old contents from what the
               // load brings.
               EXPECT_EQ(rvSetItemLong(view, view.insertRow(), 1, &id), 0);
               short loaded = 0;
               const bool reached = withFailingAllocation(n, [&] { loaded = rvLoadData(kReport, view); });
               // Success must replace the old row and not add to it: four names, and none for the
               // row with id 99.
               if (loaded == 0) {
                   EXPECT_EQ(view.column("name"), (std::vector<std::string>{"Ann", "Cy", "Bob", "Di"}));
               } else {
                   // Running out of memory once the rows were read and the old ones had gone leaves none.
                   EXPECT_EQ(loaded, -8);
                   const std::vector<std::string> ids = view.column("id");
                   // Either the old row is still there or there are no rows. A part of the file's
                   // rows, such as Ann alone, fails.
                   EXPECT_TRUE(ids == std::vector<std::string>{"99"} || ids.empty()) << testing::PrintToString(ids);
               }
               return reached;
           }));
}

}  // namespace
