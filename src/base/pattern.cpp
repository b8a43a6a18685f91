/*
 * Compiles a pattern into the host's code, keeps it in code_ and matches texts against it.
 */
#include "base/pattern.h"

#include <kfvm/pattern.h>

#include "base/host_text.h"

std::optional<RvPattern> RvPattern::compile(std::string_view pattern) {
    const std::string source{pattern};
    RvPattern result;
    const int answer = rvCollectCode(result.code_, VM_PATTERN_TOO_SMALL, [&](char* buffer, int size) {
        return vmPatternCompile(buffer, source.c_str(), size);
    });
    // Failure gives no object at all, so matches can rely on code_ holding a compiled pattern.
    return answer == VM_PATTERN_OK ? std::optional{std::move(result)} : std::nullopt;
}

std::string RvPattern::escape(std::string_view text) {
    std::string pattern;
    for (const char c : text) {
        // For example, a.b becomes a\.b, which no longer matches axb.
        if (std::string_view{"^$.[]*+?\\"}.find(c) != std::string_view::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

bool RvPattern::matches(std::string_view text) const {
    // Zero and negative answers both count as no match.
    return vmPatternMatch(std::string{text}.c_str(), code_.data()) > 0;
}
