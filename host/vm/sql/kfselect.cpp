#include "vm/sql/kfselect.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <vector>

#include "common/text.h"
#include "vm/sql/scanner.h"

namespace vm {
namespace {

constexpr int kMaxNesting = 32;
// With its blanks this word joins the whole condition before it, where a plain "and" joins the last comparison.
constexpr std::string_view kJoinsAll = " and ";

struct Clause {
    std::string keyword;                            // in upper case, as the names of the attributes are
    std::map<std::string, std::string> attributes;  // a NEST holds its SQL

    std::string_view optional(const char* name) const {
        const auto found = attributes.find(name);
        return found == attributes.end() ? std::string_view{} : found->second;
    }
    std::string_view required(const char* name) const {
        if (trim(optional(name)).empty())
            throw DescriptionError{fmt::format("KFSELECT: {} has no {}.", keyword, name)};
        return optional(name);
    }
    std::string aliased(const char* name, std::string_view separator) const {
        const std::string_view alias = optional("ALIAS");
        return alias.empty() ? std::string{required(name)} : fmt::format("{}{}{}", required(name), separator, alias);
    }
    std::string oneOf(const char* name, std::initializer_list<std::string_view> words) const {
        const std::string word = toUpper(trim(optional(name)));
        if (!word.empty() && std::ranges::find(words, word) == words.end())
            throw DescriptionError{fmt::format("KFSELECT: \"{}\" is no {} of {}.", optional(name), name, keyword)};
        return word.empty() ? std::string{*words.begin()} : word;
    }
};

// A chain of comparisons. Parentheses may open in one of them and close in another.
class Condition {
public:
    explicit Condition(const SqlReading& reading) : reading_{reading} {}

    void add(const Clause& comparison) {
        if (joinsAll_ && hasOutermostOr())
            text_ = '(' + text_ + ')';
        if (!text_.empty())
            text_ += ' ' + logic_ + ' ';
        text_ += comparison.required("EXP1");
        const std::string_view nested = comparison.optional("NEST");
        for (const std::string_view part : {comparison.optional("OP"), nested, comparison.optional("EXP2")}) {
            // A line break that ends a comment stays.
            if (!trim(part).empty())
                text_.append(" ").append(trim(part, " \t"));
        }
        logic_ = comparison.oneOf("LOGIC", {"AND", "OR"});
        joinsAll_ = comparison.optional("LOGIC") == kJoinsAll;
    }

    std::string sql(std::string_view keyword) const {
        if (text_.empty())
            return {};
        int open = 0;
        for (const SqlToken& token : SqlTokens{text_, reading_}) {
            open += token.is('(') - token.is(')');
            if (open < 0)
                break;
        }
        if (open != 0)
            throw DescriptionError{fmt::format("KFSELECT: the parentheses of {} do not balance.", keyword)};
        return fmt::format(" {} {}", keyword, text_);
    }

private:
    bool hasOutermostOr() const {
        const SqlTokens tokens{text_, reading_};
        return tokens.findOutermost({"or"}) < tokens.size();
    }

    SqlReading reading_;
    std::string text_;
    std::string logic_;
    bool joinsAll_ = false;
};

class Query {
public:
    explicit Query(const SqlReading& reading) : where_{reading}, having_{reading} {}

    void add(const Clause& clause) {
        const std::string& keyword = clause.keyword;
        if (keyword == "TABLE")
            from_ += (from_.empty() ? "" : ", ") + clause.aliased("NAME", " ");
        else if (keyword == "JOIN")
            addJoin(clause);
        else if (keyword == "COLUMN" || keyword == "COMPUTE")
            columns_.push_back(clause.aliased("NAME", " AS "));
        else if (keyword == "DISTINCT")
            distinct_ = true;
        else if (keyword == "WHERE")
            where_.add(clause);
        else if (keyword == "GROUP")
            groups_.emplace_back(clause.required("NAME"));
        else if (keyword == "HAVING")
            having_.add(clause);
        else if (keyword == "ORDER")
            order_.push_back(fmt::format("{} {}", clause.required("NAME"),
                                         clause.oneOf("ASC", {"YES", "NO"}) == "YES" ? "ASC" : "DESC"));
        else if (keyword != "ARG")
            throw DescriptionError{fmt::format("KFSELECT: {} is not a clause.", keyword)};
    }

    std::string sql() const {
        if (columns_.empty() || from_.empty())
            throw DescriptionError{"KFSELECT: a query needs a TABLE and a COLUMN or COMPUTE."};
        return fmt::format("SELECT {}{} FROM {}{}{}{}{}", distinct_ ? "DISTINCT " : "", join(columns_, ", "), from_,
                           where_.sql("WHERE"), list("GROUP BY", groups_), having_.sql("HAVING"),
                           list("ORDER BY", order_));
    }

private:
    static std::string list(std::string_view keyword, const std::vector<std::string>& items) {
        return items.empty() ? std::string{} : fmt::format(" {} {}", keyword, join(items, ", "));
    }

