// Ole objects fed with the rows: the form of the data follows the server's name.
#include <recordview/database.h>
#include <recordview/exchange.h>
#include <recordview/messages.h>
#include <recordview/ole.h>
#include <recordview/properties.h>
#include <recordview/storage.h>

#include <kfvm/pool.h>
#include <kfvm/script.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "api/properties/handle.h"
#include "compiler/compile.h"
#include "composite/ole/live_object.h"
#include "model/composite_objects.h"
#include "model/instance.h"
#include "model/nesting.h"
#include "persist/image/library_images.h"
#include "services/nesting.h"
#include "services/ole.h"
#include "services/script.h"
#include "support/allocation_failure.h"
#include "support/database.h"
#include "support/message_boxes.h"
#include "support/ole_server.h"
#include "support/test_files.h"
#include "support/view.h"

namespace {

using namespace std::literals;

constexpr CLSID kServer = {0x6f1d2a10, 0x3b5c, 0x4e21, {0x9a, 0x41, 0x10, 0x22, 0x33, 0x44, 0x55, 0x11}};
constexpr CLSID kWorksheet = {0x00020820, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

constexpr char kSales[] =
    "create table sales(region varchar(10), kind varchar(10), amount integer);"
    "insert into sales values ('N', 'a', 1); insert into sales values ('S', 'a', 2);"
    "insert into sales values ('N', 'b', 4); insert into sales values ('N', 'a', 8);"
    "insert into sales values ('S', 'a', 16)";

constexpr char kChart[] = R"rv(release 6;
recordview(units=1)
detail(height=20)
table(column=(type=char(10) name=region dbname="sales.region")
      column=(type=char(10) name=kind dbname="sales.kind")
      column=(type=number name=amount dbname="sales.amount")
      retrieve="select region, kind, amount from sales order by amount")
column(band=detail id=1 x="0" y="0" height="16" width="40")
ole(band=foreground name=chart x="200" y="0" height="100" width="150" groupby="region, kind"
    target="region, kind, sum(amount for object)" clientname="chart" binaryindex=1)
)rv";

// The calls through which the rows reach the server.
std::vector<std::string> transfers(const OleTestServer& server) {
    std::vector<std::string> found;
    for (const std::string& call : server.calls) {
        if (call.starts_with("SetData") || call.starts_with("Cells") || call.starts_with("ActiveSheet") ||
            call == "Update")
            found.push_back(call);
    }
    return found;
}

std::string rtfRow(bool first, std::string_view region, std::string_view kind, int sum) {
    return fmt::format(
        "{}\\trowd \\trgaph108\\trleft-108  \\cellx1157 \\cellx2657 \\cellx4157 {}{}\\cell {}\\cell "
        "{}\\cell \\pard \\intbl \\row",
        first ? "" : " ", first ? "\\pard\\plain \\intbl \\f4\\fs20 " : "\\pard \\intbl ", region, kind, sum);
}

// As a word processor takes it, 1274 characters.
const std::string kRtfHeader =
    R"rtf({\rtf1\ansi \deff4\deflang1033{\fonttbl{\f4\froman\fcharset0\fprq2 Times New Roman;}}{\colortbl;\red0\green0\blue0;\red0\green0\blue255;\red0\green255\blue255;\red0\green255\blue0;\red255\green0\blue255;\red255\green0\blue0;\red255\green255\blue0;\red255\green255\blue255;\red0\green0\blue128;\red0\green128\blue128;\red0\green128\blue0;\red128\green0\blue128;\red128\green0\blue0;\red128\green128\blue0;\red128\green128\blue128;\red192\green192\blue192;}{\stylesheet{\f4\fs20 \snext0 Normal;}{\*\cs10 \additive Default Paragraph Font;}}{\info{\version1}{\edmins1}{\nofpages0}{\nofwords0}{\nofchars0}{\vern49203}}\widowctrl\ftnbj\aenddoc\formshade \fet0\sectd \linex0\endnhere {\*\pnseclvl1\pnucrm\pnstart1\pnindent720\pnhang{\pntxta .}}{\*\pnseclvl2\pnucltr\pnstart1\pnindent720\pnhang{\pntxta .}}{\*\pnseclvl3\pndec\pnstart1\pnindent720\pnhang{\pntxta .}}{\*\pnseclvl4\pnlcltr\pnstart1\pnindent720\pnhang{\pntxta )}}{\*\pnseclvl5\pndec\pnstart1\pnindent720\pnhang{\pntxtb (}{\pntxta )}}{\*\pnseclvl6\pnlcltr\pnstart1\pnindent720\pnhang{\pntxtb (}{\pntxta )}}{\*\pnseclvl7\pnlcrm\pnstart1\pnindent720\pnhang{\pntxtb (}{\pntxta )}}{\*\pnseclvl8\pnlcltr\pnstart1\pnindent720\pnhang{\pntxtb (}{\pntxta )}}{\*\pnseclvl9\pnlcrm\pnstart1\pnindent720\pnhang{\pntxtb (}{\pntxta )}})rtf";

std::string rtfTable(std::initializer_list<std::string> rows) {
    std::string table = "SetData rtf: " + kRtfHeader;
    for (const std::string& row : rows)
        table += row;
    return table + " \\pard \\par }";
}

struct Server {
    const char* userType;
    CLSID userClass;
    std::vector<std::string> all, filtered;
};

class OleServerForms : public testing::TestWithParam<Server> {};

TEST_P(OleServerForms, SendTheGroupedRowsInTheServersForm) {
    const Database db{kSales};
    OleTestServer server{kServer, GetParam().userType, GetParam().userClass};
    View view{kChart};
    RvOle& chart = *view.instance().objectsOf<RvOle>()[0];
    chart.contents = std::make_shared<const std::string>(server.storedObject("chart"));
    rvSetTrans(view, db.transaction());
    pumpMessages();
    EXPECT_TRUE(transfers(server).empty()) << "nothing is sent before there are rows";

    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 5);
    pumpMessages();
    EXPECT_EQ(transfers(server), GetParam().all);
    server.calls.clear();
    view.filter("region <> 'S'");
    ASSERT_EQ(view.rowCount(), 3);
    pumpMessages();
    EXPECT_EQ(transfers(server), GetParam().filtered);
    server.calls.clear();
    InvalidateRect(view, nullptr, TRUE);
    pumpMessages();
    EXPECT_TRUE(transfers(server).empty()) << "the rows are sent again only after they changed";
}

