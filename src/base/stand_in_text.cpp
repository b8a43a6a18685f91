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

// The code page's text of one character, as a fetched text has it: never a look-alike. Plain ASCII is itself in every
// code page, which spares a long text a conversion for each of its characters.
std::optional<std::string> codePageText(std::wstring_view character, bool& isStandIn) {
    constexpr wchar_t kFirstBeyondAscii = 0x80;
    isStandIn = false;
    if (character.size() == 1 && character.front() < kFirstBeyondAscii)
        return std::string(1, static_cast<char>(character.front()));
    static const bool holdsEverything = GetACP() == CP_UTF8;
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
    characters.reserve(wide->size());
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

// The characters of the database's text, each with the number of stand-ins before it, so that any stretch of them is
// looked into without walking it.
class Characters {
public:
    explicit Characters(std::vector<Character> characters) : all_{std::move(characters)}, standInsBefore_(1, 0) {
        standInsBefore_.reserve(all_.size() + 1);
        for (const Character& c : all_)
            standInsBefore_.push_back(standInsBefore_.back() + (c.isStandIn ? 1 : 0));
    }
    bool empty() const { return all_.empty(); }
    // Whether a character of the shown text ends at this byte.
    bool isBoundary(size_t at) const {
        const auto found = std::ranges::lower_bound(all_, at, {}, &Character::end);
        return at == 0 || (found != all_.end() && found->end == at);
    }
    // The first character that ends after the byte, and the first that starts at it or later.
    size_t endingAfter(size_t at) const {
        return static_cast<size_t>(std::ranges::upper_bound(all_, at, {}, &Character::end) - all_.begin());
    }
    size_t startingFrom(size_t at) const {
        return static_cast<size_t>(std::ranges::lower_bound(all_, at, {}, &Character::start) - all_.begin());
    }
    bool holdsStandIn(size_t first, size_t last) const {
        return first < last && standInsBefore_[last] > standInsBefore_[first];
    }
    // The database's own text of characters first to last, which lie side by side in it.
    std::string_view exact(size_t first, size_t last) const {
        if (first >= last)
            return {};
        const char* begin = all_[first].exact.data();
        return {begin, static_cast<size_t>(all_[last - 1].exact.data() + all_[last - 1].exact.size() - begin)};
    }
    size_t size() const { return all_.size(); }
    // Whether a stand-in has a byte between the two.
    bool anyStandIn(size_t from, size_t to) const { return holdsStandIn(endingAfter(from), startingFrom(to)); }

private:
    std::vector<Character> all_;
    std::vector<size_t> standInsBefore_;
};

// Where the own text is not known, any character that is not plain ASCII, or that is the default character, may be a
// stand-in.
RvEditedText withoutOwnText(std::string_view edited) {
    if (isAscii(edited) && edited.find(defaultCharacter()) == std::string_view::npos)
        return {Kind::Plain, {}};
    return {Kind::Unclear, {}};
}

// One way to read an edit: it kept the first `start` and the last `end` bytes of the shown text and typed the rest.
struct Reading {
    size_t keptBefore, keptAfter;  // the characters kept: those before the one, and from the other on
    std::string typed;             // in UTF-8
};

// Nothing where a stand-in was replaced by a text that holds the default character, which may be the stand-in kept.
std::optional<Reading> readingOf(const Characters& characters, std::string_view shown, std::string_view edited,
                                 size_t start, size_t end) {
    const size_t rest = shown.size() - end;
    const std::string_view typed = edited.substr(start, edited.size() - end - start);
    const size_t keptBefore = characters.endingAfter(start);
    const size_t keptAfter = characters.startingFrom(rest);
    if (characters.holdsStandIn(keptBefore, keptAfter) && typed.find(defaultCharacter()) != std::string_view::npos)
        return std::nullopt;
    const std::optional<std::wstring> typedWide = toWideStrictly(typed, CP_ACP);
    if (!typedWide)
        return std::nullopt;
    return Reading{keptBefore, keptAfter, toUtf8Strictly(*typedWide)};
}

RvEditedText textOf(const Characters& characters, const Reading& reading) {
    if (!characters.holdsStandIn(0, reading.keptBefore) &&
        !characters.holdsStandIn(reading.keptAfter, characters.size()))
        return {Kind::Plain, {}};
    std::string exact{characters.exact(0, reading.keptBefore)};
    exact += reading.typed;
    exact += characters.exact(reading.keptAfter, characters.size());
    return {Kind::StandIn, std::move(exact)};
}

// Whether two readings give one text. Each keeps every character before `before` and from `after` on, so only those
// between are looked at.
bool isSame(const Characters& characters, const Reading& one, const Reading& other, size_t before, size_t after) {
    const auto kindOf = [&](const Reading& r) {
        return characters.holdsStandIn(0, r.keptBefore) || characters.holdsStandIn(r.keptAfter, characters.size());
    };
    const auto between = [&](const Reading& r) {
        if (!kindOf(r))
            return std::string{};
        std::string text{characters.exact(before, r.keptBefore)};
        text += r.typed;
        text += characters.exact(r.keptAfter, after);
        return text;
    };
    return kindOf(one) == kindOf(other) && between(one) == between(other);
}

}  // namespace

