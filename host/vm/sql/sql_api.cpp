// The exports of the SQL scanner.
#include <kfvm/sql.h>

#include <algorithm>
#include <new>

#include "common/text.h"
#include "vm/db/session.h"
#include "vm/sql/scanner.h"
#include "vm/sql/select_parts.h"

namespace {

// Without memory nothing is found.
template <class Search>
auto found(Search search) -> decltype(search()) {
    try {
        // When memory runs out the result is a value-initialised one: a count of 0 or an empty
        // span. Other exceptions pass through.
        return search();
    } catch (const std::bad_alloc&) {
        return {};
    }
}

vm::SqlReading readingOf(VmDbStatement* statement) {
    const vm::Session* session = vm::findSession(statement);
    // A statement without a live connection has no dialect to ask, so the standard reading
    // applies.
    if (!session || !session->connected || !session->connected->connection())
        return vm::SqlReading::standard();
    return session->connected->connection()->dialect().reading();
}

template <class Item>
size_t handOut(const std::vector<Item>& all, Item* items, size_t capacity) {
    // The full count is returned even if fewer items fit. With five items and a capacity of three,
    // three are copied and 5 is returned, so a call with null items asks for the size.
    if (items)
        std::copy_n(all.begin(), std::min(capacity, all.size()), items);
    return all.size();
}

}  // namespace

size_t VM_API vmSqlHasKeyword(VmDbStatement* statement, const char* sql, const char* keyword, int depth,
                              VmSqlSpan* first) {
    // Cleared before the search, so the span is empty both when nothing matches and when memory
    // runs out.
    if (first)
        *first = {};
    return found([&] {
        const vm::SqlTokens tokens{textOf(sql), readingOf(statement)};
        // A keyword of several words spans one token per word: "order by" has one blank, so its
        // span ends with the token at + 1.
        const auto lastWord = static_cast<size_t>(std::ranges::count(textOf(keyword), ' '));
        size_t count = 0;
        for (size_t at = 0; at < tokens.size(); ++at) {
            if ((depth == VM_SQL_OUTERMOST && tokens[at].depth > 0) || !tokens.isKeyword(at, textOf(keyword)))
                continue;
            if (count++ == 0 && first)
                *first = {tokens[at].start, tokens[at + lastWord].end() - tokens[at].start};
        }
        return count;
    });
}

size_t VM_API vmDbWherePosition(VmDbStatement* statement, const char* sql) {
    return found([&] { return vm::wherePosition(textOf(sql), readingOf(statement)); });
}

size_t VM_API vmDbOrderPosition(VmDbStatement* statement, const char* sql) {
    return found([&] { return vm::orderPosition(textOf(sql), readingOf(statement)); });
}

VmSqlSpan VM_API vmDbColumnExpression(VmDbStatement* statement, const char* sql, size_t column) {
    return found([&] {
        const std::vector<VmSqlSpan> expressions =
            vm::columnExpressions(vm::SqlTokens{textOf(sql), readingOf(statement)});
        // Columns count from 1. Number 0, or one past the expressions found, gives an empty span.
        return column >= 1 && column <= expressions.size() ? expressions[column - 1] : VmSqlSpan{};
    });
}

size_t VM_API vmDbSelectTables(VmDbStatement* statement, const char* sql, VmSqlTable* tables, size_t capacity) {
    return found([&] {
        return handOut(vm::selectTables(vm::SqlTokens{textOf(sql), readingOf(statement)}), tables, capacity);
    });
}

size_t VM_API vmSqlArguments(VmDbStatement* statement, const char* sql, VmSqlSpan* references, size_t capacity) {
    return found([&] {
        // Without a statement the reading stays unset instead of falling back to the standard one.
        std::optional<vm::SqlReading> reading;
        if (statement)
            reading = readingOf(statement);
        std::vector<VmSqlSpan> spans;
        for (const vm::SqlToken& reference : vm::argumentReferences(textOf(sql), reading))
            spans.push_back({reference.start, reference.text.size()});
        return handOut(spans, references, capacity);
    });
}

void VM_API vmSqlJoinLines(VmDbStatement* statement, char* sql) {
    // The comma expression supplies a result, because found must have a value to return.
    if (sql)
        found([&] { return (vm::joinLines(sql, readingOf(statement)), 0); });
}
