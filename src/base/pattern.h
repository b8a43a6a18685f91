// A compiled MATCH pattern.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class RvPattern {
public:
    static std::optional<RvPattern> compile(std::string_view pattern);
    // The pattern that matches exactly this text.
    static std::string escape(std::string_view text);

    // Anywhere in the text, unless the pattern is anchored.
    bool matches(std::string_view text) const;

private:
    RvPattern() = default;

    std::string code_;
};
