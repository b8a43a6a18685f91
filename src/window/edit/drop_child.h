// The RecordView that serves as the list of a drop-down column.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

struct RvInstance;

// Null when the definition cannot be loaded, or is one that the list would be part of.
std::shared_ptr<RvInstance> rvOpenDropChild(RvInstance& owner, const std::string& name, DWORD style, DWORD exStyle);

// Hands the transaction and the rows on to the child that takes another's place.
void rvPassChildRows(RvInstance& from, RvInstance& to);

// Rows count from 1. Selects that row alone, or with 0 none, and scrolls to `shownRow`.
void rvSelectChildRow(RvInstance& child, int row, int shownRow);

// Scrolls the child's current row into view, as its window now has the size that it opens with.
void rvRevealChildRow(RvInstance& child);
