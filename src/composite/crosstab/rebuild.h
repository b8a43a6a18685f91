// Putting calculated cells into a crosstab: into the columns that a static crosstab was generated with, or into a
// presentation that a dynamic crosstab generates anew for them.
#pragma once

#include <memory>

#include "composite/crosstab/generate.h"

struct RvColumn;

// Whether the table's columns are those of the cells: the row columns, then groups of value columns of the value
// types, with crosstab data that fits them.
bool rvCrosstabFits(const RvTableDesc& table, const RvCrosstabCells& cells);

// Fills the table's rows. The value columns take the cells of the combination with their column values; columns whose
// combination was not calculated stay empty, and combinations without columns are left out.
void rvCrosstabFillStatic(RvTableDesc& table, const RvCrosstabCells& cells);

// Gives the view the tables, bands and groups of the presentation in place of those it generated before, with the
// rows of the cells. `previous` is the result table that it replaces, whose retrieval and connection stay. The look of
// each column comes from the column of the definition that the presentation's patterns name for it.
void rvCrosstabAdopt(RvInstance& view, RvCrosstabPresentation& presentation, const RvCrosstabCells& cells,
                     const RvTableDesc& previous, const RvInstance& definition);

// Gives the object the look of the definition's object that it is a copy of. Its place and what it shows stay.
void rvCrosstabCopyLook(RvObject& copy, const RvObject& pattern);
// A column that counts the rows of its pattern's column takes its look, but keeps the format and edit style that it
// was generated with, so that it shows and describes as a whole number does.
void rvCrosstabCopyCountLook(RvColumn& count, const RvColumn& pattern);
