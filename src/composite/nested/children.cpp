#include "composite/nested/children.h"

#include <recordview/events.h>
#include <recordview/styles.h>

#include <algorithm>

#include "base/strings.h"
#include "common/text.h"
#include "composite/crosstab/state.h"
#include "composite/nested/arguments.h"
#include "data/order/aggregates.h"
#include "data/order/groups.h"
#include "data/query/criteria.h"
#include "data/query/query_mode.h"
#include "data/sql/retrieve.h"
#include "model/composite_objects.h"
#include "model/instance.h"
#include "model/nesting.h"
#include "model/objects.h"
#include "persist/report/nested_rows.h"
#include "services/events.h"
#include "services/frame.h"
#include "services/nesting.h"
#include "services/persist.h"
#include "services/window.h"

namespace {

// Kept by a parent: the child instance of each report, shared by the entries of all rows.
struct NestChildren {
    struct Child {
        std::shared_ptr<RvInstance> instance;
        Flags<RvNestEntryFlag> flags;  // Those of a child that could not be made: no row tries again.
    };
    std::map<const RvReport*, Child> byReport;
};

// Kept by a root: every child made at any depth under it. Their windows are not the root's children, so they would
// outlive it.
struct NestInstances {
    std::vector<std::shared_ptr<RvInstance>> all;
};

// The entry that a child holds the rows of while it is attached.
struct AttachedEntry {
    std::shared_ptr<RvNestEntry> entry;
};

constexpr Flags<RvNestEntryFlag> kUnusable{RvNestEntryFlag::Unusable, RvNestEntryFlag::LoadFailed,
                                           RvNestEntryFlag::CriteriaFailed};

RvRowLayout* layoutOf(RvInstance& parent, int row) {
    RvTableDesc& table = parent.table();
    return table.rows->contains(row) ? &table.rows->row(row).layout(table.layoutSlot) : nullptr;
}

void swapRows(RvInstance& child, RvNestEntry& entry) {
    RvTableDesc& table = child.table();
    std::swap(table.rows, entry.rows);
    std::swap(table.argumentValues, entry.argumentValues);
    // A crosstab is calculated, and saved, from the source rows of the row that it shows.
    if (child.processing == RvProcessing::Crosstab)
        std::swap(rvCrosstabState(child).source, entry.crosstabSource);
    table.currentRow = table.firstVisibleRow = table.lastVisibleRow = -1;
}

// Foreign code may have ended the parent while a child was made or retrieved.
void tell(RvInstance& parent, RvString message, const std::string& name) {
    rvSystemMessageBox(parent, rvMessageLoad(message, {name}));
    parent.checkAlive();
}

// Recursion is a name that is already in the parent's own chain; one definition at two depths of different branches
// is not.
bool nestsItself(RvInstance& parent, std::string_view name) {
    for (RvInstance* view = &parent; view; view = rvNestParent(*view))
        if (equalsNoCase(view->objectName, name))
            return true;
    return false;
}

bool holdsReports(const RvInstance& view) {
    return !view.objectsOf<RvReport>().empty();
}

// Retrieves the attached child's rows for the parent row, or reads them when the root was loaded with them.
void retrieveFor(RvInstance& parent, const RvReport& report, int row, RvInstance& child) {
    if (rvLoadSavedNestedRows(parent, report, row, child)) {
        parent.checkAlive();
        return;
    }
    RvRetrieveRequest request;
    if (!report.nestArguments.empty() && !child.table().arguments.empty()) {
        request.arguments = rvNestEvalRetrieveArgs(parent, row, child.table().arguments, report.nestArguments);
        parent.checkAlive();
        if (!request.arguments)
            return;
    }
    RvInstance& root = rvNestRoot(parent);
    // The child is retrieved as the retrieve that is running above it is, but always inside the parent's layout.
    request.interactive = rvRetrieveIsInteractive(root) || rvRetrieveIsInteractive(parent);
    request.holdsMessages = true;
    request.transaction = rvActiveTransaction(root);
    if (!request.transaction) {
        rvFireEvent(root, RVN_NEED_TRANSACTION);
        root.checkAlive();
        request.transaction = rvActiveTransaction(root);
    }
    if (request.transaction)
        rvRetrieveStart(child, std::move(request));
    parent.checkAlive();
}

// The rows that a definition brought, which are its template for every parent row.
struct OwnRows {
    std::shared_ptr<RvRowStore> rows;
};

// Puts the report's criteria into the cells of the criteria rows: one line per row, the columns apart by tabs.
bool enterCriteria(RvInstance& child, std::string_view text) {
    RvRowStore* rows = rvCriteriaRows(child);
    if (!rows)
        return false;
    int row = rvFirstCriteriaRow(child);
    for (std::string_view line : split(text, '\n')) {
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (!rows->contains(row))
            rows->append(rows->makeRow());
        int column = 1;
        for (const std::string_view field : split(line, '\t')) {
            if (!field.empty()) {
                if (!rvQueryCheckCriteria(child, field, column, row))
                    return false;
                rows->put(rows->row(row), column, RvValueView{field});
            }
            ++column;
        }
        ++row;
    }
    return true;
}

// Null, with the reason kept in `flags` and told to the user, when the report cannot have a child.
std::shared_ptr<RvInstance> makeChild(RvInstance& parent, const RvReport& report, int row,
                                      Flags<RvNestEntryFlag>& flags) {
    const std::string name = report.dataObject.value_or("");
    RvInstance& root = rvNestRoot(parent);
    if (nestsItself(parent, name)) {
        root.state<RvNestContext>().flags.set(RvNestFlag::RecursionFound);
        tell(parent, RvString::NestedRecursion, name);
        return nullptr;
    }
    std::shared_ptr<RvInstance> child = name.empty() ? nullptr : rvLoadChild(parent, name);
    parent.checkAlive();
    if (!child) {
        flags.set(RvNestEntryFlag::LoadFailed);
        tell(parent, RvString::NestedLoadFailed, name);
        return nullptr;
    }
    if (child->processing == RvProcessing::RichText) {
        flags.set(RvNestEntryFlag::Unusable);
        tell(parent, RvString::NestedRichText, name);
        return nullptr;
    }
    if (child->processing == RvProcessing::Crosstab && !child->table().arguments.empty() &&
        !report.nestArguments.empty() && parent.processing != RvProcessing::Composite) {
        flags.set(RvNestEntryFlag::Unusable);
        tell(parent, RvString::NestedCrosstabArguments, name);
        return nullptr;
    }
    child->objectName = name;
    child->modeFlags.set(RvMode::Nested);
    child->modeFlags.set(RvMode::HasNestedReports, holdsReports(*child));
    RvNestContext& context = child->state<RvNestContext>();
    context.root = root.weak_from_this();
    context.report = const_cast<RvReport*>(&report);
    context.attachedRow = row;
    root.state<NestInstances>().all.push_back(child);
    const RvWindowSpec spec{.style = WS_POPUP | WS_BORDER | RVS_NESTED};
    if (!rvOpenWindow(*child, spec)) {
        flags.set(RvNestEntryFlag::LoadFailed);
        tell(parent, RvString::NestedLoadFailed, name);
        return nullptr;
    }
    parent.checkAlive();

    // Query mode refuses an attached child, so the parent is set only once the criteria are in.
    if (report.criteria && !report.criteria->empty()) {
        const bool applied =
            rvCanUseQueryMode(*child) && rvQueryModeSwitch(*child, false) && enterCriteria(*child, *report.criteria);
        if (child->inQueryMode())
            rvQueryModeSwitch(*child, false);
        parent.checkAlive();
        if (!applied) {
            flags.set(RvNestEntryFlag::CriteriaFailed);
            tell(parent, RvString::CriteriaNotApplicable, name);
        }
    }
    context.parent = parent.weak_from_this();
    if (child->table().rowCount() > 0) {
        flags.set(RvNestEntryFlag::OwnRows);
        auto& own = child->state<OwnRows>().rows;
        own = std::make_shared<RvRowStore>();
        std::swap(own, child->table().rows);
    }
    return child;
}

}  // namespace

