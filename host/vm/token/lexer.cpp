/*
 * Splits source text into tokens, one per call and without state between calls. scanToken skips
 * blanks and comments, then lets a Cursor choose the kind of token by its first character and move
 * to its end. Literals are tried from the most specific form to the least, with a step back after
 * a failed attempt. The escapes in a string are only stepped over while scanning; unescape
 * resolves them separately.
 */
#include "vm/token/lexer.h"

#include <kfvm/token.h>

#include <climits>
#include <optional>

#include "common/numbers.h"
#include "common/text.h"

namespace vm {
namespace {

constexpr size_t kAnyLength = std::string_view::npos;
constexpr size_t kCodeDigits = 3;

// Bytes above ASCII are the letters of the ANSI code page.
bool startsWord(char c) {
    // The cast matters where char is signed, since bytes above 127 would be negative there.
    return isLetter(c) || c == '_' || static_cast<unsigned char>(c) > SCHAR_MAX;
}

bool continuesWord(char c) {
    return startsWord(c) || isDigit(c) || c == '$';
}

// Every `take` function leaves the place alone when it answers false.
class Cursor {
public:
    Cursor(std::string_view source, size_t at) : source_{source}, at_{at} {}

    size_t at() const { return at_; }
    bool atEnd() const { return at_ >= source_.size(); }

    // False when a comment is left open.
    bool skipBlanks() {
        for (;;) {
            while (isSpace(peek()))
                ++at_;
            if (peek() != '/' || peek(1) != '*')
                return true;
            const size_t close = source_.find("*/", at_ + 2);
            if (close == std::string_view::npos)
                return false;
            at_ = close + 2;
        }
    }

    int takeToken() {
        const char first = peek();
        if (startsWord(first))
            return takeWord();
        if (isDigit(first) || (first == '.' && isDigit(peek(1))))
            return takeLiteral();
        if (first == '"' || first == '\'')
            return takeString();
        // One character is taken unconditionally, so the caller must rule out the end of the
        // source first.
        ++at_;
        switch (first) {
        case '(': return VM_TOKEN_OPEN;
        case ')': return VM_TOKEN_CLOSE;
        case '.': return VM_TOKEN_DOT;
        case ':': return VM_TOKEN_LABEL_MARK;
        // "#12" is a column number, while a "#" without digits is a plain symbol.
        case '#': return takeDigits(1, kAnyLength) ? VM_TOKEN_COLUMN_NUMBER : VM_TOKEN_SYMBOL;
        case '[': takeOneOf("-"); break;
        case '<': takeOneOf("=>"); break;
        case '>': takeOneOf("="); break;
        default: break;
        }
        return VM_TOKEN_SYMBOL;
    }

private:
    // Past the end this gives a NUL, which matches no character class or separator here, so
    // looking ahead needs no bounds check.
    char peek(size_t ahead = 0) const { return at_ + ahead < source_.size() ? source_[at_ + ahead] : '\0'; }

    bool takeOneOf(std::string_view characters) {
        const bool found = characters.find(peek()) != std::string_view::npos;
        at_ += found;
        return found;
    }

    // A whole run of digits.
    bool takeDigits(size_t least, size_t most) {
        // A run that is too long fails as a whole instead of being split: "12345" has no
        // four-digit year in it.
        size_t count = 0;
        while (isDigit(peek(count)))
            ++count;
        const bool fits = count >= least && count <= most;
        at_ += fits ? count : 0;
        return fits;
    }

    template <class Pattern>
    bool takeAll(Pattern pattern) {
        // Remembers the place and returns to it if a later part of the pattern fails.
        const size_t start = at_;
        const bool matched = pattern();
        at_ = matched ? at_ : start;
        return matched;
    }

    bool takeField(std::string_view separators, size_t least, size_t most) {
        return takeAll([&] { return takeOneOf(separators) && takeDigits(least, most); });
    }

