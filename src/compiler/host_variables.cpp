#include <algorithm>

#include "compiler/statements.h"

namespace {

// The length of the ":name" that the text begins with; 0 when it begins with something else.
size_t hostVariableLength(std::string_view text) {
    if (text.size() < 2 || text[0] != ':' || !isLetter(text[1]))
        return 0;
    const auto continuesName = [](char c) { return isLetter(c) || isDigit(c) || c == '_' || c == '$'; };
    return static_cast<size_t>(std::find_if_not(text.begin() + 1, text.end(), continuesName) - text.begin());
}

// The length of the literal, quoted name or comment that the text begins with, whose ":name" is no reference (a value
// written into it would end it where the value holds its end, and run the rest as SQL); 0 when it begins with none.
// An unclosed one runs to the end. After E a literal's backslash escapes the character after it; a dollar quote runs to
// its tag again. In a query description only single-quoted literals count, since its double quotes hold the SQL of
// its clauses.
size_t quotedLength(std::string_view text, bool followsWord, bool isDescription) {
    if (!isDescription && text.starts_with("--"))
        return std::min(text.find_first_of("\r\n"), text.size());
    if (!isDescription && text.starts_with("/*"))
        return std::min(text.find("*/", 2), text.size() - 2) + 2;
    if (!isDescription && !followsWord && text.starts_with('$')) {
        // PostgreSQL's $tag$...$tag$, whose tag is empty or a name.
        const size_t tagEnd = text.find('$', 1);
        const std::string_view tag = text.substr(1, tagEnd == std::string_view::npos ? 0 : tagEnd - 1);
        const bool isTag = tagEnd != std::string_view::npos &&
                           std::ranges::all_of(tag, [](char c) { return isLetter(c) || isDigit(c) || c == '_'; }) &&
                           (tag.empty() || !isDigit(tag.front()));
        if (isTag) {
            const std::string_view quote = text.substr(0, tagEnd + 1);
            return std::min(text.find(quote, quote.size()), text.size() - quote.size()) + quote.size();
        }
    }
    const bool escapes =
        !isDescription && !followsWord && text.size() > 1 && (text[0] == 'e' || text[0] == 'E') && text[1] == '\'';
    const size_t open = escapes ? 1 : 0;
    if (open >= text.size() || (text[open] != '\'' && (isDescription || text[open] != '"')))
        return 0;
    const char quote = text[open];
    for (size_t at = open + 1; at < text.size(); ++at) {
        if (escapes && text[at] == '\\')
            ++at;
        else if (text[at] == quote && (at + 1 == text.size() || text[at + 1] != quote))
            return at + 1;
        else if (text[at] == quote)
            ++at;  // a doubled quote stands for itself
    }
    return text.size();
}

}  // namespace

bool rvSetSourceText(RvTableSpec& table, RvSourceKind source, std::string_view text) {
    std::string marked;
    std::vector<RvHostVariable> variables;
    const bool isDescription = startsWithNoCase(text, "KFSELECT");
    while (!text.empty()) {
        const bool followsWord = !marked.empty() && (isLetter(marked.back()) || isDigit(marked.back()) ||
                                                     marked.back() == '_' || marked.back() == '$');
        if (const size_t quoted = quotedLength(text, followsWord, isDescription)) {
            marked += text.substr(0, quoted);
            text.remove_prefix(quoted);
            continue;
        }
        // PostgreSQL's cast, as in id::text, names no argument.
        if (text.starts_with("::")) {
            marked += "::";
            text.remove_prefix(2);
            continue;
        }
        const size_t length = hostVariableLength(text);
        if (length == 0) {
            marked += text.front();
            text.remove_prefix(1);
            continue;
        }
        const std::string_view name = text.substr(1, length - 1);
        const auto argument = std::ranges::find_if(
            table.arguments, [&](const RvArgument& each) { return equalsNoCase(each.name, name); });
        if (argument == table.arguments.end())
            return false;
        variables.push_back(
            {std::string{text.substr(0, length)}, static_cast<int>(argument - table.arguments.begin())});
        marked += kHostVariableMark;
        text.remove_prefix(length);
    }
    table.source = source;
    table.selectText = std::move(marked);
    table.hostVariables = std::move(variables);
    return true;
}
