// Retrieving: rows as they are needed, and the events of an interactive retrieve.
#include <gtest/gtest.h>
#include <recordview/database.h>

#include "support/database.h"
#include "support/view.h"

namespace {

constexpr char kNumbers[] = R"rv(release 6;
recordview(units=1)
table(
    column=(type=long key=yes name=n dbname="numbers.n")
    retrieve="select n from numbers order by n" retrieve.asneeded=yes)
detail(height=16)
column(band=detail id=1 x="0" y="0" height="16" width="30")
%s
)rv";

std::string definition(std::string_view extra = {}) {
    std::string text = kNumbers;
    return text.replace(text.find("%s"), 2, extra);
}

class Retrieve : public testing::Test {
protected:
    static constexpr int kRows = 10'000;
    const Database db{
        "create table numbers(n integer primary key);"
        "with recursive c(i) as (select 1 union all select i + 1 from c where i < 10000)"
        " insert into numbers select i from c"};

    // The events of a retrieve, and whether the window lived through it.
    static long count(const View& view, RvEventCode code) { return std::ssize(view.eventsOf(code)); }
};

TEST_F(Retrieve, FetchesAPageAtATime) {
    View view{definition()};
    ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
    // The rows that fill the window, and one more.
    const int page = rvRetrieve(view, nullptr, FALSE);
    RECT area{};
    GetClientRect(view, &area);
    EXPECT_EQ(page, area.bottom / 16 + 1);
    EXPECT_EQ(view.rowCount(), page);
    EXPECT_EQ(count(view, RVN_RETRIEVE_END), 0);

    view.send(RVM_SCROLLNEXTPAGE);
    EXPECT_GT(view.rowCount(), page);
    EXPECT_LT(view.rowCount(), 4 * page);
    EXPECT_EQ(count(view, RVN_RETRIEVE_END), 0);

    for (int pages = 0; pages < kRows && view.rowCount() < kRows; ++pages)
        view.send(RVM_SCROLLNEXTPAGE);
    EXPECT_EQ(view.rowCount(), kRows);
    EXPECT_EQ(view.item(kRows, "n"), "10000");
    ASSERT_EQ(count(view, RVN_RETRIEVE_END), 1);
    EXPECT_EQ(view.eventsOf(RVN_RETRIEVE_END)[0].args[0], kRows);
    view.send(RVM_SCROLLFIRST);
    EXPECT_EQ(count(view, RVN_RETRIEVE_END), 1);
}

// The header and its one-pixel gap leave a detail area of 360 pixels, nine rows of 40, in a window 400 high.
TEST_F(Retrieve, FetchesAPageOnlyWhenTheWindowShowsPastTheRows) {
    std::string text = definition();
    text.replace(text.find("detail(height=16)"), 17, "header(height=39) detail(height=40)");
    View view{text, {.style = WS_CHILD | WS_VISIBLE | WS_VSCROLL, .width = 800, .height = 400}};
    EXPECT_EQ(retrieveThrough(view, db), 360 / 40 + 1);
    pumpMessages();
    EXPECT_EQ(view.rowCount(), 10);

    MoveWindow(view, 0, 0, 600, 400, TRUE);
    EXPECT_EQ(view.rowCount(), 10);
    // Now eleven rows show, the last of them the last present: a page of 440 / 40 + 1 follows.
    MoveWindow(view, 0, 0, 600, 480, TRUE);
    EXPECT_EQ(view.rowCount(), 10 + 12);
    EXPECT_EQ(count(view, RVN_RETRIEVE_END), 0);
}

TEST_F(Retrieve, GoingToTheEndFetchesEveryRow) {
    const std::pair<UINT, WPARAM> moves[] = {{RVM_SCROLLLAST, 0}, {WM_VSCROLL, SB_BOTTOM}};
    for (const auto& [message, code] : moves) {
        View view{definition(), {.style = WS_CHILD | WS_VISIBLE | WS_VSCROLL}};
        ASSERT_LT(retrieveThrough(view, db), kRows);
        view.send(message, code);
        EXPECT_EQ(view.rowCount(), kRows) << message;
        ASSERT_EQ(count(view, RVN_RETRIEVE_END), 1) << message;
        EXPECT_EQ(view.eventsOf(RVN_RETRIEVE_END)[0].args[0], kRows);
        if (message == RVM_SCROLLLAST) {
            EXPECT_EQ(view.currentRow(), kRows);
        }
    }
}

TEST_F(Retrieve, FetchesAllForASum) {
    View view{definition(
        R"x(compute(band=summary name=total x="0" y="0" height="16" width="40" expression="sum(n for all)"))x")};
    EXPECT_EQ(retrieveThrough(view, db), kRows);
    EXPECT_EQ(view.describe("evaluate('total', 1)"), "50005000");
}

TEST_F(Retrieve, FiresItsEventsInOrder) {
    View view{definition()};
    ASSERT_EQ(view.modify("recordview.retrieve.asneeded=no"), "");
    ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
    view.events.clear();
    EXPECT_EQ(rvRetrieve(view, nullptr, TRUE), kRows);
    const std::vector<RvEventCode> codes =
        view.codes({RVN_RETRIEVE_START, RVN_SQL_PREVIEW, RVN_RETRIEVE_ROW, RVN_RETRIEVE_END});
    ASSERT_EQ(codes.size(), kRows + 3u);
    EXPECT_EQ(codes[0], RVN_RETRIEVE_START);
    EXPECT_EQ(codes[1], RVN_SQL_PREVIEW);
    EXPECT_EQ(std::count(codes.begin() + 2, codes.end() - 1, RVN_RETRIEVE_ROW), kRows);
    EXPECT_EQ(codes.back(), RVN_RETRIEVE_END);
}

TEST_F(Retrieve, StopsWhenTheRowEventAsks) {
    View view{definition()};
    ASSERT_EQ(view.modify("recordview.retrieve.asneeded=no"), "");
    ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
    view.on(RVN_RETRIEVE_ROW, [](const Event& event) { return event.args[0] == 5 ? 1L : 0L; });
    EXPECT_EQ(rvRetrieve(view, nullptr, TRUE), 5);
    EXPECT_EQ(view.rowCount(), 5);
    EXPECT_EQ(count(view, RVN_RETRIEVE_END), 1);
}

TEST_F(Retrieve, SurvivesAWindowDestroyedByTheRowEvent) {
    for (const char* asNeeded : {"no", "yes"}) {
        View view{definition()};
        ASSERT_EQ(view.modify(std::string{"recordview.retrieve.asneeded="} + asNeeded), "");
        ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
        view.on(RVN_RETRIEVE_ROW, [&](const Event& event) {
            if (event.args[0] == 3)
                DestroyWindow(view.window());
            return 0L;
        });
        EXPECT_EQ(rvRetrieve(view, nullptr, TRUE), -1) << asNeeded;
        EXPECT_FALSE(IsWindow(view.window()));
        pumpMessages();
    }
}

}  // namespace
