/*
 * Works out which result columns of a crosstab survive a change of its lists, and generates the
 * presentation again with their names and looks. A model is made first: it compiles the new lists
 * against the source columns and pairs row and value expressions with the old ones by their text.
 * The presentation step then reads that mapping three times, for names, for patterns and for a
 * final copy of looks. The model has to come first, because the presentation step overwrites the
 * old lists in the crosstab object. Both steps swap the source table into the view for part of
 * their work only, since column numbers mean something else in the result table.
 */
#include "composite/crosstab/model.h"

#include <algorithm>

#include "base/strings.h"
#include "composite/crosstab/rebuild.h"
#include "model/composite_objects.h"
#include "model/names.h"
#include "model/objects.h"
#include "services/frame.h"

namespace {

// The source text is what identifies an expression here, so two expressions that differ only in
// how they are written count as different.
std::vector<std::string> textsOf(const std::vector<RvAttr>& list) {
    std::vector<std::string> texts;
    texts.reserve(list.size());
    for (const RvAttr& item : list)
        texts.push_back(item->source);
    return texts;
}

// For each new text, the position (from 0) of the old one with the same text, or -1.
std::vector<int> matchTexts(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    // The first equal text wins, so a text that occurs twice in the new list maps both times to
    // the same old position. Before {a, b} and after {b, c, b} give {1, -1, 1}.
    std::vector<int> matches;
    for (const std::string& text : after) {
        const auto found = std::ranges::find(before, text);
        matches.push_back(found == before.end() ? -1 : static_cast<int>(found - before.begin()));
    }
    return matches;
}

bool anyUnmatched(const std::vector<int>& matches) {
    return std::ranges::find(matches, -1) != matches.end();
}

// The result column of the old crosstab that a column of the new one stands for; 0 for none.
int mappedColumn(const RvCrosstabModel& model, int column) {
    // Value columns come in groups, one per combination, so the remainder finds the value whatever
    // the combination. With 1 row and 2 values, column 5 gives (5 - 1 - 1) % 2 = 1, the second
    // value, just as column 3 does.
    const int rows = model.exprs.rowCount(), values = std::max(model.exprs.valueCount(), 1);
    if (column < 1)
        return 0;
    if (column <= rows)
        return model.rowFrom[static_cast<size_t>(column - 1)];
    return model.valueFrom[static_cast<size_t>((column - rows - 1) % values)];
}

// The band matters because a column can show both in the detail and in a total, with different
// looks. The first match in object order is taken; null when the band has none.
RvColumn* shownIn(const RvInstance& view, int column, RvBandKind band) {
    for (RvColumn* object : view.objectsOf<RvColumn>()) {
        if (object->column == column && object->band->kind == band)
            return object;
    }
    return nullptr;
}

// Each generated column takes the look of the one that showed its expression before.
void carryLooks(RvInstance& made, const RvCrosstabModel& model, const RvInstance& mapped) {
    // A zero here means that nothing matched or that the caller wants no looks carried, in which
    // case the generated ones stand.
    if (model.oldValues == 0)
        return;
    for (RvColumn* column : made.objectsOf<RvColumn>()) {
        const int before = mappedColumn(model, column->column);
        if (const RvColumn* pattern = before ? shownIn(mapped, before, column->band->kind) : nullptr)
            rvCrosstabCopyLook(*column, *pattern);
    }
}

// Must be called while the mapped view has its result table installed. A column that the table
// lacks gets an empty name, which keeps the positions in step with the new lists and leaves the
// generator to make one.
RvCrosstabKeptNames keptNames(const RvCrosstabModel& model, const RvInstance& mapped) {
    RvCrosstabKeptNames kept;
    const RvTableDesc& table = mapped.table();
    const auto nameOf = [&](int column) {
        return table.hasColumn(column) ? table.columns[column].name : std::string{};
    };
    for (const int column : model.rowFrom)
        kept.rows.push_back(nameOf(column));
    for (const int column : model.valueFrom)
        kept.values.push_back(nameOf(column));
    return kept;
}

// The list's own text is the items' texts joined, as in "a, b", and stays in step with the items.
// The items are shared with the caller's list.
RvAttr listOf(const std::vector<RvAttr>& items) {
    auto list = std::make_shared<RvAttrExpr>();
    list->kind = RvAttrKind::List;
    for (const RvAttr& item : items)
        list->source += (list->source.empty() ? "" : ", ") + item->source;
    list->items = items;
    return list;
}

void installLists(RvCrosstabDef& crosstab, const RvCrosstabExprs& exprs) {
    crosstab.columns = listOf(exprs.columns);
    crosstab.rows = listOf(exprs.rows);
    crosstab.values = listOf(exprs.values);
}

}  // namespace