const std::string kAllLines = "\"N\"\t\"a\"\t9\r\n\"N\"\t\"b\"\t4\r\n\"S\"\t\"a\"\t18\r\n";
const std::string kNorthLines = "\"N\"\t\"a\"\t9\r\n\"N\"\t\"b\"\t4\r\n";

INSTANTIATE_TEST_SUITE_P(
    , OleServerForms,
    testing::Values(Server{"Test Server",
                           CLSID_NULL,
                           {"SetData text: " + kAllLines, "Update"},
                           {"SetData text: " + kNorthLines, "Update"}},
                    Server{"microsoft graph 2000 Chart",
                           CLSID_NULL,
                           {"SetData text: \r\n" + kAllLines, "Update"},
                           {"SetData text: \r\n" + kNorthLines, "Update"}},
                    Server{"Microsoft Excel Worksheet",
                           kWorksheet,
                           {"ActiveSheet", "Cells(3,3) = 137", "Cells(1,1) = ''N'", "Cells(1,2) = ''a'",
                            "Cells(1,3) = 9", "Cells(2,1) = ''N'", "Cells(2,2) = ''b'", "Cells(2,3) = 4",
                            "Cells(3,1) = ''S'", "Cells(3,2) = ''a'", "Cells(3,3) = 18"},
                           {"ActiveSheet", "Cells(2,3) = 137", "Cells(1,1) = ''N'", "Cells(1,2) = ''a'",
                            "Cells(1,3) = 9", "Cells(2,1) = ''N'", "Cells(2,2) = ''b'", "Cells(2,3) = 4"}},
                    Server{
                        "Microsoft Word 6.0 Document",
                        CLSID_NULL,
                        {rtfTable({rtfRow(true, "N", "a", 9), rtfRow(false, "N", "b", 4), rtfRow(false, "S", "a", 18)}),
                         "Update"},
                        {rtfTable({rtfRow(true, "N", "a", 9), rtfRow(false, "N", "b", 4)}), "Update"}},
                    Server{"Microsoft Excel Worksheet",
                           CLSID_NULL,
                           {"Cells(3,3)", "Cells(3,3).Value = 99", "SetData text: " + kAllLines, "Update"},
                           {"Cells(2,3)", "Cells(2,3).Value = 99", "SetData text: " + kNorthLines, "Update"}}));

TEST(OleObjects, WordGetsAnRtfTableWithItsTextEscaped) {
    const Database db{
        "create table sales(region varchar(10), kind varchar(10), amount integer);"
        "insert into sales values ('{N}', 'a\\b', 1); insert into sales values ('S', 'a', 2)"};
    OleTestServer server{kServer, "Microsoft Word Document"};
    View view{kChart};
    view.instance().objectsOf<RvOle>()[0]->contents = std::make_shared<const std::string>(server.storedObject("doc"));
    rvSetTrans(view, db.transaction());
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 2);
    pumpMessages();
    const std::vector<std::string> sent = server.callsOf("SetData rtf: ");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].starts_with("SetData rtf: {\\rtf1\\ansi \\deff4")) << sent[0];
    EXPECT_TRUE(
        sent[0].ends_with(rtfRow(true, "\\{N\\}", "a\\\\b", 1) + rtfRow(false, "S", "a", 2) + " \\pard \\par }"))
        << sent[0];
    EXPECT_EQ(server.callsOf("Update").size(), 1u);
}

