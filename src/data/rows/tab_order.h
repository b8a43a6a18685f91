// The column objects in tab order, and which of them is current.
#pragma once

#include <vector>

#include "model/column_object.h"
#include "services/data.h"  // rvCurrentDataRow

class RvCodeTable;
class RvInstance;

inline constexpr int kRvNoColumn = -1;

struct RvTabOrder {
    int size() const { return static_cast<int>(columns.size()); }
    // Null outside the list and for a destroyed object.
    RvColumn* at(int index) const;
    // -1 when the object is not in the list.
    int indexOf(const RvObject& object) const;

    std::vector<RvObjectRef> columns;  // Those with a tab stop come first.
    int stops = 0;                     // How many have one.
    int current = kRvNoColumn;         // An index.
};

// It belongs to the table description. Whoever fills `columns` or changes a tab sequence calls rvSortTabOrder.
RvTabOrder& rvTabOrder(const RvInstance& view);

// Lower comes first; a missing object comes last.
int rvTabRank(const RvColumn* object);

// Orders the list and counts its stops. The current index stays as it is.
void rvSortTabOrder(RvInstance& view);

// Null when no column is current. Its font, limit and style are those of the editor.
RvColumn* rvCurrentColumn(const RvInstance& view);
RvCodeTable* rvCurrentColumnCodeTable(const RvInstance& view);
