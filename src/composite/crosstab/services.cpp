// What the rest of the system asks of the crosstab: calculating after a retrieve, keeping the source, and the
// definition that a dynamic crosstab is generated from.
#include "services/crosstab.h"

#include <kfvm/sql.h>

#include "base/strings.h"
#include "common/scope.h"
#include "compiler/compile.h"
#include "composite/crosstab/clones.h"
#include "composite/crosstab/model.h"
#include "composite/crosstab/rebuild.h"
#include "composite/crosstab/state.h"
#include "data/sql/result_columns.h"
#include "data/sql/select_text.h"
#include "data/sql/statement.h"
#include "model/composite_objects.h"
#include "model/names.h"
#include "model/objects.h"
#include "props/writer/syntax_writer.h"
#include "services/frame.h"

namespace {

// The count of the last calculation has precedence over the length of the list, which serves only
// until there is one. 0 without either.
int valueCountOf(const RvInstance& view) {
    if (const RvCrosstabState* state = view.findState<RvCrosstabState>(); state && state->valueCount > 0)
        return state->valueCount;
    const RvCrosstabDef* crosstab = view.crosstabObject();
    return crosstab && crosstab->values ? static_cast<int>(crosstab->values->items.size()) : 0;
}

void warn(RvInstance& view, RvString message) {
    rvSystemMessageBox(view, rvMessageLoad(message), MB_ICONEXCLAMATION | MB_TASKMODAL);
}

// The dynamic crosstab's definition, made from the view itself before anything was generated into it.
RvInstance* definitionOf(RvInstance& view) {
    // The first successful call decides what the definition is, so it has to come before generated
    // objects enter the view; later calls answer the same instance. A failed compile is not
    // remembered, and the next call tries again.
    RvCrosstabState& state = rvCrosstabState(view);
    if (!state.definition) {
        RvCompiled compiled = rvCompileQuietly(rvSyntaxWrite(view), view.ownerContext);
        if (!compiled.view)
            return nullptr;
        compiled.view->modeFlags.set(RvMode::Quiet);
        state.definition = std::move(compiled.view);
    }
    return state.definition.get();
}

// The definition's crosstab object for a dynamic crosstab, whose lists Modify changes; else the view's own.
const RvCrosstabDef* listsOf(RvInstance& view, RvCrosstabDef& own) {
    if (!own.dynamic)
        return &own;
    RvInstance* definition = definitionOf(view);
    const RvCrosstabDef* theirs = definition ? rvFindCrosstabObject(*definition) : nullptr;
    // Falls back to the view's own lists when no definition could be made.
    return theirs ? theirs : &own;
}

// With the source installed as the view's table. Answers the message to show, if any; the result is installed.
std::optional<RvString> calculate(RvInstance& view, const std::shared_ptr<RvTableDesc>& result) {
    RvCrosstabDef* crosstab = rvFindCrosstabObject(view);
    // The definition is written from the view as its compiler made it, with its own table.
    const std::shared_ptr<RvTableDesc> source = view.exchangeTable(result);
    if (crosstab && crosstab->dynamic)
        definitionOf(view);
    // The source goes back in, since the expressions compile and calculate against the view's
    // current table.
    view.exchangeTable(source);
    rvCrosstabState(view).source = source;
    // Covers the early returns below: whichever is taken, the view ends up with the result table
    // and not with the source.
    ScopeExit install{[&] { view.retire(view.exchangeTable(result)); }};
    // Meanwhile the view works on itself, not on its definition.
    view.modeFlags.set(RvMode::CrosstabFilling);
    const ScopeExit filled{[&] { view.modeFlags.clear(RvMode::CrosstabFilling); }};
    if (!crosstab || source->rowCount() < 1)
        return std::nullopt;
    const RvCrosstabDef* lists = listsOf(view, *crosstab);
    const std::optional<RvCrosstabExprs> exprs = rvCrosstabCompile(view, *source, *lists);
    if (!exprs)
        return RvString::RefreshCrosstab;
    // The cells stand on their own from here, so the source can leave the view before they are
    // placed.
    const RvCrosstabCells cells = rvCrosstabCalculate(view, *exprs);
    rvCrosstabState(view).rowColumns = exprs->rowCount();
    rvCrosstabState(view).valueCount = exprs->valueCount();
    view.objectAggregates.dropUnused();

    // What follows works on the result table, so it is installed now and the guard must not do it
    // a second time.
    install.dismiss();
    view.retire(view.exchangeTable(result));
    if (!crosstab->dynamic) {
        // Checked before any row is cleared, so a table that does not fit keeps its rows.
        if (!rvCrosstabFits(view.table(), cells))
            return RvString::RefreshCrosstab;
        rvCrosstabFillStatic(view.table(), cells);
        return std::nullopt;
    }
    RvInstance* definition = definitionOf(view);
    std::optional<RvCrosstabPresentation> presentation =
        definition ? rvCrosstabGenerate(view, *source, *lists, *exprs, cells, true, {},
                                        rvCrosstabOwnPatterns(*definition, definition->table(), *source, *exprs))
                   : std::nullopt;
    if (!presentation)
        return RvString::RefreshCrosstab;
    rvCrosstabAdopt(view, *presentation, cells, *result, *definition);
    // The presentation has been adopted by now, so this message goes with a crosstab that is
    // shown, unlike the refusals above.
    if (cells.overflow)
        return RvString::CrosstabTooWide;
    return std::nullopt;
}

}  // namespace

