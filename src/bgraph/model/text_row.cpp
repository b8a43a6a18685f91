/*
 * Computes the named values that texts may refer to, and tells which of them suit which kind of
 * text. The row's constructor fills the graph-wide fields and sums the data once; the selections
 * then look up those sums by number and add the fields of one series, category or item. selectItem
 * builds on the other two selections, because its shares divide by the sums they have just stored.
 * A field that a selection does not set keeps its earlier value.
 */
#include "bgraph/model/text_row.h"

#include "common/text.h"

namespace {

enum class Scope { Graph, Series, Category, Item };

struct FieldInfo {
    std::string_view name;
    Scope scope;
};

// The entries are indexed by BgrField and must keep its order. An entry missing at the end would
// give its field an empty name and the scope of the graph.
constexpr FieldInfo kFields[kBgrFieldCount] = {
    {"title", Scope::Graph},
    {"seriesaxislabel", Scope::Graph},
    {"categoryaxislabel", Scope::Graph},
    {"valuesaxislabel", Scope::Graph},
    {"series", Scope::Series},
    {"category", Scope::Category},
    {"value", Scope::Item},
    {"sumforgraph", Scope::Graph},
    {"sumforseries", Scope::Series},
    {"sumforcategory", Scope::Category},
    {"percentofgraph", Scope::Item},
    {"percentofseries", Scope::Item},
    {"percentofcategory", Scope::Item},
    {"seriespercentofgraph", Scope::Series},
    {"categorypercentofgraph", Scope::Category},
    {"seriescount", Scope::Graph},
    {"categorycount", Scope::Graph},
    {"graphtype", Scope::Graph},
    {"seriesnumber", Scope::Series},
    {"categorynumber", Scope::Category},
};

Scope scopeOf(BgrTextKind kind, const BgrGraph& graph) {
    switch (kind) {
    case BgrTextKind::SeriesAxis: return Scope::Series;
    case BgrTextKind::CategoryAxis: return Scope::Category;
    // The legend of a pie names categories, since its slices stand for them; other legends name
    // series.
    case BgrTextKind::Legend: return graph.isPie() ? Scope::Category : Scope::Series;
    case BgrTextKind::ValueAxis:
    case BgrTextKind::PieLabels: return Scope::Item;
    default: return Scope::Graph;
    }
}

}  // namespace

std::string_view bgrFieldName(BgrField field) {
    return kFields[static_cast<size_t>(field)].name;
}

std::optional<BgrField> bgrFieldNamed(std::string_view expression) {
    for (size_t index = 0; index < kBgrFieldCount; ++index) {
        // The whole expression has to be the name, apart from case and outer blanks: " Value "
        // finds a field, "value * 2" finds none.
        if (equalsNoCase(trim(expression), kFields[index].name))
            return static_cast<BgrField>(index);
    }
    return std::nullopt;
}

BgrDataType bgrFieldType(BgrField field, const BgrGraph& graph) {
    if (field == BgrField::Category)
        return graph.axis(BgrAxisKind::Category).dataType;
    if (field == BgrField::Value)
        return graph.axis(BgrAxisKind::Value).dataType;
    // Category and Value take the type of their axis above. The rest depends on the order of the
    // enum: names and labels stand up to Series, numbers after it.
    return field <= BgrField::Series ? BgrDataType::String : BgrDataType::Number;
}

bool bgrFieldServes(BgrField field, BgrTextKind kind, const BgrGraph& graph) {
    const Scope own = kFields[static_cast<size_t>(field)].scope;
    const Scope text = scopeOf(kind, graph);
    // A text for an item can use every field, as an item fixes both its series and its category. A
    // series axis text can use sumforseries, but not sumforcategory.
    return own == Scope::Graph || own == text || text == Scope::Item;
}

BgrTextRow::BgrTextRow(const BgrGraph& graph) : graph_{graph}, categorySums_(graph.data.categories().count()) {
    double total = 0;
    for (const BgrSeries& series : graph.data.allSeries()) {
        total += seriesSums_.emplace_back(series.sum());
        // Item positions count from 1 and the sums from 0. A missing item is skipped, and one
        // without a number adds 0.
        for (size_t index = 0; index < categorySums_.size(); ++index) {
            if (const BgrItem* item = series.items.find(static_cast<int>(index) + 1))
                categorySums_[index] += item->value.numberOr(0);
        }
    }
    (*this)[BgrField::Title] = BgrValue{graph.title};
    (*this)[BgrField::SeriesAxisLabel] = BgrValue{graph.axis(BgrAxisKind::Series).label};
    (*this)[BgrField::CategoryAxisLabel] = BgrValue{graph.axis(BgrAxisKind::Category).label};
    (*this)[BgrField::ValuesAxisLabel] = BgrValue{graph.axis(BgrAxisKind::Value).label};
    setNumber(BgrField::SumForGraph, total);
    setNumber(BgrField::SeriesCount, graph.data.seriesCount());
    setNumber(BgrField::CategoryCount, graph.data.categories().count());
    setNumber(BgrField::GraphType, kBgrTypes[graph.type()].definitionCode);
}

void BgrTextRow::selectSeries(int number) {
    // An unknown number returns before the sums are indexed, so the row stays as it was.
    const BgrSeries* series = graph_.data.series(number);
    if (!series)
        return;
    const double sum = seriesSums_[number - 1];
    (*this)[BgrField::Series] = BgrValue{series->label};
    setNumber(BgrField::SeriesNumber, number);
    setNumber(BgrField::SumForSeries, sum);
    // A sum of 30 in a total of 120 gives 0.25. With a total of 0 the field is not set, and is
    // null in a fresh row.
    if (const double total = this->number(BgrField::SumForGraph); total != 0)
        setNumber(BgrField::SeriesPercentOfGraph, sum / total);
}

void BgrTextRow::selectCategory(int number) {
    const BgrValue* category = graph_.data.categories().at(number);
    if (!category)
        return;
    const double sum = categorySums_[number - 1];
    (*this)[BgrField::Category] = *category;
    setNumber(BgrField::CategoryNumber, number);
    setNumber(BgrField::SumForCategory, sum);
    // Here the total must be positive, while a series also gets its share of a negative one.
    if (const double total = this->number(BgrField::SumForGraph); total > 0)
        setNumber(BgrField::CategoryPercentOfGraph, sum / total);
}

void BgrTextRow::selectItem(int series, int position) {
    if (!graph_.data.series(series))
        return;
    selectSeries(series);
    const BgrItem* item = graph_.data.series(series)->items.find(position);
    // The points of a scatter graph have their own x in place of a shared category, so no category
    // number or sum is selected for them.
    if (!graph_.isScatter())
        selectCategory(position);
    else if (item)
        (*this)[BgrField::Category] = item->x;
    (*this)[BgrField::Value] = item ? item->value : BgrValue{};

    // The value is captured once, after it was stored above. A missing item or one without a
    // number counts as 0, and a whole of 0 gives a share of 0 instead of a division by it.
    const auto shareOf = [value = number(BgrField::Value)](double whole) { return whole != 0 ? value / whole : 0; };
    setNumber(BgrField::PercentOfGraph, shareOf(number(BgrField::SumForGraph)));
    setNumber(BgrField::PercentOfSeries, shareOf(number(BgrField::SumForSeries)));
    // A negative category sum is raised to 0 and so gives 0: a value of 5 is 0.25 of a sum of 20,
    // but 0 of -20.
    setNumber(BgrField::PercentOfCategory, shareOf(std::max(number(BgrField::SumForCategory), 0.0)));
}
