// Showing the host a statement before it runs, and telling it and the user of a database error.
#pragma once

#include <kfvm/database.h>
#include <recordview/database.h>

#include <optional>
#include <string>

#include "base/strings.h"
#include "model/row_store.h"

struct RvInstance;

// The host library's codes for a lost connection and a lock are ours too.
static_assert(VM_DB_CONNECTION_LOST == RV_SQLCODE_CONNECTION_LOST && VM_DB_LOCKED == RV_SQLCODE_LOCKED);

struct RvDbFailure {
    int sqlCode = 0;
    std::string message;
};

// The statement's error, with its text put into the message.
RvDbFailure rvDbFailureOf(VmDbStatement* statement, RvString message);

// The row that an update is writing, counted from 1; 0 for none.
struct RvDbRow {
    RvBuffer buffer = RvBuffer::Primary;
    int number = 0;
};

// What an event handler can ask about.
struct RvDbEventState {
    std::optional<std::string> sql;
    RvDbFailure failure;
    RvDbRow updatedRow;
};

// Fires RVN_SQL_PREVIEW and answers the reply. The handler may replace the text.
long rvPreviewSql(RvInstance& listener, int request, int kind, std::string& sql, RvDbRow row = {});

// Fires RVN_DB_ERROR. True when the handler has dealt with it, so that the user need not be told.
bool rvFireDbError(RvInstance& listener, const RvDbFailure& failure, const std::optional<std::string>& sql,
                   RvDbRow row = {});

// Reports a failed select to the RecordView that holds this one, if any, and else to the user.
void rvRetrieveError(RvInstance& view, const RvDbFailure& failure, const std::string& sql);
