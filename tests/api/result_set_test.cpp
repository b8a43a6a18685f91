// The rows of a RecordView sent to the application server, whose libraries are recording stand-ins that the test
// lets the process find.
#include <gtest/gtest.h>
#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/rows.h>
#include <recordview/script.h>

#include <string>

#include "../app_server/recording.h"
#include "api/script/app_server.h"
#include "model/instance.h"
#include "model/table.h"
#include "support/database.h"
#include "support/view.h"

namespace {

// Six columns of six different types, so that one send exercises a conversion for each. The layout
// places column 1 alone in the detail band, yet the tests expect all six in the log: what is sent
// follows the table, not the layout.
constexpr char kMixed[] = R"rv(release 6;
recordview(units=1)
detail(height=20)
table(
    column=(type=long name=id dbname="t.id")
    column=(type=char(10) name=name dbname="t.name")
    column=(type=number name=price dbname="t.price")
    column=(type=datetime name=seen dbname="t.seen")
    column=(type=date name=day dbname="t.day")
    column=(type=decimal(2) name=amount dbname="t.amount")
    retrieve="select id, name, price, seen, day, amount from t order by id")
column(band=detail id=1 x="0" y="0" width="50" height="18")
)rv";

// Cuts the executable's full path at its last backslash, which gives the folder without a trailing
// separator; callers add their own.
std::string programFolder() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string text = path;
    return text.substr(0, text.find_last_of('\\'));
}

class ResultSet : public testing::Test {
protected:
    const Database db{
        "create table t(id integer, name varchar(10), price double precision, seen timestamp, day date,"
        " amount numeric(8,2));"
        "insert into t values (1, 'one', 2.5, '2000-03-01 12:00:00.500', '1900-01-01', 12.25),"
        " (2, '', null, null, '1899-12-31', null)"};
    // Declared after `db`, so it is destroyed first, while the database that filled it still
    // exists.
    View view{kMixed};

    void SetUp() override { ASSERT_EQ(retrieveThrough(view, db), 2); }
    // `dispatch` is still null in a test that never called serverPresent(). Passing null to
    // SetDllDirectoryA restores the default search order.
    void TearDown() override {
        if (dispatch)
            FreeLibrary(dispatch);
        SetDllDirectoryA(nullptr);
    }

    // Makes the stand-ins findable and keeps the dispatch library loaded, so that its log outlives each call.
    void serverPresent(const ServerStandinScript& answers = {}) {
        // Has to come before the load below, which names the library without a folder and finds it
        // through this directory.
        SetDllDirectoryA((programFolder() + "\\app_server").c_str());
        dispatch = LoadLibraryA(kServerDispatchLibrary);
        ASSERT_NE(dispatch, nullptr);
        const auto script = reinterpret_cast<void (*)(const ServerStandinScript*)>(
            reinterpret_cast<void*>(GetProcAddress(dispatch, "standinScript")));
        script(&answers);
    }
    // Needs an earlier serverPresent(), because the log is read through `dispatch`. The text is
    // copied into a string, so a result kept by a test does not change with later sends.
    std::string log() const {
        const auto read =
            reinterpret_cast<const char* (*)()>(reinterpret_cast<void*>(GetProcAddress(dispatch, "standinLog")));
        return read();
    }

    HMODULE dispatch = nullptr;
};

// Compares the whole log, so an extra, missing or reordered call fails. Text is bound with one
// byte more than its maximum, for the terminator: 10 gives 11 for the name, and 31 gives 32 for
// the date, which travels as text. The decimal's precision is read from the table, whose columns
// are counted from 1, so index 6 is the amount.
TEST_F(ResultSet, SendsEachColumnInTheServersForm) {
    serverPresent();
    EXPECT_EQ(rvSendResultSet(view, 0), 0);
    EXPECT_EQ(log(),
              "begin 6\n"
              "describe 1 id type 8 max 4 0,0\nbind 1 length 4\n"
              "describe 2 name type 0 max 10 0,0\nbind 2 length 11\n"
              "describe 3 price type 10 max 8 0,0\nbind 3 length 8\n"
              "describe 4 seen type 12 max 8 0,0\nbind 4 length 8\n"
              "describe 5 day type 0 max 31 0,0\nbind 5 length 32\n"
              "describe 6 amount type 17 max 35 " +
                  std::to_string(view.instance().table().columns[6].length) +
                  ",2\nbind 6 length 35\n"
                  "row 1 'one' 2.5 day 36584 ticks 12960150 '1900-01-01' numeric 12.25 (" +
                  std::to_string(view.instance().table().columns[6].length) +
                  ",2)\n"
                  // An empty text and a missing value are both null.
                  "row 2 null null null '1899-12-31' null\n"
                  "end 2\n");
}

