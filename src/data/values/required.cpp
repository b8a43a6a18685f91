/*
 * Finds the first item, in row and then column order, that must have a value and has none.
 * rvFindMissingItem collects the objects that need a value once, then tests them against each row
 * from the start position on. Callers count rows from 1 while the store counts from 0, so the
 * index is shifted on the way in and out.
 */
#include "data/values/required.h"

#include <algorithm>

#include "model/code_table.h"
#include "model/column_object.h"
#include "model/instance.h"

namespace {

// A check box or radio buttons need a value unless one of their states stands for null.
bool needsValue(const RvColumn& object, const RvColumnDesc& column) {
    switch (object.style.kind) {
    case RvEditKind::CheckBox: {
        const RvCheckBoxSettings& box = object.style.checkBox;
        return !rvIsNullText(box.on) && !rvIsNullText(box.off) && !rvIsNullText(box.other.value_or(""));
    }
    case RvEditKind::RadioButtons: return !column.codeTable || !column.codeTable->findNull();
    default: return object.style.required();
    }
}

// The objects that need a value, in column order.
std::vector<const RvColumn*> requiredObjects(const RvInstance& view, bool updatedOnly) {
    std::vector<const RvColumn*> found;
    for (const RvColumn* object : view.objectsOf<RvColumn>()) {
        const RvColumnDesc* column = view.table().findColumn(object->column);
        // With one row per detail, only the object its column refers to counts. With several, each
        // object may serve a different row, so all of them stay in.
        if (column && (view.rowsPerDetail > 1 || column->object.get() == object) && needsValue(*object, *column) &&
            (!updatedOnly || column->flags.has(RvColumnFlag::Update))) {
            found.push_back(object);
        }
    }
    std::ranges::stable_sort(found, {}, &RvColumn::column);
    return found;
}

}  // namespace

std::optional<RvMissingItem> rvFindMissingItem(const RvInstance& view, RvBuffer buffer, int firstRow, int firstColumn,
                                               bool updatedOnly) {
    const RvRowStore& store = *view.table().rows;
    const std::vector<const RvColumn*> objects = requiredObjects(view, updatedOnly);
    for (int index = firstRow - 1; index < store.count(buffer); ++index) {
        const RvRow& row = store.row(index, buffer);
        if (updatedOnly && !row.isModified())
            continue;
        for (const RvColumn* object : objects) {
            // Columns are skipped in the first row only. Starting at row 3, column 2, column 1 is
            // passed over at index 2 but tested again from index 3 on; the start item itself is
            // tested.
            const bool passed = index + 1 == firstRow && object->column < firstColumn;
            // With 3 rows per detail, index 7 gives 7 % 3 = 1, so only objects with rowInDetail 1
            // show that row.
            const bool showsRow = view.rowsPerDetail < 2 || object->rowInDetail == index % view.rowsPerDetail;
            if (!passed && showsRow && store.isNull(row, object->column))
                return RvMissingItem{index + 1, object->column, object->name};
        }
    }
    return std::nullopt;
}
