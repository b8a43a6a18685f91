// The stored form of a RecordView's rows: a header, one record per column, the rows with their values, and the
// values of the last retrieval's arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/table.h"
#include "model/value.h"

struct RvInstance;
struct RvTableDesc;

// In row-status mode each row carries its status and identity, so that changes can later be exchanged with it.
enum class RvRowStatusMode : bool { Off = false, On = true };

// The primary rows; for a crosstab, the source rows that it was calculated from. Throws RvDamagedData for what a
// record cannot hold, a column name of more than 261 characters, and for a crosstab that has no source yet.
std::string rvEncodeDataStream(RvInstance& view, RvRowStatusMode mode);

struct RvStoredRow {
    uint16_t flags = 0;
    uint32_t id = 0, originId = 0, changeCount = 0, originWord = 0;  // in row-status mode only
    std::vector<RvValue> values;                                     // from column 1
    std::vector<std::pair<int, std::string>> contents;               // of blob cells, by column
};

struct RvStoredRows {
    std::vector<RvStoredRow> rows;
    std::optional<std::vector<RvValue>> arguments;
    // From column 1, when the stream defines the columns: the source of a crosstab.
    std::optional<std::vector<RvColumnDesc>> columns;
};

enum class RvStreamColumns {
    Checked,  // the stream must have the table's columns
    Defined,  // the stream brings its own
};

// Checks the whole stream, against the table's columns unless it defines them. Throws RvDamagedData for a damaged
// stream or one of other columns, before anything has changed.
RvStoredRows rvReadDataStream(const RvTableDesc& table, std::string_view stream, RvRowStatusMode mode,
                              RvStreamColumns columns = RvStreamColumns::Checked);
// The same for the view's rows: a crosstab's stream defines the columns of its source.
RvStoredRows rvReadDataStream(const RvInstance& view, std::string_view stream, RvRowStatusMode mode);

// Appends the rows to the primary buffer, and takes over the arguments. Rows with columns of their own are a
// crosstab's source, from which it is calculated again with its columns and cells.
void rvAppendStoredRows(RvInstance& view, RvStoredRows stored, RvRowStatusMode mode);
