#include "composite/crosstab/calculate.h"

#include <windows.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_map>

#include "data/order/aggregates.h"
#include "expr/compile.h"
#include "expr/evaluate.h"
#include "expr/scope.h"
#include "model/composite_objects.h"
#include "model/expr_node.h"

namespace {

// The column that the expression reads as it is, at the current row; 0 for any other expression.
int bareColumn(const RvAttr& expression) {
    if (!expression || !expression->tree)
        return 0;
    const RvExprNode* node = expression->tree.get();
    if (!std::holds_alternative<RvColumnRef>(node->value) && node->operands.size() == 1)
        node = node->operands[0].get();
    const auto* reference = std::get_if<RvColumnRef>(&node->value);
    return reference && reference->rowOffset == 0 && !reference->original ? reference->column : 0;
}

}  // namespace

RvValue rvCrosstabEvaluate(RvInstance& view, const RvAttr& expression, RvColumnType type, int row) {
    const RvEvalContext context{view, row};
    const RvAttrExpr& root = *expression;
    if (!root.tree)
        return root.defaultText ? RvValue{*root.defaultText} : RvValue{};
    switch (type) {
    case RvColumnType::Number: {
        const double number = rvExprEvalNumber(*root.tree, context);
        return rvIsNull(number) ? RvValue{} : RvValue{number};
    }
    case RvColumnType::Date:
    case RvColumnType::Time:
    case RvColumnType::DateTime: {
        RvDateTime value = rvExprEvalDateTime(*root.tree, context);
        if (type == RvColumnType::Date && value.hasDate())
            value = value.datePart();
        return value.isNull() ? RvValue{} : RvValue{value};
    }
    default: break;
    }
    // A boolean keeps its text, as a character column holds it.
    if (root.kind == RvAttrKind::Boolean) {
        const int truth = rvExprEvalBool(*root.tree, context);
        return truth < 0 ? RvValue{} : RvValue{std::string{truth ? "true" : "false"}};
    }
    std::optional<std::string> text = rvExprEvalString(*root.tree, context);
    return text ? RvValue{std::move(*text)} : RvValue{};
}

namespace {

// The heading text of a column value.
std::string displayText(const RvValue& value) {
    struct Visitor {
        std::string operator()(RvNull) const { return {}; }
        std::string operator()(const std::string& text) const { return text; }
        std::string operator()(double number) const { return fmt::format("{}", number); }
        std::string operator()(const RvDateTime& when) const {
            if (!when.hasTime())
                return when.literal(RvDateTimeKind::Date);
            return when.literal(when.hasDate() ? RvDateTimeKind::DateTime : RvDateTimeKind::Time);
        }
        std::string operator()(const RvDecimal& decimal) const { return decimal.text(); }
        std::string operator()(float number) const { return fmt::format("{}", number); }
        std::string operator()(int32_t number) const { return std::to_string(number); }
        std::string operator()(uint32_t number) const { return std::to_string(number); }
    };
    return std::visit(Visitor{}, value);
}

// A text that tells tuples apart: each value with its kind and length, so that (ab, c) and (a, bc) differ.
void appendKey(std::string& key, const RvValue& value) {
    key += static_cast<char>('0' + value.index());
    std::visit(
        [&](const auto& content) {
            using T = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<T, std::string>) {
                key += std::to_string(content.size());
                key += ':';
                key += content;
            } else if constexpr (std::is_same_v<T, RvDateTime>) {
                // The bytes of a missing part do not count.
                const int parts[] = {content.hasDate() ? content.year : -1,
                                     content.hasDate() ? content.month : 0,
                                     content.hasDate() ? content.day : 0,
                                     content.hasTime() ? content.hour : -1,
                                     content.hasTime() ? content.minute : 0,
                                     content.hasTime() ? content.second : 0,
                                     content.hasTime() ? static_cast<int>(content.microsecond) : 0};
                key.append(reinterpret_cast<const char*>(parts), sizeof parts);
            } else if constexpr (!std::is_same_v<T, RvNull>) {
                key.append(reinterpret_cast<const char*>(&content), sizeof content);
            }
        },
        value);
}

std::string keyOf(const std::vector<RvValue>& values) {
    std::string key;
    for (const RvValue& value : values)
        appendKey(key, value);
    return key;
}

int compareTuples(const std::vector<RvValue>& a, const std::vector<RvValue>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (const int order = rvCrosstabCompareValues(a[i], b[i]))
            return order;
    }
    return 0;
}