// Uses the mapping code with an identity mapping: with 2 rows and 2 values rowFrom is {1, 2} and
// valueFrom {3, 4}, so column 5 of the new presentation looks like column 3. A table of any other
// width is not that of a single combination, and nothing is copied.
void rvCrosstabCarryOwnLooks(RvInstance& made, RvInstance& view, const RvCrosstabExprs& exprs) {
    const RvInstance* definition = rvCrosstabDefinition(view);
    const RvInstance& pattern = definition ? *definition : view;
    const int rows = exprs.rowCount(), values = exprs.valueCount();
    if (pattern.table().columnCount() != rows + values)
        return;
    RvCrosstabModel same;
    same.exprs = exprs;
    for (int i = 1; i <= rows; ++i)
        same.rowFrom.push_back(i);
    for (int v = 1; v <= values; ++v)
        same.valueFrom.push_back(rows + v);
    // Without this carryLooks would take the model for one that maps nothing.
    same.oldValues = values;
    carryLooks(made, same, pattern);
}

RvCrosstabSourceScope::RvCrosstabSourceScope(RvInstance& view)
    : view_{view}, wasFilling_{view.modeFlags.has(RvMode::CrosstabFilling)} {
    // When no source is kept, shown_ stays null, which tells the destructor that there is no table
    // to put back.
    if (const std::shared_ptr<RvTableDesc> kept = rvCrosstabSourceTable(view))
        shown_ = view.exchangeTable(kept);
    view.modeFlags.set(RvMode::CrosstabFilling);
}

RvCrosstabSourceScope::~RvCrosstabSourceScope() {
    if (shown_)
        view_.exchangeTable(shown_);
    // Restores the flag to what it was instead of clearing it, so that a scope inside another one
    // does not end the outer one's filling.
    view_.modeFlags.set(RvMode::CrosstabFilling, wasFilling_);
}

// This is whatever table the view has now, so it is the source only while the scope lasts.
const RvTableDesc& RvCrosstabSourceScope::source() const {
    return view_.table();
}

