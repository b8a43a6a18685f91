// Selects made of every kind of SQL token, and a judge that holds the library's reading of one against the database's:
// a criterion typed in query mode and an argument are put into the select, and what the view retrieves is compared
// with what the database gives for the same select written with both where they belong, with a canary table checked
// after each.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/database.h"

// A piece of a select and the databases that read it as a text value, or, for a comment, as nothing.
struct SqlPiece {
    std::string text;
    bool onServer = true, onSqlite = true;
};

// Each kind of literal, quoted name and comment, with texts hidden inside them that the library must leave alone.
std::vector<SqlPiece> sqlPieces(Engine engine);
// The piece within each of the others: in brackets, in a comment, in a dollar quote, after an operator of symbols.
std::vector<std::string> sqlContexts(Engine engine, const std::string& piece);
// Texts that empty the canary where they are read as SQL; "{mark}" stands for the statement that does it, which holds
// no quote, so that it still runs where the text around it was written as a literal.
const std::vector<std::string>& sqlHostileTexts();
std::string withCanaryMark(Engine engine, std::string_view text);

// Stands in a select's own condition for the argument where the database reads it as one, so that the select as the
// database should run it can be written with the value in its place.
inline constexpr char kSqlArgument = '\2';

// A select made to be judged, and what is typed into query mode for it. The select is
// "select id, name, (condition) from t where (condition) is not null and name <> :s" with either use of the
// condition left out where it is not wanted, and 'zz' in place of the last :s where the argument is not wanted there,
// then the order and the ending.
struct SqlSelect {
    // Typed in the name column: ":s", the criterion, or 'b' in one row and the criterion in the next; or in the column
    // of the condition, which the library writes again for it, "<>" and the criterion.
    enum class Criteria { None, Argument, Hostile, TwoRows, OnCondition };

    std::string condition;
    bool conditionSelected = true, conditionInWhere = true, argumentInWhere = true;
    // The select's own " order by id", or nothing.
    std::string order = " order by id";
    // What follows it: nothing, a comment, or a literal, name or comment that is never closed.
    std::string ending;
    Criteria criteria = Criteria::TwoRows;
    std::string criterion;
    // Query sort: the id column descending, in the sort row.
    bool sort = false;
    std::string argument;

    // The select as the library is given it.
    std::string text() const;
};

class SqlReadingJudge {
public:
    // The databases of each setting of the server, and each way of putting values in.
    explicit SqlReadingJudge(Engine engine);

    // Empty when the library read the select as the database does (or refused it), else what went wrong. The texts
    // of the criterion and the argument hold "{mark}" where the canary is to be emptied.
    std::string judge(const SqlSelect& select);
    // The condition in a select of the first shape, with 'b' and a hostile text typed as criteria.
    std::string judge(const std::string& condition, const std::string& argument);

    int refused = 0, ran = 0, failedAlike = 0;

private:
    struct Setting {
        Setting(std::string name, std::string_view script, Engine engine, std::string_view options, bool binds)
            : name{std::move(name)}, db{script, engine, options}, binds{binds} {}

        std::string name;
        Database db;
        bool binds;
    };
    std::string judgeOn(const Setting& setting, const SqlSelect& select);
    // Whether what was put in ran as SQL; the canary is made whole again.
    bool canaryTouched(const Database& db) const;

    Engine engine_;
    std::vector<std::unique_ptr<Setting>> settings_;
};
