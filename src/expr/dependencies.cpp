/*
 * Keeps, for each instance, a reverse index from columns, the row set, the page, the clock and the
 * current row to the objects whose expressions read them, and redraws those objects on request.
 * Registering an object binds its aggregates at once but only marks the lists as out of date. The
 * next query calls currentLists, which rebuilds everything by running one Registrar per object.
 * Queries hand out copies that keep the objects alive, and the redraw functions work from these
 * copies.
 */
#include "expr/dependencies.h"

#include <array>
#include <set>

#include "expr/tree.h"
#include "model/attributes/tables.h"
#include "model/instance.h"
#include "model/objects.h"
#include "services/window.h"

namespace {

// How an object reads a column.
struct Reading {
    int shownColumn = 0;
    bool otherRows = false;
    bool aggregated = false;
};

struct Entry {
    RvObjectRef object;
    Reading reading;
};

using List = std::vector<Entry>;

// Derived from the objects when next asked for, so that a changed computed field also changes the entries of all the
// objects that read it.
struct Lists {
    List& of(RvDependency dependency) { return others[static_cast<size_t>(dependency)]; }

    std::optional<uint64_t> namesVersion;  // Nothing while they are out of date.
    // Indexed by the column number itself, which counts from 1.
    std::vector<List> columns;
    std::array<List, static_cast<size_t>(RvDependency::CurrentRow) + 1> others;
    // Only a flag, since nothing here asks which objects read the selection.
    bool usesSelection = false;
};

// What the object shows and checks comes partly from its table column.
template <class Visitor>
void forEachExpression(const RvInstance& view, RvObject& object, Visitor visit) {
    const RvColumn* column = object.as<RvColumn>();
    if (const RvColumnDesc* shown = column ? view.table().findColumn(column->column) : nullptr) {
        // Only this expression decides what the column object shows, so it alone passes the column
        // number on; 0 stands for none.
        visit(shown->compute, shown->number);
        visit(shown->validation, 0);
    }
    rvForEachAttribute(object, [&](const RvAttr& attribute) { visit(attribute, 0); });
}

// Enters one object in the lists.
class Registrar {
public:
    Registrar(const RvInstance& view, Lists& lists, RvObject& object) : view_{view}, lists_{lists}, object_{object} {}

    void run() {
        if (const RvGraph* graph = object_.as<RvGraph>()) {
            enter(RvDependency::RowSet);
            if (graph->range != 0)
                enter(RvDependency::Page);
        }
        if (liesIn(RvBandKind::Background))
            enter(RvDependency::Page);
        if (const RvColumn* column = object_.as<RvColumn>())
            enterColumn(column->column, {});

        forEachExpression(view_, object_, [&](const RvAttr& attribute, int column) { queue(attribute, {column}); });
        // Walking a node can queue the expression of a computed field, so the loop runs until
        // nothing is left. Chains of computed fields thus grow this queue and not the call stack.
        while (!queued_.empty()) {
            // Copied out, because pop_back ends the element's life and the walk may reallocate the
            // vector.
            const auto [node, reading] = queued_.back();
            queued_.pop_back();
            walk(*node, reading);
        }
    }

private:
    bool liesIn(RvBandKind kind) const { return object_.band && object_.band->kind == kind; }

    void enter(List& list, const Reading& reading) {
        // An object is handled completely before the next one starts, so its entry can only be the
        // last in a list. Checking the back is therefore enough to keep each object to one entry
        // per list.
        if (list.empty() || list.back().object.get() != &object_)
            list.push_back({&object_, {}});
        Reading& known = list.back().reading;
        // Readings merge and nothing is lost: a plain read followed by one at a row offset leaves
        // otherRows set.
        known = {std::max(known.shownColumn, reading.shownColumn), known.otherRows || reading.otherRows,
                 known.aggregated || reading.aggregated};
    }

    void enter(RvDependency dependency) { enter(lists_.of(dependency), {}); }

    // The header and the footer show the first and the last row of the page.
    void enterColumn(int column, const Reading& reading) {
        if (view_.table().hasColumn(column))
            enter(lists_.columns[static_cast<size_t>(column)], reading);
        if ((liesIn(RvBandKind::Header) || liesIn(RvBandKind::Footer)) && !object_.as<RvGraph>())
            enter(RvDependency::Page);
    }

    void enterEveryColumn(const Reading& reading) {
        for (int column = 1; column <= view_.table().columnCount(); ++column)
            enter(lists_.columns[static_cast<size_t>(column)], reading);
    }

    void queue(const RvAttr& attribute, const Reading& reading) {
        if (!attribute)
            return;
        if (attribute->tree)
            queued_.emplace_back(attribute->tree.get(), reading);
        for (const RvAttr& item : attribute->items)
            queue(item, reading);
    }

    void follow(const RvComputedRef& reference, const Reading& reading) {
        const RvObject* named = view_.findObject(reference.name);
        const RvCompute* field = named ? named->as<RvCompute>() : nullptr;
        // The set ends cycles: if a reads b and b reads a, the second visit to a stops. The
        // aggregated flag is part of the key, because a field first read plainly and later inside
        // an aggregate must be walked again to mark its columns as aggregated.
        if (field && followed_.emplace(field, reading.aggregated).second)
            queue(field->expression, reading);
    }

    void enterFunction(RvOp op, const Reading& reading) {
        switch (op) {
        case RvOp::GetRow:
        case RvOp::Page:
        case RvOp::Describe: enter(RvDependency::Page); [[fallthrough]];
        case RvOp::PageCount:
        case RvOp::RowCount: enter(RvDependency::RowSet); break;
        case RvOp::Today:
        case RvOp::Now: enter(RvDependency::Clock); break;
        case RvOp::CurrentRow: enter(RvDependency::CurrentRow); break;
        case RvOp::IsSelected: lists_.usesSelection = true; break;
        // A change in any column can make the row modified.
        case RvOp::IsRowModified: enterEveryColumn(reading); break;
        default: break;
        }
    }

