#include "composite/crosstab/clones.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "composite/crosstab/rebuild.h"
#include "composite/crosstab/state.h"
#include "expr/attributes.h"
#include "expr/reference_registry.h"
#include "expr/tree.h"
#include "model/composite_objects.h"
#include "model/objects.h"
#include "window/grid/grid.h"

namespace {

int unitsOf(const RvAttr& attribute) {
    return attribute ? static_cast<int>(attribute->defaultNumber) : 0;
}

// The band of the view that stands where the definition's band does; null when the view has none there.
RvBand* counterpart(RvInstance& view, const RvBand& band) {
    switch (band.kind) {
    case RvBandKind::Detail: return view.detail.get();
    case RvBandKind::Header: return view.findHeader(band.index + 1);
    case RvBandKind::Footer: return view.footer.get();
    case RvBandKind::Summary: return view.summary.get();
    case RvBandKind::Background: return &view.backgroundBand();
    case RvBandKind::Foreground: return &view.foregroundBand();
    case RvBandKind::GroupHeader:
    case RvBandKind::GroupTrailer:
        for (const auto& group : view.groups) {
            if (group->level == band.index)
                return band.kind == RvBandKind::GroupHeader ? &group->header : &group->trailer;
        }
        return nullptr;
    }
    return nullptr;
}

std::string_view mainText(const RvObject& object) {
    if (const auto* text = object.as<RvText>())
        return rvSourceOf(text->text);
    if (const auto* compute = object.as<RvCompute>())
        return rvSourceOf(compute->expression);
    return {};
}

// Whether the generator made the object again: under its name, as the heading of a column level, or as a total with
// the same expression in the same band.
bool isGeneratedAgain(const RvInstance& view, const RvObject& object, const RvBand& band) {
    if (!object.name.empty())
        return view.findObject(object.name) != nullptr;
    if (object.as<RvText>() && band.kind == RvBandKind::Header && band.index > 0 && mainText(object).starts_with('@'))
        return true;
    if (!object.as<RvText>() && !object.as<RvCompute>())
        return false;
    return std::ranges::any_of(band.objects, [&](const std::shared_ptr<RvObject>& other) {
        return other->kind == object.kind && mainText(*other) == mainText(object);
    });
}

// Whether a computed field reads a value column of the definition, so that each combination needs a copy of its own.
bool readsValueColumns(const RvObject& object, const RvInstance& definition, int rowColumns) {
    const RvCompute* compute = object.as<RvCompute>();
    if (!compute)
        return false;
    return std::ranges::any_of(rvExprCollectColumns(compute->expression), [&](const RvColumnRef& reference) {
        return reference.column > rowColumns && definition.table().hasColumn(reference.column);
    });
}

// The detail column object that shows a result column.
RvColumn* shownColumn(const RvInstance& view, int column) {
    for (RvColumn* object : view.objectsOf<RvColumn>()) {
        if (object->column == column && object->band == view.detail.get())
            return object;
    }
    return nullptr;
}

void addValueColumns(RvExprRefRegistry& registry, RvInstance& view, const RvInstance& definition, int combination,
                     bool rewritten);

// One copy of each computed field that reads value columns for each combination, beside the combination's columns.
// What the fields and the looks of the columns read of the definition's value columns and fields, they read of those
// of their own combination.
void cloneForCombinations(RvInstance& view, const RvInstance& definition, const RvCrosstabCells& cells,
                          const std::vector<RvObject*>& fields) {
    RvCrosstabState& state = rvCrosstabState(view);
    for (int c = 0; c < std::ssize(cells.combinations); ++c) {
        RvExprRefRegistry registry{view.table(), definition.table()};
        addValueColumns(registry, view, definition, c, true);
        for (RvObject* pattern : fields) {
            RvBand* band = counterpart(view, *pattern->band);
            if (!band)
                continue;
            auto copy = std::static_pointer_cast<RvCompute>(pattern->clone());
            if (c > 0)
                copy->name = pattern->name.empty() ? std::string{} : rvCrosstabUniqueName(view, pattern->name, c);
            RvObject& placed = band->add(copy);
            view.rebuildNames();
            registry.add(placed, *pattern, &copy->expression);
            state.copies[pattern].emplace_back(&placed);
        }
        registry.redirect();
    }
}

// What the clones of one combination refer to in place of the definition's value columns.
void addValueColumns(RvExprRefRegistry& registry, RvInstance& view, const RvInstance& definition, int combination,
                     bool rewritten) {
    const RvCrosstabState& state = rvCrosstabState(view);
    const int rows = state.rowColumns, values = std::max(state.valueCount, 1);
    for (int v = 1; v <= values; ++v) {
        RvColumn* made = shownColumn(view, rows + combination * values + v);
        const RvColumn* pattern = shownColumn(definition, rows + v);
        if (!made || !pattern)
            continue;
        if (rewritten) {
            registry.add(*made, *pattern);
        } else {
            registry.addTarget(*made, *pattern);
        }
    }
}

// Where an object of the definition stands, in its units.
RvSpan extentOf(const RvObject& object) {
    const auto* box = object.as<RvBoxObject>();
    return box ? RvSpan{unitsOf(box->x), unitsOf(box->x) + unitsOf(box->width)} : RvSpan{};
}

std::vector<const RvObject*> fromTheLeft(std::vector<const RvObject*> objects) {
    std::ranges::stable_sort(objects, {}, [](const RvObject* object) { return extentOf(*object).left; });
    return objects;
}

// The detail field of the definition in whose grid column an object of another band stands: the one that its left
// half meets, as the grid assigns objects to columns. Null when it meets none.
const RvObject* fieldUnder(const RvInstance& definition, const std::vector<const RvObject*>& fields,
                           const RvObject& object) {
    if (fields.empty())
        return nullptr;
    const RvSpan at = extentOf(object);
    const int middle = at.left + std::max(at.width(), 0) / 2;
    const auto meets = [&](const RvObject* field) {
        const RvSpan span = extentOf(*field);
        return span.left <= middle && span.right >= at.left;
    };
    // Several bands of headings are read from the left, as their upper rows span several columns.
    if (object.band->kind == RvBandKind::Header && definition.headers.size() > 1) {
        const auto found = std::ranges::find_if(fields, meets);
        return found == fields.end() ? nullptr : *found;
    }
    for (size_t index = fields.size(); index-- > 0;) {
        if (meets(fields[index]) && (extentOf(*fields[index]).width() > 0) == (at.width() > 0))
            return fields[index];
    }
    return nullptr;
}

// A copied detail field with what stands in its grid column, and the generated grid column before which it goes.
struct Placement {
    int before = 0;
    RvGridColumn column;
};

// The generated grid columns with the copies' columns among them, those placed before the same column in turn.
std::vector<RvGridColumn> withPlacements(const RvGridColumnTable& generated, std::vector<Placement> placements) {
    std::vector<RvGridColumn> columns;
    for (int index = 0; index <= generated.size(); ++index) {
        for (Placement& placement : placements) {
            if (placement.before == index)
                columns.push_back(std::move(placement.column));
        }
        if (index < generated.size())
            columns.push_back(generated.columns[static_cast<size_t>(index)]);
    }
    return columns;
}

// The copied detail fields take grid columns of their own among the generated ones, in the order of the
// definition's grid: a field that has no crosstab function among the row columns, where the definition has it; a
// field copied for each combination after that combination's value columns; a field with crosstab functions, which
// reads the whole row, after every generated column. What the definition has in such a field's column in the other
// bands stands in the copy's column (in the first combination's for a field copied for each).
void placeFields(RvInstance& view, const RvInstance& definition, const RvCrosstabCells& cells,
                 const std::vector<const RvObject*>& once, const std::vector<const RvObject*>& perCombination,
                 const std::vector<std::pair<const RvObject*, RvObject*>>& others) {
    const RvGridColumnTable* table = rvGridColumns(view);
    if (!table || (once.empty() && perCombination.empty()))
        return;
    const RvCrosstabState& state = rvCrosstabState(view);
    const int rows = cells.rowColumns, values = std::max(cells.valueCount, 1);
    std::vector<Placement> placements;
    std::unordered_map<const RvObject*, size_t> placementOf;
    const auto place = [&](int before, const RvObject* pattern, size_t copy) {
        const auto found = state.copies.find(pattern);
        if (found == state.copies.end() || copy >= found->second.size() || !found->second[copy])
            return;
        RvObject* made = found->second[copy].get();
        placementOf.try_emplace(pattern, placements.size());
        placements.push_back({before, {made, {made}}});
    };

    const std::vector<const RvObject*> eachCombination = fromTheLeft(perCombination);
    for (int c = 0; c < std::ssize(cells.combinations); ++c) {
        int last = -1;
        for (int v = 1; v <= values; ++v) {
            if (const RvColumn* column = shownColumn(view, rows + c * values + v))
                last = std::max(last, table->indexOf(*column));
        }
        for (const RvObject* pattern : last < 0 ? std::vector<const RvObject*>{} : eachCombination)
            place(last + 1, pattern, static_cast<size_t>(c));
    }
    std::vector<const RvObject*> fields;
    for (const auto& object : definition.detail->objects) {
        if (object->as<RvFieldObject>())
            fields.push_back(object.get());
    }
    fields = fromTheLeft(std::move(fields));
    for (const RvObject* pattern : fromTheLeft(once)) {
        const RvCompute* compute = pattern->as<RvCompute>();
        int before = table->size();
        if (!compute || rvExprCollectCrosstab(compute->expression).empty()) {
            const auto rowColumnLeftOf = [&](const RvObject* field) {
                const RvColumn* column = field->as<RvColumn>();
                return column && column->column <= rows && extentOf(*field).left < extentOf(*pattern).left;
            };
            before = std::min(static_cast<int>(std::ranges::count_if(fields, rowColumnLeftOf)), table->size());
        }
        place(before, pattern, 0);
    }
    for (const auto& [pattern, copy] : others) {
        const RvObject* field = fieldUnder(definition, fields, *pattern);
        if (const auto found = field ? placementOf.find(field) : placementOf.end(); found != placementOf.end())
            placements[found->second].column.members.emplace_back(copy);
    }
    rvGridSetColumns(view, withPlacements(*table, std::move(placements)));
}

// The field whose values a generated total adds up: the first value column of its value for a crosstab function,
// else the column or computed field that it reads.
const RvFieldObject* totalledField(const RvInstance& view, const RvCompute& total, int rowColumns) {
    for (const RvExpr& node : rvExprCollectCrosstab(total.expression)) {
        if (const RvColumn* column = shownColumn(view, rowColumns + node->as<RvCrosstabRef>().value))
            return column;
    }
    // The labels of the totals read the row columns.
    for (const RvColumnRef& reference : rvExprCollectColumns(total.expression)) {
        if (const RvColumn* column = reference.column > rowColumns ? shownColumn(view, reference.column) : nullptr)
            return column;
    }
    for (const std::string& name : rvExprCollectComputeRefs(total.expression)) {
        if (const RvObject* field = view.findObject(name); field && field->as<RvCompute>() && field != &total)
            return field->as<RvCompute>();
    }
    return nullptr;
}

}  // namespace

