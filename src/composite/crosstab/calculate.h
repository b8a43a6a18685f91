// Turning source rows into crosstab cells: the distinct combinations of column values, the distinct row values, and the
// value expressions evaluated over the source rows of each cell.
#pragma once

#include <string>
#include <vector>

#include "model/expression.h"
#include "model/instance.h"
#include "model/value.h"

struct RvCrosstabDef;

// A crosstab holds at most this many result columns, row columns included.
inline constexpr int kCrosstabMostColumns = 300;

// The lists of a crosstab object, compiled against the source columns.
struct RvCrosstabExprs {
    std::vector<RvAttr> columns, rows, values;

    int rowCount() const { return static_cast<int>(rows.size()); }
    int valueCount() const { return static_cast<int>(values.size()); }
    int levelCount() const { return static_cast<int>(columns.size()); }
};

// Compiles the three texts against the table. Nothing when one does not compile or is empty.
std::optional<RvCrosstabExprs> rvCrosstabCompile(const RvInstance& view, const RvTableDesc& source,
                                                 std::string_view columns, std::string_view rows,
                                                 std::string_view values);
std::optional<RvCrosstabExprs> rvCrosstabCompile(const RvInstance& view, const RvTableDesc& source,
                                                 const RvCrosstabDef& crosstab);

// The column type that an expression's values take in the result. A row expression that reads a date column as it is
// keeps the date.
RvColumnType rvCrosstabValueType(const RvAttr& expression, const RvTableDesc& source, bool isRow);

// The value of the expression at the row (from 0) of the view's table, in the form that a result column of the type
// holds: a boolean as its text, a date without its time.
RvValue rvCrosstabEvaluate(RvInstance& view, const RvAttr& expression, RvColumnType type, int row);

// Whether a value text is an aggregate that gets subtotals and grand totals.
bool rvCrosstabIsAggregateText(std::string_view text);

// One combination of column values: a group of value columns.
struct RvCrosstabCombination {
    std::vector<std::string> levels;  // The display text of each column expression, outermost first.
    std::vector<RvValue> key;
    // How many enclosing levels end with this combination; the last closes all but the innermost.
    int closings = 0;
};

struct RvCrosstabCells {
    int columnCount() const { return rowColumns + valueCount * static_cast<int>(combinations.size()); }

    int rowColumns = 0, valueCount = 0;
    std::vector<RvColumnType> rowTypes, valueTypes;
    std::vector<RvCrosstabCombination> combinations;  // In the order of their column values.
    // Each result row: the row values, then valueCount values for each combination, null where no source row fell.
    std::vector<std::vector<RvValue>> rows;  // In the order of their row values.
    bool overflow = false;                   // Combinations were left out to stay within kCrosstabMostColumns.
};

// Over the rows of the view's table, which is the source. With `columnsOnly` the rows are left empty.
RvCrosstabCells rvCrosstabCalculate(RvInstance& view, const RvCrosstabExprs& exprs, bool columnsOnly = false);

// The order of two values of one expression: null first, texts by the system's comparison, numbers of every kind by
// value, dates and times by their parts.
int rvCrosstabCompareValues(const RvValue& a, const RvValue& b);