    void addJoin(const Clause& clause) {
        if (from_.empty())
            throw DescriptionError{"KFSELECT: a JOIN follows a TABLE."};
        from_ += fmt::format(" {} JOIN {} ON {}", clause.oneOf("KIND", {"INNER", "LEFT", "RIGHT", "FULL"}),
                             clause.aliased("NAME", " "), clause.required("ON"));
    }

    bool distinct_ = false;
    std::string from_;
    std::vector<std::string> columns_, groups_, order_;
    Condition where_, having_;
};

class Parser {
public:
    Parser(std::string_view text, const SqlReading& reading) : text_{text}, reading_{reading} {}

    std::string description() {
        std::string sql;
        for (;;) {
            if (!acceptWord("KFSELECT"))
                fail("KFSELECT");
            Query query = group(0);
            while (!atEnd() && !nextIsWord("UNION"))
                query.add(clause(0));
            sql += query.sql();
            if (!acceptWord("UNION"))
                return sql;
            sql += acceptWord("ALL") ? " UNION ALL " : " UNION ";
        }
    }

private:
    Query group(int nesting) {
        if (nesting > kMaxNesting)
            throw DescriptionError{"KFSELECT: the queries are nested too deeply."};
        expect('(');
        Query query{reading_};
        while (!accept(')'))
            query.add(clause(nesting));
        return query;
    }

    Clause clause(int nesting) {
        Clause result{toUpper(word()), {}};
        expect('(');
        while (!accept(')')) {
            const std::string name = toUpper(word());
            expect('=');
            result.attributes[name] =
                name == "NEST" ? '(' + group(nesting + 1).sql() + ')' : sqlValue(result.keyword, name);
        }
        return result;
    }

    // What follows a value in the SQL, as a criterion may, is read after it.
    std::string sqlValue(std::string_view keyword, std::string_view name) {
        std::string result = value();
        switch (howSqlEnds(result, reading_)) {
        case SqlEnd::Closed: break;
        case SqlEnd::LineComment: result += '\n'; break;
        case SqlEnd::Open:
            throw DescriptionError{
                fmt::format("KFSELECT: {} of {} ends inside a literal, a quoted name or a comment that is not closed.",
                            name, keyword)};
        }
        return result;
    }

    std::string value() {
        if (!accept('"'))
            return std::string{word()};
        std::string result;
        for (; at_ < text_.size() && text_[at_] != '"'; ++at_) {
            const bool escapes = text_[at_] == '~' && text_.find_first_of("\"~", at_ + 1) == at_ + 1;
            result += text_[at_ += escapes];
        }
        expect('"');
        return result;
    }

    std::string_view nextWord() {
        atEnd();
        size_t end = at_;
        while (end < text_.size() && (isLetter(text_[end]) || isDigit(text_[end]) || text_[end] == '_'))
            ++end;
        return text_.substr(at_, end - at_);
    }
    std::string_view word() {
        const std::string_view result = nextWord();
        if (result.empty())
            fail("a word");
        at_ += result.size();
        return result;
    }
    bool nextIsWord(std::string_view wanted) { return equalsNoCase(nextWord(), wanted); }
    bool acceptWord(std::string_view wanted) { return nextIsWord(wanted) && !word().empty(); }

    // Skips blanks.
    bool atEnd() {
        at_ = std::min(text_.find_first_not_of(kWhiteSpace, at_), text_.size());
        return at_ == text_.size();
    }
    bool accept(char symbol) {
        const bool matches = !atEnd() && text_[at_] == symbol;
        at_ += matches;
        return matches;
    }
    void expect(char symbol) {
        if (!accept(symbol))
            fail({&symbol, 1});
    }
    [[noreturn]] void fail(std::string_view expected) const {
        throw DescriptionError{fmt::format("KFSELECT: {} is expected at character {}.", expected, at_ + 1)};
    }

    std::string_view text_;
    SqlReading reading_;
    size_t at_ = 0;
};

}  // namespace

std::string kfSelectToSql(std::string_view description, const SqlReading& reading) {
    std::string sql = Parser{description, reading}.description();
    // The description found its arguments by its own quotes alone; one that the database reads inside a literal, a
    // name or a comment of the clauses would not stay a value there.
    const auto marks = std::ranges::count(sql, kArgumentMark);
    const auto placed = std::ranges::count_if(
        SqlTokens{sql, reading}, [](const SqlToken& token) { return token.text.front() == kArgumentMark; });
    if (marks != placed)
        throw DescriptionError{"KFSELECT: an argument stands inside a literal, a quoted name or a comment of the SQL."};
    return sql;
}

}  // namespace vm