// Those in the detail come first, as the totals below them add those up in turn.
void rvCrosstabFormatTotals(RvInstance& view, int rowColumns) {
    std::unordered_set<const RvObject*> copied;
    for (const auto& [pattern, copies] : rvCrosstabState(view).copies) {
        for (const RvObjectRef& copy : copies)
            copied.insert(copy.get());
    }
    std::vector<RvCompute*> totals = view.objectsOf<RvCompute>();
    std::stable_partition(totals.begin(), totals.end(),
                          [&](const RvCompute* total) { return total->band == view.detail.get(); });
    for (RvCompute* total : totals) {
        if (copied.contains(total))
            continue;
        // A total stands as the values that it adds up, and shows in their format where they have one.
        if (const RvFieldObject* field = totalledField(view, *total, rowColumns)) {
            total->format = field->format ? field->format : total->format;
            total->alignment = field->alignment;
        }
    }
}

// Such objects are pictures, drawings, graphs, nested reports, and texts and computed fields of the definition's own.
void rvCrosstabCloneOthers(RvInstance& view, const RvInstance& definition, const RvCrosstabCells& cells) {
    RvCrosstabState& state = rvCrosstabState(view);
    // The generated columns with what stands in each, before the copies join them.
    rvGridRebuild(view);
    std::vector<RvObject*> perCombination;
    std::vector<const RvObject*> fieldsOnce;
    std::vector<std::pair<const RvObject*, RvObject*>> others;
    for (RvObject* pattern : definition.objects()) {
        if (!pattern->band || pattern->as<RvColumn>() || pattern->as<RvCrosstabDef>() || state.copies.contains(pattern))
            continue;
        RvBand* band = counterpart(view, *pattern->band);
        if (!band)
            continue;
        if (!pattern->name.empty()) {
            if (RvObject* made = view.findObject(pattern->name); made && made->kind == pattern->kind) {
                rvCrosstabCopyLook(*made, *pattern);
                state.copies[pattern].emplace_back(made);
                continue;
            }
        }
        if (isGeneratedAgain(view, *pattern, *band))
            continue;
        if (readsValueColumns(*pattern, definition, cells.rowColumns)) {
            perCombination.push_back(pattern);
            continue;
        }
        RvObject& copy = band->add(pattern->clone());
        state.copies[pattern].emplace_back(&copy);
        if (band == view.detail.get() && copy.as<RvFieldObject>()) {
            fieldsOnce.push_back(pattern);
        } else if (copy.as<RvBoxObject>()) {
            others.emplace_back(pattern, &copy);
        }
        // A nested report's rows decide the height of the band that holds it.
        if (copy.as<RvReport>()) {
            view.modeFlags.set(RvMode::HasNestedReports);
            band->heightAutosize |= band->kind == RvBandKind::Detail;
        }
    }
    cloneForCombinations(view, definition, cells, perCombination);
    placeFields(view, definition, cells, fieldsOnce, {perCombination.begin(), perCombination.end()}, others);
}

void rvCrosstabReadOwnCombination(RvInstance& view, const RvInstance& definition, RvObject& copy,
                                  const RvObject& pattern, int combination) {
    if (combination < 1)
        return;
    RvExprRefRegistry registry{view.table(), definition.table()};
    registry.add(copy, pattern);
    addValueColumns(registry, view, definition, combination, false);
    // The fields copied for each combination are listed in the order of the combinations.
    for (const auto& [original, copies] : rvCrosstabState(view).copies) {
        if (original->as<RvCompute>() && std::ssize(copies) > combination) {
            if (RvObject* own = copies[static_cast<size_t>(combination)].get(); own && own != &copy)
                registry.addTarget(*own, *original);
        }
    }
    registry.redirect();
}
