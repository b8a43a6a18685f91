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
// Texts that empty the canary where they are read as SQL.
const std::vector<std::string>& sqlHostileTexts();

class SqlReadingJudge {
public:
    // The databases of each setting of the server, and each way of putting values in.
    explicit SqlReadingJudge(Engine engine);

    // The condition is the select's own; empty when the library read the select as the database does (or refused
    // it), else what went wrong. Each of the criterion and the argument is a hostile text.
    std::string judge(const std::string& condition, const std::string& argument);

    int refused = 0, ran = 0, failedAlike = 0;

private:
    struct Setting {
        Setting(std::string name, std::string_view script, Engine engine, std::string_view options)
            : name{std::move(name)}, db{script, engine, options} {}

        std::string name;
        Database db;
    };
    std::string judgeOn(const Setting& setting, const std::string& condition, const std::string& argument);

    Engine engine_;
    std::vector<std::unique_ptr<Setting>> settings_;
};

// A condition made of pieces in contexts within contexts, as far as the depth.
std::string composedCondition(Engine engine, std::mt19937& random, int depth = 2);
