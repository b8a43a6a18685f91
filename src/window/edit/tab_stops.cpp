#include "window/edit/tab_stops.h"

#include <recordview/results.h>

#include "data/rows/tab_order.h"
#include "data/values/item_change.h"
#include "model/instance.h"
#include "services/editor.h"
#include "window/edit/editors.h"

namespace {

// The given object is only compared, since a caller may pass anything.
RvColumn* findInOrder(const RvTabOrder& order, int column, const RvObject* wanted) {
    for (int index = 0; index < order.size(); ++index) {
        RvColumn* object = order.at(index);
        if (object && object->column == column && (!wanted || object == wanted))
            return object;
    }
    return nullptr;
}

void changeTabStop(RvInstance& view, RvColumn& object, int tabValue) {
    RvTabOrder& order = rvTabOrder(view);
    const RvColumn* current = rvCurrentColumn(view);
    const bool joinsOrLeaves = object.tabSequence == kNoTabStop || tabValue == kNoTabStop;
    const int row = view.table().currentRow;
    object.tabSequence = tabValue;
    rvSortTabOrder(view);
    order.current = current ? order.indexOf(*current) : -1;

    if (order.stops == 0) {
        rvInvalidateCellFrame(view, row, order.current);
        rvEditShowAtCurrent(view, row, -1, false);
    } else if (current == &object && tabValue == kNoTabStop) {
        rvSetCurrentCell(view, row, 0);
    } else if (!current && view.table().rowCount() > 0) {
        rvSetCurrentCell(view, 0, 0);
    }
    if (current == &object && joinsOrLeaves)
        rvInvalidateColumn(view, object.column, true);
}

}  // namespace

int rvSetTabStop(RvInstance& view, int column, int tabValue, const RvObject* object) {
    if (tabValue < 0 || view.isNested())
        return RV_BAD_ARGUMENT;
    if (view.processing == RvProcessing::Crosstab || !view.table().hasColumn(column))
        return RV_BAD_COLUMN;
    RvColumn* target = findInOrder(rvTabOrder(view), column, object);
    if (!target)
        return RV_BAD_COLUMN;
    if (!object)
        target = view.table().columns[column].object.as<RvColumn>();
    if (!target || (!object && !view.isRichText() && target->band != view.detail.get()))
        return 0;

    const int previous = target->tabSequence;
    const int wanted = tabValue == 0 ? kNoTabStop : tabValue;
    if (view.isRichText())
        target->tabSequence = wanted;
    else if (wanted != previous)
        changeTabStop(view, *target, wanted);
    return previous == kNoTabStop ? 0 : previous;
}