// A chart that has been fed with the rows of the sales.
struct FedChart {
    explicit FedChart(const char* sales = kSales, std::string userType = "Test Server",
                      const CLSID& userClass = CLSID_NULL)
        : db{sales}, server{kServer, std::move(userType), userClass} {
        chart.contents = std::make_shared<const std::string>(server.storedObject("chart"));
        rvSetTrans(view, db.transaction());
        EXPECT_GT(rvRetrieve(view, nullptr, FALSE), 0);
        pumpMessages();
    }

    Database db;
    OleTestServer server;
    View view{kChart};
    RvOle& chart = *view.instance().objectsOf<RvOle>()[0];
};

TEST(OleObjects, TheHostSortsRowsByTheGroupKeysAsTheServerGetsThem) {
    const FedChart fed{
        "create table sales(region varchar(10), kind varchar(10), amount integer);"
        "insert into sales values ('S', 'a', 1); insert into sales values ('N', 'b', 2);"
        "insert into sales values (null, 'b', 3); insert into sales values ('N', 'a', 4);"
        "insert into sales values ('S', 'a', 5); insert into sales values ('N', 'B', 6)"};
    const RvOleSortContext context{fed.view, "CHART"};
    std::vector<LONG> rows{1, 2, 3, 4, 5, 6};
    std::stable_sort(rows.begin(), rows.end(), [&](LONG a, LONG b) { return rvOleSortCmp(&context, a, b) < 0; });
    // The region first, a null before every text; then the kind, a small letter before its capital.
    EXPECT_EQ(rows, (std::vector<LONG>{3, 4, 2, 6, 1, 5}));
    EXPECT_EQ(rvOleSortCmp(&context, 1, 5), 0) << "one line";
    EXPECT_GT(rvOleSortCmp(&context, 1, 4), 0);
    EXPECT_LT(rvOleSortCmp(&context, 4, 1), 0);
    // The order is the one in which the lines reach the server.
    EXPECT_EQ(fed.server.callsOf("SetData"),
              (std::vector<std::string>{"SetData text: \"\"\t\"b\"\t3\r\n\"N\"\t\"a\"\t4\r\n\"N\"\t\"b\"\t2\r\n"
                                        "\"N\"\t\"B\"\t6\r\n\"S\"\t\"a\"\t6\r\n"}));

    struct Refused {
        HWND window;
        const char* object;
        LONG first, second;
    };
    for (const Refused& refused :
         {Refused{fed.view, "chart", 0, 1}, Refused{fed.view, "chart", 1, 7}, Refused{fed.view, "nothing", 1, 4},
          Refused{fed.view, "region", 1, 4}, Refused{nullptr, "chart", 1, 4}, Refused{fed.view, nullptr, 1, 4}}) {
        const RvOleSortContext asked{refused.window, refused.object};
        EXPECT_EQ(rvOleSortCmp(&asked, refused.first, refused.second), 0)
            << (refused.object ? refused.object : "null") << " " << refused.first << " " << refused.second;
    }
    EXPECT_EQ(rvOleSortCmp(nullptr, 1, 4), 0);
}

TEST(OleObjects, TextFieldsKeepToOneFieldAndOneLine) {
    const FedChart fed{
        "create table sales(region varchar(10), kind varchar(10), amount integer);"
        "insert into sales values ('say \"hi\"', 'a' || char(9) || 'b', 1)"};
    EXPECT_EQ(fed.server.callsOf("SetData"),
              (std::vector<std::string>{"SetData text: \"say \"\"hi\"\"\"\t\"a b\"\t1\r\n"}));
}

// What the server says while it is sent the rows and drawn needs no second painting; what it says on its own does.
TEST(OleObjects, OnlyTheServersOwnChangesRepaint) {
    FedChart fed;
    fed.server.calls.clear();
    fed.view.filter("region <> 'S'");
    pumpMessages();
    EXPECT_EQ(transfers(fed.server), (std::vector<std::string>{"SetData text: " + kNorthLines, "Update"}));
    EXPECT_EQ(fed.server.callsOf("Draw").size(), 1u);

    fed.server.calls.clear();
    VmOleNotice notice{VM_OLE_VIEW_CHANGED};
    EXPECT_EQ(RV_ole_control_notify(&fed.chart.state<RvOleLive>(), &notice), 0);
    pumpMessages();
    EXPECT_EQ(fed.server.callsOf("Draw").size(), 1u);
    EXPECT_TRUE(transfers(fed.server).empty());
}

TEST(OleObjects, RowsThatTheServerRefusedAreOfferedAgain) {
    FedChart fed;
    fed.server.refusesData = true;
    fed.view.filter("region <> 'S'");
    for (int drawing = 0; drawing < 2; ++drawing) {
        fed.server.calls.clear();
        InvalidateRect(fed.view, nullptr, TRUE);
        pumpMessages();
        EXPECT_EQ(transfers(fed.server), (std::vector<std::string>{})) << "SetData is refused, so no Update follows";
        EXPECT_TRUE(fed.chart.state<RvOleLive>().stale);
    }
    fed.server.refusesData = false;
    InvalidateRect(fed.view, nullptr, TRUE);
    pumpMessages();
    EXPECT_EQ(transfers(fed.server), (std::vector<std::string>{"SetData text: " + kNorthLines, "Update"}));
    EXPECT_FALSE(fed.chart.state<RvOleLive>().stale);
}

