#include <fmt/format.h>
#include <gmock/gmock.h>
#include <recordview/recordview.h>

#include <map>

#include "base/pool.h"
#include "common/handles.h"
#include "model/instance.h"
#include "persist/report/report_file.h"
#include "support/definitions.h"

using testing::ElementsAre;

namespace {

struct Inspection : RvInfoContext {
    explicit Inspection(const char* syntax) : compiled{rvCompile(syntax, nullptr, nullptr, 0)} {
        rvInfoBegin(compiled, this);
    }
    ~Inspection() {
        rvInfoEnd(this);
        rvFree(compiled);
    }

    // The first object of each kind.
    std::map<int, RvInfoObject> objects() {
        std::map<int, RvInfoObject> found;
        RvInfoRegion region;
        for (BOOL more = rvInfoRegionFirst(this, &region); more; more = rvInfoRegionNext(this, &region)) {
            for (RvInfoObject object = rvInfoGetFirstObject(this); object; object = rvInfoGetNextObject(this)) {
                found.emplace(rvInfoGetObjectType(this, object), object);
            }
        }
        return found;
    }

    RvHandle compiled;
};

constexpr const char* kTwoGroups =
    R"rv(release 6; recordview(units=1 print.documentname="0123456789012345678901234567890123")
    header[2](height=7)
    table(column=(type=char(5) name=a dbname="t.a" key=yes) column=(type=blob name=b dbname="t.b")
        column=(type=date name=c dbname="t.c") column=(type=number name=d dbname="t.d")
        retrieve="select * from t where a in (:names)" arguments=(("names", stringlist)) update="t" sort="a D")
    data("x~"y", 2001-02-03, null)
    group(level=1 by=("a") newpage=yes sort="a A") group(level=2 by=("c", "d"))
    column(id=1 x="1" y="2~t3" width="3" height="4" font.face="Arial" editmask.mask="XX" editmask.spinincr=2 slideleft=yes)
    report(band=background x="0" y="0" width="1" height="1" dataobject="child" nest_arguments=(("a"), ("d + 1"))))rv";

TEST(Inspect, WalksTheRegionsFromTopToBottom) {
    Inspection inspection{kTwoGroups};
    std::vector<std::string> regions;
    RvInfoRegion region;
    for (BOOL more = rvInfoRegionFirst(&inspection, &region); more; more = rvInfoRegionNext(&inspection, &region)) {
        regions.push_back(fmt::format("{}.{}{}{}", +region.kind, +region.number,
                                      region.byCount ? region.by[region.byCount - 1] : "",
                                      region.sort ? " sorted" : ""));
    }
    EXPECT_THAT(regions, ElementsAre("7.0", "1.0", "1.1", "5.1a sorted", "5.2d", "2.0", "6.1d", "6.2a", "3.0", "4.0"));
}

TEST(Inspect, DescribesTheTableAndGoesOnPastABlob) {
    Inspection inspection{kTwoGroups};
    std::string names;
    RvInfoColumnDef column;
    for (BOOL more = rvInfoGetFirstColumn(&inspection, &column); more;
         more = rvInfoGetNextColumn(&inspection, &column)) {
        names += fmt::format("{}{}:{} ", +column.name, +column.number, +column.length);
    }
    EXPECT_EQ(names, "a1:5 c3:12 d4:8 ");

    RvInfoTableRecord table;
    rvInfoTable(&inspection, &table);
    EXPECT_STREQ(+table.source, "select * from t where a in (:names)");
    EXPECT_STREQ(+table.data, R"(data("x~"y", 2001-02-03, null ) )");
    EXPECT_EQ(table.arguments->items[0].type, RV_ARGTYPE_STRING_LIST);
    EXPECT_EQ(table.sort->items[0].order, 'd');
    EXPECT_TRUE(+table.updatable);

    RvInfoViewRecord view;
    rvInfoRecordView(&inspection, &view);
    EXPECT_STREQ(+view.documentName, "0123456789012345678901234567890");
}

TEST(Inspect, HandsOutAttributesAsTheyWereWritten) {
    Inspection inspection{kTwoGroups};
    auto objects = inspection.objects();
    RvInfoColumnRecord column;
    rvInfoColumn(&inspection, objects[1], &column);
    EXPECT_EQ(fmt::format("{}|{}|{}|{}|{:x}|{}|{}", +column.name, +column.y, +column.font.face, +column.editFormat,
                          +column.editStyle, +column.limit, +column.slideLeft),
              "a|2\t3|Arial|XX|20|2|1");
    EXPECT_FALSE(+column.color);

    RvInfoReportRecord report;
    rvInfoReport(&inspection, objects[11], &report);
    EXPECT_EQ(+report.nestArguments->count, 2);
    EXPECT_STREQ(+report.nestArguments->items[0], "a");
    rvInfoReport(&inspection, objects[1], &report);
    EXPECT_FALSE(+report.x);
}

