/*
 * Matches text against a pattern in one forward scan, returning to the last "%" on a mismatch. The
 * pattern is validated first, which lets the scan read the byte after an escape without a bounds
 * check. Bytes are compared exactly, so case matters.
 */
#include "expr/eval/like.h"

namespace {

constexpr char kAnyRun = '%';
constexpr char kAnyOne = '_';

bool isValid(std::string_view pattern, std::optional<char> escape) {
    bool afterRun = false;
    for (size_t at = 0; at < pattern.size(); ++at) {
        // Without an escape character the optional is empty and equals no byte.
        const bool escaped = pattern[at] == escape;
        if (escaped && ++at == pattern.size())
            return false;
        const bool isRun = !escaped && pattern[at] == kAnyRun;
        if (isRun && afterRun)
            return false;
        afterRun = isRun;
    }
    return true;
}

}  // namespace

// Only the last "%" ever needs to take more: whatever an earlier one could take, it can take as well.
bool rvLikeMatch(std::string_view text, std::string_view pattern, std::optional<char> escape) {
    if (!isValid(pattern, escape))
        return false;
    std::optional<size_t> afterRun;
    size_t runEnd = 0;
    for (size_t item = 0, at = 0;;) {
        if (item < pattern.size()) {
            const bool escaped = pattern[item] == escape;
            const char wanted = pattern[item + escaped];
            item += 1 + escaped;
            if (!escaped && wanted == kAnyRun) {
                if (item == pattern.size())
                    return true;
                afterRun = item;
                runEnd = at;
                continue;
            }
            if (at == text.size())
                return false;
            if (text[at++] == wanted || (!escaped && wanted == kAnyOne))
                continue;
        } else if (at == text.size()) {
            return true;
        }
        // Also reached when the pattern ends before the text. With "%abd" on "abcabd", the run
        // grows from 0 to 3 bytes before "abd" fits.
        if (!afterRun)
            return false;
        item = *afterRun;
        at = ++runEnd;
    }
}