// Values count from 1. With 1 row column and 2 values, column 5 gives (5 - 1 - 1) % 2 + 1 = 2, so
// it belongs to the second value. The check for no values also guards the remainder.
bool rvCrosstabIsValueColumn(RvInstance& view, int column, int value) {
    const int rows = rvCrosstabRowColumns(view), values = valueCountOf(view);
    if (column <= rows || value < 1 || values < 1 || !view.table().hasColumn(column))
        return false;
    return (column - rows - 1) % values + 1 == value;
}

bool rvCrosstabMatchSource(RvInstance& view, int column, int value, int level, std::string_view text) {
    if (!rvCrosstabIsValueColumn(view, column, value))
        return false;
    const std::vector<std::string> sources = rvCrosstabSourceValues(view, column);
    // Levels count from the last column expression backwards: with two of them, level 1 is
    // sources[1] and level 2 is sources[0].
    const int count = static_cast<int>(sources.size());
    if (level < 1 || level > count)
        return false;
    std::string wanted;
    if (count < 3) {
        wanted = sources[static_cast<size_t>(count - level)];
    } else {
        // From three levels on, the text compared is joined from the outermost level down: of {a,
        // b, c}, level 1 is "abc", level 2 "ab" and level 3 "a".
        for (int l = 0; l <= count - level; ++l)
            wanted += sources[static_cast<size_t>(l)];
    }
    // lstrcmpA compares by the user's locale and minds the case. The view of the text need not end
    // in a null character, hence the copy.
    return lstrcmpA(wanted.c_str(), std::string{text}.c_str()) == 0;
}

// Null until a calculation or a description of the source has stored one.
std::shared_ptr<RvTableDesc> rvCrosstabSourceTable(const RvInstance& view) {
    const RvCrosstabState* state = view.findState<RvCrosstabState>();
    return state ? state->source : nullptr;
}

// Answers the kept source when there is one, and otherwise builds a table without retrieving, from
// the columns that the prepared statement reports. Null when the table is not filled by a select,
// has no transaction, or a step on the way fails.
std::shared_ptr<RvTableDesc> rvCrosstabDescribeSource(RvInstance& view) {
    if (std::shared_ptr<RvTableDesc> kept = rvCrosstabSourceTable(view))
        return kept;
    VmDbStatement* transaction = rvTransactionOf(view.table());
    if (!transaction || view.table().source != RvSourceKind::Select)
        return nullptr;
    const std::optional<RvDbStatement> statement = rvDbStatementBegin(view, transaction);
    if (!statement)
        return nullptr;
    // Every argument null: the statement is only prepared, and never run.
    RvArgumentValues nulls;
    for (const RvArgument& argument : view.table().arguments)
        nulls.push_back({argument.type, argument.isList, {}});
    const std::optional<RvSqlText> sql = rvBuildSelectSQL(view, *statement, nulls, false);
    if (!sql || vmDbPrepare(*statement, sql->text.c_str()) != VM_DB_OK)
        return nullptr;
    const auto results = rvDescribeResult(*statement, VM_DB_DESCRIBE_ORIGINS);
    if (!results)
        return nullptr;
    std::shared_ptr<RvTableDesc> source = rvBuildResultTable(
        view, *results, static_cast<int>(vmDbSelectTables(*statement, sql->text.c_str(), nullptr, 0)));
    if (!source)
        return nullptr;
    source->transaction = view.table().transaction;
    // Kept in the state, so later calls answer the same table without preparing again.
    rvCrosstabState(view).source = source;
    return source;
}

// The columns stay, so lists can still be compiled against them; rvCrosstabDropSource gives up the
// table as well.
void rvCrosstabDropSourceRows(RvInstance& view) {
    if (const std::shared_ptr<RvTableDesc> source = rvCrosstabSourceTable(view))
        source->rows->clear();
}

void rvCrosstabCalcData(RvInstance& view, const std::shared_ptr<RvTableDesc>& result) {
    // The pin lasts through the message box too, not only through the calculation.
    const RvPin pin{view};
    const std::optional<RvString> message = calculate(view, result);
    if (message)
        warn(view, *message);
}

