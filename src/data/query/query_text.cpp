#include "data/query/query_text.h"

#include <fmt/format.h>
#include <kfvm/sql.h>

#include "base/regional.h"
#include "base/strings.h"
#include "data/query/criteria.h"
#include "data/query/query_mode.h"
#include "data/sql/result_columns.h"
#include "data/sql/select_text.h"
#include "data/values/items.h"
#include "expr/attributes.h"
#include "model/column_object.h"
#include "model/instance.h"
#include "model/nesting.h"
#include "services/window.h"

namespace {

using Form = RvCriterion::Form;

// The place of a value that cannot be had. The database refuses it, which is better than selecting the wrong rows.
constexpr std::string_view kNoValue = " ? ";
constexpr std::string_view kNullValue = " NULL ";

// For the inside of a description's double quotes.
std::string escaped(std::string_view text) {
    return replaceAll(replaceAll(text, "~", "~~"), "\"", "~\"");
}

struct Comparison {
    std::string logic;  // as typed; empty when its place decides
    bool startsRow;
    std::string left, op, right;
    bool isNumeric;
};

// Each comparison is in parentheses, so is each row, and so is the whole.
std::string openings(const Comparison& comparison, bool isFirst) {
    return std::string(1 + comparison.startsRow + isFirst, '(');
}

std::string sqlCondition(const std::vector<Comparison>& comparisons) {
    std::string text;
    for (const Comparison& c : comparisons) {
        const bool isFirst = text.empty();
        if (!isFirst)
            text += fmt::format("{} {} ", c.startsRow ? ")" : "",
                                !c.logic.empty() ? c.logic
                                : c.startsRow    ? "or"
                                                 : "and");
        text += fmt::format("{}{} {} {}{})", openings(c, isFirst), c.left, c.op, c.isNumeric ? " " : "", c.right);
    }
    return text.empty() ? text : text + "))";
}

// A parenthesis closes inside the last quoted value.
void closeGroup(std::string& text) {
    text.resize(text.rfind('"'));
    text += ")\"";
}

std::string whereClauses(const std::vector<Comparison>& comparisons) {
    std::string text;
    for (const Comparison& c : comparisons) {
        const bool isFirst = text.empty();
        if (!isFirst && c.startsRow)
            closeGroup(text);
        if (!isFirst && !c.logic.empty())
            text += fmt::format(" LOGIC = \"{}\")", c.logic);
        else if (!isFirst)
            text += fmt::format(" LOGIC = \"{}\") ", c.startsRow ? "or" : "and");
        text += fmt::format(" WHERE(EXP1 = \"{}{}\"  OP = \"{}\"  EXP2 = \"{})\"{}", openings(c, isFirst),
                            escaped(c.left), c.op, escaped(c.right), c.isNumeric ? " " : "");
    }
    if (text.empty())
        return text;
    closeGroup(text);
    closeGroup(text);
    return text + ')';
}

class QueryWriter {
public:
    QueryWriter(RvInstance& view, VmDbStatement* statement, std::string_view select)
        : view_{view},
          statement_{statement},
          isDescription_{rvIsKfSelect(select)},
          sql_{rvSelectToSql(statement, select).value_or("")},
          fetched_{rvFetchedColumns(view.table())} {}

    std::string where() const;
    std::string sort() const;

private:
    bool isShown(int column) const;
    int positionOf(int column) const;
    std::string expressionOf(int column) const;
    std::string literal(const std::string& text, RvColumnType type) const;
    std::string parentValue(std::string_view name, RvColumnType type) const;
    std::string rightSide(const RvCriterion& criterion, RvColumnType type) const;