TEST(Inspect, ReadsEveryKindOfObject) {
    Inspection inspection{kEveryKindOfObject};
    auto objects = inspection.objects();
    const auto isPlaced = [&]<class Record>(void(RV_API * read)(RvInfoContext*, RvInfoObject, Record*), int kind) {
        Record record;
        read(&inspection, objects[kind], &record);
        EXPECT_TRUE(record.x && record.y && record.width && record.height) << kind;
    };
    isPlaced(rvInfoBitmap, 0);
    isPlaced(rvInfoCompute, 2);
    isPlaced(rvInfoOval, 3);
    isPlaced(rvInfoRect, 5);
    isPlaced(rvInfoRoundRect, 6);
    isPlaced(rvInfoText, 7);
    isPlaced(rvInfoBlob, 8);
    isPlaced(rvInfoGraph, 9);
    isPlaced(rvInfoOle, 12);
    isPlaced(rvInfoButton, 13);
    isPlaced(rvInfoGroupBox, 14);
    RvInfoLineRecord line;
    rvInfoLine(&inspection, objects[4], &line);
    EXPECT_TRUE(line.x1 && line.y2);
}

TEST(Inspect, VerifiesTextsAgainstTheCallersColumns) {
    RvPool pool;
    struct {
        RvExprCompileCtx context;
        RvExprColumnEntry price{.type = 2, .name = "price"}, name{.type = 1, .name = "name", .length = 11};
    } block{{.pool = pool.get(), .columnBound = 3}};
    const auto filter = [&](const char* text) {
        block.context.text = text;
        return rvInfoVerifyFilter(&block.context) ? "valid" : std::string{block.context.error};
    };
    EXPECT_EQ(filter("price > 1"), "valid");
    EXPECT_TRUE(block.price.referenced && !block.name.referenced);
    EXPECT_EQ(filter("sum(price for all) > 1"), "Expression cannot contain an aggregate function.");
    EXPECT_EQ(filter("price + price"), "Expression does not evaluate to true/false.");
    EXPECT_EQ(filter(""), "Expression is not valid.");

    block.context.text = "name, price * 2";
    const VmList* items = rvInfoVerifyStmt(&block.context);
    ASSERT_EQ(vmListCount(items), 2u);
    EXPECT_STREQ(*static_cast<char**>(vmListItem(items, 1)), "price * 2");
}

TEST(Inspect, ListsTheFunctionsForAScope) {
    const UniqueWindow list{CreateWindowA("listbox", "", WS_POPUP, 0, 0, 9, 9, nullptr, nullptr, nullptr, nullptr)};
    rvInfoFunctions(list.get(), 2);
    EXPECT_EQ(SendMessageA(list.get(), LB_GETCOUNT, 0, 0), 103);
    EXPECT_EQ(SendMessageA(list.get(), LB_FINDSTRINGEXACT, 0, reinterpret_cast<LPARAM>("avg( #x for group 2 )")), 2);
}

TEST(Inspect, KeepsTheFirstReportFileNamed) {
    const RvHandle compiled = rvCompile(kTwoGroups, nullptr, nullptr, 0);
    ASSERT_TRUE(compiled);
    rvInfoSetLRFFileName(nullptr, L"nothing.rvr", 0);
    rvInfoSetLRFFileName(compiled, nullptr, 0);
    rvInfoSetLRFFileName(compiled, L"first.rvr", 0);
    rvInfoSetLRFFileName(compiled, L"second.rvr", 0);
    const RvReportSource* source = RvInstance::fromHandle(compiled)->findState<RvReportSource>();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->fileName, L"first.rvr");
    rvFree(compiled);
}

TEST(Inspect, NamesWhatALibraryDefinitionNeeds) {
    constexpr char kNeeds[] = R"rv(release 6; recordview(units=1) detail(height=40)
        table(column=(type=long name=id dbname="t.id") retrieve="select id from t")
        bitmap(band=detail filename="logo.bmp	1" x="0" y="0" height="10" width="10")
        report(band=detail dataobject="orders" x="0" y="20" width="100" height="20"))rv";
    const RvHandle compiled = rvCompile(kNeeds, nullptr, nullptr, 0);
    ASSERT_TRUE(compiled);
    ASSERT_EQ(rvSaveLibrary(compiled, "needs.kfd", "needs"), 1);
    rvFree(compiled);
    RvPool pool;
    const auto names = [&](const char* name) {
        std::vector<std::string> found;
        const VmList* list = rvInfoResourceNames(pool.get(), nullptr, "needs.kfd", name);
        found.reserve(vmListCount(list));
        for (uint32_t i = 0; i < vmListCount(list); ++i)
            found.emplace_back(static_cast<const char*>(vmListItem(list, i)));
        return found;
    };
    EXPECT_THAT(names("needs"), ElementsAre("logo.bmp", "orders.rvo"));
    EXPECT_THAT(names("missing"), ElementsAre());
    DeleteFileA("needs.kfd");
}

}  // namespace
