#include "base/stand_in_text.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <ranges>
#include <vector>

#include "common/text.h"
#include "common/wide.h"

namespace {

using Kind = RvEditedText::Kind;

// One character of the database's text: where its code page text ends in the shown text, and its own text.
struct Character {
    size_t start, end;
    std::string_view exact;
    bool isStandIn;
};

size_t utf8Size(std::wstring_view character) {
    constexpr wchar_t kFirstOfTwo = 0x80;
    constexpr wchar_t kFirstOfThree = 0x800;
    if (character.size() == 2)
        return 4;
    return character.front() < kFirstOfTwo ? 1 : character.front() < kFirstOfThree ? 2 : 3;
}

// The code page's text of one character, as a fetched text has it: never a look-alike.
std::optional<std::string> codePageText(std::wstring_view character, bool& isStandIn) {
    const bool holdsEverything = GetACP() == CP_UTF8;
    char bytes[16];
    BOOL replaced = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, holdsEverything ? 0 : WC_NO_BEST_FIT_CHARS, character.data(),
                                         static_cast<int>(character.size()), bytes, sizeof bytes, nullptr,
                                         holdsEverything ? nullptr : &replaced);
    isStandIn = replaced != FALSE;
    return size > 0 ? std::optional{std::string{bytes, static_cast<size_t>(size)}} : std::nullopt;
}

// The characters of the database's text, in order; empty where their code page texts do not make up the shown text.
std::vector<Character> charactersOf(std::string_view shown, std::string_view exact) {
    const std::optional<std::wstring> wide = toWideStrictly(exact, CP_UTF8);
    if (!wide)
        return {};
    std::vector<Character> characters;
    size_t at = 0;
    size_t byte = 0;
    for (size_t unit = 0; unit < wide->size();) {
        const bool isPair = IS_HIGH_SURROGATE((*wide)[unit]) && unit + 1 < wide->size();
        const std::wstring_view character = std::wstring_view{*wide}.substr(unit, isPair ? 2 : 1);
        bool isStandIn = false;
        const std::optional<std::string> text = codePageText(character, isStandIn);
        if (!text || shown.substr(at, text->size()) != *text)
            return {};
        const size_t size = utf8Size(character);
        characters.push_back({at, at + text->size(), exact.substr(byte, size), isStandIn});
        at += text->size();
        byte += size;
        unit += character.size();
    }
    if (at != shown.size())
        return {};
    return characters;
}

std::string_view defaultCharacter() {
    static const std::string character = [] {
        CPINFO info{};
        if (!GetCPInfo(CP_ACP, &info))
            return std::string{"?"};
        const auto* first = reinterpret_cast<const char*>(info.DefaultChar);
        return std::string{first, first[1] ? 2u : 1u};
    }();
    return character;
}

bool isBoundary(const std::vector<Character>& characters, size_t at) {
    return at == 0 || std::ranges::any_of(characters, [at](const Character& c) { return c.end == at; });
}

// Where the own text is not known, any character that is not plain ASCII, or that is the default character, may be a
// stand-in.
RvEditedText withoutOwnText(std::string_view edited) {
    if (isAscii(edited) && edited.find(defaultCharacter()) == std::string_view::npos)
        return {Kind::Plain, {}};
    return {Kind::Unclear, {}};
}

// The new text where the edit kept the first `start` and the last `end` bytes of the shown text; nothing where a
// stand-in was replaced by a text that holds the default character, which may be the stand-in kept.
std::optional<RvEditedText> kept(const std::vector<Character>& characters, std::string_view shown,
                                 std::string_view edited, size_t start, size_t end) {
    const size_t rest = shown.size() - end;
    const std::string_view typed = edited.substr(start, edited.size() - end - start);
    const bool replacesStandIn = std::ranges::any_of(
        characters, [&](const Character& c) { return c.isStandIn && c.start >= start && c.end <= rest; });
    if (replacesStandIn && typed.find(defaultCharacter()) != std::string_view::npos)
        return std::nullopt;
    const std::optional<std::wstring> typedWide = toWideStrictly(typed, CP_ACP);
    if (!typedWide)
        return std::nullopt;
    RvEditedText result{Kind::Plain, {}};
    const auto keep = [&result](const Character& c) {
        result.exact += c.exact;
        if (c.isStandIn)
            result.kind = Kind::StandIn;
    };
    std::ranges::for_each(characters | std::views::filter([start](const Character& c) { return c.end <= start; }),
                          keep);
    result.exact += toUtf8Strictly(*typedWide);
    std::ranges::for_each(characters | std::views::filter([rest](const Character& c) { return c.start >= rest; }),
                          keep);
    if (result.kind == Kind::Plain)
        result.exact.clear();
    return result;
}

}  // namespace

RvEditedText rvEditStandInText(std::string_view shown, std::string_view exact, std::string_view edited) {
    const std::vector<Character> characters = exact.empty() ? std::vector<Character>{} : charactersOf(shown, exact);
    if (characters.empty())
        return withoutOwnText(edited);

    // The longest start and end in common, at the edges of characters. Where they overlap, the edit only inserted or
    // only removed text, and the part that it kept may be taken in several ways, which must all give one text.
    const size_t common = std::min(shown.size(), edited.size());
    size_t start = static_cast<size_t>(std::ranges::mismatch(shown, edited).in1 - shown.begin());
    while (!isBoundary(characters, start))
        --start;
    size_t end = static_cast<size_t>(std::mismatch(shown.rbegin(), shown.rend(), edited.rbegin(), edited.rend()).first -
                                     shown.rbegin());
    while (!isBoundary(characters, shown.size() - end))
        --end;
    const size_t keptSize = std::min(start + end, common);
    const size_t fewest = keptSize - std::min(end, keptSize);
    const size_t most = std::min(start, keptSize);
    // Where no stand-in lies in the part that may slide, every way gives the same text.
    const bool slidesOverStandIn = std::ranges::any_of(characters, [&](const Character& c) {
        return c.isStandIn && c.end > fewest && c.start < most + shown.size() - keptSize;
    });
    // A long stretch of stand-ins, such as a text in a script that the code page lacks, is not read in every way.
    constexpr size_t kMostWays = 256;
    if (slidesOverStandIn && most - fewest > kMostWays)
        return {Kind::Unclear, {}};
    std::optional<RvEditedText> result;
    for (size_t first = slidesOverStandIn ? fewest : most; first <= most; ++first) {
        const size_t last = keptSize - first;
        if (!isBoundary(characters, first) || !isBoundary(characters, shown.size() - last))
            continue;
        std::optional<RvEditedText> reading = kept(characters, shown, edited, first, last);
        if (!reading || (result && (reading->kind != result->kind || reading->exact != result->exact)))
            return {Kind::Unclear, {}};
        result = std::move(reading);
    }
    return result ? std::move(*result) : RvEditedText{Kind::Unclear, {}};
}
