// Generating a crosstab's presentation: the result columns described for the syntax generator, the definition it
// writes, and the headings of the column levels above the value columns.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "composite/crosstab/calculate.h"

struct RvCrosstabDef;

// Whether a row or column text is an expression rather than the plain name of a column.
bool rvCrosstabIsExpressionText(std::string_view text);
// The base name of a value column: the argument of an aggregate "for crosstab" when that is a plain name, the text
// itself when it is one, else "val".
std::string rvCrosstabValueName(std::string_view value);
// Its heading where there are several values: "Sum Of Amount"; a blank for a value that is no function.
std::string rvCrosstabValueLabel(std::string_view value);

// The one combination of a definition: "@" and the text of each column expression, or "@col" for an expression.
RvCrosstabCells rvCrosstabPlaceholders(const RvInstance& view, const RvTableDesc& source, const RvCrosstabExprs& exprs);

// Where the generated columns take their looks from: the result columns of `from` whose objects showed each row
// expression and each value expression before; 0 for none. The value columns of every combination, and their totals,
// look like those of the first. A count shows no column's values, yet reads as the values beside it where it takes
// the look of the column that it counts: then `counts` marks it, and its cells and totals take that look without the
// column's format and edit style, as whole numbers.
struct RvCrosstabPatterns {
    const RvInstance* from = nullptr;
    std::vector<int> rows, values;
    std::vector<bool> counts;  // By value; missing ones are false.

    bool isCount(int value) const { return value < std::ssize(counts) && counts[static_cast<size_t>(value)]; }
};

struct RvCrosstabPresentation {
    std::shared_ptr<RvInstance> view;  // Not published.
    RvCrosstabPatterns patterns;       // What it was generated with.
};

// The presentation of the cells, generated and compiled; null when the generator or the compiler refuses. Without rows
// in `cells` it has none. `source` has the source columns and the retrieval.
// Names that the row columns and the first combination's value columns keep from before the lists changed; an empty
// one, or none, is made from the expression.
struct RvCrosstabKeptNames {
    std::vector<std::string> rows, values;
};

// The patterns of a crosstab's own lists in `from`, the crosstab or the definition that it is generated from, whose
// table is `table`: where that has the columns of one combination, they are those; else each expression takes the
// column of the name of the source column that it shows, and a count that of the column that it counts.
RvCrosstabPatterns rvCrosstabOwnPatterns(const RvInstance& from, const RvTableSpec& table, const RvTableDesc& source,
                                         const RvCrosstabExprs& exprs);

// The source column whose values the result column of a row or value expression shows: the first that it reads of the
// type of its values, of any numeric type for a number. 0 for none, and for a count, which shows no column's values.
int rvCrosstabSourceColumn(const RvTableDesc& source, const RvAttr& expression);
// The select with the name of its host variable in place of each mark, in order.
std::string rvCrosstabRestoreArgText(std::string_view select, const RvTableSpec& source);

std::optional<RvCrosstabPresentation> rvCrosstabGenerate(RvInstance& view, const RvTableDesc& source,
                                                         const RvCrosstabDef& crosstab, const RvCrosstabExprs& exprs,
                                                         const RvCrosstabCells& cells, bool dynamic,
                                                         const RvCrosstabKeptNames& kept = {},
                                                         const RvCrosstabPatterns& patterns = {});

// How a crosstab's rows are ordered: by each row column ascending, and each row column but the last shown once for the
// rows that repeat its value (none with a single row column). In the forms that Modify takes.
struct RvCrosstabRowOrder {
    std::string sort, sparse;
};
RvCrosstabRowOrder rvCrosstabRowOrder(const std::vector<std::string>& rowColumns);

// A name that no object of the view has: the base itself when it is free and at most 40 characters long, else the
// base (cut to 34 characters, "obj" when empty), "_" and a number from `number` on.
std::string rvCrosstabUniqueName(const RvInstance& view, std::string_view base, int number);

// The value as the result column of its type holds it.
RvValue rvCrosstabCellValue(const RvValue& value, RvColumnType type);