RvEditedText rvEditStandInText(std::string_view shown, std::string_view exact, std::string_view edited) {
    const Characters characters{exact.empty() ? std::vector<Character>{} : charactersOf(shown, exact)};
    if (characters.empty())
        return withoutOwnText(edited);

    // The longest start and end in common, at the edges of characters. Where they overlap, the edit only inserted or
    // only removed text, and the part that it kept may be taken in several ways, which must all give one text.
    const size_t common = std::min(shown.size(), edited.size());
    size_t start = static_cast<size_t>(std::ranges::mismatch(shown, edited).in1 - shown.begin());
    while (!characters.isBoundary(start))
        --start;
    size_t end = static_cast<size_t>(std::mismatch(shown.rbegin(), shown.rend(), edited.rbegin(), edited.rend()).first -
                                     shown.rbegin());
    while (!characters.isBoundary(shown.size() - end))
        --end;
    const size_t keptSize = std::min(start + end, common);
    const size_t fewest = keptSize - std::min(end, keptSize);
    const size_t most = std::min(start, keptSize);
    const size_t removed = shown.size() - keptSize;
    // Where no stand-in lies in the part that may slide, every way gives the same text.
    const bool slidesOverStandIn = characters.anyStandIn(fewest, most + removed);
    // A long stretch of stand-ins, such as a text in a script that the code page lacks, is not read in every way; nor
    // is a long text typed at a place that can be taken in many ways, each of which would be converted anew.
    constexpr size_t kMostWays = 256;
    constexpr size_t kMostTypedBytes = size_t{1} << 20;
    const size_t ways = most - fewest;
    if (slidesOverStandIn && (ways > kMostWays || ways * (edited.size() - keptSize) > kMostTypedBytes))
        return {Kind::Unclear, {}};
    // Every way keeps the characters that end before the first and those that start after the last.
    const size_t before = characters.endingAfter(fewest);
    const size_t after = characters.startingFrom(most + removed);
    std::optional<Reading> result;
    for (size_t first = slidesOverStandIn ? fewest : most; first <= most; ++first) {
        const size_t last = keptSize - first;
        if (!characters.isBoundary(first) || !characters.isBoundary(shown.size() - last))
            continue;
        std::optional<Reading> reading = readingOf(characters, shown, edited, first, last);
        if (!reading || (result && !isSame(characters, *reading, *result, before, after)))
            return {Kind::Unclear, {}};
        result = std::move(reading);
    }
    return result ? textOf(characters, *result) : RvEditedText{Kind::Unclear, {}};
}
