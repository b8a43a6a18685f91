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

}  // namespace

bool rvSetSourceText(RvTableSpec& table, RvSourceKind source, std::string_view text) {
    std::string marked;
    std::vector<RvHostVariable> variables;
    // A doubled quote leaves the literal and enters it again.
    for (bool inLiteral = false; !text.empty();) {
        const size_t length = inLiteral ? 0 : hostVariableLength(text);
        if (length == 0) {
            inLiteral = inLiteral != (text.front() == '\'');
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
