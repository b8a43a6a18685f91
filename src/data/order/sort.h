// Sorting the primary buffer. Rows that are equal on every key keep their order.
#pragma once

#include <optional>
#include <string_view>

class RvInstance;

// Sets the criteria; no text asks the user. Answers 1, or -1 with the old criteria left in place.
int rvSetSortSpec(RvInstance& view, std::optional<std::string_view> text);

// Sorts without touching editor, scroll position or display. False when there are no criteria or no rows.
bool rvSortRows(RvInstance& view, bool relayout = false);

// The Sort command. Answers 1; 0 when there is nothing to sort; -1 when the pending entry is refused.
int rvSortRowsCmd(RvInstance& view);
