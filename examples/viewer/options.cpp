#include "options.h"

#include <span>
#include <string_view>

std::optional<Options> parseOptions(int count, char** arguments, std::string& error) {
    Options options;
    const std::span<char*> words{arguments + 1, static_cast<size_t>(count > 1 ? count - 1 : 0)};
    for (auto word = words.begin(); word != words.end(); ++word) {
        const std::string_view name{*word};
        if (name == "--sql")
            options.sql.emplace();
        std::string* value = name == "--connect"      ? &options.connection
                             : name == "--libraries"  ? &options.libraries
                             : name == "--screenshot" ? &options.screenshot
                             : name == "--save-as"    ? &options.saveAs
                             : name == "--print"      ? &options.print
                             : name == "--sql"        ? &*options.sql
                             : name == "--style"      ? &options.style
                                                      : nullptr;
        if (value) {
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
