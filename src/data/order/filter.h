// Hiding the rows that do not meet a condition.
#pragma once

#include <optional>
#include <string_view>

class RvInstance;

// Moves no row. An empty text clears the filter and no text asks the user. Answers 0, or -1 with the old filter kept.
int rvSetFilter(RvInstance& view, std::optional<std::string_view> text);

// Hidden rows come back only when the filter has been set since it was last applied. Answers the number of hidden rows,
// or -1 when the pending entry is refused. The Filter command both redraws and lays out.
int rvApplyFilter(RvInstance& view, bool redraw = false, bool relayout = false);
