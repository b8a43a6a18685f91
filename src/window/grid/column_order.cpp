/*
 * Lists column numbers in the order of the grid's table, with hidden columns included and entries
 * that hold no RvColumn skipped; without a table it counts from 1 to columnCount().
 */
#include <numeric>

#include "model/column_object.h"
#include "model/instance.h"
#include "window/grid/grid.h"

std::vector<int> rvColumnsAsShown(const RvInstance& view) {
    std::vector<int> numbers;
    if (const RvGridColumnTable* grid = rvGridColumns(view)) {
        for (const RvGridColumn& column : grid->columns) {
            if (const RvColumn* object = column.object.as<RvColumn>())
                numbers.push_back(object->column);
        }
    } else {
        numbers.resize(view.table().columnCount());
        std::iota(numbers.begin(), numbers.end(), 1);
    }
    return numbers;
}
