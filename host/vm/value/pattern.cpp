// MATCH patterns. All positions of the pattern advance together, so nothing is ever tried twice.
#include <kfvm/pattern.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "common/text.h"

namespace {

// Compiled patterns are made of bytes only, so that a caller's buffer needs no alignment.
struct Step {
    // One bit for each of the 256 byte values.
    std::array<uint8_t, 32> characters{};
    bool optional = false;
    bool repeats = false;
    // Marks the end of a compiled pattern, whose length is stored nowhere else.
    bool isEnd = false;

    void add(unsigned char first, unsigned char last) {
        // The counter is wider than a byte, since a byte could not pass a last of 255 and the loop
        // would not end.
        for (unsigned c = first; c <= last; ++c)
            characters[c / 8] |= static_cast<uint8_t>(1u << c % 8);
    }
    void invert() {
        for (uint8_t& bits : characters)
            bits = static_cast<uint8_t>(~bits);
    }
    bool accepts(unsigned char c) const { return (characters[c / 8] >> c % 8 & 1) != 0; }
};

constexpr Step kEnd{.isEnd = true};

Step anyCharacter() {
    Step step;
    step.invert();
    return step;
}

// What stands for a missing anchor.
Step anyText() {
    Step step = anyCharacter();
    step.optional = step.repeats = true;
    return step;
}

bool take(std::string_view& pattern, char c) {
    const bool found = pattern.starts_with(c);
    pattern.remove_prefix(found);
    return found;
}

// A backslash makes the next character literal. One at the very end has nothing to escape and
// makes the pattern invalid.
std::optional<unsigned char> takeCharacter(std::string_view& pattern) {
    take(pattern, '\\');
    if (pattern.empty())
        return std::nullopt;
    const char c = pattern.front();
    pattern.remove_prefix(1);
    return static_cast<unsigned char>(c);
}

// A "]" in first place and a "-" in last place stand for themselves.
std::optional<Step> takeClass(std::string_view& pattern) {
    Step step;
    const bool inverted = take(pattern, '^');
    // The body runs before the first test for the closing bracket, so []a] accepts "]" and "a". A
    // class that is not closed runs out of characters and fails.
    do {
        const std::optional<unsigned char> first = takeCharacter(pattern);
        // In [a-z] this reads the z. In [a-] the dash is left for the next round, where it is a
        // character of its own. A reversed range such as [z-a] is refused.
        const auto last = !pattern.starts_with("-]") && take(pattern, '-') ? takeCharacter(pattern) : first;
        if (!first || !last || *last < *first)
            return std::nullopt;
        step.add(*first, *last);
    } while (!take(pattern, ']'));
    if (inverted)
        step.invert();
    return step;
}

std::optional<Step> takeAtom(std::string_view& pattern) {
    if (take(pattern, '.'))
        return anyCharacter();
    if (take(pattern, '['))
        return takeClass(pattern);
    // A repeat sign with nothing before it is invalid, which also rules out a**.
    if (pattern.find_first_of("*+?") == 0)
        return std::nullopt;
    const std::optional<unsigned char> c = takeCharacter(pattern);
    if (!c)
        return std::nullopt;
    Step step;
    step.add(*c, *c);
    return step;
}

std::optional<std::vector<Step>> compile(std::string_view pattern) {
    std::vector<Step> steps;
    // Without "^" the match may begin anywhere, so a step that swallows leading text comes first.
    if (!take(pattern, '^'))
        steps.push_back(anyText());
    // A "$" is an anchor only as the last character; in a$b it stands for itself. If the loop ends
    // with the pattern used up, there was no anchor and trailing text is allowed.
    while (!pattern.empty() && pattern != "$") {
        std::optional<Step> step = takeAtom(pattern);
        if (!step)
            return std::nullopt;
        if (take(pattern, '*'))
            step->optional = step->repeats = true;
        else if (take(pattern, '+'))
            step->repeats = true;
        else
            step->optional = take(pattern, '?');
        steps.push_back(*step);
    }
    if (pattern.empty())
        steps.push_back(anyText());
    steps.push_back(kEnd);
    return steps;
}

// Expects the bytes that vmPatternCompile wrote, as the walk stops only at the end mark.
std::span<const Step> stepsOf(const void* compiled) {
    const auto* first = static_cast<const Step*>(compiled);
    const Step* end = first;
    while (!end->isEnd)
        ++end;
    return {first, end};
}

bool matches(std::string_view text, std::span<const Step> steps) {
    // reached[i]: the steps before i can match the text read so far.
    std::vector<uint8_t> reached(steps.size() + 1);
    const auto passOptionalSteps = [&] {
        // Going upwards passes a whole run of optional steps in one sweep.
        for (size_t i = 0; i < steps.size(); ++i)
            reached[i + 1] |= reached[i] && steps[i].optional;
    };
    reached.front() = true;
    passOptionalSteps();
    for (const char c : text) {
        // A match that was complete before this character does not count, because the steps have
        // to cover the text to its end.
        reached.back() = false;
        // Going downwards keeps one character from serving two steps, as reached[i] still
        // describes the text before it. A step that repeats stays reached after it accepts, so in
        // ^a+b$ the first step takes both letters of "aa".
        for (size_t i = steps.size(); i-- > 0;) {
            const bool accepted = reached[i] && steps[i].accepts(static_cast<unsigned char>(c));
            reached[i + 1] |= accepted;
            reached[i] = accepted && steps[i].repeats;
        }
        passOptionalSteps();
    }
    return reached.back();
}

}  // namespace

int VM_API vmPatternCompile(void* compiled, const char* pattern, int size) try {
    const std::optional<std::vector<Step>> steps = pattern ? compile(pattern) : std::nullopt;
    if (!steps)
        return VM_PATTERN_INVALID;
    // The size includes the end mark, which stepsOf needs.
    const size_t bytes = std::span{*steps}.size_bytes();
    if (!compiled || size < 0 || static_cast<size_t>(size) < bytes)
        return VM_PATTERN_TOO_SMALL;
    std::memcpy(compiled, steps->data(), bytes);
    return VM_PATTERN_OK;
} catch (const std::bad_alloc&) {
    // Running out of memory is answered like a bad pattern, so that no exception leaves the C
    // interface.
    return VM_PATTERN_INVALID;
}

int VM_API vmPatternMatch(const char* text, const void* compiled) try {
    return text && compiled && matches(text, stepsOf(compiled));
} catch (const std::bad_alloc&) {
    return 0;
}
