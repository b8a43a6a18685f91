/*
 * Turns the command line into an Options, or into an empty result with the reason in error. One
 * pass takes each option together with the word after it, and any other word as the definition; a
 * repeated option keeps its last value, while a second definition is refused. What options demand
 * of each other is checked once all words are read, so their order is free.
 */
#include "options.h"

#include <charconv>
#include <span>
#include <string_view>

namespace {

// Far beyond any screen, so that a mistyped size is refused rather than tried.
constexpr int kLargestSide = 16384;

// WIDTHxHEIGHT, each a whole number of pixels from 1 up.
std::optional<SIZE> sizeOf(std::string_view text) {
    const size_t cross = text.find('x');
    if (cross == std::string_view::npos)
        return std::nullopt;
    const auto side = [](std::string_view digits) -> std::optional<LONG> {
        int value = 0;
        // The number ends at the first character that is not a digit, so the end is compared too:
        // for 520x400x2 the height reads as 400 but stops before x2, and is refused.
        const auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || problem != std::errc{} || end != digits.data() + digits.size() || value < 1 ||
            value > kLargestSide)
            return std::nullopt;
        return value;
    };
    const std::optional<LONG> width = side(text.substr(0, cross));
    const std::optional<LONG> height = side(text.substr(cross + 1));
    if (!width || !height)
        return std::nullopt;
    return SIZE{*width, *height};
}

}  // namespace

std::optional<Options> parseOptions(int count, char** arguments, std::string& error) {
    Options options;
    const std::span<char*> words{arguments + 1, static_cast<size_t>(count > 1 ? count - 1 : 0)};
    for (auto word = words.begin(); word != words.end(); ++word) {
        const std::string_view name{*word};
        // The string must exist before its address is taken below; a select given as an empty word
        // still counts as given.
        if (name == "--sql")
            options.sql.emplace();
        if (name == "--size") {
            const std::optional<SIZE> frame = ++word == words.end() ? std::nullopt : sizeOf(*word);
            if (!frame) {
                error = "--size needs a width and a height in pixels, such as 520x400";
                return std::nullopt;
            }
            options.frame = *frame;
            continue;
        }
        std::string* value = name == "--connect"      ? &options.connection
                             : name == "--libraries"  ? &options.libraries
                             : name == "--screenshot" ? &options.screenshot
                             : name == "--save-as"    ? &options.saveAs
                             : name == "--print"      ? &options.print
                             : name == "--sql"        ? &*options.sql
                             : name == "--style"      ? &options.style
                                                      : nullptr;
        if (value) {
            // The next word is the value whatever it looks like: --style --sql sets the style to
            // --sql.
            if (++word == words.end()) {
                error = std::string{name} + " needs a value";
                return std::nullopt;
            }
            *value = *word;
        } else if (name.starts_with("--") || !options.definition.empty()) {
            error = "unexpected \"" + std::string{name} + "\"";
            return std::nullopt;
        } else {
            options.definition = name;
        }
    }
    // Exactly one of the two must be given: neither (true != false) and both (false != true) are
    // errors.
    if (options.definition.empty() != options.sql.has_value()) {
        error = options.sql ? "a definition or a select, not both" : "no definition given";
        return std::nullopt;
    }
    if (!options.style.empty() && !options.sql) {
        error = "--style goes with --sql";
        return std::nullopt;
    }
    return options;
}