TEST(OleObjects, ActivateInPlaceAndDeactivateWhenTheServerAllows) {
    FedChart fed;
    RvInstance& instance = fed.view.instance();
    ASSERT_TRUE(rvOleActivateObject(instance, fed.chart));
    EXPECT_EQ(fed.server.callsOf("InPlace"), (std::vector<std::string>{"InPlace (200,0,350,100) framed"}));
    EXPECT_EQ(fed.view.codes({RVN_OLE_MOUSE_ACTIVATE, RVN_OLE_ACTIVATED}),
              (std::vector<RvEventCode>{RVN_OLE_MOUSE_ACTIVATE, RVN_OLE_ACTIVATED}));
    EXPECT_TRUE(instance.modeFlags.has(RvMode::OleActive));
    EXPECT_FALSE(rvOlePointOutside(instance, {250, 50}));
    EXPECT_TRUE(rvOlePointOutside(instance, {10, 50}));

    ASSERT_EQ(rvOleReset(fed.view, FALSE), 1);
    fed.server.refusesDeactivation = true;
    EXPECT_FALSE(rvOleDeactivate(instance, false, nullptr));
    EXPECT_TRUE(instance.modeFlags.has(RvMode::OleActive));
    EXPECT_TRUE(fed.chart.state<RvOleLive>().stale);
    fed.server.refusesDeactivation = false;
    fed.server.calls.clear();
    pumpMessages();  // The deactivation is tried again.
    EXPECT_EQ(fed.server.callsOf("InPlaceDeactivate").size(), 1u);
    EXPECT_FALSE(instance.modeFlags.has(RvMode::OleActive));
    EXPECT_EQ(fed.view.eventsOf(RVN_OLE_DEACTIVATED).size(), 1u);
    // What was made in place is not overwritten by the rows.
    EXPECT_FALSE(fed.chart.state<RvOleLive>().stale);
    InvalidateRect(fed.view, nullptr, TRUE);
    pumpMessages();
    EXPECT_TRUE(transfers(fed.server).empty());
}

// A report file's definition comes back with the chart's stored data, and then its five rows, which a definition with
// ole objects can load only with that data.
void expectChartReloaded(const wchar_t* file, const std::string& stored) {
    const RvHandle loaded = rvLoadFile(file, nullptr);
    ASSERT_TRUE(loaded);
    const View view{RvInstance::fromHandle(loaded)->shared_from_this()};
    const RvOle& chart = *view.instance().objectsOf<RvOle>()[0];
    ASSERT_TRUE(chart.contents);
    EXPECT_EQ(*chart.contents, stored);
    EXPECT_EQ(rvLoadData(file, view), 0);
    EXPECT_EQ(view.rowCount(), 5);
}

TEST(OleObjects, DataTravelsWithTheSavedFileByteForByte) {
    std::string stored;
    {
        const FedChart fed;
        stored = *fed.chart.contents;
        EXPECT_EQ(rvLoadData(L"chart.rvr", fed.view), -8) << "no such file";
        ASSERT_EQ(rvSaveFile(L"chart.rvr", nullptr, fed.view.instance().handle(), 0, 0), 1);
        ASSERT_EQ(rvSaveData(L"chart.rvr", fed.view), 0);
        // The running object has not changed, so it hands back the bytes that it came from.
        ASSERT_EQ(rvSaveOle(L"chart.rvr", fed.view), 0);
    }
    expectChartReloaded(L"chart.rvr", stored);
}

TEST(OleObjects, AReportFileSavedAsKeepsTheirData) {
    std::string stored;
    {
        const FedChart fed;
        stored = *fed.chart.contents;
        ASSERT_EQ(SendMessageA(fed.view, RVM_SAVEAS, RV_SAVE_REPORT, reinterpret_cast<LPARAM>("saved.rvr")), 5);
    }
    expectChartReloaded(L"saved.rvr", stored);
}

TEST(OleObjects, DataWithoutAServerIsSavedAsItCame) {
    const std::string data{"\0not an object\xff"sv};
    {
        const View view{kChart};
        view.instance().objectsOf<RvOle>()[0]->contents = std::make_shared<const std::string>(data);
        ASSERT_EQ(rvSaveFile(L"plain.rvr", nullptr, view.instance().handle(), 0, 0), 1);
        ASSERT_EQ(rvSaveOle(L"plain.rvr", view), 0);
    }
    const RvHandle loaded = rvLoadFile(L"plain.rvr", nullptr);
    ASSERT_TRUE(loaded);
    const View view{RvInstance::fromHandle(loaded)->shared_from_this()};
    const RvOle& chart = *view.instance().objectsOf<RvOle>()[0];
    ASSERT_TRUE(chart.contents);
    EXPECT_EQ(*chart.contents, data);
}

