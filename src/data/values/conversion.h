// Making a value of a column's type from a text or from a value of another type.
#pragma once

#include <optional>
#include <string_view>

#include "model/value.h"

// A number in the form in which a column of the type holds it. A decimal is rounded to `decimals` places; a fraction is
// cut off a whole number, of which the low 32 bits are kept. Nothing when the value is no number or does not fit.
std::optional<RvValue> rvConvertNumber(const RvValueView& number, RvColumnType type,
                                       int decimals = VM_DECIMAL_OWN_SCALE);

// A date or time as a column of the type holds it: a date has no time, a time no date, a datetime at least midnight.
RvDateTime rvFitDateTime(RvDateTime value, RvColumnType type);
// Every part that the value has lies in its range: no month 13, no 30 February, no hour 24.
bool rvHasPartsInRange(const RvDateTime& value);

// Whether the text, as the user's locale writes it, is a value that the type can hold.
bool rvIsValueText(std::string_view text, RvColumnType type, int decimals);

// Makes the best of the text: a number is what it begins with, within the type's range. Nothing for a date, time or
// decimal that cannot be read, and for a type without values.
std::optional<RvValue> rvValueFromText(std::string_view text, RvColumnType type, int decimals);