// Null before a definition has been made. Unlike definitionOf this never makes one, so it can be
// asked at any time without side effects.
RvInstance* rvCrosstabDefinition(const RvInstance& view) {
    const RvCrosstabState* state = view.findState<RvCrosstabState>();
    return state ? state->definition.get() : nullptr;
}

bool rvCrosstabIsStatic(const RvInstance& view) {
    const RvCrosstabState* state = view.findState<RvCrosstabState>();
    return state && state->staticMode;
}

void rvCrosstabSetStatic(RvInstance& view, bool on) {
    rvCrosstabState(view).staticMode = on;
}

// Brings a changed object of the definition to the copies recorded for it, and answers those that
// still exist. An object without recorded copies gives an empty list.
std::vector<RvObject*> rvCrosstabCarryOver(RvInstance& view, const RvObject& changed) {
    std::vector<RvObject*> carried;
    RvCrosstabState& state = rvCrosstabState(view);
    const auto found = state.copies.find(&changed);
    if (found == state.copies.end())
        return carried;
    const RvInstance* definition = rvCrosstabDefinition(view);
    const int rows = state.rowColumns, values = std::max(state.valueCount, 1);
    for (int index = 0; const RvObjectRef& reference : found->second) {
        RvObject* copy = reference.get();
        // Counted before the check for a lost copy: the place in the list stands for the
        // combination, so a gap must not move the later ones up.
        const int copied = index++;
        if (!copy)
            continue;
        // A count follows a change of the column that it counts, yet keeps its own format and edit
        // style, as when it was generated.
        RvColumn* count = state.counts.contains(copy) ? copy->as<RvColumn>() : nullptr;
        if (const RvColumn* counted = changed.as<RvColumn>(); count && counted) {
            rvCrosstabCopyCountLook(*count, *counted);
        } else {
            rvCrosstabCopyLook(*copy, changed);
        }
        // A value column's combination is told by its column; a field copied for each combination by its place.
        const RvColumn* column = copy->as<RvColumn>();
        // Dividing gives the combination where the remainder gives the value: with 1 row column
        // and 2 values, column 5 is (5 - 1 - 1) / 2 = 1, the second combination.
        const int combination = column ? (column->column > rows ? (column->column - rows - 1) / values : 0)
                                       : (copy->as<RvCompute>() ? copied : 0);
        if (definition)
            rvCrosstabReadOwnCombination(view, *definition, *copy, changed, combination);
        carried.push_back(copy);
    }
    return carried;
}

bool rvCrosstabRecalculate(RvInstance& view) {
    if (!view.crosstabObject())
        return false;
    std::shared_ptr<RvTableDesc> source = rvCrosstabSourceTable(view);
    // Without a kept source, a new description made from the table's own spec takes that part,
    // which leaves the present table free to be the result.
    if (!source)
        source = std::make_shared<RvTableDesc>(static_cast<const RvTableSpec&>(view.table()));
    const std::shared_ptr<RvTableDesc> result = view.exchangeTable(source);
    const std::optional<RvString> message = calculate(view, result);
    if (message)
        warn(view, *message);
    // Too many columns still counts as done, since that crosstab was adopted; only the refusal
    // answers false.
    return message != RvString::RefreshCrosstab;
}

// Replaces the definition only. The columns that the view shows stay until the next calculation
// generates from the new one.
bool rvCrosstabRedefine(RvInstance& view, const RvCrosstabLists& lists, bool keepLook) {
    RvCrosstabDef* crosstab = rvFindCrosstabObject(view);
    if (!crosstab || !rvCrosstabSourceTable(view))
        return false;
    RvCrosstabState& state = rvCrosstabState(view);
    // Holds the old definition through the whole change: the model refers to it only weakly, and
    // it is closed further down.
    const std::shared_ptr<RvInstance> old = state.definition;
    // The row and value expressions that stay keep the names and looks that the old definition gave them.
    const std::unique_ptr<RvCrosstabModel> model = rvCrosstabMakeModel(old ? *old : view, view, lists);
    if (!model)
        return false;
    // Only the compiled lists are kept. Without a mapped instance and with old lengths of 0,
    // neither names nor looks are carried over.
    if (!keepLook)
        *model = RvCrosstabModel{.exprs = std::move(model->exprs)};
    std::optional<RvCrosstabPresentation> presentation = rvCrosstabModifyPresentation(view, *model, true);
    if (!presentation)
        return false;
    presentation->view->modeFlags.set(RvMode::Quiet);
    // This data belongs to the combinations of the old lists. The step waits until the new
    // presentation exists, so a failure above leaves it as it was.
    view.table().crosstabData.clear();
    if (old) {
        view.retire(old);
        rvClose(*old);
    }
    state.definition = presentation->view;
    return true;
}

// The definition and the counts of the last calculation stay in the state; only the source table
// is given up.
void rvCrosstabDropSource(RvInstance& view) {
    if (RvCrosstabState* state = view.findState<RvCrosstabState>())
        state->source.reset();
}
