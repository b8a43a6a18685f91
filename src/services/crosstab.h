// What the lower folders ask of the crosstab.
#pragma once

#include <string_view>

struct RvInstance;

// Whether a result column carries that value, both counted from 1. For a secondary of a share its primary answers.
bool rvCrosstabIsValueColumn(RvInstance& view, int column, int value);
// The same, and the column's source values from that level on, joined, are the text.
bool rvCrosstabMatchSource(RvInstance& view, int column, int value, int level, std::string_view text);
