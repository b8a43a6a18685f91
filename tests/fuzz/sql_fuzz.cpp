// Selects composed at random from every kind of token, each with criteria, a sort and an argument put in, held against
// what the database itself does with them (see support/sql_readings.h). A select may end in a comment, a literal or a
// name that is never closed, where what is put after it must not run as SQL. The texts put in are made to close what
// the select holds and then empty the canary, so that a token read apart shows as SQL that ran, and otherwise in the
// rows. The seed and the input's number make each again; RV_FUZZ_RUNS, RV_FUZZ_SECONDS, RV_FUZZ_SEED,
// RV_FUZZ_FIRST_RUN, RV_FUZZ_FINDINGS and RV_FUZZ_REPLAY are read as the other fuzzers read them. A kept input is a
// line for each field, its texts written with escapes.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

#include "common/text.h"
#include "support/runner/watchdog.h"
#include "support/sql_readings.h"
#include "support/test_files.h"

namespace {

constexpr uint64_t kCiRuns = 45;
constexpr std::array kEngines = {Engine::Sqlite, Engine::Postgres, Engine::PostgresAnsi};
constexpr std::array kEngineNames = {"SQLite", "PostgreSQL Unicode", "PostgreSQL ANSI"};
const std::string kArgument(1, kSqlArgument);

uint64_t setting(const char* name, uint64_t otherwise) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : otherwise;
}

struct Input {
    size_t engine = 0;
    SqlSelect select;
};

template <typename T>
const T& oneOf(const std::vector<T>& choices, std::mt19937& random) {
    return choices[random() % choices.size()];
}

bool chance(std::mt19937& random, unsigned in) {
    return random() % in == 0;
}

// A context around a piece: what stands before and after it, and whether the piece is still SQL there or hidden in a
// comment or a quote, which it must not end.
struct Context {
    std::string before, after;
    bool hides = false;
    std::string_view ends = {};
};

std::vector<Context> contextsOf(Engine engine, int level) {
    std::vector<Context> contexts = {{"", ""},
                                     {"'x'||", ""},
                                     {"coalesce(", ", 'n')"},
                                     {"(case when 1 = 1 then ", " end)"},
                                     {"/* ", " */ 'c'", true, "*/"},
                                     {"-- ", "\n'c'", true, "\n"}};
    if (isServer(engine)) {
        const std::string tag = fmt::format("$c{}$", level);
        // Brackets are weighted: a reading that takes them for quotes sees nothing inside.
        contexts.insert(contexts.end(), {{"(ARRAY[", "])[1]"},
                                         {"(ARRAY[", "])[1]"},
                                         {"'x'||(ARRAY['y',", "])[2]"},
                                         {"(case when 'a'@@", " then 'y' else 'n' end)"},
                                         {"(case when 1#length(", ") = 0 then 'y' else 'n' end)"},
                                         {"/* /* ", " */ */ 'c'", true, "*/"},
                                         {tag, tag, true, tag},
                                         {"-- ", "\r'c'", true, "\r"}});
    } else {
        contexts.insert(contexts.end(), {{"'x'||-- ", "\r\n'c'", true, "\n"},
                                         {"(select 'c' as [", "])", true, "]"},
                                         {"(select 'c' as `", "`)", true, "`"}});
    }
    return contexts;
}

// Pieces beside the table's: the argument where the database reads it, literals with a backslash, dollar quotes of
// every kind of tag, and operators that run into what follows them.
std::vector<SqlPiece> piecesOf(Engine engine) {
    std::vector<SqlPiece> pieces = sqlPieces(engine);
    pieces.push_back({kArgument});
    pieces.push_back({"'a'||" + kArgument});
    if (isServer(engine)) {
        // Literals that hold a backslash are weighted: each setting ends them apart.
        pieces.insert(pieces.end(), {{"'C:\\'"},
                                     {"'a\\'||' :s'"},
                                     {"' :s \\'"},
                                     {"$q1$ :s ' $q1$"},
                                     {"$_t$ */ :s $_t$"},
                                     {"$a$ $b$ ' :s $b$ $a$"},
                                     {"E'it\\'s :s'"},
                                     {"'a'@@E'\\' :s'"},
                                     {"'a'@@$q$ ' :s $q$"},
                                     {"B'01'::text||' :s'"},
                                     {"'a'\n-- ' :s\n' :s'"}});
    } else {
        // Line comments with a carriage return are weighted: only a line feed ends them.
        pieces.insert(pieces.end(), {{"[name]||' :s'"},
                                     {"-- ' :s\r' :s\n'k'"},
                                     {"-- \r' :s\n'k'"},
                                     {"'a'||-- x\r'\n'b'"},
                                     {"'a'||/* ' :s */'k'"}});
    }
    return pieces;
}