std::shared_ptr<RvNestEntry> rvNestFindEntry(RvInstance& parent, const RvReport& report, int row) {
    const RvRowLayout* layout = layoutOf(parent, row);
    if (!layout || !layout->nested)
        return nullptr;
    const auto found = layout->nested->entries.find(&report);
    return found == layout->nested->entries.end() ? nullptr : found->second;
}

RvInstance* rvNestAttachRow(RvInstance& parent, const RvReport& report, int row) {
    const std::shared_ptr<RvNestEntry> entry = rvNestFindEntry(parent, report, row);
    RvInstance* child = entry ? entry->child.get() : nullptr;
    if (!child)
        return nullptr;
    RvNestContext& context = child->state<RvNestContext>();
    AttachedEntry& attached = child->state<AttachedEntry>();
    if (context.attachCount > 0) {
        if (attached.entry != entry)
            return nullptr;
        ++context.attachCount;
        return child;
    }
    attached.entry = entry;
    swapRows(*child, *entry);
    context.attachedRow = row;
    context.attachCount = 1;
    rvAggrTableChanged(*child);
    return child;
}

RvInstance* rvNestAttachSelf(RvInstance& child) {
    RvInstance* parent = rvNestParent(child);
    const RvReport* report = child.state<RvNestContext>().report.as<RvReport>();
    return parent && report ? rvNestAttachRow(*parent, *report, 0) : nullptr;
}

