// What a crosstab keeps beside its definition: the source rows, the definition that it is generated from, and the
// column values of each result column.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/instance.h"

struct RvCrosstabState {
    RvCrosstabState() = default;
    RvCrosstabState(const RvCrosstabState&) = delete;
    RvCrosstabState& operator=(const RvCrosstabState&) = delete;
    // The definition goes with the crosstab, even when a caller was handed it.
    ~RvCrosstabState();

    // The source columns and the rows that the result was calculated from; null until a retrieve described them.
    std::shared_ptr<RvTableDesc> source;
    // A dynamic crosstab's own definition, from which its presentation is generated after every calculation.
    std::shared_ptr<RvInstance> definition;
    bool staticMode = false;
    // The row expressions and the value expressions that the last calculation found.
    int rowColumns = 0, valueCount = 0;
    // The generated copies of each object of the definition.
    std::unordered_map<const RvObject*, std::vector<RvObjectRef>> copies;
    // The copies that show counts of their pattern's column: they take its look without its format and edit style.
    std::unordered_set<const RvObject*> counts;
};

RvCrosstabState& rvCrosstabState(const RvInstance& view);

// The number of row columns, which lead the result columns.
int rvCrosstabRowColumns(const RvInstance& view);

// The column values of result column `column` (from 1), outermost first; empty for a row column. They come from the
// table's crosstab data: its first text names each value column's innermost value, each further one lists the values
// of one level further out with the number of columns that each spans.
std::vector<std::string> rvCrosstabSourceValues(const RvInstance& view, int column);

// Splits the crosstab data of a table with that many row columns. Nothing when the spans do not fit the columns.
std::optional<std::vector<std::vector<std::string>>> rvCrosstabParseData(const RvTableSpec& table, int rowColumns);

// The crosstab data for value columns with these column values, outermost first. A TAB in a value becomes a blank.
std::vector<std::string> rvCrosstabWriteData(const std::vector<std::vector<std::string>>& columns);
