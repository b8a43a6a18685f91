/*
 * Collects cloned objects together with the names and column numbers of their originals, then
 * rewrites the references in the clones' attributes. redirect() hands each attribute to
 * redirected(), which lets rvExprRewrite change the compiled tree and notes each change in a
 * Renames; the same changes are then made in the source text. References are matched against the
 * collected clones alone, so every clone has to be added before redirect() is called. Afterwards
 * the list is empty and can be filled for the next round.
 */
#include "expr/reference_registry.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "base/tokens.h"
#include "common/numbers.h"
#include "common/text.h"
#include "expr/tree.h"
#include "model/attributes/tables.h"
#include "model/objects.h"
#include "model/table.h"

namespace {

// What a rewrite moved: the columns by number, and the columns and computed fields by name, in lower case.
struct Renames {
    std::map<int, int> columns;
    std::map<std::string, std::string> names;

    // Answers the new text for a token, or nothing if the token stays. With column 3 moved to 7, a
    // column number token for 3 becomes "#7". A number that can't be parsed is looked up as 0,
    // which no column has, as they are numbered from 1.
    std::optional<std::string> of(const RvToken& token, RvTokens& tokens) const {
        if (token.kind == RvTokenKind::ColumnNumber) {
            const auto found = columns.find(parseNumber<int>(token.text).value_or(0));
            return found == columns.end() ? std::nullopt : std::optional{fmt::format("#{}", found->second)};
        }
        // A word before a parenthesis calls a function.
        if (token.kind != RvTokenKind::Word || tokens.peekKind() == RvTokenKind::Open)
            return std::nullopt;
        const std::string_view word = token.text;
        // Only the part before the first dot is looked up, and the rest is put back: with "salary"
        // renamed to "salary_1", "salary.primary" becomes "salary_1.primary". Without a dot the
        // whole word is the name and the rest is empty.
        const size_t dot = std::min(word.find('.'), word.size());
        const auto found = names.find(toLower(word.substr(0, dot)));
        return found == names.end() ? std::nullopt : std::optional{found->second + std::string{word.substr(dot)}};
    }

    // Strings and everything else are kept as they were written.
    std::string applied(std::string_view text) const {
        std::string result;
        size_t copied = 0;
        RvTokens tokens{text};
        while (const std::optional<RvToken> token = tokens.next(RvTokenKind::Any)) {
            if (const std::optional<std::string> renamed = of(*token, tokens)) {
                // Copies what lies between the last replaced token and this one, so blanks and
                // operators survive untouched. For "salary * 2" this appends "salary_1" and sets
                // `copied` to 6; the final append adds " * 2".
                result.append(text.substr(copied, token->begin - copied)).append(*renamed);
                copied = token->end;
            }
        }
        return result.append(text.substr(copied));
    }

    // Only the expression of a default and an expression is renamed.
    RvAttr appliedTo(const RvAttr& attribute) const {
        auto copy = std::make_shared<RvAttrExpr>(*attribute);
        // In a text of default, tab, expression, everything up to and including the first tab is
        // kept. In a list a tab does not mark a default, so its whole text is renamed, and its
        // items each by their own rules.
        const size_t tab = attribute->kind == RvAttrKind::List ? std::string::npos : attribute->source.find('\t');
        const size_t start = tab == std::string::npos ? 0 : tab + 1;
        copy->source = attribute->source.substr(0, start) + applied(std::string_view{attribute->source}.substr(start));
        for (RvAttr& item : copy->items)
            item = appliedTo(item);
        return copy;
    }
};

}  // namespace

void RvExprRefRegistry::add(RvObject& clone, const RvObject& original, RvAttr* expression) {
    // The name and number are copied, so the original is not needed later. The clone must already
    // be owned by a shared_ptr, or shared_from_this() throws.
    clones_.push_back({clone.shared_from_this(), expression, original.name, rvColumnNumberOf(original)});
}

void RvExprRefRegistry::addTarget(RvObject& clone, const RvObject& original) {
    clones_.push_back({clone.shared_from_this(), nullptr, original.name, rvColumnNumberOf(original), false});
}

bool RvExprRefRegistry::takesColumn(const Clone& target, int column) const {
    const RvColumn* object = target.object->as<RvColumn>();
    const RvColumnDesc* read = definition_.findColumn(column);
    const RvColumnDesc* cloned = result_.findColumn(target.originalColumn);
    // A clone that already shows the column read is not taken, as the reference would stay the
    // same.
    return object && object->column != column && read && cloned && read->name == cloned->name;
}

RvAttr RvExprRefRegistry::redirected(const RvAttr& attribute, const Clone& holder) const {
    const auto findTarget = [&](auto fits) -> const RvObject* {
        if (fits(holder))
            return holder.object.get();
        // The order of adding decides between several clones that fit. The pointer found stays
        // good because the list does not change while attributes are rewritten.
        const auto found = std::ranges::find_if(clones_, fits);
        return found == clones_.end() ? nullptr : found->object.get();
    };
    Renames renames;
    const RvAttr result = rvExprRewrite(attribute, [&](RvOp, RvExprNode::Value& value) {
        const RvObject* target = nullptr;
        if (auto* column = std::get_if<RvColumnRef>(&value)) {
            target = findTarget([&](const Clone& clone) { return takesColumn(clone, column->column); });
            if (target) {
                const int moved = rvColumnNumberOf(*target);
                const RvColumnDesc* before = definition_.findColumn(column->column);
                const RvColumnDesc* after = result_.findColumn(moved);
                // The old number is the key here, so the reference itself is changed only after
                // the renames are noted.
                renames.columns[column->column] = moved;
                if (before && after && !before->name.empty())
                    renames.names[toLower(before->name)] = after->name;
                column->column = moved;
            }
        } else if (const auto* field = std::get_if<RvComputedRef>(&value)) {
            target = findTarget([&](const Clone& clone) {
                // Names are compared exactly, case included. A clone that kept its original's name
                // is passed over, since the reference already reads right.
                return clone.object->as<RvCompute>() && clone.originalName == field->name &&
                       clone.object->name != field->name;
            });
            if (target) {
                // The old name must be noted first: the assignment to `value` overwrites what
                // `field` points to.
                renames.names[toLower(field->name)] = target->name;
                value = RvComputedRef{target->name};
            }
        }
        // True makes rvExprRewrite build a new node from the changed value.
        return target != nullptr;
    });
    // The text says what the copy reads, as Describe and the syntax show it.
    return result == attribute ? result : renames.appliedTo(result);
}

void RvExprRefRegistry::redirect() {
    for (const Clone& clone : clones_) {
        if (!clone.rewritten)
            continue;
        const RvColumn* column = clone.object->as<RvColumn>();
        const RvCompute* field = clone.object->as<RvCompute>();
        const RvAttr* untouched = column ? &column->protect : field ? &field->expression : nullptr;
        rvForEachAttribute(*clone.object, [&](RvAttr& attribute) {
            // Compared by address, so the one attribute is skipped, and not others that hold the
            // same expression.
            if (&attribute != untouched)
                attribute = redirected(attribute, clone);
        });
        if (clone.expression)
            *clone.expression = redirected(*clone.expression, clone);
    }
    // Lets go of the clones and of the expression pointers, whose targets may move from now on.
    clones_.clear();
}
