/*
 * Converts between a shown cell and the item in it by adding or taking off the object's row within
 * the detail; below two rows per detail, rows pass through unchanged.
 */
#include "data/rows/repeat_cells.h"

#include "data/rows/tab_order.h"
#include "model/instance.h"

namespace {

bool repeats(const RvInstance& view) {
    return view.rowsPerDetail >= 2;
}

}  // namespace

std::optional<RvDataCell> rvRepeatCellToData(const RvInstance& view, RvShownCell cell) {
    const RvColumn* object = rvTabOrder(view).at(cell.tabIndex);
    if (!object)
        return std::nullopt;
    return RvDataCell{cell.row + (repeats(view) ? object->rowInDetail : 0), object->column};
}

std::optional<RvShownCell> rvDataToRepeatCell(const RvInstance& view, RvDataCell item) {
    // With three rows per detail, row 7 gives 7 % 3 = 1, and the answer's row is 6.
    const int rowInDetail = repeats(view) ? item.row % view.rowsPerDetail : 0;
    const RvTabOrder& order = rvTabOrder(view);
    for (int index = 0; index < order.stops; ++index) {
        const RvColumn* object = order.at(index);
        if (object && object->column == item.column && (!repeats(view) || object->rowInDetail == rowInDetail))
            return RvShownCell{item.row - rowInDetail, index};
    }
    return std::nullopt;
}
