#include "data/query/merge.h"

#include <fmt/format.h>
#include <kfvm/sql.h>

#include <vector>

#include "common/text.h"
#include "data/query/query_text.h"
#include "data/sql/select_text.h"

namespace {

// Where the clauses of a description lie. Quoted values and nested queries are passed over.
struct Outline {
    struct Clause {
        std::string_view keyword;
        size_t start;
        size_t close;  // its closing parenthesis
    };

    explicit Outline(std::string_view text);

    std::vector<Clause> inner, outer;          // within the group that KFSELECT opens, and after it
    size_t groupEnd = std::string_view::npos;  // that group's closing parenthesis
};

size_t endOfQuoted(std::string_view text, size_t quote) {
    size_t at = quote + 1;
    while (at < text.size() && text[at] != '"')
        at += text[at] == '~' ? 2 : 1;
    return at;
}

Outline::Outline(std::string_view text) {
    int depth = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        const bool isInner = groupEnd == std::string_view::npos;
        std::vector<Clause>& clauses = isInner ? inner : outer;
        const int clauseDepth = isInner ? 1 : 0;
        if (text[at] == '"') {
            at = endOfQuoted(text, at);
        } else if (text[at] == '(') {
            if (depth == clauseDepth) {
                const std::string_view before = trimRight(text.substr(0, at));
                const size_t start = before.find_last_of("() \t\r\n") + 1;
                clauses.push_back({before.substr(start), start, text.size()});
            }
            ++depth;
        } else if (text[at] == ')' && depth > 0) {
            --depth;
            if (depth == clauseDepth)
                clauses.back().close = at;
            else if (depth < clauseDepth)
                groupEnd = at;
        }
    }
}

auto named(std::initializer_list<std::string_view> keywords) {
    return [keywords = std::vector(keywords)](const Outline::Clause& clause) {
        return std::ranges::any_of(keywords, [&](std::string_view word) { return equalsNoCase(clause.keyword, word); });
    };
}

// A damaged description is left for the conversion to refuse.
std::string mergeWhereClauses(std::string_view text, std::string_view clauses) {
    const Outline outline{text};
    if (outline.groupEnd == std::string_view::npos)
        return std::string{text};
    const auto last = std::find_if(outline.inner.rbegin(), outline.inner.rend(), named({"WHERE"}));
    if (last == outline.inner.rend()) {
        const auto grouping = std::ranges::find_if(outline.inner, named({"GROUP", "HAVING"}));
        const size_t at = grouping == outline.inner.end() ? outline.groupEnd : grouping->start;
        return fmt::format("{} {} {}", text.substr(0, at), clauses, text.substr(at));
    }
    // The blanks around this "and" have the conversion join the whole condition before it, not its last comparison.
    std::string merged = fmt::format("{} LOGIC = \" and \") {}", text.substr(0, last->close), clauses);
    if (last != outline.inner.rbegin())
        return fmt::format("{} {}", merged, text.substr(last.base()->start));
    const std::string_view rest = trimLeft(text.substr(outline.groupEnd + 1));
    return fmt::format("{}){}{}", merged, rest.empty() ? "" : " ", rest);
}

std::string mergeOrderClauses(std::string_view text, std::string_view clauses) {
    const Outline outline{text};
    const auto first = std::ranges::find_if(outline.outer, named({"ORDER"}));
    if (first == outline.outer.end())
        return fmt::format("{} {}", text, clauses);
    std::string merged = fmt::format("{}{}", text.substr(0, first->start), clauses);
    for (const Outline::Clause& clause : std::span{first, outline.outer.end()}) {
        if (!named({"ORDER"})(clause))
            merged.append(" ").append(text.substr(clause.start, clause.close + 1 - clause.start));
    }
    return merged;
}

std::string mergeCondition(VmDbStatement* statement, const std::string& sql, std::string_view criteria) {
    const size_t position = vmDbWherePosition(statement, sql.c_str());
    std::string head = position ? sql.substr(0, position) : sql;
    const std::string_view tail = std::string_view{sql}.substr(head.size());
    VmSqlSpan where{};
    if (!vmSqlHasKeyword(statement, head.c_str(), "where", VM_SQL_OUTERMOST, &where))
        return fmt::format("{} where {}{}{}", head, criteria, position ? " " : "", tail);
    const size_t condition = where.start + where.length;
    if (vmSqlHasKeyword(statement, head.c_str() + condition, "or", VM_SQL_OUTERMOST, nullptr))
        head = fmt::format("{} ({})", head.substr(0, condition), trim(std::string_view{head}.substr(condition), " "));
    return fmt::format("{} and {} {}", head, criteria, tail);
}

std::string mergeOrderList(VmDbStatement* statement, const std::string& sql, std::string_view list) {
    if (VmSqlSpan own{}; vmSqlHasKeyword(statement, sql.c_str(), "order by", VM_SQL_OUTERMOST, &own))
        return fmt::format("{} {}", sql.substr(0, own.start + own.length), list);
    const size_t position = vmDbOrderPosition(statement, sql.c_str());
    if (position == 0)
        return fmt::format("{} order by {}", sql, list);
    return fmt::format("{} order by {} {}", sql.substr(0, position), list, sql.substr(position));
}

}  // namespace

std::string rvQueryApply(RvInstance& view, VmDbStatement* statement, const std::string& select) {
    const RvQueryTexts texts = rvQueryTexts(view, statement, select);
    return rvQueryApplyOrder(statement, rvQueryApplyWhere(statement, select, texts.where), texts.sort);
}

std::string rvQueryApplyWhere(VmDbStatement* statement, const std::string& select, std::string_view criteria) {
    if (criteria.empty())
        return select;
    return rvIsKfSelect(select) ? mergeWhereClauses(select, criteria) : mergeCondition(statement, select, criteria);
}

std::string rvQueryApplyOrder(VmDbStatement* statement, const std::string& select, std::string_view sort) {
    if (sort.empty())
        return select;
    return rvIsKfSelect(select) ? mergeOrderClauses(select, sort) : mergeOrderList(statement, select, sort);
}
