// Which rows a driver that cuts texts at a NUL without saying so would have an update, a delete or a reselect find or
// write by a text that it cut, as the database tells.
#pragma once

#include <span>
#include <string>
#include <unordered_map>
#include <utility>

#include "data/sql/row_statements.h"

// A question that the database could not answer while the connection was lost or another held the lock.
struct RvCutQuestionFailed {
    int sqlCode;
    std::string text;
    std::string sql;
};

struct RvRowToWrite {
    const RvRow* row;
    RvRowWrite write;
};

// The refusals of the rows, by row id. The questions run on a statement of their own in the same transaction, so
// that the statement given keeps what it prepared; they throw RvCutQuestionFailed.
std::unordered_map<uint32_t, RvStandInText> rvCutTextRefusals(VmDbStatement* statement,
                                                              const RvRowStatements& statements,
                                                              std::span<const RvRowToWrite> rows);