// Whatever allocation fails, the saved file holds either all of the objects' data or what it held before.
TEST(OleObjects, AFailedSaveOfTheirDataLeavesTheFileAsItWas) {
    const std::string data(5000, 'd');
    const View view{kChart};
    view.instance().objectsOf<RvOle>()[0]->contents = std::make_shared<const std::string>(data);
    ASSERT_EQ(rvSaveFile(L"failing.rvr", nullptr, view.instance().handle(), 0, 0), 1);
    const std::string before = readTestFile("failing.rvr");
    int failures = 0;
    short result = 0;
    for (uint32_t n = 1; withFailingAllocation(n, [&] { result = rvSaveOle(L"failing.rvr", view); }); ++n) {
        if (result == 0) {
            writeTestFile("failing.rvr", before);
            continue;
        }
        ++failures;
        ASSERT_EQ(result, -8) << n;
        ASSERT_TRUE(readTestFile("failing.rvr") == before) << "allocation " << n << " left a changed file";
    }
    EXPECT_GT(failures, 0);
    ASSERT_EQ(rvSaveOle(L"failing.rvr", view), 0);
    EXPECT_FALSE(readTestFile("failing.rvr") == before);
}

TEST(OleObjects, ServerObjectsSaveWhatTheyHold) {
    FedChart fed;
    const OleTestServer& server = fed.server;
    EXPECT_EQ(OleTestServer::textOf(rvOleObjectData(fed.view.instance(), fed.chart).value_or("")), "chart");
    fed.chart.contents.reset();
    rvOleReleaseObjects(fed.view.instance(), fed.chart, true);
    EXPECT_FALSE(rvOleObjectData(fed.view.instance(), fed.chart));
    EXPECT_EQ(server.callsOf("Save").size(), 0u) << "an unchanged object is not saved again";
}

TEST(OleObjects, ScriptsCallTheServersMethods) {
    VmPool* pool = vmPoolCreate(0);
    VmContext* frame = vmFrameCreate(pool, vmHeapCreate(pool));
    {
        FedChart fed;
        fed.view.instance().ownerContext = frame;
        auto* chart = static_cast<VmObject*>(rvObjectHandleCreate(fed.view.instance(), &fed.chart, 0));
        ASSERT_TRUE(chart);
        MessageBoxes boxes;
        for (const char* method : {"Echo", "Missing"}) {
            vmFrameReset(frame);
            vmFrameSetThis(frame, chart);
            vmObjectAddRef(frame, chart);  // The step releases the object that it is called on.
            vmFramePushString(frame, method);
            vmFramePushDouble(frame, 2.5);
            vmFramePushString(frame, "two");
            rvInvokeMethod(frame, vmFrameArgumentCount(frame));
            const VmValue* result = vmFrameResult(frame);
            if (std::string_view{method} == "Echo") {
                EXPECT_EQ(vmFrameError(frame), 0);
                ASSERT_TRUE(result);
                ASSERT_EQ(result->type, VM_TYPE_STRING);
                EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(result->data)), "Echo(2.5,'two')");
            } else {
                EXPECT_NE(vmFrameError(frame), 0) << "a method that the server does not know fails the call";
            }
        }
        vmFrameReset(frame);
        vmFrameSetThis(frame, chart);
        rvDestroyObjectStorage(frame, 0);
        rvReleaseHostObject(frame, chart);
        fed.view.instance().ownerContext = nullptr;
    }
    vmFrameDestroy(frame);
    vmPoolDestroy(pool);
}

TEST(OleObjects, DataTravelsWithTheFullState) {
    const FedChart fed;
    void* blob = nullptr;
    long rows = 0;
    const long length = rvGetFullState(fed.view, &blob, &rows);
    ASSERT_GT(length, 0);
    const View into{kChart};
    IStorage* storage = nullptr;
    RvHandle definition = nullptr;
    ASSERT_GT(rvSetFullState(into, blob, nullptr, length, &storage, &definition), 0);
    ASSERT_TRUE(storage && definition);
    storage->Release();
    const RvOle& copy = *RvInstance::fromHandle(definition)->objectsOf<RvOle>()[0];
    ASSERT_TRUE(copy.contents);
    EXPECT_EQ(*copy.contents, *fed.chart.contents);
    const View shown{RvInstance::fromHandle(definition)->shared_from_this()};
}

// The sum of nothing is 0, and goes as a number.
TEST(OleObjects, WorksheetCellsTakeTextsAsTextAndNullsAsEmpty) {
    const FedChart fed{
        "create table sales(region varchar(10), kind varchar(10), amount integer);"
        "insert into sales values ('=1+1', null, null)",
        "Microsoft Excel 5.0 Worksheet", kWorksheet};
    EXPECT_EQ(transfers(fed.server),
              (std::vector<std::string>{"ActiveSheet", "Cells(1,3) = 137", "Cells(1,1) = ''=1+1'", "Cells(1,2) = empty",
                                        "Cells(1,3) = 0"}));
}

