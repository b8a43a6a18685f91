// The language of a criteria cell, and the rule of required criteria. Rows are indexed from 0.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/value.h"

struct RvInstance;

// One cell's condition.
struct RvCriterion {
    enum class Form { Value, List, Reference };

    std::string logic;       // "and" or "or" as typed; empty when the place of the cell decides
    std::string comparison;  // "=" when none was typed
    Form form = Form::Value;
    std::vector<std::string> values;  // Without quotes; numbers with "."; a reference with its colon.
};

// Nothing for a blank or faulty text.
std::optional<RvCriterion> rvParseCriterion(std::string_view text, RvColumnType type);
// The same for what a cell of the criteria rows holds. Nothing for the sort row.
std::optional<RvCriterion> rvCriterionAt(const RvInstance& view, int row, int column);

// Whether the cell may take the text, which is empty for none. Storing the text in the cell is all that remains to do.
bool rvQueryCheckCriteria(const RvInstance& view, std::string_view text, int column, int row);

// From now on only these names, in any case, may follow a colon.
void rvQuerySetArgumentNames(RvInstance& view, std::vector<std::string> names);

struct RvMissingCriteria {
    int row;
    int column;
    std::string name;  // Of the column's object.
};

// The first column from there on that requires criteria and has none, or has other comparisons than it may.
std::optional<RvMissingCriteria> rvQueryCheckRequiredCriteria(const RvInstance& view, int startRow, int startColumn);
