/*
 * Reads the caller's raw argument block into typed values, then holds them against the arguments
 * that the table declares. Only values that pass replace those stored in the table; a refusal
 * leaves the stored ones untouched.
 */
#include "data/sql/arguments.h"

#include <cstring>

#include "base/strings.h"
#include "data/values/conversion.h"
#include "model/instance.h"
#include "services/frame.h"

namespace {

template <class T>
T load(const void* source) {
    T value;
    std::memcpy(&value, source, sizeof value);
    return value;
}

// A null pointer, a null date or a type not handled here becomes RvNull.
RvValue valueAt(const void* source, RvColumnType type) {
    if (source && type == RvColumnType::Char)
        return std::string{static_cast<const char*>(source)};
    if (source && type == RvColumnType::Number)
        return load<double>(source);
    if (source && rvIsDateOrTime(type) && !load<RvDateTime>(source).isNull())
        return rvFitDateTime(load<RvDateTime>(source), type);
    return RvNull{};
}

std::optional<std::string> objection(const std::vector<RvArgument>& declared, const RvArgumentValues& given) {
    // Surplus arguments are no objection, and their types are not looked at.
    if (given.size() < declared.size())
        return rvMessageLoad(RvString::ArgumentCount, {std::ssize(declared), std::ssize(given)});
    for (int index = 0; index < std::ssize(declared); ++index) {
        if (given[index].type != declared[index].type || given[index].isList != declared[index].isList)
            return rvMessageLoad(RvString::ArgumentType, {index + 1});
    }
    return std::nullopt;
}

}  // namespace

RvArgumentValues rvReadArgBlock(const RvArgBlock& block) {
    RvArgumentValues arguments;
    for (size_t index = 0; index < block.count; ++index) {
        // The size of a block with `index` slots is also the offset of slot `index`.
        const auto slot = load<RvArgSlot>(reinterpret_cast<const char*>(&block) + RV_ARG_BLOCK_SIZE(index));
        RvArgumentValue& argument = arguments.emplace_back();
        argument.type = static_cast<RvColumnType>(slot.type);
        argument.isList = slot.count != RV_ARG_SINGLE;
        if (!argument.isList) {
            argument.elements.push_back(valueAt(slot.value, argument.type));
        } else if (slot.value) {
            // A list is an array of pointers, one for each element, and a null one becomes RvNull.
            // Without an array the list stays empty.
            for (const void* element : std::span{static_cast<const void* const*>(slot.value), slot.count})
                argument.elements.push_back(valueAt(element, argument.type));
        }
    }
    return arguments;
}

bool rvAcceptArguments(RvInstance& view, RvArgumentValues& arguments) {
    RvTableDesc& table = view.table();
    if (const std::optional<std::string> message = objection(table.arguments, arguments)) {
        rvSystemMessageBox(view, *message);
        return false;
    }
    arguments.resize(table.arguments.size());
    table.argumentValues.clear();
    // A list leaves an empty value, so that later arguments keep their positions.
    for (const RvArgumentValue& argument : arguments)
        table.argumentValues.push_back(argument.isList || argument.elements.empty() ? RvValue{} : argument.elements[0]);
    return true;
}