TEST(OleObjects, EachRowOfTheDetailGetsItsOwnRowWithRangeMinusTwo) {
    const Database db{kSales};
    OleTestServer server{kServer};
    View view{R"rv(release 6;
recordview(units=1)
detail(height=20)
table(column=(type=char(10) name=region dbname="sales.region")
      column=(type=char(10) name=kind dbname="sales.kind")
      column=(type=number name=amount dbname="sales.amount")
      retrieve="select region, kind, amount from sales order by amount")
ole(band=detail name=line x="0" y="0" height="18" width="150" target="region, amount" range=-2)
)rv"};
    view.instance().objectsOf<RvOle>()[0]->contents = std::make_shared<const std::string>(server.storedObject("line"));
    rvSetTrans(view, db.transaction());
    ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 5);
    pumpMessages();
    EXPECT_THAT(
        server.callsOf("SetData"),
        testing::IsSupersetOf({"SetData text: \"N\"\t1\r\n", "SetData text: \"S\"\t2\r\n", "SetData text: \"N\"\t4\r\n",
                               "SetData text: \"N\"\t8\r\n", "SetData text: \"S\"\t16\r\n"}));
}

// A nested child that serves every row of its parent sends each row's rows and keeps no server object once drawn; the
// child of a composite report is a report of its own, and keeps it like any other RecordView.
TEST(OleObjects, ANestedChildKeepsItsServerObjectOnlyUnderACompositeReport) {
    const Database db{
        "create table orders(id integer primary key); insert into orders values (10), (20);"
        "create table items(id integer primary key, order_id integer, qty integer);"
        "insert into items values (1, 10, 3), (2, 10, 4), (3, 20, 5)"};
    {
        const auto items = rvCompileQuietly(R"rv(release 6; recordview(units=1) detail(height=16)
table(column=(type=long name=qty dbname="items.qty")
    retrieve="select qty from items where order_id = :orderid order by id" arguments=(("orderid", number)))
ole(band=foreground name=chart x="0" y="0" height="50" width="100" target="qty"))rv")
                               .view;
        ASSERT_TRUE(items && rvSaveToLibrary(*items, "ole.kfd", "items"));
    }
    const struct {
        const char* parent;
        bool keeps;
    } cases[] = {
        {R"rv(release 6; recordview(units=1) detail(height=60)
table(column=(type=long name=id dbname="orders.id") retrieve="select id from orders order by id")
report(band=detail dataobject="items" x="0" y="0" width="300" height="60" name=r nest_arguments=(("id"))))rv",
         false},
        {R"rv(release 6; recordview(units=1 processing=5) detail(height=200)
table(column=(type=long name=id dbname="id"))
report(band=detail dataobject="items" x="0" y="0" width="300" height="100" name=r nest_arguments=(("10"))))rv",
         true},
    };
    for (const auto& [text, keeps] : cases) {
        SCOPED_TRACE(text);
        OleTestServer server{kServer};
        auto parent = rvCompileQuietly(text).view;
        ASSERT_TRUE(parent);
        parent->libraries = {"ole.kfd"};
        const View view{parent, {.style = WS_CHILD}};
        ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
        const RvReport& report = *view.instance().findObject("r")->as<RvReport>();
        if (keeps)
            ASSERT_EQ(view.send(RVM_INSERTROW, 0, 0), 1);
        else
            ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 2);
        ASSERT_TRUE(rvNestCreateChild(view.instance(), report, 0, true));
        const RvNestAttachment attachment{view.instance(), report, 0};
        RvInstance* child = attachment.child();
        ASSERT_TRUE(child && child->isNested());
        EXPECT_EQ(rvNestParent(*child), &view.instance());
        ASSERT_EQ(child->table().rowCount(), 2);
        RvOle& chart = *child->objectsOf<RvOle>()[0];
        chart.contents = std::make_shared<const std::string>(server.storedObject("chart"));
        server.calls.clear();
        const HDC dc = GetDC(view);
        for (int drawing = 0; drawing < 2; ++drawing)
            rvOleDrawObject(*child, chart, 0, dc, {0, 0, 100, 50});
        ReleaseDC(view, dc);
        EXPECT_EQ(server.callsOf("SetData").size(), keeps ? 1u : 2u) << text;
        EXPECT_THAT(server.callsOf("SetData"), testing::Each("SetData text: 3\r\n4\r\n"s)) << text;
        EXPECT_EQ(server.callsOf("Draw").size(), 2u) << text;
        EXPECT_EQ(chart.state<RvOleLive>().host != nullptr, keeps) << text;
        EXPECT_EQ(rvOleAutomationObject(*child, chart) != nullptr, keeps) << text;
    }
    DeleteFileA("ole.kfd");
}

TEST(OleObjects, ADoubleClickActivatesAndAClickOutsideDeactivates) {
    FedChart fed;
    fed.view.send(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(250, 50));
    EXPECT_EQ(fed.server.callsOf("InPlace").size(), 1u);
    ASSERT_TRUE(fed.view.instance().modeFlags.has(RvMode::OleActive));
    fed.view.send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 150));
    fed.view.send(WM_LBUTTONUP, 0, MAKELPARAM(10, 150));
    EXPECT_EQ(fed.server.callsOf("InPlaceDeactivate").size(), 1u);
    EXPECT_FALSE(fed.view.instance().modeFlags.has(RvMode::OleActive));
}

}  // namespace

