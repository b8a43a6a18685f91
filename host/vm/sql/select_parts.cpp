/*
 * Finds the parts of a SELECT by walking its tokens: result expressions, tables, and the offsets
 * where a WHERE or ORDER BY can be inserted. The walks stop at keywords outside brackets, so a
 * subselect's clauses do not end the outer one. Two predicates say which clauses may come after a
 * WHERE or after an ORDER BY, and the first includes the second. The list and table readers work
 * on half-open token ranges and turn them into text spans at the end.
 */
#include "vm/sql/select_parts.h"

#include <algorithm>

#include "common/text.h"

namespace vm {
namespace {

// Covers the tokens from first up to, but not including, end. An empty range gives an empty span,
// which also keeps end - 1 from wrapping at 0.
VmSqlSpan spanOf(const SqlTokens& tokens, size_t first, size_t end) {
    return first < end ? VmSqlSpan{tokens[first].start, tokens[end - 1].end() - tokens[first].start} : VmSqlSpan{};
}

bool followsOrder(const SqlTokens& tokens, size_t at) {
    // LIMIT and OFFSET are not reserved everywhere: as clauses they are followed by a count.
    if (tokens.isAnyKeyword(at, {"limit", "offset"}))
        return at + 1 < tokens.size() &&
               (tokens[at + 1].kind == SqlToken::Kind::Number || tokens[at + 1].is('?') || tokens[at + 1].is(':') ||
                tokens[at + 1].is('(') || tokens.isKeyword(at + 1, "all"));
    return tokens[at].is(';') || tokens.isAnyKeyword(at, {"fetch first", "fetch next", "for"});
}

bool followsWhere(const SqlTokens& tokens, size_t at) {
    // WINDOW counts as a clause only in the form "window w as", so a column of that name does not
    // end the list.
    return tokens.isAnyKeyword(at, {"group by", "having", "order by", "union", "intersect", "except"}) ||
           (tokens.isKeyword(at, "window") && tokens.isKeyword(at + 2, "as")) || followsOrder(tokens, at);
}

size_t findOutermostIf(const SqlTokens& tokens, size_t from, auto matches) {
    // Tokens inside brackets are stepped over before the predicate sees them. No match gives
    // tokens.size(), and so does a start beyond it.
    while (from < tokens.size() && (tokens[from].depth > 0 || !matches(tokens, from)))
        ++from;
    return std::min(from, tokens.size());
}

bool opensFrom(const SqlTokens& tokens, size_t at) {
    // The FROM of "a is distinct from b" is a comparison and opens no clause.
    return tokens.isKeyword(at, "from") && !(at > 0 && tokens.isKeyword(at - 1, "distinct"));
}

// A comment at the end would swallow what is appended, so a new clause goes before it.
size_t clausePosition(std::string_view sql, const SqlReading& reading, auto follows) {
    const SqlTokens tokens{sql, reading};
    if (tokens.size() == 0)
        return 0;
    // For "select a from t order by a" the WHERE position is 16, the start of "order". A closing
    // semicolon counts as a following clause too, so the insertion lands before it.
    const size_t next = findOutermostIf(tokens, tokens.findOutermost({"select"}), follows);
    if (next < tokens.size())
        return tokens[next].start;
    const size_t last = tokens[tokens.size() - 1].end();
    for (const SqlToken& token : SqlTokens{sql, reading, true}) {
        if (token.start >= last)
            return token.start;
    }
    // Nothing follows the last token, so the new clause is simply appended; 0 tells the caller so.
    return 0;
}

size_t skipQuantifiers(const SqlTokens& tokens, size_t at) {
    if (tokens.isKeyword(at, "distinct on") && tokens.isSymbol(at + 2, '('))
        at = tokens.skipGroup(at + 2);
    else if (tokens.isAnyKeyword(at, {"distinct", "all"}))
        ++at;
    // TOP is a quantifier only before a number or a bracket. Otherwise it is taken for a column
    // name and stays in the list.
    if (tokens.isKeyword(at, "top") && at + 1 < tokens.size()) {
        if (tokens[at + 1].is('('))
            return tokens.skipGroup(at + 1);
        if (tokens[at + 1].kind == SqlToken::Kind::Number)
            return at + 2;
    }
    return at;
}

// The end of a select-list item without its alias.
size_t withoutAlias(const SqlTokens& tokens, size_t first, size_t end) {
    if (end - first > 2 && tokens.isKeyword(end - 2, "as"))
        return end - 2;
    // These keywords can close an expression, as in "case ... end" or "x is null", and must not be
    // cut off as an alias.
    if (end - first < 2 || !tokens.isName(end - 1) || tokens.isAnyKeyword(end - 1, {"end", "null", "true", "false"}))
        return end;
    const SqlToken& before = tokens[end - 2];
    // After a symbol other than ")" the last name is an operand: "a + b" and "t.a" stay whole,
    // while "count(*) n" loses its n.
    const bool endsValue = before.kind != SqlToken::Kind::Symbol || before.is(')');
    const bool isOperator = tokens.isAnyKeyword(end - 2, {"and", "or", "not", "like", "is", "collate", "from", "over"});
    // A bracketed name directly after a value is a subscript, as in "a[1]"; with a gap, as in "a
    // [b]", it is an alias.
    const bool isSubscript = tokens[end - 1].text.starts_with('[') && tokens[end - 1].start == before.end();
    return endsValue && !isOperator && !isSubscript ? end - 1 : end;
}

// These words may follow a table directly and would otherwise be read as its alias.
bool isJoinWord(const SqlTokens& tokens, size_t at) {
    return tokens.isAnyKeyword(
        at, {"join", "inner", "left", "right", "full", "outer", "cross", "natural", "on", "using", "with"});
}

// Reads the table reference at a token, and answers the token after it.
size_t readTable(const SqlTokens& tokens, size_t at, size_t end, VmSqlTable& table) {
    if (tokens.isName(at)) {
        const size_t first = at;
        while (tokens.isSymbol(at + 1, '.') && tokens.isName(at + 2))
            at += 2;
        // This step moves past the last name part. A bracket there means a table function, which
        // leaves owner and name empty. For "db.dbo.t" the owner becomes "db.dbo" and the name "t".
        if (!tokens.isSymbol(++at, '(')) {
            table.owner = at - first > 1 ? spanOf(tokens, first, at - 2) : VmSqlSpan{};
            table.name = spanOf(tokens, at - 1, at);
        }
    }
    if (tokens.isSymbol(at, '('))
        at = tokens.skipGroup(at);
    if (tokens.isKeyword(at, "as"))
        ++at;
    // The check against end keeps the keyword of the next clause from becoming an alias.
    if (at < end && tokens.isName(at) && !isJoinWord(tokens, at)) {
        table.alias = spanOf(tokens, at, at + 1);
        ++at;
    }
    return at;
}

void readFromClause(const SqlTokens& tokens, size_t at, size_t end, std::vector<VmSqlTable>& tables) {
    // Alternates between two states: a table is expected at the start and after a comma or JOIN;
    // after a table, everything up to the next of these is skipped.
    for (bool tableIsNext = true; at < end;) {
        const bool isSubselect = tokens[at].is('(') && tokens.isAnyKeyword(at + 1, {"select", "with", "values"});
        if (!tableIsNext) {
            tableIsNext = tokens[at].is(',') || tokens.isKeyword(at, "join");
            // A group after a table, such as the columns of USING, is skipped whole so that its
            // commas announce no table.
            at = tokens[at].is('(') ? tokens.skipGroup(at) : at + 1;
        } else if (tokens[at].is('{') && tokens.isKeyword(at + 1, "oj")) {
            at += 2;
        } else if (isSubselect || (tokens.isName(at) && !tokens.isAnyKeyword(at, {"lateral", "only"}))) {
            at = readTable(tokens, at, end, tables.emplace_back());
            tableIsNext = false;
        } else {
            // An opening bracket without a subselect is entered, so the tables of "(a join b on
            // ...)" are found one by one.
            ++at;
        }
    }
}

}  // namespace

std::vector<VmSqlSpan> columnExpressions(const SqlTokens& tokens) {
    std::vector<VmSqlSpan> expressions;
    size_t first = skipQuantifiers(tokens, tokens.findOutermost({"select"}) + 1);
    const size_t listEnd = findOutermostIf(tokens, first, [](const SqlTokens& all, size_t at) {
        return opensFrom(all, at) || all.isAnyKeyword(at, {"into", "where"}) || followsWhere(all, at);
    });
    while (first < listEnd) {
        const size_t end = std::min(
            listEnd, findOutermostIf(tokens, first, [](const SqlTokens& all, size_t at) { return all[at].is(','); }));
        // The text does not tell how many columns a "*" stands for, so later items could not be
        // numbered.
        if (end > first && tokens[end - 1].is('*'))
            break;
        // An empty item still adds an empty span, which keeps the positions of the items after it.
        expressions.push_back(spanOf(tokens, first, withoutAlias(tokens, first, end)));
        first = end + 1;
    }
    return expressions;
}

std::vector<VmSqlTable> selectTables(const SqlTokens& tokens) {
    std::vector<VmSqlTable> tables;
    // The search resumes at the clause that ended the last FROM, so the branches of a UNION
    // contribute their tables in turn.
    for (size_t at = 0; (at = findOutermostIf(tokens, at, opensFrom)) < tokens.size();) {
        const size_t end = findOutermostIf(tokens, at + 1, [](const SqlTokens& all, size_t next) {
            return all.isKeyword(next, "where") || followsWhere(all, next);
        });
        readFromClause(tokens, at + 1, end, tables);
        at = end;
    }
    return tables;
}

size_t wherePosition(std::string_view sql, const SqlReading& reading) {
    return clausePosition(sql, reading, followsWhere);
}

size_t orderPosition(std::string_view sql, const SqlReading& reading) {
    return clausePosition(sql, reading, followsOrder);
}

}  // namespace vm
