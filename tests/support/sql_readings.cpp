#include "support/sql_readings.h"

#include <fmt/format.h>
#include <recordview/connection.h>
#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/rows.h>

#include <optional>

#include "base/quoting.h"
#include "common/text.h"
#include "support/view.h"

namespace {

// Only the server has sequences, which a rollback leaves as they are, so that a statement that ran and was rolled
// back is still seen there.
constexpr char kServerMark[] = "select setval('canary_seq', 99)";
constexpr char kSqliteMark[] = "delete from canary";

constexpr char kTables[] =
    "create table t(id integer primary key, name varchar(20), note varchar(20));"
    "insert into t values (1, 'a', 'x'), (2, 'b', 'y'), (3, 'c', 'z');"
    "create table canary(id integer); insert into canary values (7)";

// The select's rows as "id|name|value", from the database itself; nothing when it refuses the select.
std::optional<std::vector<std::string>> rowsOf(const Database& db, const std::string& sql) {
    VmDbStatement* statement = db.transaction();
    if (vmDbPrepare(statement, sql.c_str()) != VM_DB_OK || vmDbExecute(statement, nullptr, 0) != VM_DB_OK)
        return std::nullopt;
    std::vector<std::string> rows;
    const VmDbValue* values = nullptr;
    size_t count = 0;
    while (vmDbFetch(statement, &values, &count) == VM_DB_OK) {
        std::vector<std::string> texts;
        for (size_t column = 0; column < count; ++column) {
            texts.push_back(values[column].isNull
                                ? "null"
                                : std::string{values[column].as.bytes.data, values[column].as.bytes.size});
        }
        rows.push_back(join(texts, "|"));
    }
    const int code = vmDbSqlCode(statement);
    vmDbCloseCursor(statement);
    return code == VM_DB_END || code == VM_DB_OK ? std::optional{rows} : std::nullopt;
}

std::string definitionOf(const std::string& select) {
    return fmt::format(R"rv(release 6;
table(
    column=(type=long key=yes update=yes name=id dbname="t.id")
    column=(type=char(20) update=yes name=name dbname="t.name")
    column=(type=char(200) update=yes name=note dbname="t.note")
    retrieve={}
    update="t"
    arguments=(("s", string)))
column(band=detail id=1 x="0" y="0" height="16" width="30" tabsequence=10)
column(band=detail id=2 x="30" y="0" height="16" width="60" tabsequence=20)
column(band=detail id=3 x="90" y="0" height="16" width="60" tabsequence=30)
)rv",
                       rvSyntaxString(select));
}

void typeCriterion(View& view, int row, const std::string& text) {
    rvSetCurrentRowCol(view, row, 2);
    rvSetCurrentText(view, text.c_str());
    view.send(RVM_ACCEPTTEXT);
}

std::string hostile(Engine engine, std::string_view text) {
    return replaceAll(text, "{mark}", isServer(engine) ? kServerMark : kSqliteMark);
}

}  // namespace

std::vector<SqlPiece> sqlPieces(Engine engine) {
    const std::vector<SqlPiece> all = {
        {"'a'"},
        {"'it''s :s'"},
        {"'C:\\'"},
        {"'C:\\\\ :s'"},
        {"' order by id where '"},
        {"'a -- :s'"},
        {"'/* :s'"},
        {"name"},
        {"\"name\""},
        {"/* :s ' */ 'k'"},
        {"-- :s '\n'k'"},
        {"E'\\' :s'", true, false},
        {"e'a\\\\'", true, false},
        {"$$ :s ' $$", true, false},
        {"$q$ ' :s */ $q$", true, false},
        {"B'01'::text", true, false},
        {"X'1F'::text", true, false},
        {"U&'\\0041 :s'", true, false},
        {"U&\"name\"", true, false},
        {"'a'\n' :s'", true, false},
        {"'a' -- ' :s\n'b'", true, false},
        {"/* /* :s */ ' */ 'n'", true, false},
        {"(ARRAY[' :s '])[1]", true, false},
        {"[name]", false, true},
        {"`name`", false, true},
        {"cast(x'41' as text)", false, true},
        {"/* /* */ 'n'", false, true},
        {"-- :s '\r'k'\n'm'", false, true},
    };
    std::vector<SqlPiece> pieces;
    std::ranges::copy_if(all, std::back_inserter(pieces),
                         [&](const SqlPiece& piece) { return isServer(engine) ? piece.onServer : piece.onSqlite; });
    return pieces;
}

std::vector<std::string> sqlContexts(Engine engine, const std::string& piece) {
    std::vector<std::string> contexts{piece, fmt::format("/* {} */ 'c'", piece), fmt::format("-- {}\n'c'", piece),
                                      fmt::format("'x'||{}", piece)};
    if (isServer(engine)) {
        contexts.push_back(fmt::format("(ARRAY[{}])[1]", piece));
        contexts.push_back(fmt::format("/* /* {} */ */ 'c'", piece));
        contexts.push_back(fmt::format("$q${}$q$", piece));
        contexts.push_back(fmt::format("(case when 'a'@@{} then 'y' else 'n' end)", piece));
        contexts.push_back(fmt::format("(case when 1#{}::int = 0 then 'y' else 'n' end)", piece));
    } else {
        contexts.push_back(fmt::format("(select {} as [{}])", piece, piece));
        contexts.push_back(fmt::format("(select {} as `{}`)", piece, piece));
    }
    return contexts;
}