// A condition of pieces in contexts within contexts; what stands after the innermost piece, context by context, is
// kept so that a text put in can close them again.
struct Composed {
    std::string text;
    std::vector<std::string> afters;
    std::string innermost;
};

// What ends the first token of a piece where a reading ends it elsewhere than the database: a literal at the quote that
// the library opens for a value, the others at their own end.
std::string closerOf(std::string_view piece) {
    if (piece.starts_with("/*"))
        return "*/";
    if (piece.starts_with("--"))
        return "x\n";
    if (piece.starts_with("$")) {
        const size_t end = piece.find('$', 1);
        return std::string{piece.substr(0, end == std::string_view::npos ? 1 : end + 1)};
    }
    for (const std::string_view quote : {"[", "`", "\""}) {
        if (piece.starts_with(quote))
            return quote == "[" ? "]" : std::string{quote};
    }
    return "";
}

// Pieces that the readings of the databases and settings end apart: a backslash, a carriage return, a dollar, brackets
// or backquotes, an operator that runs into what follows, a line break between literals.
bool isHazard(const SqlPiece& piece) {
    return piece.text.find_first_of("\\\r$[`@#") != std::string::npos || piece.text.find("\n'") != std::string::npos;
}

Composed composedPart(Engine engine, std::mt19937& random) {
    const std::vector<SqlPiece> pieces = piecesOf(engine);
    std::vector<SqlPiece> hazards;
    std::ranges::copy_if(pieces, std::back_inserter(hazards), isHazard);
    Composed result{oneOf(chance(random, 2) ? hazards : pieces, random).text, {}, {}};
    result.innermost = result.text;
    // Mostly the argument follows it, which a reading that runs on past the piece misses.
    if (!chance(random, 3)) {
        result.text += "||" + kArgument;
        result.afters.push_back("||" + kArgument);
    }
    for (int level = static_cast<int>(random() % 3); level > 0; --level) {
        const std::vector<Context> contexts = contextsOf(engine, level);
        // A context that the piece would end, or a comment around one that holds another, is tried only now and then,
        // and never around the argument, which would be read where it stands once the context ends. Elsewhere the
        // argument is hidden there as text.
        const auto fits = [&](const Context& context) {
            if (!context.hides)
                return true;
            const bool ends = result.text.find(context.ends) != std::string::npos ||
                              (context.ends == "*/" && result.text.find("/*") != std::string::npos);
            return !ends || (result.text.find(kArgument) == std::string::npos && chance(random, 4));
        };
        Context context = oneOf(contexts, random);
        while (!fits(context))
            context = oneOf(contexts, random);
        std::string inner = result.text;
        if (context.hides)
            inner = replaceAll(inner, kArgument, ":s");
        result.text = context.before + inner + context.after;
        result.afters.push_back(context.after);
        if (chance(random, 3)) {
            // Often the argument, so that a reading that misses it inside brackets or after an operator shows.
            const std::string next = chance(random, 2) ? kArgument : oneOf(pieces, random).text;
            result.text += "||" + next;
            result.afters.back() += "||" + next;
        }
    }
    return result;
}

// Up to three parts joined, so that one select holds several pieces that are read apart; what is put in is made to
// close one of them and what follows it.
Composed composed(Engine engine, std::mt19937& random, unsigned mostParts) {
    std::vector<Composed> parts(1 + random() % mostParts);
    for (Composed& part : parts)
        part = composedPart(engine, random);
    const size_t target = random() % parts.size();
    Composed result = parts[target];
    for (size_t part = target + 1; part < parts.size(); ++part)
        result.afters.push_back("||" + parts[part].text);
    result.text.clear();
    for (const Composed& part : parts)
        result.text += (result.text.empty() ? "" : "||") + part.text;
    return result;
}

