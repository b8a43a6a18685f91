/*
 * Carries out the create and destroy statements of Modify on the context's target. Create compiles
 * an object from the statement's own tokens into the view and then does what a new column or
 * report needs. Destroy removes a named object or, after the word "column", a column of the table
 * along with the objects that show it. Both end with rvObjectsChanged and a check whether the
 * summary gained its first object or lost its last, so that state is read before anything changes.
 * Layout and totals are left as pending work.
 */
#include <numeric>

#include "common/numbers.h"
#include "compiler/statements.h"
#include "data/query/query_mode.h"
#include "data/values/code_tables.h"
#include "expr/tree.h"
#include "model/attributes/tables.h"
#include "model/nesting.h"
#include "model/objects.h"
#include "props/modify/structure.h"
#include "services/window.h"
#include "window/layout/placement.h"
#include "window/page/preview.h"

namespace {

bool canCreate(const RvInstance& view, RvObjectKind kind) {
    switch (kind) {
    case RvObjectKind::Crosstab:
    case RvObjectKind::Ole: return false;
    case RvObjectKind::Column:
    case RvObjectKind::Report:
    case RvObjectKind::TableBlob: return view.processing != RvProcessing::Crosstab;
    default: return true;
    }
}

void adoptColumn(RvModifyContext& context, RvColumn& object) {
    RvColumnDesc& column = *context.target().table().findColumn(object.column);
    // A code table that the column already has is kept, since other objects can show the same
    // column; a check box replaces it in any case.
    if (!column.codeTable || object.style.kind == RvEditKind::CheckBox)
        column.codeTable = rvCodeTableParse(context.target(), object.column);
    context.needsNewEditor(object);
}

void adoptReport(RvModifyContext& context, RvReport& report) {
    RvInstance& view = context.target();
    // Reports are numbered within their band kind, so the new one has no usable number before
    // this.
    rvRenumberReports(view, report.band->kind);
    view.state<RvNestContext>();
    if (!view.isPaged()) {
        view.stateFlags.set(RvState::Paged);
        rvComputePageMetrics(view);
    }
    context.pending.set(RvPending::Relayout);
}

// The summary takes up room only while it has objects.
void followSummary(RvModifyContext& context, bool wasEmpty) {
    // With an empty summary, creating its first object gives false != true and asks for a new
    // layout; a second object gives false != false and does not.
    if (context.target().summary->objects.empty() != wasEmpty)
        context.pending.set(RvPending::Relayout);
}

// 0 for a column that does not exist, or no longer does.
int readColumn(const RvTableSpec& table, RvTokens& tokens) {
    if (const std::optional<std::string> name = tokens.word())
        return table.columnNumber(*name);
    // A token that is absent or not a number becomes 0, the same answer as for an unknown column.
    const int number = parseNumber<int>(tokens.nextText(RvTokenKind::ColumnNumber).value_or("")).value_or(0);
    return table.hasColumn(number) && !table.findColumn(number)->isDestroyed() ? number : 0;
}

// The slot stays, so that the columns behind it keep their numbers.
void destroyColumn(RvModifyContext& context) {
    RvInstance& view = context.target();
    RvTableDesc& table = view.table();
    const int number = readColumn(table, context.tokens);
    // This leaves the statement without effect instead of raising a syntax error.
    if (number == 0 || view.processing == RvProcessing::Crosstab)
        return;
    for (RvObject* object : view.objects()) {
        if (rvColumnNumberOf(*object) == number)
            rvDestroyObject(context, *object);
    }

    std::vector<int> sources(static_cast<size_t>(table.columnCount()));
    std::iota(sources.begin(), sources.end(), 1);
    // The list has a source for each slot, and 0 stands for none: destroying column 2 of 4 gives
    // 1, 0, 3, 4.
    sources[static_cast<size_t>(number) - 1] = 0;
    rvDataRows(view).remapColumns(sources);
    rvQueryRemapColumns(view, sources);

    RvColumnDesc& column = *table.findColumn(number);
    view.retire(std::make_shared<RvColumnDesc>(std::exchange(column, {})));
    // The exchange has reset the whole slot, so the number and the flag have to be set after it.
    // The expressions are compiled again only then, against a table in which the column is already
    // gone.
    column.number = number;
    column.flags = RvColumnFlag::Destroyed;
    rvRebindExpressions(context);
    rvInvalidate(view);
}

}  // namespace

void rvModifyCreate(RvModifyContext& context) {
    RvInstance& view = context.target();
    const RvObjectKind kind = rvRequired(rvValueOfWord(kObjectKindWords, context.word()));
    // The kind is checked before anything is compiled, so a refused one adds no object to the
    // view.
    rvRequire(context.tokens.accept(RvTokenKind::Open) && canCreate(view, kind));
    const bool summaryWasEmpty = view.summary->objects.empty();
    const size_t bandCount = view.bands().size();

    RvCompileContext compiler{view, context.tokens};
    RvObject& object = rvCompileObject(compiler, kind);
    if (auto* column = object.as<RvColumn>())
        adoptColumn(context, *column);
    rvForEachAttribute(object, [&](const RvAttr& value) {
        if (rvExprHasAggregate(value))
            context.pending.set(RvPending::Aggregates);
    });
    rvObjectsChanged(context);
    // Compiling an object can add a band to the view, which shows in the count taken before.
    if (view.bands().size() != bandCount)
        rvPlaceBands(view);
    followSummary(context, summaryWasEmpty);
    if (auto* report = object.as<RvReport>())
        adoptReport(context, *report);
    else
        rvRedrawObject(view, object);
    rvRequire(context.tokens.accept(RvTokenKind::Close));
}

void rvModifyDestroy(RvModifyContext& context) {
    RvInstance& view = context.target();
    const bool summaryWasEmpty = view.summary->objects.empty();
    // The word is taken as a keyword first, so an object of the name "column" cannot be destroyed
    // through this statement.
    if (context.tokens.acceptWord("column")) {
        destroyColumn(context);
    } else {
        RvObject* object = view.findObject(context.word());
        rvRequire(object != nullptr);
        rvDestroyObject(context, *object);
    }
    rvObjectsChanged(context);
    followSummary(context, summaryWasEmpty);
}
