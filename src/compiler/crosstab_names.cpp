#include "compiler/crosstab_names.h"

#include <algorithm>
#include <unordered_set>

#include "model/composite_objects.h"
#include "model/definition.h"
#include "model/names.h"

namespace {

constexpr size_t kLongestSourceName = 41;

bool isSourceName(std::string_view name) {
    const auto continuesName = [](char c) { return isLetter(c) || isDigit(c) || c == '_' || c == '$'; };
    const bool reserved =
        equalsNoCase(name, "column") || equalsNoCase(name, "recordview") || equalsNoCase(name, "data");
    return !name.empty() && name.size() <= kLongestSourceName && isLetter(name.front()) && !reserved &&
           std::ranges::all_of(name, continuesName);
}

}  // namespace

std::vector<std::string> rvCrosstabSourceNameList(const RvDefinition& definition) {
    const RvCrosstabDef* crosstab = rvFirstCrosstabObject(definition);
    if (!crosstab || !crosstab->sourceNames)
        return {};
    std::vector<std::string_view> fields = split(*crosstab->sourceNames, ',');
    for (size_t i = 1; i < fields.size(); ++i)
        fields[i] = trimLeft(fields[i], " ");
    if (fields.back().empty())
        fields.pop_back();

    std::unordered_set<std::string_view, NoCaseHash, NoCaseEqual> seen;
    for (const std::string_view name : fields) {
        if (!isSourceName(name) || !seen.insert(name).second)
            return {};
    }
    return {fields.begin(), fields.end()};
}

void rvRebuildCrosstabNames(RvDefinition& definition) {
    const std::vector<std::string> names = rvCrosstabSourceNameList(definition);
    RvTableDesc& table = definition.table();
    if (std::ssize(names) != table.columnCount())
        return;
    for (size_t i = 0; i < names.size(); ++i)
        table.columns[i + 1].name = toLower(names[i]);
}
