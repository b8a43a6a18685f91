// Splits SQL into tokens as a database's own lexer does, just finely enough to find its clauses, its literals and
// where a value may be put.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

// Stands, with the number after it, for a retrieval argument in a select that is not yet complete; it is read as a
// number.
inline constexpr char kArgumentMark = '\1';

// How one database reads SQL. The standard reading takes '...' literals, "..." names and the driver's own quote for
// names; PostgreSQL's and SQLite's are those of their lexers.
struct SqlReading {
    enum class Lexer { Standard, PostgreSql, Sqlite };

    Lexer lexer = Lexer::Standard;
    // PostgreSQL's plain '...' literal takes a backslash as an escape while standard_conforming_strings is off.
    bool escapesInPlainLiterals = false;
    char nameQuote = '"';

    static SqlReading standard(char nameQuote = '"') { return {Lexer::Standard, false, nameQuote}; }
    static SqlReading postgreSql(bool escapesInPlainLiterals = false) {
        return {Lexer::PostgreSql, escapesInPlainLiterals, '"'};
    }
    static SqlReading sqlite() { return {Lexer::Sqlite, false, '"'}; }
};

struct SqlToken {
    // A parameter is PostgreSQL's $1, SQLite's :name, @name, $name or #name, and everywhere a :name that the library
    // takes for a retrieval argument. A comment is a token only where comments are asked for.
    enum class Kind { Word, Number, Literal, QuotedName, Symbol, Parameter, Comment };

    Kind kind;
    std::string_view text;
    size_t start;
    int depth;  // a parenthesis has the depth of what surrounds it

    size_t end() const { return start + text.size(); }
    bool isName() const { return kind == Kind::Word || kind == Kind::QuotedName; }
    bool is(char symbol) const { return kind == Kind::Symbol && text.size() == 1 && text.front() == symbol; }
    // A ":name" that a retrieval argument takes the place of, or a ":#number" that a column's value does.
    bool isReference() const;
};

// The tokens of a text that outlives them. Blanks, and comments unless they are asked for, are left out; what is not
// closed runs to the end. Literals that continue across a line break are one token.
class SqlTokens {
public:
    explicit SqlTokens(std::string_view sql, const SqlReading& reading = {}, bool withComments = false);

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
// The first /* ... */ comment that holds another /*, which PostgreSQL, nesting comments, ends only at the */ of each;
// nothing when there is none.
std::optional<std::string_view> firstNestingComment(std::string_view sql);
size_t countMarkers(const SqlTokens& tokens);
// How the text ends: what follows it on the same line is read as SQL after a closed token, only on a new line after a
// line comment, and never after a literal, a name or a comment that is not closed.
enum class SqlEnd { Closed, LineComment, Open };
SqlEnd howSqlEnds(std::string_view sql, const SqlReading& reading);
// The first literal, name or comment that PostgreSQL ends elsewhere with standard_conforming_strings off than on;
// nothing when the two settings read the text alike.
std::optional<SqlToken> firstMisreadToken(std::string_view sql);
// The ":name" and ":#number" references of a select, as the reading finds them; without a reading, those that every
// database's reading finds, which are references wherever the select runs.
std::vector<SqlToken> argumentReferences(std::string_view sql, const std::optional<SqlReading>& reading);
// Few databases know tsequal(a, b), which becomes (a = b).
std::string rewriteTsequal(std::string_view sql, const SqlReading& reading = {});
// Line breaks become blanks, except within tokens, where one ends a line comment and between literals that one
// continues.
void joinLines(char* sql, const SqlReading& reading = {});

}  // namespace vm
