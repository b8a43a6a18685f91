// An attribute's value in one row (from 0), in the form that layout and painting need. Every function takes an absent
// attribute, and is cheap for a constant: callers keep no values of their own.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/date_time.h"
#include "base/display_format.h"
#include "model/expression.h"

// Lengths come in device pixels. 0 when absent.
int rvExprEvalNumberAttr(RvInstance& view, const RvAttr& attribute, int row);
// The same for the default value, without evaluating.
int rvAttrValueConvert(const RvInstance& view, const RvAttr& attribute);
// The same as rvExprEvalNumberAttr, but lengths stay in the instance's units.
int rvExprEvalUnitsAttr(RvInstance& view, const RvAttr& attribute, int row);

double rvExprEvalDoubleAttr(RvInstance& view, const RvAttr& attribute, int row);
std::optional<std::string> rvExprEvalStringAttr(RvInstance& view, const RvAttr& attribute, int row);
RvDateTime rvExprEvalDateTimeAttr(RvInstance& view, const RvAttr& attribute, int row);

// Null when absent, and for a text value without a usable format.
std::shared_ptr<const RvDisplayFormat> rvExprEvalFormatAttr(RvInstance& view, const RvAttr& attribute, int row);

// The window class's cursor when the attribute names no usable one. The instance owns the cursor.
HCURSOR rvExprEvalPointerAttr(RvInstance& view, const RvAttr& attribute, int row);

// The value in the default format of its type. This and the next take a row past the end as the last row.
std::string rvExprEvalText(RvInstance& view, const RvAttr& attribute, int row);

// A computed field's value in its display format.
RvFormattedText rvExprEvalFormatted(RvInstance& view, const RvAttr& expression, const RvAttr& format, int row);

// "[General]", "[ShortDate] [Time]", "[ShortDate]" or "[Time]"; null for the types that have none, such as text.
const std::shared_ptr<const RvDisplayFormat>& rvDefaultFormat(RvColumnType type);

// A missing or invalid text gives the default format for the type.
std::shared_ptr<const RvDisplayFormat> rvCompileValueFormat(RvInstance& view, std::optional<std::string_view> text,
                                                            RvColumnType type);

// Constants made by the program. Their source is the value as a definition would write it.
RvAttr rvIntegerAttr(int value, RvUnitKind unit = RvUnitKind::None);
RvAttr rvTextAttr(std::string_view text, RvAttrKind kind = RvAttrKind::String);

// The attribute with one property changed; itself when it is absent or has that property already.
RvAttr rvAttrWithUnit(const RvAttr& attribute, RvUnitKind unit);
RvAttr rvAttrWithFormatType(const RvAttr& attribute, RvColumnType type);
