/*
 * Makes names for result columns in two forms: a dotted database name, and a lower-case word for a
 * definition. Both start from the same joined name, and the second then adds suffixes, limits the
 * length and replaces characters.
 */
#include "data/sql/result_names.h"

#include <fmt/format.h>

#include "common/text.h"

namespace {

constexpr size_t kLongestName = 261;

bool beginsName(char c) {
    return isLetter(c) || static_cast<unsigned char>(c) > SCHAR_MAX;
}

std::string joinedName(const VmDbColumn& result, int number, std::string_view table, char separator) {
    // The computed flag is tested before the name, so an expression that has a name of its own
    // still becomes, as number 3, "compute_0003".
    if (result.flags & VM_DB_COLUMN_COMPUTED)
        return fmt::format("compute_{:04}", number);
    if (textOf(result.name).empty())
        return fmt::format("column_{:04}", number);
    return table.empty() ? std::string{rvUnqualifiedName(result)}
                         : fmt::format("{}{}{}", table, separator, rvUnqualifiedName(result));
}

}  // namespace

std::string_view rvUnqualifiedName(const VmDbColumn& result) {
    const std::string_view name = textOf(result.name);
    return result.flags & VM_DB_COLUMN_COMPUTED ? name : name.substr(name.rfind('.') + 1);
}

std::string rvResultDbName(const VmDbColumn& result, int number) {
    return joinedName(result, number, textOf(result.table), '.');
}

// With table "Orders", name "orders.Unit Price", withTable and repeat 0, the steps give
// "Orders_Unit Price", then "Orders_Unit Price_1", and at last "orders_unit_price_1".
std::string rvResultColumnName(const VmDbColumn& result, const RvNameChoices& choices) {
    std::string name = joinedName(result, choices.number, choices.withTable ? textOf(result.table) : "", '_');
    if (choices.heading)
        name += "_t";
    if (choices.repeat >= 0)
        name += fmt::format("_{}", choices.repeat + int64_t{1});
    // A name such as "orders." leaves nothing after the dot; the minimum of one character keeps
    // front() valid. The cut comes after the suffixes, so a very long name can lose them.
    name.resize(std::clamp<size_t>(name.size(), 1, kLongestName));
    if (!beginsName(name.front()))
        name.front() = 'c';
    if (equalsNoCase(name, "column"))
        name += "_c";
    std::ranges::replace_if(
        name, [](char c) { return !beginsName(c) && !isDigit(c) && c != '$'; }, '_');
    CharLowerBuffA(name.data(), name.size());
    return name;
}
