// Takes objects and columns out of a running definition, and mends what referred to them.
#pragma once

#include "props/modify/context.h"

void rvDestroyObject(RvModifyContext& context, RvObject& object);

// After the table's columns changed: compiles every expression again and drops those that no longer compile, with the
// computed fields that they belong to.
void rvRebindExpressions(RvModifyContext& context);

// After objects came or went: the name index, the sparse list, the tab order and the grid.
void rvObjectsChanged(RvModifyContext& context);

// From 1, among the reports in every band of that kind (all group headers together, as the compiler counts them),
// so that the rows saved for each report are filed under a name of its own.
void rvRenumberReports(RvInstance& view, RvBandKind kind);
