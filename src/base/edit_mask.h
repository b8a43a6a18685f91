// Edit masks as pure functions, for those who show or check a mask without an editor.
#pragma once

#include <string>
#include <string_view>

enum class RvMaskKind { Text = 1, Number = 2, Date = 3, Time = 4, DateTime = 5, Decimal = 6 };

bool rvIsValidEditMask(std::string_view mask, RvMaskKind kind);

// The value is a data text: a number in the general format, a date or time literal; empty for null.
std::string rvApplyEditMask(std::string_view mask, RvMaskKind kind, std::string_view value);
