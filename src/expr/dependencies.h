// Which objects must be redrawn when something that their expressions read has changed.
#pragma once

#include <memory>
#include <vector>

struct RvInstance;
struct RvObject;

// What an object can depend on besides columns.
enum class RvDependency { RowSet, Page, Clock, CurrentRow };

struct RvDependent {
    std::shared_ptr<RvObject> object;
    int column = 0;               // Of a column object that shows a computed column.
    bool readsOtherRows = false;  // It reads the column at a row offset.
    bool aggregates = false;      // It reads the column in an aggregate, which shows in every row.
};

// Call after an object was placed or any of its attributes was replaced. Binds the aggregates of all its attributes.
void rvRegisterObjectDeps(RvInstance& view, RvObject& object);

// Call when an object leaves the definition.
void rvUnregisterObjectDeps(RvInstance& view, RvObject& object);

std::vector<RvDependent> rvDependents(RvInstance& view, RvDependency dependency);
std::vector<RvDependent> rvColumnDependents(RvInstance& view, int column);
bool rvHasDependents(RvInstance& view, RvDependency dependency);

// Whether some object uses ISSELECTED.
bool rvDependsOnSelection(RvInstance& view);

inline constexpr int kRvAllVisibleRows = -1;

void rvRedrawDependents(RvInstance& view, RvDependency dependency, int row = kRvAllVisibleRows);
void rvRedrawColumnDependents(RvInstance& view, int column, int row = kRvAllVisibleRows);

// Every computed field, in all visible rows.
void rvRedrawAllObjects(RvInstance& view);
