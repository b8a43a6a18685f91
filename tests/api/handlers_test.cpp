// Event handlers that refuse, replace or destroy in the middle of an export.
#include <gmock/gmock.h>
#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/rows.h>

#include <functional>

#include "support/database.h"
#include "support/definitions.h"
#include "support/view.h"

namespace {

class Handlers : public testing::Test {
protected:
    const Database db{
        "create table t(id integer primary key, name varchar(10));"
        "insert into t values (1, 'one'), (2, 'two'), (3, 'three')"};
    View view{kIdAndName};

    void SetUp() override { ASSERT_EQ(retrieveThrough(view, db), 3); }
};

TEST_F(Handlers, VetoAMoveOfTheCurrentRow) {
    view.reply(RVN_ROW_FOCUS_CHANGING, 1);
    EXPECT_EQ(rvSetCurrentRowCol(view, 3, 1), 0);
    EXPECT_EQ(view.currentRow(), 1);
    view.reply(RVN_ROW_FOCUS_CHANGING, 0);
    EXPECT_EQ(rvSetCurrentRowCol(view, 3, 1), 0);
    EXPECT_EQ(view.currentRow(), 3);
}

TEST_F(Handlers, ReplaceTheSqlOfAnUpdate) {
    ASSERT_EQ(rvSetItemString(view, 2, 2, "zwei"), 0);
    view.on(RVN_SQL_PREVIEW, [&](const Event& event) {
        if (event.args[0] == RV_PREVIEW_UPDATE) {
            EXPECT_EQ(rvSQLSetSyntax(view, "UPDATE t SET name = 'deux' WHERE id = 2"), 0);
        }
        return 0L;
    });
    EXPECT_EQ(view.send(RVM_UPDATE), 0);
    EXPECT_EQ(db.rows("select name from t order by id"), (std::vector<std::string>{"one", "deux", "three"}));
}

TEST_F(Handlers, DestroyTheWindowWhileTheCurrentRowMoves) {
    for (const RvEventCode code : {RVN_ROW_FOCUS_CHANGING, RVN_ROW_FOCUS_CHANGED}) {
        View doomed{kIdAndName};
        ASSERT_EQ(retrieveThrough(doomed, db), 3);
        doomed.on(code, [&](const Event&) {
            DestroyWindow(doomed.window());
            return 0L;
        });
        EXPECT_EQ(rvSetCurrentRowCol(doomed, 3, 2), RV_ERROR) << code;
        EXPECT_FALSE(IsWindow(doomed.window()));
        pumpMessages();
    }
}

TEST_F(Handlers, DestroyTheWindowWhileRowsAreDiscardedOrMoved) {
    const std::function<short(HWND)> removals[] = {
        [](HWND window) { return rvRowsDiscard(window, 1, 2, RV_BUFFER_PRIMARY); },
        [](HWND window) {
            return rvRowsMove(window, 1, 2, RV_BUFFER_PRIMARY, window, 1, RV_BUFFER_DELETE, RV_ROWS_MOVE);
        },
    };
    for (const auto& remove : removals) {
        View doomed{kIdAndName};
        ASSERT_EQ(retrieveThrough(doomed, db), 3);
        ASSERT_EQ(rvSetCurrentRowCol(doomed, 2, 1), 0);
        doomed.on(RVN_ROW_FOCUS_CHANGED, [&](const Event&) {
            DestroyWindow(doomed.window());
            return 0L;
        });
        EXPECT_EQ(remove(doomed), RV_ERROR);
        EXPECT_FALSE(IsWindow(doomed.window()));
        pumpMessages();
        EXPECT_EQ(doomed.eventsFromTheDead, 0);
    }
}

TEST_F(Handlers, DestroyTheWindowInANestedEventAndEndEveryLevelAndFireNothingMore) {
    view.events.clear();
    short inner = 0;
    view.on(RVN_ROW_FOCUS_CHANGING, [&](const Event&) {
        if (view.eventsOf(RVN_ROW_FOCUS_CHANGING).size() == 1)
            inner = rvSetCurrentRowCol(view, 3, 1);
        else
            DestroyWindow(view.window());
        return 0L;
    });
    EXPECT_EQ(rvSetCurrentRowCol(view, 2, 1), RV_ERROR);
    EXPECT_EQ(inner, RV_ERROR);
    EXPECT_FALSE(IsWindow(view.window()));
    EXPECT_THAT(view.codes(), testing::ElementsAre(RVN_ROW_FOCUS_CHANGING, RVN_ROW_FOCUS_CHANGING));
    pumpMessages();
    EXPECT_EQ(view.eventsFromTheDead, 0);
}

}  // namespace