namespace {

HWND frameOf(const View& view) {
    return GetParent(view);
}

// Leaves the frame free on the left and at the top of the RecordView.
void leaveRoom(const View& view, int left, int top) {
    RECT frame{};
    GetClientRect(frameOf(view), &frame);
    MoveWindow(view, left, top, frame.right - left, frame.bottom - top, TRUE);
}

std::string rectText(const RECT& rect) {
    return fmt::format("({},{},{},{})", rect.left, rect.top, rect.right, rect.bottom);
}

TEST(OleObjects, ToolSpaceIsGivenWhereTheFrameIsFree) {
    const struct {
        BORDERWIDTHS widths;
        const char* outcome;
    } cases[] = {
        {{10, 20, 0, 0}, "fit"},    {{0, 0, 0, 0}, "fit"},     {{11, 0, 0, 0}, "refused"},
        {{0, 21, 0, 0}, "refused"}, {{0, 0, 1, 0}, "refused"}, {{0, 0, 0, 1}, "refused"},
    };
    FedChart fed;
    leaveRoom(fed.view, 10, 20);
    RvInstance& instance = fed.view.instance();
    for (const auto& [widths, outcome] : cases) {
        fed.server.calls.clear();
        fed.server.toolSpace = widths;
        ASSERT_TRUE(rvOleActivateObject(instance, fed.chart));
        EXPECT_EQ(fed.server.callsOf("Tools"),
                  (std::vector<std::string>{fmt::format("Tools {} {}", rectText(widths), outcome)}));
        ASSERT_TRUE(rvOleDeactivate(instance, false, nullptr));
    }
}

TEST(OleObjects, ATopLevelFrameMovesTheHostsBorderWindowInsideTheTools) {
    FedChart fed;
    const HWND frame = frameOf(fed.view);
    const HWND border = CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 1, 1, frame, nullptr, nullptr, nullptr);
    const ScopeExit destroy{[&] { DestroyWindow(border); }};
    RvOleControlInfo* info = rvOleGetControlInfo(fed.view);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->window, static_cast<HWND>(fed.view));
    info->topLevel = 1;
    info->borderWindow = border;
    fed.server.toolSpace = BORDERWIDTHS{5, 6, 7, 8};
    ASSERT_TRUE(rvOleActivateObject(fed.view.instance(), fed.chart));
    EXPECT_EQ(fed.server.callsOf("Tools"), (std::vector<std::string>{"Tools (5,6,7,8) fit"}));
    RECT client{}, placed{};
    GetClientRect(frame, &client);
    GetWindowRect(border, &placed);
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(rectText(placed), rectText({5, 6, client.right - 7, client.bottom - 8}));
    EXPECT_EQ(rvOleGetControlInfo(nullptr), nullptr);
}

TEST(OleObjects, TheHostGivesTheFramesKeysAndTakesTheirCommands) {
    FedChart fed;
    ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'S', 0x4201}, {FVIRTKEY, VK_F5, 0x4202}};
    const HACCEL table = CreateAcceleratorTableA(keys, 2);
    const ScopeExit destroy{[&] { DestroyAcceleratorTable(table); }};
    std::vector<LONG> commands;
    fed.view.on(RVN_OLE_QUERY_VALUE, [&](const Event&) {
        rvOleGetControlInfo(fed.view)->hostValues[0] = static_cast<LONG>(reinterpret_cast<intptr_t>(table));
        return 0L;
    });
    fed.view.on(RVN_OLE_REPORT_VALUE, [&](const Event&) {
        commands.push_back(rvOleGetControlInfo(fed.view)->hostValues[1]);
        return 0L;
    });
    ASSERT_TRUE(rvOleActivateObject(fed.view.instance(), fed.chart));
    EXPECT_EQ(fed.server.callsOf("Keys"), (std::vector<std::string>{"Keys 2"}));
    EXPECT_TRUE(fed.server.pressKey(0x4202));
    EXPECT_EQ(commands, (std::vector<LONG>{0x4202}));
}

std::string screenRectText(HWND window, RECT rect) {
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return fmt::format("Placed {}", rectText(rect));
}