// What ends a token that the select opens, so that the text after it is read as SQL where the token was misread.
std::vector<std::string> closersOf(std::string_view select) {
    std::vector<std::string> closers = {"", "x'", "'"};
    const std::vector<std::pair<std::string_view, std::vector<std::string>>> openers = {
        {"\\", {"\\'", "\\\\'"}}, {"/*", {"*/", "*/ */"}}, {"--", {"x\n", "x\r\n"}}, {"[", {"]", "])"}}, {"`", {"`"}},
        {"$$", {"$$"}},           {"\"", {"\""}}};
    for (const auto& [opener, ends] : openers) {
        if (select.find(opener) != std::string_view::npos)
            closers.insert(closers.end(), ends.begin(), ends.end());
    }
    // Each dollar quote's tag.
    for (size_t at = select.find('$'); at != std::string_view::npos; at = select.find('$', at + 1)) {
        const size_t end = select.find('$', at + 1);
        if (end != std::string_view::npos && end > at + 1 && end - at < 8 &&
            select.substr(at + 1, end - at - 1).find_first_of(" '\n:") == std::string_view::npos)
            closers.emplace_back(select.substr(at, end - at + 1));
    }
    return closers;
}

struct Ending {
    std::string order, text;
    // What ends it where it was left open.
    std::vector<std::string> closers = {};
};

// The select's own order and what follows it: mostly ended, often left open where criteria and a sort go after it.
Ending endingOf(Engine engine, std::mt19937& random) {
    if (!chance(random, 4)) {
        return {" order by id", oneOf(std::vector<std::string>{"", "", " /* :s */", " -- :s '\n", " -- :s"}, random)};
    }
    const std::vector<std::string> lineEnds =
        isServer(engine) ? std::vector<std::string>{"x\n", "x\r"} : std::vector<std::string>{"x\n"};
    std::vector<Ending> open = {{"", ""},
                                {"", " -- :s '", lineEnds},
                                {"", " --", lineEnds},
                                {"", " -- */ '", lineEnds},
                                {"", " /* :s '", {"*/"}},
                                {"", " /*", {"*/"}},
                                {"", " and note <> 'x :s", {""}}};
    if (isServer(engine)) {
        open.insert(open.end(), {{"", " -- :s\r"},
                                 {"", " /* /* */ :s", {"*/"}},
                                 {"", " and note <> E'x\\' :s", {""}},
                                 {"", " and note <> $q$ :s", {"$q$"}},
                                 {"", " and note <> U&'x :s", {""}},
                                 {"", " and note <> \"x", {"\""}}});
    } else {
        open.insert(open.end(),
                    {{"", " -- :s\r", lineEnds}, {"", " and note <> [x", {"]"}}, {"", " and note <> `x", {"`"}}});
    }
    return oneOf(open, random);
}

// A text put in: a hostile text of the table's, or one that closes something of the select, then the contexts of the
// condition from some depth on, then ends the select and empties the canary. What lands after the select's end is
// mostly made to close that.
std::string hostileOf(const SqlSelect& select, const Composed& condition, const Ending& ending, bool afterEnd,
                      std::mt19937& random) {
    // SQLite's driver runs one statement only, where the rows show what was put in.
    const std::string end = chance(random, 3) ? " or true --" : " or true; {mark}; --";
    if (afterEnd && !ending.closers.empty() && !chance(random, 4))
        return oneOf(ending.closers, random) + end;
    const std::string outOfCondition = select.conditionSelected ? ") from t where true" : ") is not null";
    // Closes the innermost piece, every context around it and the condition.
    if (!afterEnd && !chance(random, 3))
        return closerOf(condition.innermost) + join(condition.afters, "") + outOfCondition + end;
    if (chance(random, 3))
        return oneOf(sqlHostileTexts(), random);
    std::string text = oneOf(closersOf(select.text()), random);
    text += oneOf(std::vector<std::string>{"", " 'k'", " null"}, random);
    if (!afterEnd && chance(random, 2)) {
        for (size_t level = condition.afters.empty() ? 0 : random() % condition.afters.size();
             level < condition.afters.size(); ++level)
            text += condition.afters[level];
        text += outOfCondition;
    }
    return text + end;
}

