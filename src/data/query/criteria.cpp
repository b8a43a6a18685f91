#include "data/query/criteria.h"

#include "base/regional.h"
#include "base/tokens.h"
#include "common/numbers.h"
#include "data/query/query_mode.h"
#include "model/instance.h"

namespace {

using Form = RvCriterion::Form;

struct ArgumentNames {
    std::vector<std::string> names;
};

// Byte 1 would be taken for a retrieval argument, and NUL for the end of the statement.
bool hasReservedByte(std::string_view text) {
    return text.find(kHostVariableMark) != std::string_view::npos || text.find('\0') != std::string_view::npos;
}

bool isReference(std::string_view text) {
    return text.size() > 1 && text.front() == ':' && isLetter(text[1]) &&
           std::ranges::all_of(text.substr(1),
                               [](char c) { return isLetter(c) || isDigit(c) || c == '_' || c == '$'; });
}

class CriterionParser {
public:
    CriterionParser(std::string_view text, RvColumnType type) : tokens_{text}, isNumeric_{rvIsNumeric(type)} {}

    std::optional<RvCriterion> parse() {
        if (const RvToken first = tokens_.peek(); tokens_.acceptWord("and") || tokens_.acceptWord("or"))
            result_.logic = first.text;
        const bool isSound = comparison() && (result_.comparison == "in" ? list() : value()) &&
                             std::ranges::none_of(result_.values, hasReservedByte);
        return isSound ? std::optional{std::move(result_)} : std::nullopt;
    }

private:
    bool comparison() {
        const size_t start = tokens_.offset();
        if (tokens_.acceptWord("not") && tokens_.acceptWord("like")) {
            result_.comparison = "not like";
            return true;
        }
        tokens_.rewind(start);
        for (const char* name : {"like", "in", "<", "<=", "<>", "=", ">", ">="}) {
            if (tokens_.acceptWord(name) || tokens_.acceptSymbol(name)) {
                result_.comparison = name;
                return true;
            }
        }
        result_.comparison = "=";
        const RvToken next = tokens_.peek();
        return next.kind != RvTokenKind::Symbol || next.text == "+" || next.text == "-";
    }

    bool list() {
        result_.form = Form::List;
        if (!tokens_.accept(RvTokenKind::Open))
            return false;
        do {
            std::optional<std::string> item = isNumeric_ ? numberItem() : textItem();
            if (!item)
                return false;
            result_.values.push_back(std::move(*item));
        } while (tokens_.acceptSymbol(","));
        return tokens_.accept(RvTokenKind::Close) && tokens_.atEnd();
    }

    std::optional<std::string> numberItem() {
        const std::string sign = tokens_.acceptSymbol("-") ? "-" : "";
        for (const RvTokenKind kind : {RvTokenKind::Integer, RvTokenKind::Decimal}) {
            if (const std::optional<std::string> digits = tokens_.nextText(kind))
                return sign + *digits;
        }
        return std::nullopt;
    }

    std::optional<std::string> textItem() {
        std::optional<std::string> word = tokens_.word();
        return word ? word : tokens_.string();
    }

    bool value() {
        std::string text{trim(tokens_.rest())};
        if (text.empty())
            return false;
        if (std::optional<std::string> literal = tokens_.string()) {
            if (!tokens_.atEnd())
                return false;
            text = std::move(*literal);
        } else if (isReference(text)) {
            result_.form = Form::Reference;
        }
        if (isNumeric_ && result_.form == Form::Value) {
            text = rvNumberTextToC(text);
            if (!parseNumber<double>(text))
                return false;
        }
        result_.values.push_back(std::move(text));
        return true;
    }

    RvTokens tokens_;
    bool isNumeric_;
    RvCriterion result_;
};

// What the rule of required criteria looks for in a column, from its first row down.
class Observations {
public:
    void add(const RvCriterion& criterion) {
        hasAlternatives_ |= equalsNoCase(criterion.logic, "or") || (followsValue_ && criterion.logic.empty());
        (criterion.comparison == "=" ? hasEquality_ : hasOtherComparison_) = true;
        followsValue_ = true;
    }
    void addSortDirection() { followsValue_ = true; }

