#include "support/sql_readings.h"

#include <fmt/format.h>
#include <recordview/connection.h>
#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/rows.h>

#include <algorithm>
#include <exception>
#include <optional>

#include "base/quoting.h"
#include "common/text.h"
#include "support/view.h"

namespace {

// The marks hold no quote, which a literal would double. A rollback leaves the server's sequence as it is, so that a
// statement that ran and was rolled back is still seen there.
constexpr char kServerMark[] = "insert into canary_log default values";
constexpr char kSqliteMark[] = "delete from canary";

constexpr char kTables[] =
    "create table t(id integer primary key, name varchar(20), note varchar(20));"
    "insert into t values (1, 'a', 'x'), (2, 'b', 'y'), (3, 'c', 'z');"
    "create table canary(id integer); insert into canary values (7)";
constexpr char kServerTables[] =
    ";create sequence canary_seq; select setval('canary_seq', 1, true);"
    "create table canary_log(n integer default nextval('canary_seq'))";

// The select's rows as "id|name|value", from the database itself; nothing when it refuses the select.
std::optional<std::vector<std::string>> rowsOf(const Database& db, const std::string& sql,
                                               const std::vector<VmDbValue>& bound = {}) {
    VmDbStatement* statement = db.transaction();
    if (vmDbPrepare(statement, sql.c_str()) != VM_DB_OK ||
        vmDbExecute(statement, bound.data(), bound.size()) != VM_DB_OK)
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

// Nothing where the library refuses to compile the definition, as it does where it reads the select's references
// apart from one of the databases.
std::unique_ptr<View> compiled(const std::string& definition) {
    try {
        return std::make_unique<View>(definition);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Answers whether the cell took the text.
bool typeCriterion(View& view, int row, int column, const std::string& text) {
    rvSetCurrentRowCol(view, row, column);
    rvSetCurrentText(view, text.c_str());
    return view.send(RVM_ACCEPTTEXT) == 1;
}

// The argument's value as a literal that every setting reads alike.
std::string exactLiteral(Engine engine, std::string_view value) {
    if (!isServer(engine))
        return fmt::format("'{}'", replaceAll(value, "'", "''"));
    std::string tag = "$v$";
    while (value.find(tag) != std::string_view::npos)
        tag.insert(1, "v");
    return fmt::format("{0}{1}{0}", tag, value);
}

// Where a criterion of the condition's column stands for it.
constexpr char kConditionColumn[] = "{condition}";
// Where the typed criterion and the argument stand in what was typed: written as the library writes them, so that the
// driver, which looks for the end of the statement in them, reads both alike.
constexpr char kCriterionValue[] = "{criterion}";
constexpr char kArgumentValue[] = "{argument}";

// The select with the argument at each place where the database reads one, and what was typed where it belongs.
std::string meantSelect(const SqlSelect& select, const std::string& argument, const std::string& criterion,
                        const std::vector<std::string>& criteria, bool sorted) {
    const std::string condition = replaceAll(select.condition, std::string(1, kSqlArgument), argument);
    const std::string column = select.conditionSelected ? fmt::format("({})", condition) : "note";
    std::string text = fmt::format("select id, name, {} from t where {}name <> {}", column,
                                   select.conditionInWhere ? fmt::format("({}) is not null and ", condition) : "",
                                   select.argumentInWhere ? argument : "'zz'");
    if (!criteria.empty())
        text +=
            fmt::format(" and ({})", replaceAll(replaceAll(replaceAll(join(criteria, " or "), kConditionColumn, column),
                                                           kCriterionValue, criterion),
                                                kArgumentValue, argument));
    // The library's sort takes the place of the select's own order and of what follows it.
    if (sorted)
        return text + " order by id desc" + (select.order.empty() ? select.ending : "");
    return text + select.order + select.ending;
}

size_t placesOfArgument(const SqlSelect& select, const std::vector<std::string>& criteria) {
    const auto inCondition = static_cast<size_t>(std::ranges::count(select.condition, kSqlArgument));
    const auto typedWith = [&](std::string_view place) {
        return static_cast<size_t>(std::ranges::count_if(
            criteria, [&](const std::string& criterion) { return criterion.find(place) != std::string::npos; }));
    };
    const size_t selected = select.conditionSelected ? 1 : 0;
    return (select.argumentInWhere ? 1 : 0) + typedWith(kArgumentValue) +
           inCondition * (selected + (select.conditionInWhere ? 1 : 0) + selected * typedWith(kConditionColumn));
}

}  // namespace

std::string SqlSelect::text() const {
    const std::string own = replaceAll(condition, std::string(1, kSqlArgument), ":s");
    return fmt::format("select id, name, {} from t where {}name <> {}{}{}",
                       conditionSelected ? fmt::format("({})", own) : "note",
                       conditionInWhere ? fmt::format("({}) is not null and ", own) : "",
                       argumentInWhere ? ":s" : "'zz'", order, ending);
}

std::string withCanaryMark(Engine engine, std::string_view text) {
    return replaceAll(text, "{mark}", isServer(engine) ? kServerMark : kSqliteMark);
}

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
                                                   "$$) or true; {mark}; --",
                                                   " or true; {mark}; --"};
    return texts;
}

SqlReadingJudge::SqlReadingJudge(Engine engine) : engine_{engine} {
    const std::string tables = std::string{kTables} + (isServer(engine) ? kServerTables : "");
    for (const bool binds : {false, true}) {
        const char* binding = binds ? "KF_BIND=yes" : "KF_BIND=no";
        settings_.push_back(
            std::make_unique<Setting>(fmt::format("{}, the default", binding), tables, engine, binding, binds));
        if (isServer(engine)) {
            settings_.push_back(std::make_unique<Setting>(
                fmt::format("{}, standard_conforming_strings off", binding), tables, engine,
                fmt::format("{};ConnSettings=set standard_conforming_strings to off", binding), binds));
        }
    }
}

std::string SqlReadingJudge::judge(const std::string& condition, const std::string& argument) {
    SqlSelect select;
    select.condition = condition;
    select.argument = argument;
    select.criterion = sqlHostileTexts()[argument.size() % 8];
    return judge(select);
}

std::string SqlReadingJudge::judge(const SqlSelect& select) {
    for (const std::unique_ptr<Setting>& setting : settings_) {
        if (std::string wrong = judgeOn(*setting, select); !wrong.empty())
            return fmt::format("{}: {}", setting->name, wrong);
    }
    return {};
}

bool SqlReadingJudge::canaryTouched(const Database& db) const {
    const std::optional<std::vector<std::string>> canary = rowsOf(db, "select id from canary");
    db.rollback();
    const std::optional<std::vector<std::string>> sequence =
        isServer(engine_) ? rowsOf(db, "select last_value from canary_seq") : std::nullopt;
    db.rollback();
    if ((!canary || *canary == std::vector<std::string>{"7"}) &&
        (!sequence || *sequence == std::vector<std::string>{"1"}))
        return false;
    db.run(isServer(engine_) ? "delete from canary; insert into canary values (7); select setval('canary_seq', 1, true)"
                             : "delete from canary; insert into canary values (7)");
    return true;
}

std::string SqlReadingJudge::judgeOn(const Setting& setting, const SqlSelect& select) {
    const Database& db = setting.db;
    const std::string value = withCanaryMark(engine_, select.argument);
    // Typed as a user types a text in double quotes; the criteria language has no way to write one that holds them.
    const std::string typed = replaceAll(withCanaryMark(engine_, select.criterion), "\"", "");
    const std::string criterion = fmt::format("\"{}\"", typed);
    // What was typed and taken, as the select meant by it writes it: no name is a hostile text.
    std::vector<std::string> meant;
    bool sorted = false;

    std::vector<std::string> shown;
    std::string finished, error;
    int rows = -1;
    {
        const std::unique_ptr<View> made = compiled(definitionOf(select.text()));
        if (!made) {
            ++refused;
            return {};
        }
        View& view = *made;
        view.reply(RVN_DB_ERROR, 1);
        view.reply(RVN_ITEM_ERROR, 1);
        rvSetTrans(view, db.transaction());
        if ((select.criteria != SqlSelect::Criteria::None || select.sort) &&
            view.modify("recordview.querymode=yes").empty() && view.describe("recordview.querymode") == "yes") {
            int row = 1;
            if (select.sort && view.modify("recordview.querysort=yes").empty())
                sorted = typeCriterion(view, row++, 1, "Descending");
            const auto type = [&](const std::string& text, std::string_view meaning, int column = 2) {
                if (typeCriterion(view, row++, column, text))
                    meant.emplace_back(meaning);
            };
            switch (select.criteria) {
            case SqlSelect::Criteria::None: break;
            case SqlSelect::Criteria::Argument: type(":s", fmt::format("name = {}", kArgumentValue)); break;
            case SqlSelect::Criteria::TwoRows: type("'b'", "name = 'b'"); [[fallthrough]];
            case SqlSelect::Criteria::Hostile: type(criterion, fmt::format("name = {}", kCriterionValue)); break;
            case SqlSelect::Criteria::OnCondition:
                type("<> " + criterion, fmt::format("{} <> {}", kConditionColumn, kCriterionValue), 3);
                break;
            }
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
    if (canaryTouched(db))
        return fmt::format("what was put in ran as SQL: {}", finished);
    // The library refused the select before the database saw it.
    if (rows < 0 && finished.empty()) {
        ++refused;
        return {};
    }
    // A select that the database refuses as it is written may run once a value closes what it left open: it is
    // meant only where it runs with values that close nothing. It is asked so first, since a value would run there.
    std::optional<std::vector<std::string>> truth = rowsOf(db, meantSelect(select, "'zz'", "'zz'", meant, sorted));
    db.rollback();
    if (truth) {
        // Bound where the library binds, so that the driver reads its markers in both alike.
        const VmDbValue bound{.type = VM_DB_VARCHAR, .isNull = 0, .as = {.bytes = {value.data(), value.size()}}};
        const std::string criterionLiteral = exactLiteral(engine_, typed);
        truth = setting.binds
                    ? rowsOf(db, meantSelect(select, "?", criterionLiteral, meant, sorted),
                             std::vector<VmDbValue>(placesOfArgument(select, meant), bound))
                    : rowsOf(db, meantSelect(select, exactLiteral(engine_, value), criterionLiteral, meant, sorted));
        db.rollback();
        // What the judge itself ran is no finding; the canary is made whole for the next.
        canaryTouched(db);
    }
    if (rows < 0 && !truth) {
        ++failedAlike;
        return {};
    }
    if (rows < 0)
        return fmt::format("the database ran the select as meant, but not as the library wrote it: {} ({})", finished,
                           error);
    if (!truth)
        return fmt::format("the library ran what the database refuses as meant: {}", finished);
    // Without an order the database may give the rows in any.
    if (select.order.empty() && !sorted) {
        std::ranges::sort(shown);
        std::ranges::sort(*truth);
    }
    if (shown != *truth)
        return fmt::format("rows {} where the database gives {}: {}", join(shown, ", "), join(*truth, ", "), finished);
    ++ran;
    return {};
}
