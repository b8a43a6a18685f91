// The named values that display expressions may read, filled for one series, category or item at a time.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "bgraph/model/graph.h"

enum class BgrField {
    Title,
    SeriesAxisLabel,
    CategoryAxisLabel,
    ValuesAxisLabel,
    Series,
    Category,
    Value,
    SumForGraph,
    SumForSeries,
    SumForCategory,
    PercentOfGraph,
    PercentOfSeries,
    PercentOfCategory,
    SeriesPercentOfGraph,
    CategoryPercentOfGraph,
    SeriesCount,
    CategoryCount,
    GraphType,
    SeriesNumber,
    CategoryNumber,
};

inline constexpr size_t kBgrFieldCount = static_cast<size_t>(BgrField::CategoryNumber) + 1;

std::string_view bgrFieldName(BgrField field);
// The field that an expression consists of, if it is nothing but a name.
std::optional<BgrField> bgrFieldNamed(std::string_view expression);
BgrDataType bgrFieldType(BgrField field, const BgrGraph& graph);
// Whether the field means anything to a text of that kind.
bool bgrFieldServes(BgrField field, BgrTextKind kind, const BgrGraph& graph);

// Totals are taken once, so the graph's data must not change while the row is in use. Each selection sets only its
// own fields, and one that names nothing sets none. Percentages are fractions.
class BgrTextRow {
public:
    explicit BgrTextRow(const BgrGraph& graph);

    void selectSeries(int number);
    void selectCategory(int number);
    void selectItem(int series, int position);

    BgrValue& operator[](BgrField field) { return fields_[static_cast<size_t>(field)]; }
    const BgrValue& operator[](BgrField field) const { return fields_[static_cast<size_t>(field)]; }

private:
    void setNumber(BgrField field, double number) { (*this)[field] = BgrValue{number}; }
    double number(BgrField field) const { return (*this)[field].numberOr(0); }

    const BgrGraph& graph_;
    std::vector<double> seriesSums_;
    std::vector<double> categorySums_;
    std::array<BgrValue, kBgrFieldCount> fields_;
};

// Evaluates the display expressions of a graph.
class BgrTextSource {
public:
    // An expression that does not compile is its own value.
    virtual BgrValue evaluate(const BgrGraph& graph, BgrTextKind kind, const BgrTextRow& row) = 0;

protected:
    ~BgrTextSource() = default;
};