    bool hasEquality() const { return hasEquality_; }
    bool hasOtherComparison() const { return hasOtherComparison_; }
    // Another comparison may narrow an equality, but must not be an alternative to it.
    bool escapesEquality() const { return hasOtherComparison_ && hasAlternatives_; }

private:
    bool hasEquality_ = false, hasOtherComparison_ = false, hasAlternatives_ = false, followsValue_ = false;
};

int criteriaRowCount(const RvInstance& view) {
    return rvCriteriaRows(view) ? rvCriteriaRows(view)->count() : 0;
}

const RvFieldObject* requiringObject(const RvColumnDesc& column) {
    const RvFieldObject* object = column.object.as<RvFieldObject>();
    return object && object->fieldFlags.has(RvFieldFlag::CriteriaRequired) ? object : nullptr;
}

bool hasEarlierCriteria(const RvInstance& view, int row, int column) {
    if (rvFirstCriteriaRow(view) > 0)
        return true;
    for (int earlier = 0; earlier <= row; ++earlier) {
        for (int other = 1; other <= (earlier < row ? view.table().columnCount() : column - 1); ++other) {
            if (rvCriterionAt(view, earlier, other))
                return true;
        }
    }
    return false;
}

bool namesKnownArgument(const RvInstance& view, const RvCriterion& criterion) {
    const ArgumentNames* known = view.findState<ArgumentNames>();
    return !known || criterion.form != Form::Reference ||
           std::ranges::any_of(known->names, [&](const std::string& name) {
               return equalsNoCase(name, std::string_view{criterion.values.front()}.substr(1));
           });
}

bool keepsEquality(const RvInstance& view, int column, int changedRow, const std::optional<RvCriterion>& changed) {
    Observations seen;
    if (rvFirstCriteriaRow(view) > 0)
        seen.addSortDirection();
    for (int row = 0; row < criteriaRowCount(view); ++row) {
        if (const std::optional<RvCriterion> criterion = row == changedRow ? changed : rvCriterionAt(view, row, column))
            seen.add(*criterion);
    }
    return seen.hasEquality() && !seen.escapesEquality();
}

// The row at which a column breaks the rule; the first row when it has no criteria at all.
std::optional<int> offendingRow(const RvInstance& view, int column, int startRow) {
    Observations seen;
    bool hasCriteria = false;
    for (int row = 0; row < criteriaRowCount(view); ++row) {
        const std::optional<RvCriterion> criterion = rvCriterionAt(view, row, column);
        hasCriteria |= criterion.has_value();
        if (!criterion || row < startRow)
            continue;
        seen.add(*criterion);
        if (seen.escapesEquality() || (seen.hasOtherComparison() && row == startRow))
            return row;
    }
    return hasCriteria ? std::nullopt : std::optional{0};
}

}  // namespace

std::optional<RvCriterion> rvParseCriterion(std::string_view text, RvColumnType type) {
    return CriterionParser{text, type}.parse();
}

std::optional<RvCriterion> rvCriterionAt(const RvInstance& view, int row, int column) {
    const RvRowStore* rows = rvCriteriaRows(view);
    const RvColumnDesc* desc = view.table().findColumn(column);
    if (!rows || !desc || !rows->contains(row) || row < rvFirstCriteriaRow(view))
        return std::nullopt;
    std::string scratch;
    const std::optional<std::string_view> text = rows->text(rows->row(row), column, scratch);
    return text ? rvParseCriterion(*text, desc->type) : std::nullopt;
}

bool rvQueryCheckCriteria(const RvInstance& view, std::string_view text, int column, int row) {
    const RvColumnDesc* desc = view.table().findColumn(column);
    if (!desc || row < rvFirstCriteriaRow(view))
        return desc != nullptr;
    std::optional<RvCriterion> criterion;
    if (!trim(text).empty()) {
        criterion = rvParseCriterion(text, desc->type);
        if (!criterion || !namesKnownArgument(view, *criterion) ||
            (!criterion->logic.empty() && !hasEarlierCriteria(view, row, column)))
            return false;
    }
    return !requiringObject(*desc) || keepsEquality(view, column, row, criterion);
}

void rvQuerySetArgumentNames(RvInstance& view, std::vector<std::string> names) {
    view.state<ArgumentNames>().names = std::move(names);
}

std::optional<RvMissingCriteria> rvQueryCheckRequiredCriteria(const RvInstance& view, int startRow, int startColumn) {
    for (int column = std::max(startColumn, 1); column <= view.table().columnCount(); ++column) {
        const RvFieldObject* object = requiringObject(view.table().columns[column]);
        if (const auto row = object ? offendingRow(view, column, startRow + rvFirstCriteriaRow(view)) : std::nullopt)
            return RvMissingCriteria{*row, column, object->name};
    }
    return std::nullopt;
}
