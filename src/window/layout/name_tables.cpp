// What a window derives from the objects of its definition.
#include "data/order/sparse.h"
#include "data/rows/tab_order.h"
#include "data/values/code_tables.h"
#include "model/instance.h"
#include "model/owner_context.h"
#include "services/editor.h"
#include "services/window.h"
#include "window/edit/editors.h"

namespace {

bool canTakeFocus(const RvInstance& view, const RvColumn& column) {
    return column.band == view.detail.get() && view.processing != RvProcessing::Label && !view.isNested() &&
           !view.hasStyle(RVS_DROP_DOWN);
}

void registerColumns(RvInstance& view) {
    std::vector<RvObjectRef> columns;
    for (RvColumn* column : view.objectsOf<RvColumn>()) {
        // A column without a band is left out of the tab order and gets no editor.
        if (!column->band)
            continue;
        // Such a column stays in the list but is never a tab stop.
        if (column->tabSequence == 0 || !canTakeFocus(view, *column))
            column->tabSequence = kNoTabStop;
        columns.emplace_back(column);
    }
    // The order is stored before the editors are created and sorted after that. The references are
    // resolved again in the loop, and one that no longer leads to a column is skipped.
    rvTabOrder(view) = {.columns = columns};
    for (const RvObjectRef& reference : columns) {
        if (RvColumn* column = reference.as<RvColumn>())
            rvEditCreate(view, *column);
    }
    rvSortTabOrder(view);
}

}  // namespace

void rvBuildNameTables(RvInstance& view) {
    view.rebuildNames();
    rvResolveSparseObjects(view);

    RvTableDesc& table = view.table();
    // No row is current or visible until these are set again.
    table.currentRow = table.firstVisibleRow = table.lastVisibleRow = -1;
    // Columns are numbered from 1, so the count itself is a valid number.
    for (int number = 1; number <= table.columnCount(); ++number)
        table.columns[number].codeTable = rvCodeTableParse(view, number);
    registerColumns(view);
    rvGridBuildColumns(view);

    // The owner's title only fills a gap: a title already set is kept, and an empty one is not
    // taken over.
    if (const VmContext* owner = rvOwnerContext(view.ownerContext);
        owner && !view.messageTitle && !textOf(owner->title).empty())
        view.messageTitle = owner->title;
}
