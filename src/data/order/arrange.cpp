// Putting freshly loaded rows in order.
#include "data/order/aggregates.h"
#include "data/order/filter.h"
#include "data/order/groups.h"
#include "data/order/sort.h"
#include "model/instance.h"
#include "services/window.h"

// The breaks are computed after sorting and filtering, because those decide which rows are left
// and which stand next to each other.
void rvArrangeLoadedRows(RvInstance& view, bool sort) {
    rvAggrTableChanged(view);
    if (sort)
        rvSortRows(view);
    if (view.table().filter)
        rvApplyFilter(view);
    rvGroupBreaksCompute(view);
    if (!view.isNested())
        rvRecalcLayout(view);
}