    RvInstance& view_;
    VmDbStatement* statement_;
    bool isDescription_;
    std::string sql_;
    std::vector<int> fetched_;
};

bool QueryWriter::isShown(int column) const {
    const RvColumnDesc* desc = view_.table().findColumn(column);
    const RvColumn* object = desc ? desc->object.as<RvColumn>() : nullptr;
    return object && (!object->visible || rvExprEvalNumberAttr(view_, object->visible, object->rowInDetail) != 0);
}

// In the select list, from 1; 0 for a column that is not in it.
int QueryWriter::positionOf(int column) const {
    const auto found = std::ranges::find(fetched_, column);
    return found == fetched_.end() ? 0 : static_cast<int>(found - fetched_.begin()) + 1;
}

std::string QueryWriter::expressionOf(int column) const {
    if (const VmSqlSpan span = vmDbColumnExpression(statement_, sql_.c_str(), positionOf(column)); span.length > 0)
        return sql_.substr(span.start, span.length);
    const RvColumnDesc& desc = view_.table().columns[column];
    return isDescription_ || desc.compute ? desc.dbName : rvSqlName(statement_, desc.dbName);
}

// Numbers were checked when they were parsed.
std::string QueryWriter::literal(const std::string& text, RvColumnType type) const {
    if (rvIsNumeric(type))
        return text;
    if (rvIsDateOrTime(type)) {
        const RvDateTimeKind kind = type == RvColumnType::Date   ? RvDateTimeKind::Date
                                    : type == RvColumnType::Time ? RvDateTimeKind::Time
                                                                 : RvDateTimeKind::DateTime;
        if (const std::optional<RvDateTime> value = RvDateTime::parse(text, kind))
            return rvSqlLiteral(statement_, *value, type);
    }
    return rvSqlLiteral(statement_, std::string_view{text}, RvColumnType::Char);
}

std::string QueryWriter::parentValue(std::string_view name, RvColumnType type) const {
    RvInstance& parent = *rvNestParent(view_);
    const int number = rvItemNumber(parent, name);
    const int row = view_.state<RvNestContext>().attachedRow;
    if (number == 0 || !parent.table().rows->contains(row))
        return std::string{kNoValue};
    const RvValue value = rvItemValue(parent, row, number);
    if (rvIsNull(value))
        return std::string{kNullValue};
    const bool isNumber = rvNumberOf(rvViewOf(value)).has_value();
    if ((isNumber && rvIsNumeric(type)) || (std::holds_alternative<RvDateTime>(value) && rvIsDateOrTime(type)))
        return rvSqlLiteral(statement_, rvViewOf(value), type);

    const std::string text = rvItemText(parent, row, number).value_or("");
    if (text.find(kHostVariableMark) != std::string::npos || (rvIsNumeric(type) && !rvIsNumberText(text)))
        return std::string{kNoValue};
    return rvIsNumeric(type) ? rvSqlLiteral(statement_, rvNumberOfText(text), type) : literal(text, type);
}

std::string QueryWriter::rightSide(const RvCriterion& criterion, RvColumnType type) const {
    if (criterion.form == Form::Reference && rvNestParent(view_))
        return parentValue(std::string_view{criterion.values.front()}.substr(1), type);
    std::vector<std::string> literals;
    literals.reserve(criterion.values.size());
    for (const std::string& value : criterion.values)
        literals.push_back(literal(value, type));
    return criterion.form == Form::List ? '(' + join(literals, ",") + ')' : literals.front();
}

std::string QueryWriter::where() const {
    std::vector<Comparison> comparisons;
    for (int row = 0; row < rvCriteriaRows(view_)->count(); ++row) {
        bool startsRow = true;
        for (int column = 1; column <= view_.table().columnCount(); ++column) {
            const std::optional<RvCriterion> criterion = rvCriterionAt(view_, row, column);
            if (!criterion || !isShown(column))
                continue;
            const RvColumnType type = view_.table().columns[column].type;
            std::string right = rightSide(*criterion, type);
            const std::string op = right != kNullValue             ? criterion->comparison
                                   : criterion->comparison == "<>" ? "is not"
                                                                   : "is";
            comparisons.push_back({criterion->logic, std::exchange(startsRow, false), expressionOf(column), op,
                                   std::move(right), rvIsNumeric(type)});
        }
    }
    return isDescription_ ? whereClauses(comparisons) : sqlCondition(comparisons);
}

std::string QueryWriter::sort() const {
    const RvRowStore& rows = *rvCriteriaRows(view_);
    if (rvFirstCriteriaRow(view_) == 0 || rows.count() == 0)
        return {};
    const bool byName = view_.modeFlags.has(RvMode::QuerySortByName);
    std::vector<std::string> items;
    for (const int column : rvColumnsAsShown(view_)) {
        std::string scratch;
        const std::string direction{rows.text(rows.row(0), column, scratch).value_or("")};
        if (direction.empty() || direction == rvMessageLoad(RvString::NotSorted) || !isShown(column))
            continue;
        const bool ascends = direction == rvMessageLoad(RvString::Ascending);
        const std::string key = byName ? expressionOf(column) : std::to_string(positionOf(column));
        items.push_back(isDescription_
                            ? fmt::format(" ORDER(NAME = \"{}\" ASC =  {}) ", escaped(key), ascends ? "yes" : "no")
                            : fmt::format("{}{} {} ", byName ? "" : " ", key, ascends ? "asc" : "desc"));
    }
    return join(items, isDescription_ ? "" : ",");
}

}  // namespace

RvQueryTexts rvQueryTexts(RvInstance& view, VmDbStatement* statement, std::string_view select) {
    if (!rvCriteriaRows(view))
        return {};
    const QueryWriter writer{view, statement, select};
    return {writer.where(), writer.sort()};
}