    // The reading is taken by value, so the aggregated mark set below reaches this node's operands
    // but not its siblings.
    void walk(const RvExprNode& node, Reading reading) {
        if (const auto* column = std::get_if<RvColumnRef>(&node.value)) {
            enterColumn(column->column, {reading.shownColumn, column->rowOffset != 0, reading.aggregated});
        } else if (const auto* computed = std::get_if<RvComputedRef>(&node.value)) {
            follow(*computed, reading);
        } else if (std::holds_alternative<RvCrosstabRef>(node.value)) {
            enterEveryColumn(reading);
        } else if (const auto* aggregate = std::get_if<RvAggregateSpec>(&node.value)) {
            enter(RvDependency::RowSet);
            if (aggregate->range == RvAggregateRange::Page)
                enter(RvDependency::Page);
            reading.aggregated = true;
        } else {
            enterFunction(node.op, reading);
        }
        for (const RvExpr& operand : node.operands) {
            // Optional operands that were left out are null.
            if (operand)
                walk(*operand, reading);
        }
    }

    const RvInstance& view_;
    Lists& lists_;
    RvObject& object_;
    std::vector<std::pair<const RvExprNode*, Reading>> queued_;
    std::set<std::pair<const RvCompute*, bool>> followed_;
};

Lists& currentLists(const RvInstance& view) {
    Lists& lists = view.state<Lists>();
    const size_t columnSlots = view.table().columns.size();
    // Computed fields are found by name, so a new names version makes the lists stale even when no
    // object was registered.
    if (lists.namesVersion == view.namesVersion() && lists.columns.size() == columnSlots)
        return lists;
    // This also clears namesVersion, which is set again only after the last object. If the rebuild
    // throws halfway, the next query starts over and does not use partial lists.
    lists = {};
    lists.columns.resize(columnSlots);
    for (RvObject* object : view.objects()) {
        // A crosstab shows nothing itself.
        if (object->kind != RvObjectKind::Crosstab)
            Registrar{view, lists, *object}.run();
    }
    lists.namesVersion = view.namesVersion();
    return lists;
}

// A snapshot, since redrawing evaluates attributes, which may run foreign code.
std::vector<RvDependent> dependentsIn(const List& list) {
    std::vector<RvDependent> dependents;
    for (const auto& [reference, reading] : list) {
        if (RvObject* object = reference.get())
            dependents.push_back(
                {object->shared_from_this(), reading.shownColumn, reading.otherRows, reading.aggregated});
    }
    return dependents;
}

// Graphs and blob cells keep pictures, which must be dropped even while nothing is drawn.
bool needsRedraws(const RvInstance& view) {
    return !view.stateFlags.has(RvState::RedrawOff) || view.stateFlags.has(RvState::HasGraphs) ||
           view.table().blobColumnCount() > 0;
}

void redraw(RvInstance& view, const std::vector<RvDependent>& dependents, int row) {
    for (const RvDependent& dependent : dependents) {
        // Redrawing an earlier dependent may have destroyed this one; the shared pointer keeps it
        // readable for this check.
        if (dependent.object->destroyed)
            continue;
        // The changed row shows up in other rows too, so redrawing the object in that row alone
        // would leave them stale.
        if (dependent.readsOtherRows)
            rvInvalidate(view);
        rvRedrawObjectInRow(view, *dependent.object, dependent.aggregates ? kRvAllVisibleRows : row, true);
    }
}

}  // namespace

void rvRegisterObjectDeps(RvInstance& view, RvObject& object) {
    if (object.kind != RvObjectKind::Crosstab)
        forEachExpression(view, object, [&](const RvAttr& attribute, int) { rvExprBindAggregates(view, attribute); });
    // Needed even if the names version is unchanged, since a replaced attribute can read other
    // columns under the same names.
    view.state<Lists>().namesVersion.reset();
}

void rvUnregisterObjectDeps(RvInstance& view, RvObject&) {
    view.state<Lists>().namesVersion.reset();
}

std::vector<RvDependent> rvDependents(RvInstance& view, RvDependency dependency) {
    return dependentsIn(currentLists(view).of(dependency));
}

std::vector<RvDependent> rvColumnDependents(RvInstance& view, int column) {
    if (!view.table().hasColumn(column))
        return {};
    return dependentsIn(currentLists(view).columns[static_cast<size_t>(column)]);
}

bool rvHasDependents(RvInstance& view, RvDependency dependency) {
    // An entry can outlast its object, so a list that is not empty does not prove that there is a
    // dependent.
    return std::ranges::any_of(currentLists(view).of(dependency),
                               [](const Entry& entry) { return entry.object.get(); });
}

bool rvDependsOnSelection(RvInstance& view) {
    return currentLists(view).usesSelection;
}

void rvRedrawDependents(RvInstance& view, RvDependency dependency, int row) {
    // Tested first, so that stale lists are not rebuilt when no redraw is needed.
    if (needsRedraws(view))
        redraw(view, rvDependents(view, dependency), row);
}

void rvRedrawColumnDependents(RvInstance& view, int column, int row) {
    if (needsRedraws(view))
        redraw(view, rvColumnDependents(view, column), row);
}

void rvRedrawAllObjects(RvInstance& view) {
    for (RvCompute* field : view.objectsOf<RvCompute>()) {
        if (!field->destroyed)
            rvRedrawObjectInRow(view, *field, kRvAllVisibleRows, false);
    }
}
