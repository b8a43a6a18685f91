// Reading and writing the bytes of blob columns, one row and column at a time.
#pragma once

#include <kfvm/database.h>

#include <optional>
#include <string>

class RvRow;
struct RvInstance;
struct RvTableBlob;

// The object's key clause with the literal of the row's value in place of each reference (":name" or ":#number");
// quoted texts are copied as they stand. Nothing when a reference names no column that has a literal.
std::optional<std::string> rvOleKeyClause(RvInstance& view, VmDbStatement* statement, const RvTableBlob& object,
                                          const RvRow& row);