int sign(auto difference) {
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

int compareDateTimes(const RvDateTime& a, const RvDateTime& b) {
    if (!a.hasDate() || !b.hasDate()) {
        if (a.hasDate() != b.hasDate())
            return a.hasDate() ? 1 : -1;
        if (!a.hasTime() || !b.hasTime())
            return a.hasTime() == b.hasTime() ? 0 : a.hasTime() ? 1 : -1;
        return sign(a.secondsAfter(b)) ? sign(a.secondsAfter(b)) : sign(int64_t{a.microsecond} - b.microsecond);
    }
    if (const int days = sign(a.daysAfter(b)); days || (!a.hasTime() && !b.hasTime()))
        return days;
    const RvDateTime x = a.withTimeOrMidnight(), y = b.withTimeOrMidnight();
    return sign(x.secondsAfter(y)) ? sign(x.secondsAfter(y)) : sign(int64_t{x.microsecond} - y.microsecond);
}

class Calculation {
public:
    Calculation(RvInstance& view, const RvCrosstabExprs& exprs) : view_{view}, exprs_{exprs} {
        const RvTableDesc& source = view.table();
        out_.rowColumns = exprs.rowCount();
        out_.valueCount = exprs.valueCount();
        for (const RvAttr& row : exprs.rows)
            out_.rowTypes.push_back(rvCrosstabValueType(row, source, true));
        for (const RvAttr& value : exprs.values)
            out_.valueTypes.push_back(rvCrosstabValueType(value, source, false));
        for (const RvAttr& column : exprs.columns)
            columnTypes_.push_back(rvCrosstabValueType(column, source, true));
    }

    RvCrosstabCells run(bool columnsOnly) {
        const int count = view_.table().rowCount();
        std::vector<int> combinationOf(static_cast<size_t>(count), -1);
        findCombinations(count, combinationOf);
        if (!columnsOnly)
            fillCells(count, combinationOf);
        return std::move(out_);
    }

private:
    std::vector<RvValue> tuple(const std::vector<RvAttr>& expressions, const std::vector<RvColumnType>& types,
                               int row) {
        std::vector<RvValue> values;
        values.reserve(expressions.size());
        for (size_t i = 0; i < expressions.size(); ++i)
            values.push_back(rvCrosstabEvaluate(view_, expressions[i], types[i], row));
        return values;
    }

    // Distinct column values, in their order, with at most as many as fit.
    void findCombinations(int count, std::vector<int>& combinationOf) {
        std::unordered_map<std::string, int> found;
        std::vector<std::vector<RvValue>> keys;
        std::vector<int> firstIndex;
        for (int row = 0; row < count; ++row) {
            std::vector<RvValue> values = tuple(exprs_.columns, columnTypes_, row);
            const auto [place, added] = found.try_emplace(keyOf(values), static_cast<int>(keys.size()));
            if (added)
                keys.push_back(std::move(values));
            combinationOf[static_cast<size_t>(row)] = place->second;
        }
        std::vector<int> order(keys.size());
        std::iota(order.begin(), order.end(), 0);
        std::ranges::stable_sort(order, [&](int a, int b) { return compareTuples(keys[a], keys[b]) < 0; });

        const int room = std::max(0, (kCrosstabMostColumns - out_.rowColumns) / std::max(out_.valueCount, 1));
        out_.overflow = std::ssize(order) > room;
        if (out_.overflow)
            order.resize(static_cast<size_t>(room));
        std::vector<int> renumbered(keys.size(), -1);
        for (int place = 0; place < std::ssize(order); ++place) {
            renumbered[order[place]] = place;
            RvCrosstabCombination combination{.levels = {}, .key = std::move(keys[order[place]]), .closings = 0};
            for (const RvValue& level : combination.key)
                combination.levels.push_back(displayText(level));
            out_.combinations.push_back(std::move(combination));
        }
        for (int& combination : combinationOf)
            combination = renumbered[combination];
        countClosings();
    }

    // A combination closes the levels whose value changes after it; the last one closes all of the outer levels.
    void countClosings() {
        const int outer = exprs_.levelCount() - 1;
        for (size_t i = 0; i < out_.combinations.size(); ++i) {
            RvCrosstabCombination& here = out_.combinations[i];
            if (i + 1 == out_.combinations.size()) {
                here.closings = outer;
                continue;
            }
            const std::vector<RvValue>& next = out_.combinations[i + 1].key;
            int same = 0;
            while (same < outer && rvCrosstabCompareValues(here.key[same], next[same]) == 0)
                ++same;
            here.closings = outer - same;
        }
    }

    void fillCells(int count, const std::vector<int>& combinationOf) {
        // The source rows of each cell, in their order, keyed by result row and combination.
        std::unordered_map<std::string, int> rowOf;
        std::vector<std::vector<RvValue>> rowKeys;
        std::unordered_map<int64_t, std::vector<int>> cells;
        const int64_t combinations = std::ssize(out_.combinations);
        for (int row = 0; row < count; ++row) {
            const int combination = combinationOf[static_cast<size_t>(row)];
            if (combination < 0)
                continue;
            std::vector<RvValue> values = tuple(exprs_.rows, out_.rowTypes, row);
            const auto [place, added] = rowOf.try_emplace(keyOf(values), static_cast<int>(rowKeys.size()));
            if (added)
                rowKeys.push_back(std::move(values));
            cells[place->second * combinations + combination].push_back(row);
        }

        std::vector<int> order(rowKeys.size());
        std::iota(order.begin(), order.end(), 0);
        std::ranges::stable_sort(order, [&](int a, int b) { return compareTuples(rowKeys[a], rowKeys[b]) < 0; });
        std::vector<int> placeOf(rowKeys.size());
        out_.rows.resize(rowKeys.size());
        for (int place = 0; place < std::ssize(order); ++place) {
            placeOf[order[place]] = place;
            std::vector<RvValue>& result = out_.rows[place];
            result = std::move(rowKeys[order[place]]);
            result.resize(static_cast<size_t>(out_.columnCount()));
        }
        for (auto& [cell, rows] : cells) {
            std::vector<RvValue>& result = out_.rows[placeOf[cell / combinations]];
            const size_t first = out_.rowColumns + static_cast<size_t>(cell % combinations) * out_.valueCount;
            rvAggrEvaluate(view_, exprs_.values, 0, static_cast<int>(rows.size()), &rows);
            // A value that is no aggregate takes the last row of the cell.
            for (size_t v = 0; v < exprs_.values.size(); ++v)
                result[first + v] = rvCrosstabEvaluate(view_, exprs_.values[v], out_.valueTypes[v], rows.back());
        }
    }

    RvInstance& view_;
    const RvCrosstabExprs& exprs_;
    std::vector<RvColumnType> columnTypes_;
    RvCrosstabCells out_;
};

std::optional<std::vector<RvAttr>> compileList(const RvInstance& view, const RvTableDesc& source,
                                               std::string_view text) {
    const RvParsedExpr parsed = rvExprParse(RvViewScope{view, source}, text, RvAttrKind::List);
    if (!parsed.root || parsed.root->items.empty())
        return std::nullopt;
    return parsed.root->items;
}

}  // namespace

