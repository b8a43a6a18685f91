#include "vm/sql/scanner.h"

#include <fmt/format.h>

#include <algorithm>

#include "common/text.h"

namespace vm {
namespace {

using Kind = SqlToken::Kind;
using Lexer = SqlReading::Lexer;

constexpr size_t kNone = std::string_view::npos;

bool isHigh(char c) {
    return static_cast<unsigned char>(c) >= 0x80;
}

// PostgreSQL's and SQLite's names.
bool startsName(char c) {
    return isLetter(c) || c == '_' || isHigh(c);
}

bool continuesName(char c) {
    return startsName(c) || isDigit(c) || c == '$';
}

// The standard reading's names, which may begin as those of the databases that have variables beginning so.
bool startsWord(char c) {
    return startsName(c) || c == '@' || c == '#';
}

bool continuesWord(char c) {
    return startsName(c) || isDigit(c) || c == '$' || c == '#';
}

bool startsWith(std::string_view text, size_t at, std::string_view start) {
    return text.substr(std::min(at, text.size())).starts_with(start);
}

char at(std::string_view text, size_t index) {
    return index < text.size() ? text[index] : '\0';
}

size_t runFrom(std::string_view text, size_t from, auto belongs) {
    while (from < text.size() && belongs(text[from]))
        ++from;
    return from;
}

// The end of a quoted token whose body begins at `from`, past its closing quote; kNone when it is not closed. A
// doubled quote stands for itself where `doubles`; a backslash escapes the character after it where `escapes`.
size_t closingEnd(std::string_view text, size_t from, char quote, bool doubles, bool escapes = false) {
    for (size_t index = from; index < text.size(); ++index) {
        if (escapes && text[index] == '\\') {
            ++index;
        } else if (text[index] == quote) {
            if (!doubles || at(text, index + 1) != quote)
                return index + 1;
            ++index;
        }
    }
    return kNone;
}

size_t quotedEnd(std::string_view text, size_t from, char quote, bool doubles, bool escapes = false) {
    return std::min(closingEnd(text, from, quote, doubles, escapes), text.size());
}

// Where a PostgreSQL literal goes on after its closing quote: past blanks that hold a line break, and line comments
// each ended by one, just after the next quote; kNone where it does not go on.
size_t continuation(std::string_view text, size_t index) {
    bool brokeLine = false;
    while (index < text.size()) {
        const char c = text[index];
        if (c == '\n' || c == '\r') {
            brokeLine = true;
            ++index;
        } else if (c == ' ' || c == '\t' || c == '\f') {
            ++index;
        } else if (startsWith(text, index, "--")) {
            index = text.find_first_of("\r\n", index);
            if (index == kNone)
                return kNone;
        } else {
            break;
        }
    }
    return brokeLine && at(text, index) == '\'' ? index + 1 : kNone;
}

// A PostgreSQL literal whose body begins at `from`, with the literals that continue it.
size_t postgresLiteralEnd(std::string_view text, size_t from, bool doubles, bool escapes) {
    for (;;) {
        const size_t end = closingEnd(text, from, '\'', doubles, escapes);
        if (end == kNone)
            return text.size();
        from = continuation(text, end);
        if (from == kNone)
            return end;
    }
}

// PostgreSQL's $tag$...$tag$, whose tag is empty or a name without $; 0 when the text has no such tag at `from`.
size_t dollarQuotedEnd(std::string_view text, size_t from) {
    const size_t tagEnd = text.find('$', from + 1);
    if (tagEnd == kNone)
        return 0;
    const std::string_view tag = text.substr(from + 1, tagEnd - from - 1);
    if (!tag.empty() &&
        (!startsName(tag.front()) || !std::ranges::all_of(tag, [](char c) { return startsName(c) || isDigit(c); })))
        return 0;
    const std::string_view quote = text.substr(from, tagEnd + 1 - from);
    const size_t close = text.find(quote, tagEnd + 1);
    return close == kNone ? text.size() : close + quote.size();
}

size_t commentEnd(std::string_view text, size_t from, const SqlReading& reading) {
    if (startsWith(text, from, "--")) {
        const size_t end = text.find_first_of(reading.lexer == Lexer::Sqlite ? "\n" : "\r\n", from);
        return std::min(end, text.size());
    }
    if (!startsWith(text, from, "/*"))
        return 0;
    if (reading.lexer != Lexer::PostgreSql)
        return std::min(text.find("*/", from + 2), text.size() - 2) + 2;
    int depth = 0;
    for (size_t index = from; index < text.size();) {
        if (startsWith(text, index, "/*")) {
            ++depth;
            index += 2;
        } else if (startsWith(text, index, "*/")) {
            index += 2;
            if (--depth == 0)
                return index;
        } else {
            ++index;
        }
    }
    return text.size();
}

// Digits, a fraction and an exponent; a name that follows them without a blank belongs to them, as the database
// refuses it.
size_t numberEnd(std::string_view text, size_t from, auto startsJunk) {
    size_t end = runFrom(text, from, [](char c) { return isDigit(c) || c == '.'; });
    if (lowerAscii(at(text, end)) == 'e') {
        size_t exponent = end + 1;
        if (at(text, exponent) == '+' || at(text, exponent) == '-')
            ++exponent;
        if (isDigit(at(text, exponent)))
            end = runFrom(text, exponent, isDigit);
    }
    return startsJunk(at(text, end)) ? runFrom(text, end, continuesName) : end;
}

// The library's ":#number" of a column.
bool startsColumnNumber(std::string_view text, size_t from) {
    return at(text, from + 1) == '#' && isDigit(at(text, from + 2));
}

// The library's ":name" and ":#number", and PostgreSQL's "::" cast, which names nothing.
std::pair<Kind, size_t> colonToken(std::string_view text, size_t from) {
    if (at(text, from + 1) == ':')
        return {Kind::Symbol, from + 2};
    if (startsColumnNumber(text, from))
        return {Kind::Parameter, runFrom(text, from + 2, isDigit)};
    if (isLetter(at(text, from + 1)))
        return {Kind::Parameter, runFrom(text, from + 1, continuesName)};
    return {Kind::Symbol, from + 1};
}

std::pair<Kind, size_t> postgresToken(std::string_view text, size_t from, const SqlReading& reading) {
    const char first = text[from];
    const char second = lowerAscii(at(text, from + 1));
    if (first == '\'')
        return {Kind::Literal, postgresLiteralEnd(text, from + 1, true, reading.escapesInPlainLiterals)};
    switch (lowerAscii(first)) {
    case 'e':
        if (second == '\'')
            return {Kind::Literal, postgresLiteralEnd(text, from + 2, true, true)};
        break;
    case 'b':
    case 'x':
        if (second == '\'')
            return {Kind::Literal, postgresLiteralEnd(text, from + 2, false, false)};
        break;
    case 'u':
        if (second == '&' && at(text, from + 2) == '\'')
            return {Kind::Literal, postgresLiteralEnd(text, from + 3, true, false)};
        if (second == '&' && at(text, from + 2) == '"')
            return {Kind::QuotedName, quotedEnd(text, from + 3, '"', true)};
        break;
    default: break;
    }
    if (first == '"')
        return {Kind::QuotedName, quotedEnd(text, from + 1, '"', true)};
    if (first == '$') {
        if (isDigit(second))
            return {Kind::Parameter, runFrom(text, from + 1, isDigit)};
        if (const size_t end = dollarQuotedEnd(text, from))
            return {Kind::Literal, end};
        return {Kind::Symbol, from + 1};
    }
    if (startsName(first))
        return {Kind::Word, runFrom(text, from + 1, continuesName)};
    if (isDigit(first) || (first == '.' && isDigit(second)))
        return {Kind::Number, numberEnd(text, from, startsName)};
    if (first == ':')
        return colonToken(text, from);
    return {Kind::Symbol, from + 1};
}

// SQLite's variables: $name, @name, :name and #name, where $ and : may go on as a Tcl variable does.
std::pair<Kind, size_t> sqliteVariable(std::string_view text, size_t from) {
    size_t index = from + 1;
    size_t named = 0;
    while (index < text.size()) {
        const char c = text[index];
        if (continuesName(c)) {
            ++named;
            ++index;
        } else if (c == '(' && named > 0) {
            index = runFrom(text, index + 1, [](char inside) { return !isSpace(inside) && inside != ')'; });
            if (at(text, index) == ')')
                ++index;
            break;
        } else if (c == ':' && at(text, index + 1) == ':') {
            index += 2;
        } else {
            break;
        }
    }
    return {named > 0 ? Kind::Parameter : Kind::Symbol, named > 0 ? index : from + 1};
}

std::pair<Kind, size_t> sqliteToken(std::string_view text, size_t from) {
    const char first = text[from];
    switch (first) {
    case '\'': return {Kind::Literal, quotedEnd(text, from + 1, '\'', true)};
    case '"':
    case '`': return {Kind::QuotedName, quotedEnd(text, from + 1, first, true)};
    case '[': return {Kind::QuotedName, quotedEnd(text, from + 1, ']', false)};
    case ':':
        // No variable, and no cast either: the library takes what follows for no argument, as elsewhere.
        if (at(text, from + 1) == ':' || startsColumnNumber(text, from))
            return colonToken(text, from);
        return sqliteVariable(text, from);
    case '$':
    case '@':
    case '#': return sqliteVariable(text, from);
    default: break;
    }
    if (lowerAscii(first) == 'x' && at(text, from + 1) == '\'')
        return {Kind::Literal, quotedEnd(text, from + 2, '\'', false)};
    if (startsName(first))
        return {Kind::Word, runFrom(text, from + 1, continuesName)};
    if (isDigit(first) || (first == '.' && isDigit(at(text, from + 1))))
        return {Kind::Number, numberEnd(text, from, continuesName)};
    return {Kind::Symbol, from + 1};
}

std::pair<Kind, size_t> standardToken(std::string_view text, size_t from, const SqlReading& reading) {
    const char first = text[from];
    if (first == '\'')
        return {Kind::Literal, quotedEnd(text, from + 1, '\'', true)};
    if (first == '"' || first == reading.nameQuote)
        return {Kind::QuotedName, quotedEnd(text, from + 1, first == '[' ? ']' : first, true)};
    if (startsWord(first))
        return {Kind::Word, runFrom(text, from + 1, continuesWord)};
    if (isDigit(first))
        return {Kind::Number, runFrom(text, from + 1, [](char c) { return continuesWord(c) || c == '.'; })};
    if (first == ':')
        return colonToken(text, from);
    return {Kind::Symbol, from + 1};
}

// The token at `from`, which is no blank, and where it ends.
std::pair<Kind, size_t> tokenAt(std::string_view text, size_t from, const SqlReading& reading) {
    if (const size_t end = commentEnd(text, from, reading))
        return {Kind::Comment, end};
    if (text[from] == kArgumentMark)
        return {Kind::Number, runFrom(text, from + 1, isDigit)};
    switch (reading.lexer) {
    case Lexer::PostgreSql: return postgresToken(text, from, reading);
    case Lexer::Sqlite: return sqliteToken(text, from);
    case Lexer::Standard: break;
    }
    return standardToken(text, from, reading);
}

}  // namespace

bool SqlToken::isReference() const {
    return kind == Kind::Parameter && text.size() > 1 && text[0] == ':' &&
           (isLetter(text[1]) || (text[1] == '#' && text.size() > 2));
}

SqlTokens::SqlTokens(std::string_view sql, const SqlReading& reading, bool withComments) {
    int depth = 0;
    for (size_t from = 0; from < sql.size();) {
        if (isSpace(sql[from])) {
            ++from;
            continue;
        }
        const auto [kind, end] = tokenAt(sql, from, reading);
        SqlToken token{kind, sql.substr(from, end - from), from, depth};
        from = end;
        if (token.is('('))
            ++depth;
        else if (token.is(')') && depth > 0)
            token.depth = --depth;
        if (kind != Kind::Comment || withComments)
            tokens_.push_back(token);
    }
}

bool SqlTokens::isKeyword(size_t index, std::string_view words) const {
    if (index > 0 && (isSymbol(index - 1, '.') || isSymbol(index - 1, ':')))
        return false;
    for (; index < size() && tokens_[index].kind == Kind::Word; ++index) {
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
    size_t index = open + 1;
    while (index < size() && tokens_[index].depth > tokens_[open].depth)
        ++index;
    return std::min(index + 1, size());
}

bool isPlainName(std::string_view name) {
    return !name.empty() && startsName(name.front()) && std::ranges::all_of(name, continuesWord);
}

bool isQuotedName(std::string_view name) {
    if (name.find_first_of("\"`[") != 0)
        return false;
    return closingEnd(name, 1, name.front() == '[' ? ']' : name.front(), true) == name.size();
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
    for (size_t index = first; index < tokens.size(); ++index) {
        if (tokens.isAnyKeyword(index, {"insert", "update", "delete", "merge", "into", "share", "holdlock", "updlock",
                                        "xlock", "tablockx"}) ||
            (tokens[index].is(';') && index + 1 < tokens.size()))
            return false;
    }
    return true;
}

std::optional<SqlToken> firstMisreadToken(std::string_view sql) {
    if (sql.find('\\') == kNone)
        return std::nullopt;
    const SqlTokens standard{sql, SqlReading::postgreSql(false), true};
    const SqlTokens escaping{sql, SqlReading::postgreSql(true), true};
    // Both read alike up to the first token that they end apart, and the same text after tokens that end together.
    const auto [one, other] = std::ranges::mismatch(standard, escaping, [](const SqlToken& a, const SqlToken& b) {
        return a.kind == b.kind && a.start == b.start && a.text.size() == b.text.size();
    });
    if (one != standard.end())
        return *one;
    return other == escaping.end() ? std::nullopt : std::optional{*other};
}

std::optional<std::string_view> firstNestingComment(std::string_view sql) {
    for (const SqlToken& token : SqlTokens{sql, SqlReading::postgreSql(), true}) {
        const std::string_view text = token.text;
        // One that is not closed is refused by the database.
        if (token.kind == Kind::Comment && text.starts_with("/*") && text.size() >= 4 && text.ends_with("*/") &&
            text.substr(2, text.size() - 4).find("/*") != kNone)
            return text;
    }
    return std::nullopt;
}

size_t countMarkers(const SqlTokens& tokens) {
    return static_cast<size_t>(std::ranges::count_if(tokens, [](const SqlToken& token) { return token.is('?'); }));
}

SqlEnd howSqlEnds(std::string_view sql, const SqlReading& reading) {
    for (const SqlEnd end : {SqlEnd::Closed, SqlEnd::LineComment}) {
        const std::string probe = fmt::format("{}{}x", sql, end == SqlEnd::Closed ? ' ' : '\n');
        const SqlTokens tokens{probe, reading, true};
        if (tokens.size() > 0 && tokens[tokens.size() - 1].start == sql.size() + 1)
            return end;
    }
    return SqlEnd::Open;
}

namespace {

std::vector<SqlToken> referencesOf(std::string_view sql, const SqlReading& reading) {
    std::vector<SqlToken> references;
    for (SqlToken token : SqlTokens{sql, reading}) {
        if (!token.isReference())
            continue;
        // SQLite's variable may go on past the name.
        const size_t name = token.text[1] == '#' ? runFrom(token.text, 2, isDigit) : runFrom(token.text, 1, [](char c) {
            return isLetter(c) || isDigit(c) || c == '_' || c == '$';
        });
        token.text = token.text.substr(0, name);
        references.push_back(token);
    }
    return references;
}

}  // namespace

std::vector<SqlToken> argumentReferences(std::string_view sql, const std::optional<SqlReading>& reading) {
    if (reading)
        return referencesOf(sql, *reading);
    std::vector<SqlToken> everywhere = referencesOf(sql, SqlReading::standard());
    for (const SqlReading& other :
         {SqlReading::postgreSql(false), SqlReading::postgreSql(true), SqlReading::sqlite()}) {
        const std::vector<SqlToken> found = referencesOf(sql, other);
        std::erase_if(everywhere, [&](const SqlToken& reference) {
            return std::ranges::none_of(found, [&](const SqlToken& each) {
                return each.start == reference.start && each.text == reference.text;
            });
        });
    }
    return everywhere;
}

std::string rewriteTsequal(std::string_view sql, const SqlReading& reading) {
    constexpr std::string_view kFunction = "tsequal";
    if (findNoCase(sql, kFunction) == kNone)
        return std::string{sql};
    const SqlTokens tokens{sql, reading};
    std::string result;
    size_t copied = 0;
    for (size_t index = 0; index < tokens.size(); ++index) {
        if (!tokens.isKeyword(index, kFunction) || !tokens.isSymbol(index + 1, '('))
            continue;
        const size_t end = tokens.skipGroup(index + 1);
        size_t comma = index + 2;
        while (comma < end && !(tokens[comma].is(',') && tokens[comma].depth == tokens[index].depth + 1))
            ++comma;
        if (comma < end) {
            const bool withNull = tokens.isKeyword(comma + 1, "null") && comma + 3 == end;
            result.append(sql.substr(copied, tokens[index].start - copied));
            result.append(sql.substr(tokens[index + 1].start, tokens[comma].start - tokens[index + 1].start));
            result.append(withNull ? " IS " : " = ");
            copied = tokens[comma].end();
        }
        index = end - 1;
    }
    return result.append(sql.substr(copied));
}

void joinLines(char* sql, const SqlReading& reading) {
    const std::string_view text{sql};
    const auto blank = [&](size_t from, size_t end) {
        std::replace_if(
            sql + from, sql + end, [](char c) { return c == '\r' || c == '\n'; }, ' ');
    };
    size_t from = 0;
    bool afterLineComment = false;
    const auto blankUpTo = [&](size_t end) {
        // The line break that ends a line comment stays.
        if (afterLineComment)
            from = std::min(text.find_first_not_of("\r\n", from), end);
        blank(from, end);
    };
    for (const SqlToken& token : SqlTokens{text, reading, true}) {
        blankUpTo(token.start);
        if (token.kind == Kind::Comment && token.text.starts_with("/*"))
            blank(token.start, token.end());
        afterLineComment = token.kind == Kind::Comment && token.text.starts_with("--");
        from = token.end();
    }
    blankUpTo(text.size());
}

}  // namespace vm
