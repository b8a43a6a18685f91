// The code tables of a RecordView's columns.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "model/code_table.h"

class RvInstance;

// From the column's values text. Without one the table is empty, or null when the edit style has no use for it.
std::shared_ptr<RvCodeTable> rvCodeTableParse(RvInstance& view, int column);

// The data text behind a display text, which is itself when the table does not have it. Nothing for null.
std::optional<std::string> rvCodeTableToData(const RvInstance& view, std::string display, int column);