void rvNestDetach(RvInstance& child) noexcept {
    RvNestContext* context = child.findState<RvNestContext>();
    if (!context || context->attachCount == 0)
        return;
    --context->attachCount;
    if (context->attachCount > 0)
        return;
    AttachedEntry* attached = child.findState<AttachedEntry>();
    if (attached && attached->entry)
        swapRows(child, *attached->entry);
    if (attached)
        attached->entry.reset();
}

bool rvNestCreateChild(RvInstance& parent, const RvReport& report, int row, bool retrieve) {
    RvInstance& root = rvNestRoot(parent);
    const RvNestContext* rootContext = root.findState<RvNestContext>();
    RvRowLayout* layout = layoutOf(parent, row);
    if (const std::shared_ptr<RvNestEntry> made = rvNestFindEntry(parent, report, row); made && made->child)
        return true;
    // A nested parent has no rows of its own before it is attached, and is not yet tied to its chain while it is made.
    const bool unattached = parent.isNested() && !rvNestParent(parent);
    if (!layout || unattached || rvIsFetching(parent) ||
        (rootContext && rootContext->flags.has(RvNestFlag::RecursionFound)))
        return false;
    const RvNestContext* ownContext = parent.findState<RvNestContext>();
    if (retrieve && ((rootContext && rootContext->flags.has(RvNestFlag::Cancelled)) ||
                     (ownContext && ownContext->flags.has(RvNestFlag::Cancelled))))
        return false;

    if (!layout->nested)
        layout->nested = std::make_shared<RvNestRowRecord>();
    std::shared_ptr<RvNestEntry>& slot = layout->nested->entries[&report];
    if (!slot)
        slot = std::make_shared<RvNestEntry>();
    const std::shared_ptr<RvNestEntry> entry = slot;
    if (entry->child)
        return true;

    const RvPin pin{parent};
    NestChildren::Child& shared = parent.state<NestChildren>().byReport[&report];
    if (shared.flags.hasAny(kUnusable))
        return false;
    const bool isNew = !shared.instance;
    if (isNew)
        shared.instance = makeChild(parent, report, row, shared.flags);
    if (!shared.instance)
        return false;
    entry->child = shared.instance;
    entry->flags.set(RvNestEntryFlag::OwnRows, shared.flags.has(RvNestEntryFlag::OwnRows));
    entry->flags.set(RvNestEntryFlag::NoRetrieve, shared.flags.has(RvNestEntryFlag::CriteriaFailed));
    RvInstance& child = *entry->child;
    const RvPin childPin{child};
    if (!retrieve)
        return true;
    const RvNestAttachment attachment{parent, report, row};
    if (!attachment.child())
        return true;
    if (entry->flags.has(RvNestEntryFlag::NoRetrieve))
        return true;
    const OwnRows* own = entry->flags.has(RvNestEntryFlag::OwnRows) ? child.findState<OwnRows>() : nullptr;
    if (!own) {
        retrieveFor(parent, report, row, child);
        return true;
    }
    RvRowStore& rows = *child.table().rows;
    for (const RvRow& source : own->rows->rows())
        rows.append(rows.makeRow(own->rows->values(source)));
    rvAggrTableChanged(child);
    rvGroupBreaksCompute(child);
    return true;
}

