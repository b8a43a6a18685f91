// One retrieve's side of the database: its statement and cursor, from the preview to the last row.
#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/handles.h"
#include "data/sql/reports.h"
#include "data/sql/retrieve.h"
#include "data/sql/statement.h"

inline constexpr int kRvAllRows = std::numeric_limits<int>::max();

// Whoever runs one holds it, so a handler that cancels it or starts another leaves it whole.
class RvRetrieval : NonCopyable {
public:
    enum class Outcome { Failed, Ended, Paused };

    // An interactive one that does not dispatch still fires its row events and can be cancelled between rows.
    RvRetrieval(RvInstance& view, RvDbStatement statement, bool interactive, bool dispatches);

    // Runs the select and fetches the first page or all rows. A failure has been reported.
    Outcome start(const RvArgumentValues& arguments, bool showsEachRow);
    Outcome fetchMore(int limit);

    // The rows so far stay. Answers the SQL code of closing the cursor.
    int cancel();

    VmDbStatement* statement() const { return statement_; }
    bool isFetching() const { return isFetching_; }
    bool isPaused() const { return isPaused_; }

private:
    std::optional<RvSqlText> buildText(const RvArgumentValues& arguments);
    bool execute(const RvSqlText& sql);
    Outcome fill(bool showsEachRow);
    Outcome fillCrosstab(bool showsEachRow);
    std::shared_ptr<RvTableDesc> crosstabSource();
    Outcome fetch(int limit, bool showsEachRow);
    bool announceRow(bool showsEachRow);
    void showArrivingRow(bool isFirst, DWORD now);
    bool yield();
    bool mayGoOn();
    Outcome fail(const RvDbFailure& failure);

    RvInstance& view_;
    RvDbStatement statement_;
    VmDbStatement* cursor_;  // The statement, or for a source without text the transaction, whose open result is read.
    std::string sql_;
    std::vector<int> columns_;  // The table column of each result column.
    bool interactive_;
    bool dispatches_;
    bool isFetching_ = false;
    bool isPaused_ = false;
    bool isCancelled_ = false;
    int announced_ = 0;                    // rows fetched by this retrieve
    DWORD pumped_ = 0, barsAdjusted_ = 0;  // when it last did so, by GetTickCount
};

struct RvRetrieveState {
    std::shared_ptr<RvRetrieval> open;
    bool interactive = false;
    UniqueBitmap snapshot;
};

// How many rows a retrieve-as-needed fetches at a time; kRvAllRows when the RecordView cannot do with fewer.
int rvRetrievePageRows(RvInstance& view);
