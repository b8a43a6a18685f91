// The objects that are left blank where they would repeat the row above.
#pragma once

#include <vector>

#include "model/object.h"

// In the order of the definition's sparse names, as they resolve now.
const std::vector<RvObjectRef>& rvSparseObjects(const RvInstance& view);

// Resolves the names again; call it when they, or the objects, have changed.
void rvResolveSparseObjects(const RvInstance& view);

// Sets or clears RvObjectFlag::Suppressed in each of them for one row (from 0). Passes count from 1.
void rvSparseMarkRow(RvInstance& view, int row, int paintPass = 1);
