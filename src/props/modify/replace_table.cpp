/*
 * Replaces the table description of the target with one read from the statement. Old and new
 * columns are matched by name, and the match decides which objects get a new column number and
 * which are destroyed. The rows are emptied first, then the objects are bound to the new table
 * while the old one is still in place, and after that the two descriptions swap contents.
 * Expressions, names, tab order and aggregates are then renewed for the new columns, and the view
 * is laid out from the top.
 */
#include "compiler/object_reader.h"
#include "compiler/statements.h"
#include "data/order/aggregates.h"
#include "data/query/query_mode.h"
#include "data/rows/buffer.h"
#include "data/rows/refresh.h"
#include "data/rows/share.h"
#include "data/sql/retrieve.h"
#include "model/objects.h"
#include "props/modify/structure.h"
#include "services/editor.h"
#include "window/edit/editors.h"
#include "window/grid/grid.h"

namespace {

// For each new column, the old one of its name; 0 when there is none.
std::vector<int> matchByName(const RvTableSpec& old, const RvTableSpec& fresh) {
    std::vector<int> sources;
    for (int number = 1; number <= fresh.columnCount(); ++number) {
        const std::string& name = fresh.findColumn(number)->name;
        // With old columns a, b, c and new columns c, x, a the result is 3, 0, 1.
        sources.push_back(name.empty() ? 0 : old.columnNumber(name));
    }
    return sources;
}

int newNumberOf(const RvObject& object, const RvTableSpec& old, const RvTableSpec& fresh) {
    const std::string& name = old.findColumn(rvColumnNumberOf(object))->name;
    const int number = name.empty() ? 0 : fresh.columnNumber(name);
    // A table blob needs a blob column. If the new column of that name is of another type it
    // counts as missing, and the 0 makes rebindObjects destroy the object.
    return number != 0 && object.as<RvTableBlob>() && !fresh.findColumn(number)->isBlob() ? 0 : number;
}

// In a grid, the headings and totals of a column go with it.
void destroyWithGridColumn(RvModifyContext& context, RvObject& object) {
    const RvGridColumnTable* grid = rvGridColumns(context.target());
    // Without a grid the index is -1, as it is for an object outside the grid's columns, and the
    // object goes alone.
    if (const int index = grid ? grid->indexOf(object) : -1; index >= 0) {
        for (const RvObjectRef& member : grid->columns[static_cast<size_t>(index)].members) {
            if (member)
                rvDestroyObject(context, *member.get());
        }
    }
    // The object may already have gone as a member of its grid column; rvDestroyObject returns at
    // once in that case.
    rvDestroyObject(context, object);
}

void rebind(RvObject& object, RvColumnDesc& column) {
    // The first object bound to a column becomes its object, and later ones for the same column
    // leave that as it is.
    if (!column.object)
        column.object = &object;
    if (auto* blob = object.as<RvTableBlob>()) {
        blob->column = column.number;
        return;
    }
    RvColumn& field = *object.as<RvColumn>();
    field.column = column.number;
    // A computed column takes no input, so its field leaves the tab order.
    if (column.compute)
        field.tabSequence = kNoTabStop;
    if (field.style.kind == RvEditKind::CheckBox)
        column.values = rvCheckBoxValues(field.style.checkBox);
}

void rebindObjects(RvModifyContext& context, RvTableSpec& fresh) {
    RvInstance& view = context.target();
    std::vector<std::pair<RvObject*, int>> numbers;
    for (RvObject* object : view.objects()) {
        // All numbers are worked out before the first object is rebound, because newNumberOf looks
        // up an object's present number in the old table.
        if (rvColumnNumberOf(*object) != 0)
            numbers.emplace_back(object, newNumberOf(*object, view.table(), fresh));
    }
    for (const auto& [object, number] : numbers) {
        if (number == 0)
            destroyWithGridColumn(context, *object);
    }
    for (const auto& [object, number] : numbers) {
        // Even an object with a matching column may be gone by now, taken along with a grid
        // column. Destroying before binding also keeps a new column from pointing at an object
        // that is about to go.
        if (!object->destroyed)
            rebind(*object, *fresh.findColumn(number));
    }
}

// Rows that others share cannot follow the new columns.
void emptyTable(RvInstance& view) {
    rvRetrieveClose(view);
    if (rvIsShared(view))
        rvShareLeave(view);
    // The editor leaves its row and column before the buffers under it are cleared.
    rvEditShowAtCurrent(view, -1, -1, false);
    rvClearBuffers(view, false);
}

}  // namespace

// Nothing changes until the whole statement has been read. The description keeps its identity, and with it the
// transaction and the connection texts.
void rvModifyTable(RvModifyContext& context) {
    RvInstance& view = context.target();
    RvCompileContext compiler{view, context.tokens};
    compiler.expect(RvTokenKind::Open);
    const std::shared_ptr<RvTableSpec> other = rvCompileTable(compiler);
    compiler.expect(RvTokenKind::Close);

    const bool wasInQueryMode = view.inQueryMode();
    if (wasInQueryMode)
        rvQueryModeSwitch(view, false);
    emptyTable(view);
    // Taken before the swap, as the old names are no longer in the view's table afterwards. The
    // rows need no such remapping, since their buffers are already empty.
    const std::vector<int> sources = matchByName(view.table(), *other);
    rebindObjects(context, *other);
    // Swapping just the base part leaves the rest of the view's description untouched. Afterwards
    // `other` holds the old columns, and retiring it keeps them alive for whatever still refers to
    // them.
    std::swap(static_cast<RvTableSpec&>(view.table()), *other);
    view.retire(other);
    rvSetStorageMode(view, view.table().diskStorage ? RvStorageMode::Disk : RvStorageMode::Memory);
    rvQueryRemapColumns(view, sources);

    // Comes before rvObjectsChanged, because dropping expressions can destroy objects, and names
    // and tab order should be built from what is left.
    rvRebindExpressions(context);
    rvBuildNameTables(view);
    rvEditDropUnused(view);
    rvObjectsChanged(context);
    rvAggrTableChanged(view);
    if (wasInQueryMode)
        rvQueryModeSwitch(view, false);
    rvRelayoutFromTop(view);
    rvEditShowAtCurrent(view, 0, 0, false);
    rvInvalidate(view);
}