// An ole object activated by the mouse is placed in the frame: the container then answers in the frame's coordinates,
// and the server's window lands on the object's rectangle in the RecordView.
TEST(OleObjects, AnObjectActiveInPlaceIsPlacedInTheFrame) {
    FedChart fed;
    leaveRoom(fed.view, 10, 20);
    RvInstance& instance = fed.view.instance();
    RvOleLive& live = fed.chart.state<RvOleLive>();
    RECT frame{};
    GetClientRect(frameOf(fed.view), &frame);
    const auto ask = [&](int code) {
        VmOleNotice notice{};
        notice.code = code;
        const long answer = RV_ole_control_notify(&live, &notice);
        return std::pair{answer, notice};
    };
    const auto outOfPlace = [&] { return std::pair{ask(82).second.answer.number, ask(84).second.answer.number}; };

    EXPECT_EQ(rectText(ask(VM_OLE_ASK_POSITION).second.answer.rect), "(200,0,350,100)") << "nothing is active";
    EXPECT_EQ(rectText(ask(VM_OLE_ASK_FRAME_AREA).second.answer.rect), rectText(frame));
    EXPECT_EQ(outOfPlace(), std::pair(1, 1));
    ASSERT_TRUE(rvOleActivateObject(instance, fed.chart));
    EXPECT_EQ(fed.server.callsOf("DoVerb"), (std::vector<std::string>{"DoVerb 0 in its window"}));
    EXPECT_EQ(fed.server.callsOf("InPlace"), (std::vector<std::string>{"InPlace (210,20,360,120) framed"}));
    EXPECT_EQ(fed.server.callsOf("Placed"), (std::vector<std::string>{screenRectText(fed.view, {200, 0, 350, 100})}));
    for (const int code : {VM_OLE_ASK_POSITION, VM_OLE_ASK_CLIP})
        EXPECT_EQ(rectText(ask(code).second.answer.rect), "(210,20,360,120)") << code;
    EXPECT_EQ(rectText(ask(VM_OLE_ASK_FRAME_AREA).second.answer.rect),
              rectText({1, 1, frame.right - 1, frame.bottom - 1}));
    EXPECT_EQ(outOfPlace(), std::pair(0, 0));
    for (const int code : {int{VM_OLE_ASK_BORDER}, 58})
        EXPECT_EQ(rectText(ask(code).second.answer.rect), rectText(frame)) << code;
    for (const int code : {60, 61, 62, 63})
        EXPECT_EQ(ask(code).first, 1) << code;
    EXPECT_EQ(ask(VM_OLE_ASK_IN_PLACE).second.answer.number, 1);
    // Clicks come in the RecordView's coordinates.
    EXPECT_FALSE(rvOlePointOutside(instance, {205, 5}));
    EXPECT_TRUE(rvOlePointOutside(instance, {195, 5}));
    EXPECT_TRUE(rvOlePointOutside(instance, {355, 5}));

    ASSERT_TRUE(rvOleDeactivate(instance, false, nullptr));
    EXPECT_EQ(rectText(ask(VM_OLE_ASK_POSITION).second.answer.rect), "(200,0,350,100)");
    EXPECT_EQ(rectText(ask(VM_OLE_ASK_FRAME_AREA).second.answer.rect), rectText(frame));
    EXPECT_EQ(outOfPlace(), std::pair(1, 1));
    fed.server.calls.clear();
    ASSERT_TRUE(rvOleActivateObject(instance, fed.chart));
    EXPECT_EQ(fed.server.callsOf("InPlace"), (std::vector<std::string>{"InPlace (210,20,360,120) framed"}));
}

TEST(OleObjects, TheHostDrivesTheActiveObjectThroughTheWindow) {
    FedChart fed;
    RvInstance& instance = fed.view.instance();
    EXPECT_EQ(rvOleIPactivate(fed.view, TRUE), VM_OLE_NO_OBJECT) << "nothing is active";
    ASSERT_TRUE(rvOleActivateObject(instance, fed.chart));
    fed.server.calls.clear();
    EXPECT_EQ(rvOleIPactivate(fed.view, FALSE), 0);
    EXPECT_EQ(rvOleIPResize(fed.view), 0);
    RECT frame{};
    GetClientRect(frameOf(fed.view), &frame);
    EXPECT_EQ(fed.server.calls,
              (std::vector<std::string>{"FrameActive 0", "ResizeBorder " + rectText(frame) + " framed"}));

    fed.server.refusesDeactivation = true;
    EXPECT_EQ(rvOleDeactivate(fed.view, TRUE, nullptr), 0);
    fed.server.refusesDeactivation = false;
    pumpMessages();
    EXPECT_TRUE(instance.modeFlags.has(RvMode::OleActive)) << "kept: not tried again";
    EXPECT_EQ(rvOleDeactivate(fed.view, FALSE, nullptr), 1);
    EXPECT_FALSE(instance.modeFlags.has(RvMode::OleActive));
    EXPECT_EQ(rvOleIPResize(fed.view), VM_OLE_NO_OBJECT);

    fed.server.calls.clear();
    EXPECT_EQ(rvOleReset(fed.view, FALSE), 1);
    EXPECT_TRUE(fed.chart.state<RvOleLive>().stale);
    InvalidateRect(fed.view, nullptr, TRUE);
    pumpMessages();
    EXPECT_EQ(fed.server.callsOf("SetData").size(), 1u);
    EXPECT_EQ(rvOleReset(fed.view, TRUE), 1);
    EXPECT_EQ(fed.chart.state<RvOleLive>().host, nullptr);
    EXPECT_EQ(rvOleReset(nullptr, TRUE), RV_BAD_ARGUMENT);
}

}  // namespace