std::unique_ptr<RvCrosstabModel> rvCrosstabMakeModel(RvInstance& mapped, RvInstance& compiler,
                                                     const RvCrosstabLists& lists) {
    const RvCrosstabDef* crosstab = rvFirstCrosstabObject(mapped);
    if (!crosstab)
        return nullptr;
    // The old lists refer to the source columns too, which the definition's own table need not have.
    std::optional<RvCrosstabExprs> exprs, before;
    {
        // The scope must end before the mapping below: `mapped` and `compiler` can be the same
        // view, and its table would then still be the source when the result columns are looked
        // up.
        const RvCrosstabSourceScope installed{compiler};
        exprs = rvCrosstabCompile(compiler, installed.source(), lists.columns, lists.rows, lists.values);
        before = rvCrosstabCompile(compiler, installed.source(), *crosstab);
    }
    if (!exprs)
        return nullptr;
    auto model = std::make_unique<RvCrosstabModel>();
    model->mapped = mapped.shared_from_this();
    model->exprs = std::move(*exprs);
    model->rowFrom.assign(static_cast<size_t>(model->exprs.rowCount()), 0);
    model->valueFrom.assign(static_cast<size_t>(model->exprs.valueCount()), 0);

    // Only a crosstab's own table is a result table whose columns the old lists made; any other maps nothing.
    if (!before || mapped.processing != RvProcessing::Crosstab)
        return model;
    const std::vector<std::string> oldRows = textsOf(before->rows), oldValues = textsOf(before->values),
                                   oldColumns = textsOf(before->columns);
    const std::vector<int> rows = matchTexts(oldRows, textsOf(model->exprs.rows));
    const std::vector<int> values = matchTexts(oldValues, textsOf(model->exprs.values));
    const std::vector<int> columns = matchTexts(oldColumns, textsOf(model->exprs.columns));
    // Old value columns follow the old row columns, so with 2 old rows the second value (position
    // 1) was column 2 + 1 + 1 = 4, in the first combination.
    const int rowColumns = static_cast<int>(oldRows.size());
    bool matched = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] >= 0 && mapped.table().hasColumn(rows[i] + 1)) {
            model->rowFrom[i] = rows[i] + 1;
            matched = true;
        }
    }
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] >= 0 && mapped.table().hasColumn(rowColumns + values[i] + 1)) {
            model->valueFrom[i] = rowColumns + values[i] + 1;
            matched = true;
        }
    }
    // The old lengths stay 0 here, which later steps read as nothing to carry over.
    if (!matched)
        return model;
    model->oldRows = rowColumns;
    model->oldColumns = static_cast<int>(oldColumns.size());
    model->oldValues = static_cast<int>(oldValues.size());
    // A row expression that only moved keeps its column; a column expression that moved makes other combinations.
    model->rowsChanged = anyUnmatched(rows) || rows.size() != oldRows.size();
    model->valuesChanged = anyUnmatched(values) || values.size() != oldValues.size();
    // Order counts here: {year, quarter} turned into {quarter, year} matches as {1, 0}, which is a
    // change though both texts are found.
    bool columnsMoved = columns.size() != oldColumns.size();
    for (size_t i = 0; i < columns.size(); ++i)
        columnsMoved |= columns[i] != static_cast<int>(i);
    model->columnsChanged = columnsMoved;
    return model;
}

std::optional<RvCrosstabPresentation> rvCrosstabModifyPresentation(RvInstance& view, const RvCrosstabModel& model,
                                                                   bool dynamic) {
    RvCrosstabDef* crosstab = rvFirstCrosstabObject(view);
    if (!crosstab)
        return std::nullopt;
    const std::shared_ptr<RvInstance> mapped = model.mapped.lock();
    // Read before the source is installed, because the mapped instance may be the view itself,
    // whose table would then give the names of source columns.
    const RvCrosstabKeptNames kept = dynamic && mapped ? keptNames(model, *mapped) : RvCrosstabKeptNames{};
    std::optional<RvCrosstabPresentation> presentation;
    bool overflow = false;
    {
        const RvCrosstabSourceScope installed{view};
        const RvTableDesc& source = installed.source();
        // Without rows there is nothing to calculate, but the crosstab still takes the new lists.
        if (!dynamic && source.rowCount() < 1) {
            // The null answer that follows does not mean that nothing changed: the crosstab object
            // has the new lists from here on.
            installLists(*crosstab, model.exprs);
            return std::nullopt;
        }
        // The dynamic form needs no source rows, as its one combination is made of placeholders;
        // the static one calculates the real cells.
        const RvCrosstabCells cells =
            dynamic ? rvCrosstabPlaceholders(view, source, model.exprs) : rvCrosstabCalculate(view, model.exprs, true);
        overflow = cells.overflow;
        const RvCrosstabPatterns patterns = mapped && model.oldValues != 0
                                                ? RvCrosstabPatterns{mapped.get(), model.rowFrom, model.valueFrom}
                                                : RvCrosstabPatterns{};
        presentation = rvCrosstabGenerate(view, source, *crosstab, model.exprs, cells, dynamic, kept, patterns);
    }
    if (!presentation)
        return std::nullopt;
    // Runs after the source scope has ended, on the finished presentation, and needs the generated
    // column numbers to follow the model's new lists.
    if (mapped)
        carryLooks(*presentation->view, model, *mapped);
    if (const RvCrosstabDef* made = rvFindCrosstabObject(*presentation->view)) {
        crosstab->columns = made->columns;
        crosstab->rows = made->rows;
        crosstab->values = made->values;
    }
    // A static call leaves the flag as it was.
    if (dynamic)
        crosstab->dynamic = true;
    if (overflow)
        rvSystemMessageBox(view, rvMessageLoad(RvString::CrosstabTooWide));
    return presentation;
}