// The two text columns stand on either side of the limit: char(254) is bound with 255 bytes and
// keeps type 0, while char(255) is bound with 256 and moves to type 2.
TEST_F(ResultSet, TextLengthsChooseTheServersTypeAndBlobCellsTravelAsNull) {
    View wide{R"rv(release 6; recordview(units=1) detail(height=20)
table(column=(type=char(254) name=short dbname="a") column=(type=char(255) name=long dbname="b")
    column=(type=blob name=picture dbname="c"))
data("x", "y")
column(band=detail id=1 x="0" y="0" width="50" height="18"))rv"};
    // A text's length counts its terminator. Whatever the blob column's cell holds, none of its bytes are sent.
    // The length is one that a database may give, so that room for the bytes would be bound.
    wide.instance().table().columns[3].length = 16;
    RvRowStore& rows = *wide.instance().table().rows;
    // Puts real bytes in the cell, so that the null expected in the log cannot come from an empty
    // one. The store counts rows from 0 but columns from 1.
    rows.put(rows.row(0), 3, std::string_view{"raw bytes"});
    serverPresent();
    EXPECT_EQ(rvSendResultSet(wide, 0), 0);
    const std::string sent = log();
    EXPECT_NE(sent.find("describe 1 short type 0 max 254 0,0\nbind 1 length 255\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("describe 2 long type 2 max 255 0,0\nbind 2 length 256\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("row 'x' 'y' null\nend 1\n"), std::string::npos) << sent;
}

TEST_F(ResultSet, ATimeColumnTravelsAsText) {
    const Database times{"create table u(id integer, at time); insert into u values (1, '12:34:56')"};
    View clock{R"rv(release 6; recordview(units=1) detail(height=20)
table(column=(type=long name=id dbname="u.id") column=(type=time name=at dbname="u.at")
    retrieve="select id, at from u")
column(band=detail id=1 x="0" y="0" width="50" height="18"))rv"};
    ASSERT_EQ(rvSetTrans(clock, times.transaction()), 0);
    ASSERT_EQ(rvRetrieve(clock, nullptr, FALSE), 1);
    serverPresent();
    EXPECT_EQ(rvSendResultSet(clock, 0), 0);
    EXPECT_NE(log().find("describe 2 at type 0 "), std::string::npos) << log();
    // The closing quote is left out of the pattern, so a fraction after the seconds is accepted.
    EXPECT_NE(log().find("row 1 '12:34:56"), std::string::npos) << log();
}

TEST_F(ResultSet, DatesBecomeDaysFrom1900AndTicksOfAThreeHundredthOfASecond) {
    struct Case {
        RvDateTime value;
        int32_t day;
        uint32_t ticks;
    };
    // A minute without an hour does not count as a time. If it did, 30 minutes would give 30 * 60
    // * 300 = 540000 ticks instead of the 0 expected below.
    RvDateTime noTime = RvDateTime::makeDate(2000, 3, 1);
    noTime.minute = 30;
    // 1900-01-01 is day 0 and earlier dates are negative. 2000-03-01 is 36524 days for the century
    // plus 31 + 29, so 36584; 1800-03-01 is 36524 - 59 = 36465 days before, as 1800 was no leap
    // year. A time without a date falls on day 0, and half a second past noon is 43200.5 * 300 =
    // 12960150 ticks.
    const Case cases[] = {
        {RvDateTime::make(1900, 1, 1, 0, 0, 0), 0, 0},         {RvDateTime::makeDate(1899, 12, 31), -1, 0},
        {RvDateTime::makeDate(1800, 3, 1), -36465, 0},         {RvDateTime::makeDate(2000, 3, 1), 36584, 0},
        {RvDateTime::makeTime(12, 0, 0, 500000), 0, 12960150}, {noTime, 36584, 0},
    };
    for (const Case& c : cases) {
        const ServerDateTime sent = rvResultSetDateTime(c.value);
        EXPECT_EQ(sent.day, c.day) << c.value.literal(RvDateTimeKind::DateTime);
        EXPECT_EQ(sent.ticks, c.ticks) << c.value.literal(RvDateTimeKind::DateTime);
    }
}

TEST_F(ResultSet, FailsAsTheServerSays) {
    // Without the server's libraries nothing is sent.
    EXPECT_EQ(rvSendResultSet(view, 0), kServerUnavailable);
    // The libraries are still absent here, so this result also shows that the handle is checked
    // before the server is looked for.
    EXPECT_EQ(rvSendResultSet(nullptr, 0), RV_BAD_ARGUMENT);

    // The libraries load this time, but the process is not inside the server: the empty log shows
    // that no result set was begun.
    serverPresent({.inServer = 0});
    EXPECT_EQ(rvSendResultSet(view, 0), kServerUnavailable);
    EXPECT_EQ(log(), "");

    // A result set whose beginning is refused is not ended either.
    serverPresent({.refuseBegin = 1});
    EXPECT_EQ(rvSendResultSet(view, 0), kServerRefused);
    EXPECT_EQ(log(), "begin 6\n");

    // A bad buffer still ends the result set; so does a refused row, with the rows sent before it.
    serverPresent();
    // The columns are described and bound before the buffer is judged, which is why the log
    // reaches the sixth bind.
    EXPECT_EQ(rvSendResultSet(view, 5), RV_BAD_ARGUMENT);
    EXPECT_NE(log().find("bind 6 length 35\nend 0\n"), std::string::npos) << log();
    // The second row is refused, so the end reports the one row that went before it.
    serverPresent({.refuseSendAt = 2});
    EXPECT_EQ(rvSendResultSet(view, 0), kServerRefused);
    EXPECT_NE(log().find("refused\nend 1\n"), std::string::npos) << log();
    // A decimal that the character-set library will not convert ends the result set with no rows.
    serverPresent();
    const HMODULE charset = LoadLibraryA(kServerCharsetLibrary);
    ASSERT_NE(charset, nullptr);
    const auto refuse =
        reinterpret_cast<void (*)(int)>(reinterpret_cast<void*>(GetProcAddress(charset, "standinRefuseConversions")));
    // The setting lives in the library and lasts until it is undone below. The first row already
    // holds a decimal, so no row gets through.
    refuse(1);
    EXPECT_EQ(rvSendResultSet(view, 0), kServerUnavailable);
    EXPECT_NE(log().find("bind 6 length 35\nend 0\n"), std::string::npos) << log();
    refuse(0);
    FreeLibrary(charset);

    serverPresent();
    // Buffer 1 is valid but holds no rows: an empty result set is a success, unlike the bad buffer
    // 5 above.
    EXPECT_EQ(rvSendResultSet(view, 1), 0);
    EXPECT_NE(log().find("bind 6 length 35\nend 0\n"), std::string::npos) << log();
}

// The secondary has the same definition and shares the rows, so the log must be two identical
// halves. The search for the second beginning starts at 1 to pass over the one at 0; a third
// result set would make the halves differ.
TEST_F(ResultSet, ASecondarySendsItsPrimarysResultSetFirst) {
    View secondary{kMixed};
    ASSERT_EQ(rvShareData(view, secondary), 0);
    serverPresent();
    EXPECT_EQ(rvSendResultSet(secondary, 0), 0);
    const std::string sent = log();
    const size_t second = sent.find("begin 6", 1);
    ASSERT_EQ(sent.rfind("begin 6", 0), 0u) << sent;
    ASSERT_NE(second, std::string::npos) << sent;
    EXPECT_EQ(sent.substr(0, second), sent.substr(second));
}

TEST_F(ResultSet, ScriptFunctionAnswersOneOrMinusOne) {
    // Calls the script function as a script would, with the RecordView as the frame's object and
    // the buffer as its one argument. The result is copied out before the frame is destroyed, and
    // the frame goes before the pool it was made from. The cast to 16 bits with a sign lets a
    // failure compare equal to -1.
    const auto generate = [this](int buffer) {
        VmPool* pool = vmPoolCreate(0);
        VmContext* frame = vmFrameCreate(pool, vmHeapCreate(pool));
        vmFrameSetThis(frame, vmObjectCreate(frame, 16492, view));
        vmFramePushEnum(frame, 16401, static_cast<short>(buffer));
        RV_GenerateResultSet(frame, 1);
        const auto result = static_cast<int16_t>(vmFrameResult(frame)->data);
        vmFrameDestroy(frame);
        vmPoolDestroy(pool);
        return result;
    };
    EXPECT_EQ(generate(0), -1);
    serverPresent();
    EXPECT_EQ(generate(0), 1);
    EXPECT_NE(log().find("end 2\n"), std::string::npos);
    // With the server present, the failure comes from the buffer number, so both kinds of error
    // reach the script as the same -1.
    EXPECT_EQ(generate(3), -1);
}

}  // namespace
