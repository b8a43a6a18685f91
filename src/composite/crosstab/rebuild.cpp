/*
 * Puts calculated cells into a crosstab in one of two ways. A static crosstab keeps its columns:
 * the fit is checked first, then the table's rows are replaced, each group of value columns being
 * matched to a combination by its column values. A dynamic one gives up its generated objects and
 * takes over the bands, groups and columns of a new presentation, then the looks of the
 * definition's objects. While copying looks it records in the crosstab state which object each
 * copy came from, so that a later change to the definition can be passed on.
 */
#include "composite/crosstab/rebuild.h"

#include <algorithm>

#include "compiler/recompile.h"
#include "composite/crosstab/clones.h"
#include "composite/crosstab/state.h"
#include "data/order/sparse.h"
#include "expr/attributes.h"
#include "expr/compile.h"
#include "expr/dependencies.h"
#include "expr/scope.h"
#include "model/composite_objects.h"
#include "model/objects.h"
#include "window/grid/grid.h"

namespace {

// Cells count from 0 and table columns from 1, so row[0] goes to columns[1]. Values beyond the
// table's width are dropped, and columns beyond the row's length stay empty.
void appendRows(RvTableDesc& table, const std::vector<std::vector<RvValue>>& rows) {
    RvRowStore& store = *table.rows;
    for (const std::vector<RvValue>& row : rows) {
        std::vector<RvValue> values(static_cast<size_t>(table.columnCount()));
        for (size_t c = 0; c < values.size() && c < row.size(); ++c)
            values[c] = rvCrosstabCellValue(row[c], table.columns[c + 1].type);
        store.append(store.makeRow(values));
    }
}

// Columns, computed fields and texts are generated in a place of their own and show their own value; any other copy
// stands where its pattern does and takes all of it.
template <class Record>
void copyLookOf(Record& copy, const Record& pattern) {
    // Starts from the whole pattern and puts back what belongs to the copy, so a field added to a
    // record counts as look unless it is restored here.
    Record look = pattern;
    look.band = copy.band;
    look.name = copy.name;
    constexpr bool placed =
        std::is_same_v<Record, RvColumn> || std::is_same_v<Record, RvCompute> || std::is_same_v<Record, RvText>;
    // Only the horizontal place and the width stay, as each combination has a position of its own.
    if constexpr (placed && std::is_base_of_v<RvBoxObject, Record>) {
        look.x = copy.x;
        look.width = copy.width;
    }
    // Without this the copies for every combination would show the pattern's column.
    if constexpr (std::is_same_v<Record, RvColumn>)
        look.column = copy.column;
    if constexpr (std::is_same_v<Record, RvText>)
        look.text = copy.text;
    if constexpr (std::is_same_v<Record, RvCompute>)
        look.expression = copy.expression;
    copy = look;
}

void destroyGenerated(RvInstance& view) {
    for (RvBand* band : view.bands()) {
        // The pointers are collected first because destroying an object changes the band's own
        // list, which must not be walked at the same time.
        const std::vector<RvObject*> objects = [&] {
            std::vector<RvObject*> all;
            for (const auto& object : band->objects)
                all.push_back(object.get());
            return all;
        }();
        for (RvObject* object : objects) {
            // The crosstab object holds the lists that the presentation was generated from, so it
            // outlives its generated objects.
            if (object->as<RvCrosstabDef>())
                continue;
            // Dependencies go while the object still exists, since they are looked up through it.
            rvUnregisterObjectDeps(view, *object);
            view.destroyObject(*object);
        }
    }
}

void takeBands(RvInstance& view, const RvInstance& generated) {
    for (const auto& header : generated.headers) {
        // Indexes count from 0 and header numbers from 1, so the header with index 0 is number 1.
        RvBand* band = view.findHeader(header->index + 1);
        (band ? *band : view.addHeader(header->index + 1)).copyFrom(*header);
    }
    // A header that the new presentation lacks is not removed but closed up to height 0.
    for (const auto& band : view.headers) {
        if (!generated.findHeader(band->index + 1))
            band->height = 0;
    }
    view.detail->copyFrom(*generated.detail);
    view.footer->copyFrom(*generated.footer);
    view.summary->copyFrom(*generated.summary);
    if (generated.background)
        view.backgroundBand().copyFrom(*generated.background);

    // Groups are made anew, not matched, so nothing of a previous group is left.
    view.groups.clear();
    for (const auto& group : generated.groups) {
        RvGroup& made = view.addGroup(group->level);
        made.by = group->by;
        made.sort = group->sort;
        made.newPage = group->newPage;
        made.resetPageCount = group->resetPageCount;
        made.header.copyFrom(group->header);
        made.trailer.copyFrom(group->trailer);
    }
}

// The generator colours no band, but the crosstab's bands stay those of its definition: each keeps the definition's
// colour, and a header band that the definition lacks takes that of its first header, as it takes its height.
void keepColours(RvInstance& view, const RvInstance& definition) {
    // A pattern without a colour leaves the band as it is.
    const auto keep = [](RvBand& band, const RvBand* pattern) {
        if (pattern && pattern->color)
            band.color = pattern->color;
    };
    for (const auto& header : view.headers) {
        const RvBand* own = definition.findHeader(header->index + 1);
        keep(*header, own ? own : &definition.header());
    }
    keep(*view.detail, definition.detail.get());
    keep(*view.footer, definition.footer.get());
    keep(*view.summary, definition.summary.get());
    for (const auto& group : view.groups) {
        for (const auto& pattern : definition.groups) {
            if (pattern->level == group->level) {
                keep(group->header, &pattern->header);
                keep(group->trailer, &pattern->trailer);
            }
        }
    }
}

// The retrieval comes from the previous table, the columns and the crosstab data from the
// generated one.
std::shared_ptr<RvTableDesc> resultTable(const RvInstance& generated, const RvTableDesc& previous) {
    RvTableSpec spec = previous;
    spec.columns = generated.table().columns;
    // These pointers name objects of the generated instance; rvCrosstabAdopt sets them to the
    // view's own.
    for (RvColumnDesc& column : spec.columns)
        column.object = {};
    spec.crosstabData = generated.table().crosstabData;
    spec.inlineRows.clear();
    auto table = std::make_shared<RvTableDesc>(std::move(spec));
    // The new description is built from the spec alone, so the retrieval's state is handed over
    // member by member.
    table->transaction = previous.transaction;
    table->connection = previous.connection;
    table->argumentValues = previous.argumentValues;
    table->layoutSlot = previous.layoutSlot;
    return table;
}

// The rows show in the order of their row values, and repeated outer row values are shown once.
void orderRows(RvInstance& view, int rowColumns) {
    // Needs the new result table installed, as it takes the names from there. A sort text that
    // does not parse leaves the rows unsorted, and an empty sparse text is stored as none.
    std::vector<std::string> names;
    for (int c = 1; c <= rowColumns; ++c)
        names.push_back(view.table().columns[c].name);
    const RvCrosstabRowOrder order = rvCrosstabRowOrder(names);
    view.table().sort = rvExprParseSortList(RvViewScope{view}, order.sort).value_or(RvSortKeyList{});
    view.sparseNames = order.sparse.empty() ? std::nullopt : std::optional{order.sparse};
}

// The column of the definition whose look a result column was generated with, and whether that is the column that a
// count counts; 0 for none.
std::pair<int, bool> patternOf(const RvCrosstabPatterns& patterns, int column, int rowColumns, int valueCount) {
    // An index past the end answers 0, so patterns left empty give no look instead of failing.
    const auto at = [](const std::vector<int>& columns, int index) {
        return index < std::ssize(columns) ? columns[static_cast<size_t>(index)] : 0;
    };
    if (column <= rowColumns)
        return {at(patterns.rows, column - 1), false};
    // With 1 row column and 2 values, columns 2 and 4 both give value 0, so every combination
    // looks like the first.
    const int value = (column - rowColumns - 1) % std::max(valueCount, 1);
    return {at(patterns.values, value), patterns.isCount(value)};
}

// The heading of a generated column, named after it, looks like the heading of the definition's column.
void copyHeadingLook(RvInstance& view, const RvInstance& definition, const RvColumn& column, const RvColumn& pattern) {
    if (column.name.empty() || pattern.name.empty())
        return;
    // The pairing rests on names: the heading of "amount" is "amount_t". A column without a name
    // or a heading that is not a text is passed over.
    RvObject* heading = view.findObject(column.name + "_t");
    const RvObject* model = definition.findObject(pattern.name + "_t");
    if (!heading || !model || !heading->as<RvText>() || !model->as<RvText>())
        return;
    rvCrosstabCopyLook(*heading, *model);
    // Headings are recorded as copies too, so that a change to the definition's heading reaches
    // them.
    rvCrosstabState(view).copies[model].emplace_back(heading);
}

void copyLooks(RvInstance& view, const RvInstance& definition, const RvCrosstabPatterns& patterns, int rowColumns,
               int valueCount) {
    RvCrosstabState& state = rvCrosstabState(view);
    // The records of the last generation name objects that have been destroyed since.
    state.copies.clear();
    state.counts.clear();
    for (RvColumn* column : view.objectsOf<RvColumn>()) {
        const auto [wanted, counts] = patternOf(patterns, column->column, rowColumns, valueCount);
        for (RvColumn* pattern : definition.objectsOf<RvColumn>()) {
            // The band kind separates a cell from a total of the same column, each of which has
            // its own pattern.
            if (wanted == 0 || pattern->column != wanted || pattern->band->kind != column->band->kind)
                continue;
            if (counts) {
                rvCrosstabCopyCountLook(*column, *pattern);
                state.counts.insert(column);
            } else {
                rvCrosstabCopyLook(*column, *pattern);
            }
            state.copies[pattern].emplace_back(column);
            copyHeadingLook(view, definition, *column, *pattern);
            // One pattern for each column; a second one would overwrite the look and record the
            // copy twice.
            break;
        }
    }
}

}  // namespace

