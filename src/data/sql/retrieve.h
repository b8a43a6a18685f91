// Filling a RecordView from its data source, and emptying it. These work on the RecordView they are given: forwarding
// to a primary and attaching a nested report are the caller's part.
#pragma once

#include <windows.h>

#include <recordview/database.h>

#include <optional>

#include "model/argument_value.h"

struct RvInstance;

struct RvRetrieveRequest {
    bool interactive = false;
    std::optional<RvArgumentValues> arguments;  // Without them the user is asked, if any are needed.
    // Used in place of the table's. Rows retrieved as needed keep coming after the caller has let go of it.
    VmDbStatement* transaction = nullptr;
    // For a retrieve made while another RecordView lays out or paints, as a nested report's is: an interactive one then
    // still fires its row events, but lets no messages run and redraws nothing row by row, which could re-enter the one
    // that is laying out.
    bool holdsMessages = false;
};

// These answer the number of primary rows, or -1.
int rvRetrieveStart(RvInstance& view, RvRetrieveRequest request);
int rvRetrieveStart(RvInstance& view, bool interactive, const RvArgBlock* arguments);

// Fetches another page, or all the rest, of a retrieve-as-needed. False on failure and when no rows are pending.
bool rvRetrieveMore(RvInstance& view, bool allRows);
// Gives up the rows that are pending, and stops a retrieve that is running.
void rvRetrieveClose(RvInstance& view);

bool rvRetrieveIsOpen(const RvInstance& view);
bool rvRowsArePending(const RvInstance& view);
bool rvIsFetching(const RvInstance& view);
// From the start of an interactive retrieve to its end event. Nested reports are then retrieved interactively too.
bool rvRetrieveIsInteractive(const RvInstance& view);
// What a crosstab looked like when its retrieve began; it is shown while the table holds the source rows. Else null.
HBITMAP rvRetrieveSnapshot(const RvInstance& view);

// The connection of the retrieve that is open, else the table's transaction; null without either.
VmDbStatement* rvActiveTransaction(const RvInstance& view);
// A crosstab's source table follows.
void rvSetTransaction(RvInstance& view, VmDbStatement* transaction);
// Also cancels a retrieve that is open.
void rvResetTransaction(RvInstance& view);

// Frees the data rows of all three buffers.
void rvClearBuffers(RvInstance& view, bool redraw);
// The Reset command. Answers 1.
int rvReset(RvInstance& view);

// Serves RVM_LOADVALUES, with its check of the caller.
int rvLoadRowsFromValues(RvInstance& view, const RvValueBlock* block);
