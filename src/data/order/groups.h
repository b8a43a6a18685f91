// Finding where groups begin and end. Sorting, filtering and inserting leave the breaks with the rows that had them.
#pragma once

class RvInstance;

// Writes every primary row's RvRowLayout::groupBreak, totals the groups, and orders them by their sort keys.
void rvGroupBreaksCompute(RvInstance& view);

// The same, but no row moves.
void rvGroupBreaksScan(RvInstance& view);

// After rows were loaded: sorts, filters and totals them and, unless each simply lies below the last, groups them and
// lays them out. Further rows of a retrieve that is still open are not sorted.
void rvArrangeLoadedRows(RvInstance& view, bool sort = true);
