// Retrieving: rows as they are needed, and the events of an interactive retrieve.
#include <gtest/gtest.h>
#include <recordview/database.h>
#include <recordview/rows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// The numbers 1 to rows, in a table of their own.
std::string numbers(int rows) {
    return "create table numbers(n integer primary key);"
           "with recursive c(i) as (select 1 union all select i + 1 from c where i < " +
           std::to_string(rows) + ") insert into numbers select i from c";
}

class Retrieve : public DatabaseTest {
protected:
    static constexpr int kRows = 10'000;
    const Database db{numbers(kRows), GetParam()};

    // The events of a retrieve, and whether the window lived through it.
    static long count(const View& view, RvEventCode code) { return std::ssize(view.eventsOf(code)); }
};

TEST_P(Retrieve, FetchesAPageAtATime) {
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
TEST_P(Retrieve, FetchesAPageOnlyWhenTheWindowShowsPastTheRows) {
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

TEST_P(Retrieve, GoingToTheEndFetchesEveryRow) {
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

TEST_P(Retrieve, FetchesAllForASum) {
    View view{definition(
        R"x(compute(band=summary name=total x="0" y="0" height="16" width="40" expression="sum(n for all)"))x")};
    EXPECT_EQ(retrieveThrough(view, db), kRows);
    EXPECT_EQ(view.describe("evaluate('total', 1)"), "50005000");
}

// A view that is not nested is its own root, and counts the rows that its retrieves fetch until its rows are cleared.
TEST_P(Retrieve, CountsTheRowsFetchedSoFar) {
    struct Case {
        const char* asNeeded;
        BOOL interactive;
    };
    for (const auto& [asNeeded, interactive] : {Case{"no", FALSE}, Case{"no", TRUE}, Case{"yes", FALSE}}) {
        SCOPED_TRACE(testing::Message() << "as needed " << asNeeded << ", interactive " << interactive);
        View view{definition()};
        ASSERT_EQ(view.modify(std::string{"recordview.retrieve.asneeded="} + asNeeded), "");
        ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
        EXPECT_EQ(view.send(RVM_FETCHCOUNT), 0);
        const int first = rvRetrieve(view, nullptr, interactive);
        ASSERT_GT(first, 0);
        EXPECT_EQ(view.send(RVM_FETCHCOUNT), first);
        view.send(RVM_SCROLLLAST);
        EXPECT_EQ(view.send(RVM_FETCHCOUNT), kRows);
        // Rows that are inserted are not fetched; a new retrieve clears the rows and counts again.
        view.send(RVM_INSERTROW);
        EXPECT_EQ(view.send(RVM_FETCHCOUNT), kRows);
        EXPECT_EQ(rvRetrieve(view, nullptr, interactive), first);
        EXPECT_EQ(view.send(RVM_FETCHCOUNT), first);
        view.send(RVM_RESET);
        EXPECT_EQ(view.send(RVM_FETCHCOUNT), 0);
    }
}

TEST_P(Retrieve, FiresItsEventsInOrder) {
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

TEST_P(Retrieve, StopsWhenTheRowEventAsks) {
    View view{definition()};
    ASSERT_EQ(view.modify("recordview.retrieve.asneeded=no"), "");
    ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
    view.on(RVN_RETRIEVE_ROW, [](const Event& event) { return event.args[0] == 5 ? 1L : 0L; });
    EXPECT_EQ(rvRetrieve(view, nullptr, TRUE), 5);
    EXPECT_EQ(view.rowCount(), 5);
    EXPECT_EQ(count(view, RVN_RETRIEVE_END), 1);
}

TEST_P(Retrieve, SurvivesAWindowDestroyedByTheRowEvent) {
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

// The PostgreSQL driver's own cursor, which holds a few rows at a time in place of the whole result, inside a
// transaction of its own while the connection commits by itself.
class DriverCursor : public DatabaseTest {
protected:
    static constexpr int kRows = 1000;
    // The driver takes a statement that begins with "with" for a select, and runs it as a cursor.
    const Database db{
        "create table numbers(n integer primary key);"
        "insert into numbers select generate_series(1, " +
            std::to_string(kRows) + ")",
        GetParam(), "UseDeclareFetch=1;Fetch=50"};

    static std::string updatable() {
        std::string text = definition();
        text.replace(text.find("key=yes"), 7, "key=yes update=yes");
        text.replace(text.find("retrieve.asneeded=yes"), 21, R"(retrieve.asneeded=yes update="numbers")");
        return text;
    }
};

TEST_P(DriverCursor, KeepsTheRowsPendingThroughACommittedUpdateAndAnotherRetrieve) {
    View view{updatable()};
    const int page = retrieveThrough(view, db);
    ASSERT_GT(page, 0);
    ASSERT_LT(page, kRows);
    const Database they = db.connectAgain();
    const std::string locks = "select mode from pg_locks where relation = 'numbers'::regclass";
    EXPECT_EQ(they.rows(locks), std::vector<std::string>{"AccessShareLock"})
        << "The cursor's transaction reads the table.";
    ASSERT_GT(view.deleteRow(1), 0);
    ASSERT_EQ(view.send(RVM_UPDATE), 0);
    db.commit();
    EXPECT_EQ(they.scalar("select count(*) from numbers"), std::to_string(kRows - 1));
    View other{definition()};
    ASSERT_EQ(other.modify("recordview.retrieve.asneeded=no"), "");
    EXPECT_EQ(retrieveThrough(other, db), kRows - 1);

    view.send(RVM_SCROLLLAST);
    EXPECT_EQ(view.rowCount(), kRows - 1);
    EXPECT_EQ(view.item(1, "n"), "2");
    EXPECT_EQ(view.item(kRows - 1, "n"), std::to_string(kRows));
    EXPECT_EQ(view.send(RVM_FETCHCOUNT), kRows);
    EXPECT_EQ(they.rows(locks), std::vector<std::string>{}) << "The last row ends it.";
}

ON_EACH_SERVER_DRIVER(DriverCursor);

// A window of the test's own that runs what is posted to it, or what its timer is set for, when a message loop gets
// there: the loop of a retrieve that keeps its window alive, for instance.
class Postbox : NonCopyable {
public:
    Postbox() {
        static const ATOM registered = [] {
            const WNDCLASSA description{.lpfnWndProc = procedure, .lpszClassName = "TestPostbox"};
            return RegisterClassA(&description);
        }();
        window_ = CreateWindowA(MAKEINTATOM(registered), "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        SetWindowLongA(window_, GWL_USERDATA, reinterpret_cast<LONG>(this));
    }
    ~Postbox() { DestroyWindow(window_); }

    void post(std::function<void()> action) {
        action_ = std::move(action);
        PostMessageA(window_, WM_APP, 0, 0);
    }
    void afterTimer(std::function<void()> action) {
        action_ = std::move(action);
        SetTimer(window_, 1, USER_TIMER_MINIMUM, nullptr);
    }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<Postbox*>(GetWindowLongA(window, GWL_USERDATA));
        if (!self || (message != WM_APP && message != WM_TIMER))
            return DefWindowProcA(window, message, wParam, lParam);
        KillTimer(window, 1);
        if (const std::function<void()> action = std::exchange(self->action_, nullptr))
            action();
        return 0;
    }

    HWND window_ = nullptr;
    std::function<void()> action_;
};

// Longer than the scroll bar may lag behind the rows.
constexpr DWORD kWhileTheUserWaits = 300;
// A stop that the user asks for takes effect within this many milliseconds.
constexpr DWORD kAStopTakesEffect = 100;

// An interactive retrieve of many rows, which keeps its window alive while they arrive.
class LiveRetrieve : public DatabaseTest {
protected:
    static constexpr int kRows = 30'000;
    const Database db{numbers(kRows), GetParam()};
    View view{definition(), {.style = WS_CHILD | WS_VISIBLE | WS_VSCROLL}};
    Postbox postbox;

    void SetUp() override {
        ASSERT_EQ(view.modify("recordview.retrieve.asneeded=no"), "");
        ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
        view.events.clear();
    }

    // The rows up to the stop are there, in order, and the retrieve, the view and the end event count them alike.
    void expectKept(long retrieved, int rows) const {
        EXPECT_EQ(retrieved, rows);
        EXPECT_EQ(view.rowCount(), rows);
        EXPECT_EQ(view.item(rows, "n"), std::to_string(rows));
        const std::vector<Event> ends = view.eventsOf(RVN_RETRIEVE_END);
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].args[0], rows);
    }
};

TEST_P(LiveRetrieve, DispatchesAMessagePostedBeforeIt) {
    for (const BOOL interactive : {TRUE, FALSE}) {
        std::optional<int> rowsThen;
        postbox.post([&] { rowsThen = view.rowCount(); });
        EXPECT_EQ(rvRetrieve(view, nullptr, interactive), kRows);
        if (interactive) {
            ASSERT_TRUE(rowsThen) << "nobody else dispatched it";
            EXPECT_LE(*rowsThen, 1) << "it waited for rows to arrive";
        } else {
            EXPECT_FALSE(rowsThen) << "a plain retrieve dispatches nothing";
        }
        pumpMessages();
    }
}

TEST_P(LiveRetrieve, StopsWhereItIsAskedAndKeepsTheRowsSoFar) {
    constexpr int kStop = 1000;
    enum class Stop { RowEventReply, PostedCancel, TimerCancel };
    for (const Stop stop : {Stop::RowEventReply, Stop::PostedCancel, Stop::TimerCancel}) {
        SCOPED_TRACE(static_cast<int>(stop));
        view.events.clear();
        int rowsAtCancel = -1;
        const auto cancel = [&] {
            rowsAtCancel = view.rowCount();
            EXPECT_EQ(rvDBCancel(view), 1);
        };
        view.on(RVN_RETRIEVE_ROW, [&](const Event& event) {
            if (event.args[0] != kStop)
                return 0L;
            if (stop == Stop::RowEventReply)
                return 1L;
            stop == Stop::PostedCancel ? postbox.post(cancel) : postbox.afterTimer(cancel);
            // The user waits; the next row must not come without the stop.
            Sleep(kAStopTakesEffect);
            return 0L;
        });
        const long retrieved = rvRetrieve(view, nullptr, TRUE);
        const int expected = stop == Stop::RowEventReply ? kStop : kStop + 1;
        if (stop != Stop::RowEventReply) {
            EXPECT_EQ(rowsAtCancel, expected);
        }
        expectKept(retrieved, expected);
        EXPECT_EQ(rvDBCancel(view), RV_NO_CURRENT) << "nothing is left open";
    }
}

TEST_P(LiveRetrieve, EndsWithoutACrashWhenAMessageDestroysTheWindow) {
    view.on(RVN_RETRIEVE_ROW, [&](const Event& event) {
        if (event.args[0] == 100) {
            postbox.post([&] { DestroyWindow(view.window()); });
            Sleep(kWhileTheUserWaits);
        }
        return 0L;
    });
    EXPECT_EQ(rvRetrieve(view, nullptr, TRUE), -1);
    EXPECT_FALSE(IsWindow(view.window()));
    EXPECT_EQ(view.eventsOf(RVN_RETRIEVE_ROW).size(), 100u);
    pumpMessages();
}

// The further pages of an interactive retrieve-as-needed come while the window scrolls or paints: each row still
// fires its event, but no message is dispatched in the middle of the scroll.
TEST_P(LiveRetrieve, FetchesFurtherPagesWithoutDispatching) {
    ASSERT_EQ(view.modify("recordview.retrieve.asneeded=yes"), "");
    const int page = rvRetrieve(view, nullptr, TRUE);
    ASSERT_GT(page, 1);
    ASSERT_LT(page, kRows);
    pumpMessages();
    view.events.clear();
    bool dispatched = false;
    postbox.post([&] { dispatched = true; });
    view.send(RVM_SCROLLNEXTPAGE);
    EXPECT_FALSE(dispatched);
    const std::vector<Event> rows = view.eventsOf(RVN_RETRIEVE_ROW);
    ASSERT_EQ(std::ssize(rows), view.rowCount() - page);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().args[0], view.rowCount());
    pumpMessages();
    EXPECT_TRUE(dispatched);
}

// Met while the rows arrive, a quit ends the retrieve as the end of the rows would; met before the select ran, it
// ends the retrieve without rows. Either way the caller's own loop gets it next.
TEST_P(LiveRetrieve, HandsAQuitOnToTheCallersLoop) {
    constexpr int kExitCode = 7;
    for (const int quitAtRow : {0, 500}) {
        SCOPED_TRACE(quitAtRow);
        view.events.clear();
        if (quitAtRow == 0)
            PostQuitMessage(kExitCode);
        view.on(RVN_RETRIEVE_ROW, [&](const Event& event) {
            if (event.args[0] == quitAtRow) {
                PostQuitMessage(kExitCode);
                Sleep(kWhileTheUserWaits);
            }
            return 0L;
        });
        const long retrieved = rvRetrieve(view, nullptr, TRUE);
        if (quitAtRow == 0) {
            EXPECT_EQ(retrieved, -1);
            EXPECT_EQ(view.rowCount(), 0);
        } else {
            expectKept(retrieved, quitAtRow + 1);
        }
        MSG quit{};
        ASSERT_TRUE(PeekMessageA(&quit, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(quit.message, static_cast<UINT>(WM_QUIT));
        EXPECT_EQ(quit.wParam, static_cast<WPARAM>(kExitCode));
    }
}

// A row that shows is painted while the rows arrive, and the scroll bar follows them: the window looks alive.
TEST_P(LiveRetrieve, PaintsTheRowsThatShowAndMovesTheScrollBarWhileTheyArrive) {
    constexpr int kRowHeight = 16;
    constexpr int kLater = 2000;
    const auto bar = [&] {
        SCROLLINFO info{sizeof info, SIF_ALL};
        return GetScrollInfo(view, SB_VERT, &info) ? info : SCROLLINFO{};
    };
    bool thirdRowWaitsToBePainted = false;
    bool allPainted = false;
    SCROLLINFO barThen{};
    view.on(RVN_RETRIEVE_ROW, [&](const Event& event) {
        RECT waiting{};
        if (event.args[0] == 3) {
            GetUpdateRect(view, &waiting, FALSE);
            thirdRowWaitsToBePainted = waiting.top <= 2 * kRowHeight && waiting.bottom >= 3 * kRowHeight;
        } else if (event.args[0] == kLater - 1) {
            Sleep(kWhileTheUserWaits);
        } else if (event.args[0] == kLater) {
            allPainted = !GetUpdateRect(view, &waiting, FALSE);
            barThen = bar();
        }
        return 0L;
    });
    ASSERT_EQ(rvRetrieve(view, nullptr, TRUE), kRows);
    EXPECT_TRUE(thirdRowWaitsToBePainted);
    EXPECT_TRUE(allPainted);
    // The page is the part of the rows that shows: some 18 of the 2000 then, of the 30000 at the end.
    ASSERT_GT(barThen.nPage, 0u);
    EXPECT_LT(barThen.nPage, 10'000u * 20 / kLater);
    EXPECT_GT(barThen.nPage, 10'000u * 20 / kRows);
    EXPECT_LT(bar().nPage, barThen.nPage);
}

// A window that shares the rows follows them while they arrive, and in the end every window of the share shows what
// a plain retrieve leaves: the same rows, the same scroll bar, the first row at the top.
TEST_P(LiveRetrieve, LeavesTheWindowsOfItsShareAsAPlainRetrieveDoes) {
    constexpr int kLater = 2000;
    View other{definition(), {.style = WS_CHILD | WS_VISIBLE | WS_VSCROLL}};
    ASSERT_EQ(rvShareData(view, other), 0);
    const auto bar = [](HWND window) {
        SCROLLINFO info{sizeof info, SIF_ALL};
        return GetScrollInfo(window, SB_VERT, &info) ? info : SCROLLINFO{};
    };
    const auto seen = [&](const View& window) {
        const SCROLLINFO info = bar(window);
        return std::vector<long>{window.rowCount(), static_cast<long>(info.nMin), static_cast<long>(info.nMax),
                                 static_cast<long>(info.nPage), static_cast<long>(info.nPos)};
    };
    const auto firstShown = [](const View& window) { return window.describe("recordview.firstrowonpage"); };

    // The secondary hands the retrieve to the primary.
    ASSERT_EQ(rvRetrieve(other, nullptr, FALSE), kRows);
    pumpMessages();
    const std::vector<long> plainly = seen(view), plainlyThere = seen(other);
    ASSERT_EQ(plainlyThere[0], kRows);
    ASSERT_GT(plainlyThere[3], 0);

    SCROLLINFO otherThen{};
    view.on(RVN_RETRIEVE_ROW, [&](const Event& event) {
        if (event.args[0] == kLater - 1)
            Sleep(kWhileTheUserWaits);
        else if (event.args[0] == kLater)
            otherThen = bar(other);
        return 0L;
    });
    other.send(WM_VSCROLL, SB_PAGEDOWN);
    ASSERT_EQ(rvRetrieve(other, nullptr, TRUE), kRows);
    pumpMessages();
    EXPECT_GT(otherThen.nPage, 10'000u * 20 / kRows) << "the other window follows the rows as they arrive";
    EXPECT_LT(otherThen.nPage, 10'000u * 20 / kLater);
    EXPECT_EQ(seen(view), plainly);
    EXPECT_EQ(seen(other), plainlyThere);
    EXPECT_EQ(firstShown(view), "1");
    EXPECT_EQ(firstShown(other), "1");
    EXPECT_EQ(other.item(kRows, "n"), std::to_string(kRows));
}

ON_EACH_DATABASE(Retrieve);
ON_EACH_DATABASE(LiveRetrieve);

}  // namespace
