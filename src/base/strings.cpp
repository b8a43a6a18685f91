/*
 * Loads a text from the module's own string table and fills its placeholders from left to right
 * with arguments that were turned into texts beforehand.
 */
#include "base/strings.h"

#include <fmt/format.h>

#include <array>

// Its address is where the module that this code is linked into was loaded, which is that module's
// handle, in a DLL as well as in a program.
extern "C" IMAGE_DOS_HEADER __ImageBase;  // NOLINT(bugprone-reserved-identifier): the linker's name for it

namespace {

// LoadStringA cuts a longer text to 511 characters and the closing null.
constexpr size_t kLongestString = 512;

size_t placeholderLength(std::string_view text) {
    for (const std::string_view placeholder : {"%s", "%d", "%ld"}) {
        if (text.starts_with(placeholder))
            return placeholder.size();
    }
    return 0;
}

}  // namespace

HINSTANCE rvModule() {
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

std::string rvMessageLoad(RvString id, std::initializer_list<RvMessageArgument> arguments) {
    const auto number = static_cast<unsigned>(id);
    std::array<char, kLongestString> buffer{};
    std::string_view rest{buffer.data(),
                          static_cast<size_t>(LoadStringA(rvModule(), number, buffer.data(), buffer.size()))};
    if (rest.empty())
        return fmt::format("Message {} not in resource file.", number);

    std::string message;
    for (const auto* argument = arguments.begin(); !rest.empty();) {
        // An argument's text is not searched for placeholders again. "%s of %d" with "%d" and 7
        // gives "%d of 7". Placeholders without an argument stay as written, and surplus arguments
        // are dropped.
        if (const size_t length = placeholderLength(rest); length > 0 && argument != arguments.end()) {
            message += (argument++)->text;
            rest.remove_prefix(length);
        } else {
            message += rest.front();
            rest.remove_prefix(1);
        }
    }
    return message;
}
