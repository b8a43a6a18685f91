#include <algorithm>

#include "base/sql_references.h"
#include "compiler/statements.h"

namespace {

// In a query description only single-quoted literals hide a ":name", since its double quotes hold the SQL of its
// clauses; PostgreSQL's cast, as in id::text, names nothing.
std::vector<VmSqlSpan> descriptionReferences(std::string_view text) {
    std::vector<VmSqlSpan> references;
    const auto continuesName = [](char c) { return isLetter(c) || isDigit(c) || c == '_' || c == '$'; };
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\'') {
            // To the closing quote; a doubled one stands for itself.
            for (++at; at < text.size() && (text[at] != '\'' || text.substr(at).starts_with("''"));)
                at += text[at] == '\'' ? 2 : 1;
        } else if (text.substr(at).starts_with("::")) {
            ++at;
        } else if (text[at] == ':' && at + 1 < text.size() && isLetter(text[at + 1])) {
            const size_t end = static_cast<size_t>(
                std::find_if_not(text.begin() + static_cast<ptrdiff_t>(at) + 1, text.end(), continuesName) -
                text.begin());
            references.push_back({at, end - at});
            at = end - 1;
        }
    }
    return references;
}

}  // namespace

// The database is not known yet, so a ":name" is a reference here only where every database reads it as one; each
// retrieve finds them again as its own database reads the select.
bool rvSetSourceText(RvTableSpec& table, RvSourceKind source, std::string_view text) {
    const std::vector<VmSqlSpan> references = startsWithNoCase(text, "KFSELECT")
                                                  ? descriptionReferences(text)
                                                  : rvArgumentReferences(nullptr, std::string{text});
    std::string marked;
    std::vector<RvHostVariable> variables;
    size_t copied = 0;
    for (const VmSqlSpan& reference : references) {
        const std::string_view name = text.substr(reference.start + 1, reference.length - 1);
        const auto argument = std::ranges::find_if(
            table.arguments, [&](const RvArgument& each) { return equalsNoCase(each.name, name); });
        if (argument == table.arguments.end())
            return false;
        variables.push_back({std::string{text.substr(reference.start, reference.length)},
                             static_cast<int>(argument - table.arguments.begin())});
        marked.append(text.substr(copied, reference.start - copied)) += kHostVariableMark;
        copied = reference.start + reference.length;
    }
    marked += text.substr(copied);
    table.source = source;
    table.selectText = std::move(marked);
    table.hostVariables = std::move(variables);
    return true;
}
