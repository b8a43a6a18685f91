#include "vm/sql/scanner.h"

#include <algorithm>

#include "common/text.h"

namespace vm {
namespace {

constexpr size_t kNone = std::string_view::npos;
// Stands for a retrieval argument in a select that is not yet complete.
constexpr char kPlaceholder = '\1';

bool startsWord(char c) {
    return isLetter(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

bool continuesWord(char c) {
    return startsWord(c) || isDigit(c) || c == '$' || c == '#';
}

char closingQuote(char opening) {
    return opening == '[' ? ']' : opening;
}

// The length of the quoted token that the text begins with, or kNone when it is not closed.
size_t quotedLength(std::string_view text, bool backslashEscapes = false) {
    const char quote = closingQuote(text.front());
    for (size_t at = 1; at < text.size(); ++at) {
        if (backslashEscapes && text[at] == '\\')
            ++at;
        else if (text[at] == quote) {
            ++at;  // past the quote; a doubled one stands for itself and the token goes on
            if (at == text.size() || text[at] != quote)
                return at;
        }
    }
    return kNone;
}

// The length of $tag$...$tag$, or 0 when the text does not begin with such a tag.
size_t dollarQuotedLength(std::string_view text) {
    const size_t tagEnd = text.find('$', 1);
    if (tagEnd == kNone || (tagEnd > 1 && !isPlainName(text.substr(1, tagEnd - 1))))
        return 0;
    const std::string_view tag = text.substr(0, tagEnd + 1);
    const size_t close = text.find(tag, tag.size());
    return close == kNone ? kNone : close + tag.size();
}

// The length of the comment that the text begins with, or 0. The line break is not part of a line comment.
size_t commentLength(std::string_view text) {
    if (text.starts_with("--"))
        return std::min(text.find_first_of("\r\n"), text.size());
    if (!text.starts_with("/*"))
        return 0;
    const size_t close = text.find("*/", 2);
    return close == kNone ? text.size() : close + 2;
}

size_t runLength(std::string_view text, auto belongs) {
    return static_cast<size_t>(std::find_if_not(text.begin() + 1, text.end(), belongs) - text.begin());
}

std::pair<SqlToken::Kind, size_t> scanToken(std::string_view text, PlainLiterals literals = PlainLiterals::Standard) {
    using enum SqlToken::Kind;
    const char first = text.front();
    if (first == '\'')
        return {Literal, quotedLength(text, literals == PlainLiterals::BackslashEscapes)};
    if (startsWithNoCase(text, "e'"))
        return {Literal, std::min(quotedLength(text.substr(1), true), text.size()) + 1};
    if (first == '"' || first == '`' || first == '[')
        return {QuotedName, quotedLength(text)};
    if (const size_t length = first == '$' ? dollarQuotedLength(text) : 0)
        return {Literal, length};
    if (startsWord(first) || first == '@' || first == '#')
        return {Word, runLength(text, continuesWord)};
    if (isDigit(first))
        return {Number, runLength(text, [](char c) { return continuesWord(c) || c == '.'; })};
    if (first == kPlaceholder)
        return {Number, runLength(text, isDigit)};
    return {Symbol, 1};
}

}  // namespace

SqlTokens::SqlTokens(std::string_view sql, PlainLiterals literals) {
    int depth = 0;
    for (size_t at = 0; at < sql.size();) {
        const std::string_view rest = sql.substr(at);
        if (const size_t skipped = isSpace(rest.front()) ? 1 : commentLength(rest)) {
            at += skipped;
            continue;
        }
        const auto [kind, length] = scanToken(rest, literals);
        SqlToken token{kind, rest.substr(0, length), at, depth};
        if (token.is('('))
            ++depth;
        else if (token.is(')') && depth > 0)
            token.depth = --depth;
        tokens_.push_back(token);
        at = token.end();
    }
}

bool SqlTokens::isKeyword(size_t index, std::string_view words) const {
    if (index > 0 && (isSymbol(index - 1, '.') || isSymbol(index - 1, ':')))
        return false;
    for (; index < size() && tokens_[index].kind == SqlToken::Kind::Word; ++index) {
        const size_t blank = words.find(' ');
        if (!equalsNoCase(tokens_[index].text, words.substr(0, blank)))
            return false;
        if (blank == kNone)
            return true;
        words.remove_prefix(blank + 1);
    }
    return false;
}

bool SqlTokens::isAnyKeyword(size_t index, std::initializer_list<std::string_view> keywords) const {
    return std::ranges::any_of(keywords, [&](std::string_view words) { return isKeyword(index, words); });
}

size_t SqlTokens::findOutermost(std::initializer_list<std::string_view> keywords, size_t from) const {
    while (from < size() && (tokens_[from].depth > 0 || !isAnyKeyword(from, keywords)))
        ++from;
    return std::min(from, size());
}

size_t SqlTokens::skipGroup(size_t open) const {
    size_t at = open + 1;
    while (at < size() && tokens_[at].depth > tokens_[open].depth)
        ++at;
    return std::min(at + 1, size());
}

bool isPlainName(std::string_view name) {
    return !name.empty() && startsWord(name.front()) && std::ranges::all_of(name, continuesWord);
}

bool isQuotedName(std::string_view name) {
    return name.find_first_of("\"`[") == 0 && quotedLength(name) == name.size();
}

std::string unquotedName(std::string_view name) {
    if (!isQuotedName(name))
        return std::string{name};
    const std::string quote(1, name.back());
    return replaceAll(name.substr(1, name.size() - 2), quote + quote, quote);
}

bool onlyReads(const SqlTokens& tokens) {
    size_t first = 0;
    while (tokens.isSymbol(first, '('))
        ++first;
    if (!tokens.isAnyKeyword(first, {"select", "with", "values"}))
        return false;
    for (size_t at = first; at < tokens.size(); ++at) {
        if (tokens.isAnyKeyword(at, {"insert", "update", "delete", "merge", "into", "share", "holdlock", "updlock",
                                     "xlock", "tablockx"}) ||
            (tokens[at].is(';') && at + 1 < tokens.size()))
            return false;
    }
    return true;
}

bool hasBackslashInPlainLiteral(const SqlTokens& tokens) {
    return std::ranges::any_of(tokens, [](const SqlToken& token) {
        return token.kind == SqlToken::Kind::Literal && token.text.front() == '\'' &&
               token.text.find('\\') != std::string_view::npos;
    });
}

std::optional<SqlToken> firstMisreadToken(std::string_view sql) {
    const SqlTokens standard{sql};
    if (!hasBackslashInPlainLiteral(standard))
        return std::nullopt;
    const SqlTokens escaping{sql, PlainLiterals::BackslashEscapes};
    // Both read alike up to the first literal that they end apart, and the same text after tokens that end together.
    const auto misread = std::ranges::mismatch(standard, escaping, [](const SqlToken& a, const SqlToken& b) {
                             return a.kind == b.kind && a.start == b.start && a.text.size() == b.text.size();
                         }).in1;
    return misread == standard.end() ? std::nullopt : std::optional{*misread};
}

std::optional<std::string_view> firstNestingComment(std::string_view sql) {
    for (size_t at = 0; at < sql.size();) {
        const std::string_view rest = sql.substr(at);
        const size_t comment = commentLength(rest);
        const std::string_view text = rest.substr(0, comment);
        // One that is not closed runs to the end on either reading.
        if (text.starts_with("/*") && text.size() >= 4 && text.ends_with("*/") &&
            text.substr(2, text.size() - 2).find("/*") != kNone)
            return text;
        at += comment ? comment : isSpace(rest.front()) ? 1 : std::min(scanToken(rest).second, rest.size());
    }
    return std::nullopt;
}

size_t countMarkers(const SqlTokens& tokens) {
    return static_cast<size_t>(std::ranges::count_if(tokens, [](const SqlToken& token) { return token.is('?'); }));
}

std::string rewriteTsequal(std::string_view sql) {
    constexpr std::string_view kFunction = "tsequal";
    if (findNoCase(sql, kFunction) == kNone)
        return std::string{sql};
    const SqlTokens tokens{sql};
    std::string result;
    size_t copied = 0;
    for (size_t at = 0; at < tokens.size(); ++at) {
        if (!tokens.isKeyword(at, kFunction) || !tokens.isSymbol(at + 1, '('))
            continue;
        const size_t end = tokens.skipGroup(at + 1);
        size_t comma = at + 2;
        while (comma < end && !(tokens[comma].is(',') && tokens[comma].depth == tokens[at].depth + 1))
            ++comma;
        if (comma < end) {
            const bool withNull = tokens.isKeyword(comma + 1, "null") && comma + 3 == end;
            result.append(sql.substr(copied, tokens[at].start - copied));
            result.append(sql.substr(tokens[at + 1].start, tokens[comma].start - tokens[at + 1].start));
            result.append(withNull ? " IS " : " = ");
            copied = tokens[comma].end();
        }
        at = end - 1;
    }
    return result.append(sql.substr(copied));
}

void joinLines(char* sql) {
    const std::string_view text{sql};
    for (size_t at = 0; at < text.size();) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("--")) {
            at = text.find_first_not_of("\r\n", at + commentLength(rest));
        } else if (const size_t blanks = isSpace(rest.front()) ? 1 : commentLength(rest)) {
            std::replace_if(
                sql + at, sql + at + blanks, [](char c) { return c == '\r' || c == '\n'; }, ' ');
            at += blanks;
        } else {
            at += std::min(scanToken(rest).second, rest.size());
        }
    }
}

}  // namespace vm
