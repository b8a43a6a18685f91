// Copying the objects of a dynamic crosstab's definition that the generator does not make again into each of its
// presentations, and the formats of the totals that it does make.
#pragma once

#include "composite/crosstab/calculate.h"

// Every object of the definition that is no column and that the generator did not make again is copied into the
// band where the definition has it: once, or for a computed field that reads value columns, once for each
// combination, reading that combination's columns. An object that the generator made again takes the definition's
// look. Each copy is remembered, so that changes of its pattern reach it. A copied detail field gets a grid column of
// its own among the generated ones, with the copies of what stands in its column in the other bands, and the generated
// headings stay over the columns that they were made for.
void rvCrosstabCloneOthers(RvInstance& view, const RvInstance& definition, const RvCrosstabCells& cells);

// The totals that the generator wrote show their values in the format of what they add up.
void rvCrosstabFormatTotals(RvInstance& view, int rowColumns);

// After a copy took its pattern's look again: what that look reads of the definition's value columns and of the fields
// copied for each combination, it reads of those of the copy's own combination (from 0).
void rvCrosstabReadOwnCombination(RvInstance& view, const RvInstance& definition, RvObject& copy,
                                  const RvObject& pattern, int combination);