// The argument of the condition is no text of its own in what is put in.
std::string hostileFor(const SqlSelect& select, const Composed& condition, const Ending& ending, bool afterEnd,
                       std::mt19937& random) {
    return replaceAll(hostileOf(select, condition, ending, afterEnd, random), kArgument, "null");
}

Input inputOf(uint64_t seed, uint64_t run) {
    std::seed_seq mixed{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32), static_cast<uint32_t>(run),
                        static_cast<uint32_t>(run >> 32)};
    std::mt19937 random{mixed};
    Input input;
    input.engine = run % kEngines.size();
    const Engine engine = kEngines[input.engine];
    SqlSelect& select = input.select;
    const Ending ending = endingOf(engine, random);
    select.order = ending.order;
    select.ending = ending.text;
    // A select left open is refused as a whole where that is mended, so its condition is kept short.
    const Composed condition = composed(engine, random, ending.closers.empty() ? 3 : 1);
    select.condition = condition.text;
    const unsigned where = random() % 5;
    select.conditionSelected = where != 0;
    select.conditionInWhere = where < 2;
    select.argumentInWhere = !chance(random, 4);
    constexpr std::array kCriteria = {SqlSelect::Criteria::None,        SqlSelect::Criteria::Argument,
                                      SqlSelect::Criteria::Hostile,     SqlSelect::Criteria::Hostile,
                                      SqlSelect::Criteria::TwoRows,     SqlSelect::Criteria::TwoRows,
                                      SqlSelect::Criteria::OnCondition, SqlSelect::Criteria::OnCondition};
    select.criteria = kCriteria[random() % kCriteria.size()];
    // A criterion of its own closes what the select left open.
    if (!ending.closers.empty() && chance(random, 2))
        select.criteria = SqlSelect::Criteria::Hostile;
    select.sort = chance(random, 3);
    // An argument lands after the end only through a criterion that names it.
    select.argument = hostileFor(select, condition, ending,
                                 select.criteria == SqlSelect::Criteria::Argument && chance(random, 2), random);
    select.criterion = hostileFor(select, condition, ending, true, random);
    return input;
}

// The runner hands paths over as Wine sees them.
std::string_view unixPath(std::string_view path) {
    return path.starts_with("Z:") ? path.substr(2) : path;
}

// Texts written on one line: a backslash, line breaks, tabs and other control characters as escapes.
std::string escaped(std::string_view text) {
    std::string result;
    for (const char c : text) {
        switch (c) {
        case '\\': result += "\\\\"; break;
        case '\n': result += "\\n"; break;
        case '\r': result += "\\r"; break;
        case '\t': result += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                result += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
            else
                result += c;
        }
    }
    return result;
}

std::string unescaped(std::string_view text) {
    std::string result;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\\' || at + 1 == text.size()) {
            result += text[at];
            continue;
        }
        switch (const char next = text[++at]) {
        case 'n': result += '\n'; break;
        case 'r': result += '\r'; break;
        case 't': result += '\t'; break;
        case 'x':
            result += static_cast<char>(std::strtoul(std::string{text.substr(at + 1, 2)}.c_str(), nullptr, 16));
            at += 2;
            break;
        default: result += next;
        }
    }
    return result;
}

constexpr std::array kCriteriaNames = {"none", "argument", "criterion", "b and criterion",
                                       "<> criterion on the condition"};

std::string described(const Input& input) {
    const SqlSelect& select = input.select;
    return fmt::format(
        "engine={}\nselected={}\nwhere={}\nargument in "
        "where={}\ncriteria={}\nsort={}\ncondition={}\norder={}\nending={}\ncriterion={}\n"
        "argument={}\n",
        input.engine, select.conditionSelected ? 1 : 0, select.conditionInWhere ? 1 : 0, select.argumentInWhere ? 1 : 0,
        static_cast<int>(select.criteria), select.sort ? 1 : 0, escaped(select.condition), escaped(select.order),
        escaped(select.ending), escaped(select.criterion), escaped(select.argument));
}

