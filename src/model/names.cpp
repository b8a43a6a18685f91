/*
 * Makes up free names by counting until one is not taken, reads the index out of a bracketed name,
 * and finds crosstab objects in the foreground band.
 */
#include "model/names.h"

#include <fmt/format.h>
#include <windows.h>

#include "common/numbers.h"
#include "model/composite_objects.h"
#include "model/definition.h"

namespace {

constexpr size_t kMaxGeneratedName = 261;

}  // namespace

std::string rvUniqueObjectName(const RvDefinition& definition, uint32_t* counter) {
    uint32_t ticks = GetTickCount();
    // Counting goes on in the caller's variable: from 5, with obj_5 taken, the result is obj_6 and
    // the counter is left at 7.
    uint32_t& next = counter ? *counter : ticks;
    std::string name;
    do {
        name = fmt::format("obj_{}", next++);
    } while (definition.findObject(name) || definition.table().columnNumber(name) != 0);
    return name;
}

void rvEnsureObjectName(RvDefinition& definition, RvObject& object, uint32_t* counter) {
    if (!object.name.empty())
        return;
    object.name = rvUniqueObjectName(definition, counter);
    definition.enterName(object);
}

std::optional<std::string> rvMakeUniqueName(std::string_view base, bool heading,
                                            const std::function<bool(std::string_view)>& isTaken) {
    base = base.substr(0, kMaxGeneratedName);
    for (int number = 1;; ++number) {
        const std::string name = fmt::format("{}_{}{}", base, number, heading ? "_t" : "");
        if (name.size() <= kMaxGeneratedName) {
            if (!isTaken(name))
                return toLower(name);
            continue;
        }
        // Reached when the name is too long: the base loses one character and numbering restarts
        // at 1. A base of 261 characters is cut to 259, where "_1" fits; if _1 to _9 are taken,
        // "_10" is too long and the base drops to 258. The search gives up once a cut leaves one
        // character.
        base.remove_suffix(1);
        if (base.size() <= 1)
            return std::nullopt;
        number = 0;
    }
}

std::optional<int> rvParseBracketIndex(std::string_view name) {
    const size_t open = name.find('[');
    // Covers a missing '[' as well, since a search from npos finds nothing. A ']' before the '['
    // does not count. For "header[3]" the number is read from "3]".
    if (name.find(']', open) == std::string_view::npos)
        return std::nullopt;
    return leadingNumber<int>(name.substr(open + 1));
}

RvCrosstabDef* rvFindCrosstabObject(const RvDefinition& definition) {
    if (definition.processing != RvProcessing::Crosstab || !definition.foreground)
        return nullptr;
    for (const auto& object : definition.foreground->objects) {
        if (RvCrosstabDef* crosstab = object->as<RvCrosstabDef>(); crosstab && crosstab->crosstabOnly)
            return crosstab;
    }
    return nullptr;
}

RvCrosstabDef* rvFirstCrosstabObject(const RvDefinition& definition) {
    if (!definition.foreground)
        return nullptr;
    for (const auto& object : definition.foreground->objects) {
        if (RvCrosstabDef* crosstab = object->as<RvCrosstabDef>())
            return crosstab;
    }
    return nullptr;
}
