// The pages that a print job sends, as the print settings choose them.
#pragma once

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

struct RvPageSpan {
    int first = 0, last = 0;
};

struct RvPageRange {
    std::vector<RvPageSpan> spans;  // empty: every page
    bool complete = true;           // false when the text ended in a syntax error; the spans before it are kept
};

namespace page_range {

class Tokens {
public:
    explicit Tokens(std::string_view text) : text_{text} {}

    bool atEnd() {
        skipBlanks();
        return text_.empty();
    }
    bool accept(char punctuation) {
        skipBlanks();
        if (text_.empty() || text_.front() != punctuation)
            return false;
        text_.remove_prefix(1);
        return true;
    }
    std::optional<int> number() {
        skipBlanks();
        int value = 0;
        const auto [end, error] = std::from_chars(text_.data(), text_.data() + text_.size(), value);
        if (error != std::errc{} || end == text_.data())
            return std::nullopt;
        text_.remove_prefix(end - text_.data());
        return value;
    }

private:
    void skipBlanks() {
        while (!text_.empty() && std::isspace(static_cast<unsigned char>(text_.front())))
            text_.remove_prefix(1);
    }
    std::string_view text_;
};

}  // namespace page_range

// Numbers and "first-last" spans, separated by "," or, after a single number, by blanks.
inline RvPageRange rvParsePageRange(std::string_view text) {
    RvPageRange range;
    page_range::Tokens tokens{text};
    if (tokens.atEnd())
        return range;
    for (;;) {
        const std::optional<int> first = tokens.number();
        if (!first) {
            range.complete = false;
            return range;
        }
        if (tokens.accept('-')) {
            const std::optional<int> last = tokens.number();
            // After a span only a comma or the end may follow; the span counts only then.
            const bool comma = last && tokens.accept(',');
            if (!last || (!comma && !tokens.atEnd())) {
                range.complete = false;
                return range;
            }
            range.spans.push_back({*first, *last});
            if (!comma)
                return range;
            continue;
        }
        range.spans.push_back({*first, *first});
        if (!tokens.accept(',') && tokens.atEnd())
            return range;
    }
}

// With 1 only even pages, with 2 only odd pages. Pages count from 1.
inline bool rvPageSelected(const RvPageRange& range, int include, int page) {
    if (!range.spans.empty() &&
        std::ranges::none_of(range.spans, [page](const RvPageSpan& s) { return s.first <= page && page <= s.last; }))
        return false;
    if (include == 1 && page % 2 != 0)
        return false;
    return !(include == 2 && page % 2 == 0);
}