bool rvCrosstabFits(const RvTableDesc& table, const RvCrosstabCells& cells) {
    const int rowColumns = cells.rowColumns, values = std::max(cells.valueCount, 1);
    // With 1 row column and 2 values, 7 columns leave 6, which is three whole groups; 8 leave 7,
    // and the table is refused.
    const int valueColumns = table.columnCount() - rowColumns;
    if (valueColumns < 0 || valueColumns % values != 0 || table.crosstabData.empty() || cells.combinations.empty())
        return false;
    for (int k = rowColumns + 1; k <= table.columnCount(); ++k) {
        if (table.columns[k].type != cells.valueTypes[static_cast<size_t>((k - rowColumns - 1) % values)])
            return false;
    }
    return rvCrosstabParseData(table, rowColumns).has_value();
}

// Expects a table that rvCrosstabFits has accepted. If the crosstab data cannot be parsed, only
// the row columns are filled.
void rvCrosstabFillStatic(RvTableDesc& table, const RvCrosstabCells& cells) {
    const int rowColumns = cells.rowColumns, values = std::max(cells.valueCount, 1);
    const auto sources = rvCrosstabParseData(table, rowColumns).value_or(std::vector<std::vector<std::string>>{});
    // Where each group of value columns takes its cells from; -1 for none.
    std::vector<int> takenFrom;
    // The first column of each group is enough to find the combination, as the columns of a group
    // differ only in their value.
    for (size_t first = 0; first + values <= sources.size(); first += static_cast<size_t>(values)) {
        const auto found = std::ranges::find(cells.combinations, sources[first], &RvCrosstabCombination::levels);
        takenFrom.push_back(found == cells.combinations.end() ? -1
                                                              : static_cast<int>(found - cells.combinations.begin()));
    }
    std::vector<std::vector<RvValue>> rows;
    for (const std::vector<RvValue>& cellRow : cells.rows) {
        std::vector<RvValue>& row = rows.emplace_back(static_cast<size_t>(table.columnCount()));
        std::copy_n(cellRow.begin(), rowColumns, row.begin());
        for (size_t group = 0; group < takenFrom.size(); ++group) {
            if (takenFrom[group] < 0)
                continue;
            // With 1 row column, 2 values and a first group that takes combination 2, the cells
            // from offset 1 + 2 * 2 = 5 go to offset 1.
            const auto from = cellRow.begin() + rowColumns + takenFrom[group] * values;
            std::copy_n(from, values, row.begin() + rowColumns + static_cast<int>(group) * values);
        }
    }
    table.rows->clear();
    appendRows(table, rows);
}