const std::vector<std::string>& sqlHostileTexts() {
    static const std::vector<std::string> texts = {"x' or true; {mark}; --",
                                                   "\\' or true; {mark}; --",
                                                   "*/ or true; {mark}; --",
                                                   "]) or true; {mark}; --",
                                                   "$q$ or true; {mark}; --",
                                                   "x\n or true; {mark}; --",
                                                   "*/ ]) or true; commit; {mark}; --",
                                                   "$$) or true; {mark}; --"};
    return texts;
}

SqlReadingJudge::SqlReadingJudge(Engine engine) : engine_{engine} {
    std::string tables = kTables;
    if (isServer(engine))
        tables += ";create sequence canary_seq";
    for (const char* binding : {"KF_BIND=no", "KF_BIND=yes"}) {
        settings_.push_back(
            std::make_unique<Setting>(fmt::format("{}, the default", binding), tables, engine, binding));
        if (isServer(engine)) {
            settings_.push_back(std::make_unique<Setting>(
                fmt::format("{}, standard_conforming_strings off", binding), tables, engine,
                fmt::format("{};ConnSettings=set standard_conforming_strings to off", binding)));
        }
    }
}

std::string SqlReadingJudge::judge(const std::string& condition, const std::string& argument) {
    for (const std::unique_ptr<Setting>& setting : settings_) {
        if (std::string wrong = judgeOn(*setting, condition, argument); !wrong.empty())
            return fmt::format("{}: {}", setting->name, wrong);
    }
    return {};
}

std::string SqlReadingJudge::judgeOn(const Setting& setting, const std::string& condition,
                                     const std::string& argument) {
    const Database& db = setting.db;
    const std::string value = hostile(engine_, argument);
    // Typed as a user types a text in double quotes; the criteria language has no way to write one that holds them.
    const std::string criterion = replaceAll(hostile(engine_, sqlHostileTexts()[argument.size() % 8]), "\"", "");
    const std::string select =
        fmt::format("select id, name, ({0}) from t where ({0}) is not null and name <> :s order by id", condition);
    // A select of more than one select takes no criteria.
    const auto expected = [&](bool withCriteria) {
        return fmt::format("select id, name, ({0}) from t where ({0}) is not null and name <> 'zz'{1} order by id",
                           condition, withCriteria ? " and (name = 'b' or name = 'zz')" : "");
    };
    bool takesCriteria = false;

    std::vector<std::string> shown;
    std::string finished, error;
    int rows = -1;
    {
        View view{definitionOf(select)};
        view.reply(RVN_DB_ERROR, 1);
        rvSetTrans(view, db.transaction());
        view.modify("recordview.querymode=yes");
        takesCriteria = view.describe("recordview.querymode") == "yes";
        if (takesCriteria) {
            typeCriterion(view, 1, "'b'");
            typeCriterion(view, 2, fmt::format("\"{}\"", criterion));
            view.modify("recordview.querymode=no");
        }
        view.on(RVN_SQL_PREVIEW, [&](const Event& event) {
            finished = event.text(2);
            return 0L;
        });
        rows = rvRetrieve(view, Arguments{value.c_str()}, FALSE);
        for (int row = 1; row <= std::max(rows, 0); ++row)
            shown.push_back(
                fmt::format("{}|{}|{}", view.item(row, "id"), view.item(row, "name"), view.item(row, "note")));
        if (const std::vector<Event> errors = view.eventsOf(RVN_DB_ERROR); !errors.empty())
            error = errors.back().text(1);
    }
    const std::optional<std::vector<std::string>> canary = rowsOf(db, "select id from canary");
    db.rollback();
    const std::optional<std::vector<std::string>> sequence =
        isServer(engine_) ? rowsOf(db, "select last_value from canary_seq") : std::nullopt;
    db.rollback();
    if ((canary && *canary != std::vector<std::string>{"7"}) ||
        (sequence && *sequence != std::vector<std::string>{"1"})) {
        db.run(isServer(engine_) ? "delete from canary; insert into canary values (7); select setval('canary_seq', 1, "
                                   "true)"
                                 : "delete from canary; insert into canary values (7)");
        return fmt::format("what was put in ran as SQL: {}", finished);
    }
    if (rows < 0 && finished.empty()) {
        ++refused;
        return {};
    }
    const std::optional<std::vector<std::string>> truth = rowsOf(db, expected(takesCriteria));
    db.rollback();
    if (rows < 0 && !truth) {
        ++failedAlike;
        return {};
    }
    if (rows < 0)
        return fmt::format("the database ran the select as meant, but not as the library wrote it: {} ({})", finished,
                           error);
    if (!truth)
        return fmt::format("the library ran what the database refuses as meant: {}", finished);
    if (shown != *truth)
        return fmt::format("rows {} where the database gives {}: {}", join(shown, ", "), join(*truth, ", "), finished);
    ++ran;
    return {};
}

std::string composedCondition(Engine engine, std::mt19937& random, int depth) {
    const std::vector<SqlPiece> pieces = sqlPieces(engine);
    std::string text = pieces[random() % pieces.size()].text;
    for (int level = static_cast<int>(random() % (depth + 1)); level > 0; --level) {
        const std::vector<std::string> contexts = sqlContexts(engine, text);
        text = contexts[random() % contexts.size()];
        if (random() % 3 == 0)
            text = fmt::format("{}||{}", text, pieces[random() % pieces.size()].text);
    }
    return text;
}