    int takeWord() {
        // A dot joins a word only if the word goes on behind it: "a.b" is one token, "a." is a
        // word and a dot.
        while (continuesWord(peek()) || (peek() == '.' && continuesWord(peek(1))))
            ++at_;
        return VM_TOKEN_WORD;
    }

    int takeString() {
        const char quote = source_[at_++];
        while (!atEnd()) {
            const char c = source_[at_++];
            if (c == quote)
                return VM_TOKEN_STRING;
            // The character after a tilde is skipped, so an escaped quote does not close the
            // string.
            at_ += c == '~' && !atEnd();
        }
        return VM_TOKEN_UNTERMINATED;
    }

    bool takeDate() {
        return takeAll([&] { return takeDigits(4, 4) && takeField("-", 1, 2) && takeField("-", 1, 2); });
    }

    bool takeTime() {
        if (!takeAll([&] { return takeDigits(1, 2) && takeField(":", 2, 2); }))
            return false;
        // Seconds are optional, and a fraction is tried only after them. One of more than six
        // digits is left in the source.
        if (takeField(":", 2, 2))
            takeField(":.", 1, 6);
        return true;
    }

    bool takeExponent() {
        return takeAll(
            [&] { return takeOneOf("eE") && (takeDigits(1, kAnyLength) || takeField("+-", 1, kAnyLength)); });
    }

    int takeLiteral() {
        // Dates and times go first because their leading digits would also pass as a number. If no
        // time follows the blank, the blank is given back.
        if (takeDate())
            return takeAll([&] { return takeOneOf(" ") && takeTime(); }) ? VM_TOKEN_DATETIME : VM_TOKEN_DATE;
        if (takeTime())
            return VM_TOKEN_TIME;
        // Accepts zero digits, as ".5" starts with its dot.
        takeDigits(0, kAnyLength);
        // The dot of "1.x" leads to a name.
        const bool fraction = !startsWord(peek(1)) && takeField(".", 0, kAnyLength);
        // The exponent must be tried first: with the operands swapped, "1.5e3" would stop before
        // "e3".
        return takeExponent() || fraction ? VM_TOKEN_DECIMAL : VM_TOKEN_INTEGER;
    }

    std::string_view source_;
    size_t at_;
};

std::optional<char> characterCode(std::string_view text) {
    if (text.size() < kCodeDigits || !isDigit(text[0]))
        return std::nullopt;
    const auto code = parseNumber<unsigned char>(text.substr(0, kCodeDigits));
    return code ? std::optional{static_cast<char>(*code)} : std::nullopt;
}

char escaped(char letter) {
    switch (letter) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    // Other characters stand for themselves, which is how a quote or a tilde is escaped.
    default: return letter;
    }
}

}  // namespace

Lexeme scanToken(std::string_view source, size_t from) {
    Cursor cursor{source, from};
    if (!cursor.skipBlanks())
        return {VM_TOKEN_UNTERMINATED, cursor.at(), source.size()};
    // The end token keeps the requested place, not the one behind the skipped blanks.
    if (cursor.atEnd())
        return {VM_TOKEN_END, from, from};
    const size_t begin = cursor.at();
    const int kind = cursor.takeToken();
    return {kind, begin, cursor.at()};
}

void unescape(std::string_view content, std::string& result) {
    result.clear();
    for (size_t at = 0; at < content.size(); ++at) {
        // A tilde at the very end has nothing to escape and is kept.
        if (content[at] != '~' || at + 1 == content.size()) {
            result += content[at];
        } else if (const std::optional<char> code = characterCode(content.substr(at + 1))) {
            // Texts end up in C strings, where a NUL would hide the rest.
            result.append(*code != '\0', *code);
            // Together with the loop's own step this passes the tilde and three digits: in
            // "a~066c" the index goes from 1 to 4, then to 5 at "c".
            at += kCodeDigits;
        } else {
            result += escaped(content[++at]);
        }
    }
}

}  // namespace vm