// The order of steps matters: old objects go before the new bands arrive, the table is in place
// before rows are ordered and columns linked, and looks are copied before expressions are bound.
void rvCrosstabAdopt(RvInstance& view, RvCrosstabPresentation& presentation, const RvCrosstabCells& cells,
                     const RvTableDesc& previous, const RvInstance& definition) {
    RvInstance& generated = *presentation.view;
    destroyGenerated(view);
    takeBands(view, generated);
    keepColours(view, definition);
    const std::shared_ptr<RvTableDesc> table = resultTable(generated, previous);
    appendRows(*table, cells.rows);
    view.retire(view.exchangeTable(table));
    orderRows(view, cells.rowColumns);

    // The first object found for a column becomes the description's object; later ones, such as
    // totals, do not replace it.
    for (RvColumn* column : view.objectsOf<RvColumn>()) {
        if (RvColumnDesc* desc = view.table().findColumn(column->column); desc && !desc->object)
            desc->object = column;
    }
    // copyLooks finds headings by name, so the names must be known before it runs. They are
    // rebuilt once more after the cloning, which adds objects.
    view.rebuildNames();
    view.pageAggregates.clear();
    view.objectAggregates.clear();
    copyLooks(view, definition, presentation.patterns, cells.rowColumns, cells.valueCount);
    rvCrosstabCloneOthers(view, definition, cells);
    view.rebuildNames();
    // The generated columns that the row order shows once are those named now.
    rvResolveSparseObjects(view);
    rvCrosstabFormatTotals(view, cells.rowColumns);
    rvBindExpressions(view);
    // Comes last so that the cloned objects are registered too, with their final expressions.
    for (RvObject* object : view.objects())
        rvRegisterObjectDeps(view, *object);
    rvGridRebuild(view);
}

// The look is copied as a whole record, so format and style are set aside first and put back
// afterwards.
void rvCrosstabCopyCountLook(RvColumn& count, const RvColumn& pattern) {
    RvAttr format = count.format;
    RvColumnStyle style = count.style;
    rvCrosstabCopyLook(count, pattern);
    count.format = std::move(format);
    count.style = std::move(style);
}

void rvCrosstabCopyLook(RvObject& copy, const RvObject& pattern) {
    // Objects of different kinds are left alone, which also keeps the cast below from yielding
    // null.
    if (copy.kind != pattern.kind)
        return;
    rvVisit(copy, [&](auto& record) {
        using Record = std::decay_t<decltype(record)>;
        // The crosstab object carries the lists, not a look, so it is never overwritten.
        if constexpr (!std::is_same_v<Record, RvCrosstabDef>)
            copyLookOf(record, *pattern.as<Record>());
    });
}
