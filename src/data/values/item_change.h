// Changing an item from a program, with the display, the totals and the sharing windows following. Rows are indexed
// from 0.
#pragma once

#include "model/value.h"

class RvInstance;

// Redraws the item and what depends on it, refreshes the editor when it is on the item, and tells the sharers.
void rvSetItemCommon(RvInstance& view, int row, int column);

// Redraws the column's object in every visible row.
void rvInvalidateColumn(RvInstance& view, int column, bool updateNow);

// A number in the form in which a column of the type holds it. Null for any other value or type.
RvValue rvConvertNumber(const RvValueView& number, RvColumnType type, int decimals);

// A date or time as a column of the type holds it: a date has no time, a time no date, a datetime at least midnight.
RvDateTime rvFitDateTime(RvDateTime value, RvColumnType type);