void rvNestReleaseAllChildren(RvInstance& parent, const RvReport& report, bool forGood) {
    const RvPin pin{parent};
    RvTableDesc& table = parent.table();
    for (const RvBuffer buffer : {RvBuffer::Primary, RvBuffer::Filter, RvBuffer::Delete})
        for (RvRow& row : table.rows->rows(buffer)) {
            const auto& record = row.layout(table.layoutSlot).nested;
            if (!record)
                continue;
            if (forGood)
                record->entries.erase(&report);
            else if (const auto found = record->entries.find(&report); found != record->entries.end())
                found->second->flags.set(RvNestEntryFlag::NoRetrieve);
        }
    NestChildren& children = parent.state<NestChildren>();
    const auto found = children.byReport.find(&report);
    if (!forGood || found == children.byReport.end())
        return;
    const std::shared_ptr<RvInstance> child = std::move(found->second.instance);
    children.byReport.erase(found);
    if (child)
        rvClose(*child);
    rvRecalcLayout(parent);
}

void rvNestSaveRowState(RvInstance& child) {
    // The attached child's table holds the entry's rows, so they are kept already: only what was laid out is stale.
    RvInstance& root = rvNestRoot(child);
    if (&root == &child)
        return;
    for (RvInstance* view = rvNestParent(child); view; view = rvNestParent(*view))
        rvRecalcLayout(*view);
    // The rows around the report have moved, and the root's scroll bars measure them.
    rvUpdateVisibleRows(root);
    rvAdjustScrollBars(root);
    rvInvalidate(root);
}

void rvNestDropRowChildren(RvInstance& parent) {
    RvTableDesc& table = parent.table();
    for (const RvBuffer buffer : {RvBuffer::Primary, RvBuffer::Filter, RvBuffer::Delete})
        for (RvRow& row : table.rows->rows(buffer))
            row.layout(table.layoutSlot).nested.reset();
    // A nested parent keeps its children for the rows of its next parent row; a root lets all of them go.
    if (!parent.isNested()) {
        if (NestChildren* children = parent.findState<NestChildren>())
            children->byReport.clear();
        if (NestInstances* instances = parent.findState<NestInstances>()) {
            std::vector<std::shared_ptr<RvInstance>> all = std::move(instances->all);
            for (auto child = all.rbegin(); child != all.rend(); ++child)
                rvClose(**child);
        }
    }
    rvRecalcLayout(parent);
}

void rvResetNestedTrans(RvInstance& parent, void* transaction) {
    NestChildren* children = parent.findState<NestChildren>();
    if (!children)
        return;
    for (auto& [report, child] : children->byReport) {
        if (!child.instance)
            continue;
        const RvPin pin{*child.instance};
        if (child.instance->table().transaction == transaction)
            rvResetTransaction(*child.instance);
        rvResetNestedTrans(*child.instance, transaction);
    }
}