std::optional<RvCrosstabExprs> rvCrosstabCompile(const RvInstance& view, const RvTableDesc& source,
                                                 std::string_view columns, std::string_view rows,
                                                 std::string_view values) {
    auto columnList = compileList(view, source, columns);
    auto rowList = compileList(view, source, rows);
    auto valueList = compileList(view, source, values);
    if (!columnList || !rowList || !valueList)
        return std::nullopt;
    return RvCrosstabExprs{std::move(*columnList), std::move(*rowList), std::move(*valueList)};
}

std::optional<RvCrosstabExprs> rvCrosstabCompile(const RvInstance& view, const RvTableDesc& source,
                                                 const RvCrosstabDef& crosstab) {
    if (!crosstab.columns || !crosstab.rows || !crosstab.values)
        return std::nullopt;
    return rvCrosstabCompile(view, source, crosstab.columns->source, crosstab.rows->source, crosstab.values->source);
}

RvColumnType rvCrosstabValueType(const RvAttr& expression, const RvTableDesc& source, bool isRow) {
    switch (expression ? expression->kind : RvAttrKind::String) {
    case RvAttrKind::Double:
    case RvAttrKind::Integer: return RvColumnType::Number;
    case RvAttrKind::Date: return RvColumnType::Date;
    case RvAttrKind::Time: return RvColumnType::Time;
    case RvAttrKind::DateTime: {
        const RvColumnDesc* column = isRow ? source.findColumn(bareColumn(expression)) : nullptr;
        return column && column->type == RvColumnType::Date ? RvColumnType::Date : RvColumnType::DateTime;
    }
    default: return RvColumnType::Char;
    }
}

bool rvCrosstabIsAggregateText(std::string_view text) {
    constexpr std::string_view kAggregates[] = {"sum(", "max(", "min(", "count(", "avg("};
    return text.size() >= 6 &&
           std::ranges::any_of(kAggregates, [&](std::string_view name) { return text.starts_with(name); });
}

RvCrosstabCells rvCrosstabCalculate(RvInstance& view, const RvCrosstabExprs& exprs, bool columnsOnly) {
    return Calculation{view, exprs}.run(columnsOnly);
}

int rvCrosstabCompareValues(const RvValue& a, const RvValue& b) {
    if (rvIsNull(a) || rvIsNull(b))
        return rvIsNull(a) == rvIsNull(b) ? 0 : rvIsNull(a) ? -1 : 1;
    if (const auto* x = std::get_if<std::string>(&a)) {
        const auto* y = std::get_if<std::string>(&b);
        return y ? sign(lstrcmpA(x->c_str(), y->c_str())) : -1;
    }
    if (const auto* x = std::get_if<RvDateTime>(&a)) {
        const auto* y = std::get_if<RvDateTime>(&b);
        return y ? compareDateTimes(*x, *y) : 1;
    }
    if (const auto* x = std::get_if<RvDecimal>(&a); x && std::holds_alternative<RvDecimal>(b))
        return sign(vmDecimalCompare(x, &std::get<RvDecimal>(b)));
    // Unsigned values keep their order above 2^31 as doubles do.
    const std::optional<double> x = rvNumberOf(rvViewOf(a)), y = rvNumberOf(rvViewOf(b));
    if (x && y)
        return *x < *y ? -1 : *x > *y ? 1 : 0;
    return sign(static_cast<int>(a.index()) - static_cast<int>(b.index()));
}
