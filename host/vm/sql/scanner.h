// Splits SQL into tokens, just finely enough to find its clauses.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

struct SqlToken {
    enum class Kind { Word, Number, Literal, QuotedName, Symbol };

    Kind kind;
    std::string_view text;
    size_t start;
    int depth;  // a parenthesis has the depth of what surrounds it

    size_t end() const { return start + text.size(); }
    bool isName() const { return kind == Kind::Word || kind == Kind::QuotedName; }
    bool is(char symbol) const { return kind == Kind::Symbol && text.front() == symbol; }
};

// How a backslash in a plain '...' literal is read: as itself, as the standard has it, or as an escape of the character
// after it, as PostgreSQL reads it while standard_conforming_strings is off.
enum class PlainLiterals { Standard, BackslashEscapes };

// The tokens of a text that outlives them. Blanks and comments are left out; what is not closed runs to the end.
class SqlTokens {
public:
    explicit SqlTokens(std::string_view sql, PlainLiterals literals = PlainLiterals::Standard);

    size_t size() const { return tokens_.size(); }
    const SqlToken& operator[](size_t index) const { return tokens_[index]; }
    auto begin() const { return tokens_.begin(); }
    auto end() const { return tokens_.end(); }

    // These are false past the last token. A word after a dot is a name, never a keyword.
    bool isSymbol(size_t index, char symbol) const { return index < size() && tokens_[index].is(symbol); }
    bool isName(size_t index) const { return index < size() && tokens_[index].isName(); }
    bool isKeyword(size_t index, std::string_view words) const;
    bool isAnyKeyword(size_t index, std::initializer_list<std::string_view> keywords) const;

    // The first of the keywords outside all parentheses, or size().
    size_t findOutermost(std::initializer_list<std::string_view> keywords, size_t from = 0) const;
    // The token after the parenthesis that closes the one at the index.
    size_t skipGroup(size_t open) const;

private:
    std::vector<SqlToken> tokens_;
};

// A name that SQL reads as one word.
bool isPlainName(std::string_view name);
// A name that is one quoted token, properly closed.
bool isQuotedName(std::string_view name);
std::string unquotedName(std::string_view name);

// A query that takes no lock and changes nothing, as far as its text shows.
bool onlyReads(const SqlTokens& tokens);
// The first /* ... */ comment that holds another /*, which a database that nests comments (PostgreSQL) ends at a later
// */ than the scanner does; nothing when there is none.
std::optional<std::string_view> firstNestingComment(std::string_view sql);
size_t countMarkers(const SqlTokens& tokens);
// A plain '...' literal that holds a backslash, which a reader that takes it as an escape may end elsewhere.
bool hasBackslashInPlainLiteral(const SqlTokens& tokens);
// The first literal of the text that a reader taking such a backslash as an escape ends elsewhere than the standard
// does; nothing when the two read the text alike.
std::optional<SqlToken> firstMisreadToken(std::string_view sql);
// Few databases know tsequal(a, b), which becomes (a = b).
std::string rewriteTsequal(std::string_view sql);
void joinLines(char* sql);

}  // namespace vm
