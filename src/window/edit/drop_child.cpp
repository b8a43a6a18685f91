/*
 * Opens a RecordView as the list of a drop-down column, hands it the rows of a predecessor and
 * moves its selection. A child is loaded, linked to its owner and only then given a window, as
 * lists opened meanwhile follow that link to detect a cycle. Later scrolling and selecting enter
 * the child through rvEnter.
 */
#include "window/edit/drop_child.h"

#include <algorithm>

#include "data/rows/buffer.h"
#include "data/rows/selection.h"
#include "data/rows/share.h"
#include "model/instance.h"
#include "model/nesting.h"
#include "services/editor.h"
#include "services/enter.h"
#include "services/frame.h"
#include "services/persist.h"
#include "services/window.h"
#include "window/input/navigation.h"

namespace {

// A child makes its own lists while its window is being created, before that leads to the owner's.
struct ListOwner {
    // Weak, so that a child does not keep its owner alive.
    std::weak_ptr<RvInstance> view;
};

// Climbs from owner to owner, ignoring case. If A opens B as a list and B asks for A, the climb
// from B reaches A and the list is refused.
bool isPartOf(const RvInstance& view, std::string_view name) {
    if (equalsNoCase(view.objectName, name))
        return true;
    const ListOwner* link = view.findState<ListOwner>();
    const std::shared_ptr<RvInstance> owner = link ? link->view.lock() : nullptr;
    return owner && isPartOf(*owner, name);
}

// Compares the types in order, and so the number of columns too, but not their names.
bool haveSameColumns(const RvTableDesc& a, const RvTableDesc& b) {
    return std::ranges::equal(a.columns, b.columns, rvTypesMatch, &RvColumnDesc::type, &RvColumnDesc::type);
}

}  // namespace

std::shared_ptr<RvInstance> rvOpenDropChild(RvInstance& owner, const std::string& name, DWORD style, DWORD exStyle) {
    if (name.empty() || isPartOf(owner, name))
        return nullptr;
    RvInstance* parent = rvNestParent(owner);
    std::shared_ptr<RvInstance> child = rvLoadChild(parent ? *parent : owner, name);
    if (!child)
        return nullptr;
    child->objectName = name;
    child->state<ListOwner>().view = owner.weak_from_this();
    if (!rvOpenWindow(*child, {.extendedStyle = exStyle, .style = style, .parent = owner.window}))
        return nullptr;
    SetPropA(child->window, RV_PROP_OWNER, owner.window);
    return child;
}

void rvPassChildRows(RvInstance& from, RvInstance& to) {
    // Handed on even when the rows are not.
    if (from.table().transaction)
        to.table().transaction = from.table().transaction;
    if (from.table().rowCount() == 0 || to.table().rowCount() > 0 || !haveSameColumns(from.table(), to.table()))
        return;
    // Rows that are shared stay shared: the new child joins them instead of getting copies.
    if (RvInstance* primary = rvSharePrimary(from)) {
        rvShareJoin(*primary, to);
        return;
    }
    const RvRowStore& rows = *from.table().rows;
    for (const RvRow& row : rows.rows())
        rvAppendRow(to, rows.values(row));
    rvRefreshLayout(to);
    rvEditShowAtCurrent(to, 0, 0, false);
}

void rvSelectChildRow(RvInstance& child, int row, int shownRow) {
    rvEnter(&child, {}, [&](RvInstance& list) {
        rvNavigate(list, RvMove::ToRow, shownRow);
        // Row 0 with false clears the whole selection first, so at most one row is selected
        // afterwards.
        rvSelectRows(list, 0, false, false);
        return row > 0 ? rvSelectRows(list, row, true, false) : RV_OK;
    });
}

void rvRevealChildRow(RvInstance& child) {
    rvEnter(&child, {}, [](RvInstance& list) {
        // With no current row, -1 + 1 gives 0 and nothing is scrolled.
        if (const int row = list.table().currentRow + 1; row > 0)
            rvNavigate(list, RvMove::ToRow, row);
        return RV_OK;
    });
}