Input replayed(const std::string& text) {
    std::map<std::string, std::string, std::less<>> fields;
    for (const std::string_view line : split(text, '\n')) {
        if (const size_t equals = line.find('='); equals != std::string_view::npos)
            fields[std::string{line.substr(0, equals)}] = unescaped(line.substr(equals + 1));
    }
    const auto number = [&](const char* name) { return std::strtoul(fields[name].c_str(), nullptr, 10); };
    Input input;
    input.engine = number("engine") % kEngines.size();
    SqlSelect& select = input.select;
    select.conditionSelected = number("selected") != 0;
    select.conditionInWhere = number("where") != 0;
    select.argumentInWhere = !fields.contains("argument in where") || number("argument in where") != 0;
    select.criteria = static_cast<SqlSelect::Criteria>(number("criteria") % kCriteriaNames.size());
    select.sort = number("sort") != 0;
    select.condition = fields["condition"];
    select.order = fields["order"];
    select.ending = fields["ending"];
    select.criterion = fields["criterion"];
    select.argument = fields["argument"];
    return input;
}

TEST(Fuzz, SqlReadings) {
    const char* findings = std::getenv("RV_FUZZ_FINDINGS");
    const char* replay = std::getenv("RV_FUZZ_REPLAY");
    const uint64_t seed = setting("RV_FUZZ_SEED", 1), first = setting("RV_FUZZ_FIRST_RUN", 0);
    // When the runner plays the test again to confirm a leak, the brief run of the test suite will do.
    static bool played = false;
    const bool again = std::exchange(played, true);
    const uint64_t seconds = again ? 0 : setting("RV_FUZZ_SECONDS", 0);
    const uint64_t wanted = replay && *replay ? 1 : setting("RV_FUZZ_RUNS", seconds ? UINT64_MAX : kCiRuns);
    const uint64_t runs = again ? std::min(wanted, kCiRuns) : wanted;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds{seconds ? seconds : 1000000};

    std::array<std::unique_ptr<SqlReadingJudge>, kEngines.size()> judges;
    uint64_t run = first;
    for (; run - first < runs && std::chrono::steady_clock::now() < deadline; ++run) {
        const Input input = replay && *replay ? replayed(readTestFile(replay)) : inputOf(seed, run);
        noteProgress();
        if (!judges[input.engine])
            judges[input.engine] = std::make_unique<SqlReadingJudge>(kEngines[input.engine]);
        const std::string wrong = judges[input.engine]->judge(input.select);
        if (!wrong.empty()) {
            const std::string path =
                fmt::format("{}/SqlReadings-seed-{}-run-{}.txt", findings && *findings ? findings : ".", seed, run);
            writeTestFile(path, described(input));
            const SqlSelect& select = input.select;
            ADD_FAILURE() << fmt::format(
                "SqlReadings: input {} of seed {} reads apart; kept in {}\n"
                "    {}\n"
                "    on {}, the select: {}\n"
                "    the argument: {}\n"
                "    typed: {}{}{}\n"
                "    again: {}",
                run, seed, path, escaped(wrong), kEngineNames[input.engine], escaped(select.text()),
                escaped(select.argument), kCriteriaNames[static_cast<size_t>(select.criteria)],
                select.criteria == SqlSelect::Criteria::None || select.criteria == SqlSelect::Criteria::Argument
                    ? ""
                    : " " + escaped(select.criterion),
                select.sort ? ", sorted by id descending" : "",
                replay && *replay ? fmt::format("scripts/fuzz SqlReadings --replay {}", unixPath(replay))
                                  : fmt::format("scripts/fuzz SqlReadings --seed {} --from {} --runs 1", seed, run));
            return;
        }
    }
    fmt::print("SqlReadings: {} inputs of seed {}, from {}\n", run - first, seed, first);
    for (size_t engine = 0; engine < judges.size(); ++engine) {
        if (judges[engine]) {
            fmt::print("  {}: {} ran alike, {} refused, {} failed alike\n", kEngineNames[engine], judges[engine]->ran,
                       judges[engine]->refused, judges[engine]->failedAlike);
        }
    }
}

}  // namespace
