// Values as text. Rows are indexed from 0; a row outside the primary buffer and a null value give an empty text.
#pragma once

#include <optional>
#include <string>

#include "base/display_format.h"
#include "model/value.h"
#include "services/data.h"  // rvLookupDisplay

struct RvColumn;

// Dates and times in their fixed forms, numbers in the general format.
std::string rvValuePlainText(const RvValueView& value, RvColumnType type);
// The same for an item; in query mode, the criteria text.
std::string rvCellDataText(RvInstance& view, int row, int column);

// The value in the object's display format, or without one in the default format of its type. Null is empty.
std::string rvFormatItemValue(RvInstance& view, const RvValueView& value, RvColumnType type,
                              const RvColumn* object = nullptr);

// The item as its object's editor takes it: rvFormatItemValue, or in query mode the criteria text.
std::string rvValueToText(RvInstance& view, int row, const RvColumn& object);

// The item as it is painted: formatted, then mapped through the code table. The format is evaluated for `row`.
RvFormattedText rvFormatColumnValue(RvInstance& view, int row, int column);

// A value in the default display format of a type.
std::string rvDefaultFormatText(const RvValueView& value, RvColumnType type);

// A value in a compiled format, whose null section applies to null. No format is the general one.
RvFormattedText rvFormatValue(const RvValueView& value, RvColumnType type, const RvDisplayFormat* format);
