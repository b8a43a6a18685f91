// The exports of the SQL scanner.
#include <kfvm/sql.h>

#include <algorithm>
#include <new>

#include "common/text.h"
#include "vm/sql/scanner.h"
#include "vm/sql/select_parts.h"

namespace {

// Without memory nothing is found.
template <class Search>
auto found(Search search) -> decltype(search()) {
    try {
        return search();
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace

size_t VM_API vmSqlHasKeyword(const char* sql, const char* keyword, int depth, VmSqlSpan* first) {
    if (first)
        *first = {};
    return found([&] {
        const vm::SqlTokens tokens{textOf(sql)};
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

size_t VM_API vmDbWherePosition(const char* sql) {
    return found([&] { return vm::wherePosition(textOf(sql)); });
}

size_t VM_API vmDbOrderPosition(const char* sql) {
    return found([&] { return vm::orderPosition(textOf(sql)); });
}

VmSqlSpan VM_API vmDbColumnExpression(const char* sql, size_t column) {
    return found([&] {
        const std::vector<VmSqlSpan> expressions = vm::columnExpressions(vm::SqlTokens{textOf(sql)});
        return column >= 1 && column <= expressions.size() ? expressions[column - 1] : VmSqlSpan{};
    });
}

size_t VM_API vmDbSelectTables(const char* sql, VmSqlTable* tables, size_t capacity) {
    return found([&] {
        const std::vector<VmSqlTable> all = vm::selectTables(vm::SqlTokens{textOf(sql)});
        if (tables)
            std::copy_n(all.begin(), std::min(capacity, all.size()), tables);
        return all.size();
    });
}

void VM_API vmSqlJoinLines(char* sql) {
    if (sql)
        vm::joinLines(sql);
}
