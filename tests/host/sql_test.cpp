/*
 * Checks the SQL text layer without a database: finding keywords, clauses, tables, columns and
 * arguments, turning KFSELECT descriptions into SQL, and writing names, literals, calls and
 * connection strings. Most tests walk a table of cases and print the input that failed. Small
 * helpers turn spans and tokens into one joined string, so that a whole result is compared at
 * once. The reading given to the scanner decides where literals, names and comments end, so the
 * same text may split differently under two readings. The descriptions serve twice, as exact
 * conversions and as seeds for damaged texts.
 */
#include <gmock/gmock.h>
#include <kfvm/sql.h>

#include <random>

#include "common/text.h"
#include "vm/db/dialect.h"
#include "vm/db/login.h"
#include "vm/sql/kfselect.h"
#include "vm/sql/scanner.h"
#include "vm/sql/select_parts.h"

namespace {

// Cuts a span, given as offset and length, out of its text. substr throws when the start lies
// beyond the end, so a span that points outside fails the test that asked for it.
std::string part(std::string_view sql, VmSqlSpan span) {
    return std::string{sql.substr(span.start, span.length)};
}

// Writes each table as owner/name/alias and leaves a missing part empty: "hr.emp e" gives
// "hr/emp/e", and a subquery with the alias s gives "//s". The SQLite reading makes [d e] a single
// name.
std::string tablesOf(const char* sql) {
    const std::vector<VmSqlTable> tables = vm::selectTables(vm::SqlTokens{sql, vm::SqlReading::sqlite()});
    std::vector<std::string> texts;
    texts.reserve(tables.size());
    for (const VmSqlTable& table : tables)
        texts.push_back(part(sql, table.owner) + '/' + part(sql, table.name) + '/' + part(sql, table.alias));
    return join(texts, " ");
}

TEST(SqlScanner, FindsKeywordsOnlyWhereTheyAreKeywords) {
    // Of the six places that spell the words, the literal, the quoted name, the qualified t.order
    // and the two comments do not count as the clause, and the one in the subquery counts only
    // when depth is ignored.
    const char* sql =
        "select 'order by', \"order by\", t.order /* order by */ -- order by\n"
        "from (select 1 order by 1) t ORDER\r\n BY 2";
    VmSqlSpan first;
    EXPECT_EQ(vmSqlHasKeyword(nullptr, sql, "order by", VM_SQL_OUTERMOST, &first), 1u);
    // The span runs over the line break between the two words, so its length can differ from that
    // of the keyword asked for.
    EXPECT_EQ(part(sql, first), "ORDER\r\n BY");
    EXPECT_EQ(vmSqlHasKeyword(nullptr, sql, "order by", VM_SQL_ANY_DEPTH, nullptr), 2u);
    // Only whole words match: the "union" inside "reunion" is not found.
    EXPECT_EQ(vmSqlHasKeyword(nullptr, "select selected, reunion from t", "union", VM_SQL_ANY_DEPTH, nullptr), 0u);
}

// What only reads runs outside a transaction; whatever changes or locks must wait for the commit.
TEST(SqlScanner, TellsReadsFromChangesAndLocks) {
    // A leading parenthesis, a WITH or a closing semicolon does not make a change of a query, and
    // the column "updated" is not the keyword "update".
    for (const char* read : {"select * from t", "(select 1) union (select 2)", "with x as (select 1) select * from x",
                             "values (1)", "select 1;", "select updated from t"})
        EXPECT_TRUE(vm::onlyReads(vm::SqlTokens{read})) << read;
    // The first word does not settle it: a select can lock by a clause or a table hint or create a
    // table with INTO, a WITH can hold a delete, and a second statement can follow the semicolon.
    for (const char* change :
         {"create table t(n integer)", "select n from t for update", "select n from t for share",
          "select n from t with (xlock)", "select * from t with (tablockx, holdlock)", "select * into u from t",
          "with x as (delete from t returning n) select * from x", "select 1; drop table t", "execute p"})
        EXPECT_FALSE(vm::onlyReads(vm::SqlTokens{change})) << change;
}

TEST(SqlScanner, PlacesNewClauses) {
    // afterWhere is what has to stay behind an added condition, and afterOrder what has to stay
    // behind an added sort order. With "order by a limit 5" the condition goes before the whole of
    // it, the order only before "limit 5". Clauses inside a subquery and a column named offset do
    // not count. A closing comment stays last too, since a clause put behind "--" would become
    // part of the comment.
    const struct {
        const char *sql, *afterWhere, *afterOrder;
    } cases[] = {
        {"select a from t", "", ""},
        {"select a from t where x in (select y from u group by y)", "", ""},
        {"select a from t group by a having a > 1 order by a", "group by a having a > 1 order by a", ""},
        {"select a from t order by a limit 5", "order by a limit 5", "limit 5"},
        {"select offset from t for update", "for update", "for update"},
        {"select a from t;", ";", ";"},
        {"select a from t -- all of them", "-- all of them", "-- all of them"},
    };
    for (const auto& c : cases) {
        // Position 0 and the end of the text both give an empty string here, so an empty
        // expectation accepts either.
        const auto rest = [&](size_t position) { return std::string{position ? c.sql + position : ""}; };
        EXPECT_EQ(rest(vmDbWherePosition(nullptr, c.sql)), c.afterWhere) << c.sql;
        EXPECT_EQ(rest(vmDbOrderPosition(nullptr, c.sql)), c.afterOrder) << c.sql;
    }
}

// What another reader ends elsewhere than the scanner does: a plain literal, where a backslash is an escape ('C:\'),
// and a block comment, where comments nest, so that one holding another opening ends at a later close.
TEST(SqlScanner, FindsWhatAnotherReaderEndsElsewhere) {
    using Finder = std::string (*)(const char*);
    // The lambdas capture nothing and so convert to plain function pointers, which lets one table
    // hold cases for both finders. Finding nothing becomes an empty string.
    const Finder misread = [](const char* sql) {
        const std::optional<vm::SqlToken> token = vm::firstMisreadToken(sql);
        return token ? std::string{token->text} : std::string{};
    };
    const Finder nesting = [](const char* sql) { return std::string{vm::firstNestingComment(sql).value_or("")}; };
    const struct {
        Finder find;
        const char *sql, *found;
    } cases[] = {
        {misread, "select 1 from t where a <> 'C:\\' and b = 'x'", "'C:\\'"},
        {misread, "select 1 from t where a = 'ok' and b = 'a\\''' or c = 1", "'a\\'''"},
        {misread, "select 'a\\\\b', 'a\\nb', E'C:\\\\', E'it\\'s', 'it''s' from t", ""},
        {misread, "select $$C:\\$$, \"C:\\\", 1 /* 'C:\\' */ -- 'C:\\'\n from t", ""},
        {misread, "select 'C:\\", ""},
        {misread, "select 'C:\\' from t", "'C:\\'"},
        {nesting, "select 1 from t /* a /* b */ where x = 1 -- */", "/* a /* b */ where x = 1 -- */"},
        {nesting, "select 1 /**/ from t /* one */ /*/*/ where x = 1 */ */", "/*/*/ where x = 1 */ */"},
        {nesting, "select 1 from t where a[1] = 1 /* /* */ and b = 2 */", "/* /* */ and b = 2 */"},
        // Not closed, it is refused by the database.
        {nesting, "select 1 from t /* a /* b */ where x = 1", ""},
        {nesting, "select '/* /* */', $$/* /* */$$, \"/* /* */\" from t -- /* /* */\n where x = 1", ""},
        {nesting, "select 1 from t /* a */ /* b */ where x = 1", ""},
        {nesting, "select 1 from t /* a /* b", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.find(c.sql), c.found) << c.sql;
}

// Comments come out as tokens here while blanks between tokens are dropped, and each "|" in the
// result shows where one token ended and the next began.
std::string tokensOf(std::string_view sql, const vm::SqlReading& reading) {
    std::vector<std::string> texts;
    for (const vm::SqlToken& token : vm::SqlTokens{sql, reading, true})
        texts.emplace_back(token.text);
    return join(texts, "|");
}

// Each database's lexer ends literals, names and comments where it does: PostgreSQL's on each setting, SQLite's, and
// the standard's with the driver's quote.
TEST(SqlScanner, ReadsAsEachDatabaseReads) {
    // Under "on" a backslash in a plain PostgreSQL literal is an ordinary character, under "off"
    // it escapes what follows. So 'C:\' is complete under "on", but under "off" the literal runs
    // to the end of the text and takes :s with it.
    const vm::SqlReading on = vm::SqlReading::postgreSql(false), off = vm::SqlReading::postgreSql(true),
                         sqlite = vm::SqlReading::sqlite(), standard = vm::SqlReading::standard(),
                         brackets = vm::SqlReading::standard('[');
    const struct {
        vm::SqlReading reading;
        const char *sql, *tokens;
    } cases[] = {
        {on, "all(ARRAY['C:\\']) and :s", "all|(|ARRAY|[|'C:\\'|]|)|and|:s"},
        {off, "all(ARRAY['C:\\']) and :s", "all|(|ARRAY|[|'C:\\']) and :s"},
        {on, "a[1:2] `x` ?", "a|[|1|:|2|]|`|x|`|?"},
        {on, "$1 $q$ :s $q$ a$q$ :s", "$1|$q$ :s $q$|a$q$|:s"},
        {on, "@@$q$ :s $q$ 1#$q$ x $q$ 1$q$ y $q$ $ 2", "@|@|$q$ :s $q$|1|#|$q$ x $q$|1|$q$ y $q$|$|2"},
        {on, "@@E'\\' :s' #e'a' xE'b'", "@|@|E'\\' :s'|#|e'a'|xE|'b'"},
        {on, "B'\\' :s X'\\' U&'\\' U&\"a\"\"b\" N'c'", "B'\\'|:s|X'\\'|U&'\\'|U&\"a\"\"b\"|N|'c'"},
        {off, "B'\\' :s X'\\'", "B'\\'|:s|X'\\'"},
        {on, "/* a /* b */ :s */ c -- d\re", "/* a /* b */ :s */|c|-- d|e"},
        {on, "'a'\n'b' 'c' 'd' -- e\n  'f' 'g' /* h */\n'i'", "'a'\n'b'|'c'|'d' -- e\n  'f'|'g'|/* h */|'i'"},
        {on, "x::text :s(1) @--y\n*/*z*/", "x|::|text|:s|(|1|)|@|--y|*|/*z*/"},
        {off, "'it\\'s' E'a''b' 'c''d'", "'it\\'s'|E'a''b'|'c''d'"},
        {sqlite, "[a:s] `a``:s` \"b\"\"c\" [x]]", "[a:s]|`a``:s`|\"b\"\"c\"|[x]|]"},
        {sqlite, "E'\\' :s x'0A' $$ :s -- a\rb\nc", "E|'\\'|:s|x'0A'|$$|:s|-- a\rb|c"},
        {sqlite, "/* /* */ :s */ @a(') :s #b $c::d", "/* /* */|:s|*|/|@a(')|:s|#b|$c::d"},
        {standard, "[a] `b` 'c\\' \"d\" :s", "[|a|]|`|b|`|'c\\'|\"d\"|:s"},
        {brackets, "[a]]b] [c] /* /* */ d", "[a]]b]|[c]|/* /* */|d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokensOf(c.sql, c.reading), c.tokens) << c.sql;
}

// What is put after a text is read after its last token only where that token has ended.
TEST(SqlScanner, TellsHowATextEnds) {
    using End = vm::SqlEnd;
    const vm::SqlReading on = vm::SqlReading::postgreSql(false), off = vm::SqlReading::postgreSql(true),
                         sqlite = vm::SqlReading::sqlite(), standard = vm::SqlReading::standard();
    const struct {
        vm::SqlReading reading;
        const char* sql;
        End end;
    } cases[] = {
        {on, "", End::Closed},
        {on, "a = 'x' and b = $q$y$q$ /* c */", End::Closed},
        {on, "a = 1 -- c", End::LineComment},
        {on, "a = 1 -- c\r", End::Closed},
        {sqlite, "a = 1 -- c\r", End::LineComment},
        {on, "a = 'x", End::Open},
        {on, "a = 'x\\'", End::Closed},
        {off, "a = 'x\\'", End::Open},
        {on, "a = E'x\\'", End::Open},
        {on, "a = \"x", End::Open},
        {on, "a = $q$x$", End::Open},
        {on, "a = 1 /* b /* c */", End::Open},
        {sqlite, "a = 1 /* b /* c */", End::Closed},
        {sqlite, "a = [x", End::Open},
        {sqlite, "a = `x", End::Open},
        {standard, "a = 1 /* b", End::Open},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vm::howSqlEnds(c.sql, c.reading), c.end) << c.sql;
}

// Where the database is not yet known, a ":name" is a reference only where every database reads it as one.
TEST(SqlScanner, FindsArgumentsWhereEveryDatabaseDoes) {
    // Without a reading the database counts as unknown, and only references on which the readings
    // agree are returned.
    const auto references = [](std::string_view sql, std::optional<vm::SqlReading> reading) {
        std::vector<std::string> names;
        for (const vm::SqlToken& reference : vm::argumentReferences(sql, reading))
            names.emplace_back(reference.text);
        return join(names, " ");
    };
    // In "[:c]" PostgreSQL sees a reference between brackets and SQLite a quoted name, so nothing
    // is found while the database is unknown. With $$:d$$ it is the other way round: a literal for
    // PostgreSQL, a reference for SQLite, whose name takes in the closing signs. The x::d of the
    // first case is a cast.
    const struct {
        const char *sql, *everywhere, *postgres, *sqlite;
    } cases[] = {
        {"select :a, ':b', \":c\", x::d", ":a", ":a", ":a"},
        {"select [:c]", "", ":c", ""},
        {"select $$:d$$", "", "", ":d$$"},
        {"select E'\\' :e'", "", "", ":e"},
        {"select /* /* */ :f */", "", "", ":f"},
        {"select :h$1(2)", ":h$1", ":h$1", ":h$1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(references(c.sql, std::nullopt), c.everywhere) << c.sql;
        EXPECT_EQ(references(c.sql, vm::SqlReading::postgreSql()), c.postgres) << c.sql;
        EXPECT_EQ(references(c.sql, vm::SqlReading::sqlite()), c.sqlite) << c.sql;
    }
}

TEST(SqlScanner, GivesColumnExpressionsWithoutAliases) {
    const char* sql =
        "with c as (select z from u) select distinct e.id, a + b as total, f(x, ',') \"F, x\", "
        "case when a then b end, a * b c, x is not null, e.*, late from e";
    // The index is the column number, counted from 1, so 0 gives nothing. The star in column 7 has
    // no single expression, and as it may stand for several columns, the position of "late" behind
    // it is not known either: both give an empty text, as does column 9 past the end. Commas
    // inside parentheses or literals do not part columns.
    const char* expected[] = {"",      "e.id",          "a + b", "f(x, ',')", "case when a then b end",
                              "a * b", "x is not null", "",      "",          ""};
    for (size_t column = 0; column < std::size(expected); ++column)
        EXPECT_EQ(part(sql, vmDbColumnExpression(nullptr, sql, column)), expected[column]);
}

TEST(SqlScanner, ListsTables) {
    // Only the FROM of the outermost selects counts, with each branch of a union: the "from"
    // inside extract and the subqueries in the column list or condition add nothing. Everything
    // before the last dot is the owner, so c.d.e has the owner c.d.
    const std::pair<const char*, const char*> cases[] = {
        {"select 1", ""},
        {"select extract(year from d), (select 1 from v) from hr.emp e where a in (select a from u)", "hr/emp/e"},
        {"select * from a, \"b, c\" as x, [d e] order by 1", "/a/ /\"b, c\"/x /[d e]/"},
        {"select * from a left outer join b on f(a.x, 1) = b.x join c.d.e using (x, y)", "/a/ /b/ c.d/e/"},
        {"select * from (a natural join b), (select 1 from u) s", "/a/ /b/ //s"},
        {"select * from {oj a left outer join b on a.x = b.x}", "/a/ /b/"},
        {"select x from a union select x from b", "/a/ /b/"},
    };
    for (const auto& [sql, tables] : cases)
        EXPECT_EQ(tablesOf(sql), tables) << sql;
}

TEST(SqlScanner, JoinsOnlyTheLinesThatMeanNothing) {
    std::string sql = "select\r\n'a\r\nb' -- it's\r\nfrom /*\n*/ t\n";
    // Works in place and keeps the length: each \r or \n outside a literal becomes one blank, so
    // \r\n leaves two. The break after "it's" has to stay, or the FROM would become part of the
    // line comment.
    vmSqlJoinLines(nullptr, sql.data());
    EXPECT_EQ(sql, "select  'a\r\nb' -- it's\r\nfrom /* */ t ");
    // PostgreSQL joins two literals that a line break parts into one; a blank between them would be an error.
    std::string continued = "select 'a'\n'b',\n'c' -- d\r'e'\nfrom t";
    vm::joinLines(continued.data(), vm::SqlReading::postgreSql());
    EXPECT_EQ(continued, "select 'a'\n'b', 'c' -- d\r'e' from t");
    // SQLite ends a line comment only at a line feed.
    std::string comment = "select 1 -- a\rb\nfrom t";
    vm::joinLines(comment.data(), vm::SqlReading::sqlite());
    EXPECT_EQ(comment, "select 1 -- a\rb\nfrom t");
}

TEST(SqlScanner, RewritesTsequal) {
    // The call inside the literal is left alone, and the comma in 'a,b' does not part the
    // arguments.
    EXPECT_EQ(vm::rewriteTsequal("set a = 'tsequal(x, y)' where TSEQUAL(timestamp, 'a,b') "),
              "set a = 'tsequal(x, y)' where (timestamp =  'a,b') ");
    // NULL needs IS, because a comparison with = NULL is not true for any row.
    EXPECT_EQ(vm::rewriteTsequal("tsequal(timestamp, NULL)"), "(timestamp IS  NULL)");
}

// Pairs of a description and the SQL it must give. Inside quotes "~" escapes the next character,
// so ~"a~~b~" becomes "a~b" with its quotes. ARG leaves no trace in the SQL. LOGIC joins a
// condition to the next one, and since AND binds tighter than OR, "a = 1 or a in (...) and c is
// null" gets parentheses around the OR. Parentheses may open in one condition and close in
// another, and the one inside 'x)%' is not counted. ORDER sorts ascending unless ASC says no.
const std::pair<const char*, const char*> kDescriptions[] = {
    {R"x(kfselect( TABLE(NAME="emp" ALIAS="e") JOIN(NAME="dept" KIND=left ON="e.d = dept.id") DISTINCT()
         COLUMN(NAME="e.~"a~~b~"") COMPUTE(NAME="sum(x)" ALIAS="s") GROUP(NAME="1")
         HAVING(EXP1="sum(x)" OP=">" EXP2="1")) ARG(NAME="n" TYPE=number) ORDER(NAME = "2" ASC =  no) )x",
     "SELECT DISTINCT e.\"a~b\", sum(x) AS s FROM emp e LEFT JOIN dept ON e.d = dept.id GROUP BY 1 "
     "HAVING sum(x) > 1 ORDER BY 2 DESC"},
    {"KFSELECT(TABLE(NAME=t) COLUMN(NAME=a) WHERE(EXP1=\"((a\" OP=\">\" EXP2=\"\1)\" LOGIC=\"or\") "
     "WHERE(EXP1=\"(b\" OP=\"like\" EXP2=\"'x)%'))\"))",
     "SELECT a FROM t WHERE ((a > \1) OR (b like 'x)%'))"},
    {R"x(KFSELECT(TABLE(NAME=t) COLUMN(NAME=a) WHERE(EXP1=a OP="=" EXP2=1 LOGIC=or)
         WHERE(EXP1=a OP=in NEST=(TABLE(NAME=u) COLUMN(NAME=b)) LOGIC = " and ") WHERE(EXP1=c OP=is EXP2=null)))x",
     "SELECT a FROM t WHERE (a = 1 OR a in (SELECT b FROM u)) AND c is null"},
    {"KFSELECT(TABLE(NAME=t) COLUMN(NAME=a)) UNION ALL KFSELECT(TABLE(NAME=u) COLUMN(NAME=b)) ORDER(NAME=1)",
     "SELECT a FROM t UNION ALL SELECT b FROM u ORDER BY 1 ASC"},
};

TEST(KfSelect, BecomesSql) {
    for (const auto& [description, sql] : kDescriptions)
        EXPECT_EQ(vm::kfSelectToSql(description), sql);
}

TEST(KfSelect, RefusesFaultyDescriptions) {
    // A hundred thousand open subqueries must end in the same exception as other faults, not in an
    // exhausted stack.
    std::string deep = "KFSELECT(";
    for (int level = 0; level < 100000; ++level)
        deep += "WHERE(NEST=(";
    // Each value has to be complete in itself: in the last text one condition opens a comment and
    // the next closes it, and this is refused although the two would match once joined, because
    // the argument mark \1 would vanish in the comment.
    for (const std::string& text : std::initializer_list<std::string>{
             "", "KFSELECT()", "KFSELECT(TABLE(NAME=t) COLUMN(NAME=\"a))", "KFSELECT(TABLE(NAME=t) COLUMN())",
             "KFSELECT(TABLE(NAME=t) COLUMN(NAME=a) WERE(EXP1=a))",
             "KFSELECT(TABLE(NAME=t) COLUMN(NAME=a) WHERE(EXP1=\"(a\"))",
             "KFSELECT(TABLE(NAME=t) COLUMN(NAME=a)) ORDER(NAME=a ASC=maybe)", deep,
             // A value that ends inside a token, and an argument that stands inside one.
             "KFSELECT(TABLE(NAME=t) COLUMN(NAME=a) WHERE(EXP1=a OP=\"=\" EXP2=\"1 /* b\"))",
             "KFSELECT(TABLE(NAME=t) COLUMN(NAME=a) WHERE(EXP1=a OP=\"=\" EXP2=\"'b\"))",
             "KFSELECT(TABLE(NAME=t) COLUMN(NAME=a) WHERE(EXP1=a OP=\"=\" EXP2=\"/* \1\" LOGIC=and) "
             "WHERE(EXP1=b OP=\"=\" EXP2=\"*/ 1\"))"})
        EXPECT_THROW(vm::kfSelectToSql(text), vm::DescriptionError) << text.substr(0, 80);
    // A line comment in a value ends at a line break of its own, so that what follows it is read.
    EXPECT_EQ(vm::kfSelectToSql("KFSELECT(TABLE(NAME=t) COLUMN(NAME=a) WHERE(EXP1=a OP=\"=\" EXP2=\"1 -- b\" "
                                "LOGIC=and) WHERE(EXP1=c OP=\"=\" EXP2=\"2\"))"),
              "SELECT a FROM t WHERE a = 1 -- b\n AND c = 2");
}

TEST(SqlText, DamageNeverCrashes) {
    std::vector<std::string> seeds{
        "select distinct on (a) top 5 a.b as c, e'x', $t$ $t$ from {oj x.[y] z join (select 1) w on tsequal(a, b)} "
        "where q -- r\n order by 1 limit 2; execute a.b (1)"};
    for (const auto& [description, sql] : kDescriptions)
        seeds.emplace_back(description);
    // The fixed seed repeats the same damage on each run of a build, so a failure can be
    // reproduced.
    std::mt19937 random{1};
    for (int round = 0; round < 4000; ++round) {
        std::string text = seeds[round % seeds.size()];
        // Each of the three edits removes up to 11 characters and puts in one or none of 11 signs
        // that open, close or part tokens.
        for (int change = 0; change < 3; ++change)
            text.replace(random() % (text.size() + 1), random() % 12, random() % 2, "()'\"[.,~$-*"[random() % 11]);
        // Every third round also cuts the text short. With five seeds, each of them meets the cut
        // in turn.
        text.resize(round % 3 ? text.size() : random() % (text.size() + 1));
        EXPECT_LE(vmDbWherePosition(nullptr, text.c_str()), text.size());
        // The expression is thrown away: part would throw if the span started outside the text.
        for (size_t column = 1; column < 4; ++column)
            part(text, vmDbColumnExpression(nullptr, text.c_str(), column));
        tablesOf(text.c_str());
        vm::Dialect{}.qualifiedName(vm::Dialect{}.procedureCall(vm::rewriteTsequal(text)));
        vm::firstMisreadToken(text);
        vm::firstNestingComment(text);
        // Changes the text in place, so the description below is read with its lines already
        // joined.
        vmSqlJoinLines(nullptr, text.data());
        // Damage may leave a description that still converts. Otherwise only DescriptionError is
        // accepted, and any other exception fails the test.
        try {
            EXPECT_TRUE(vm::kfSelectToSql(text).starts_with("SELECT "));
        } catch (const vm::DescriptionError& error) {
            EXPECT_THAT(error.what(), testing::StartsWith("KFSELECT: "));
        }
    }
}

TEST(Dialect, WritesNamesLiteralsAndCalls) {
    const vm::Dialect other;
    EXPECT_EQ(other.qualifiedName("hr.emp"), "hr.emp");
    // The dot inside quotes does not part the name. The quote in the last part is doubled, which
    // keeps "; drop" within the name.
    EXPECT_EQ(other.qualifiedName("\"a.b\".Order.x\"; drop"), "\"a.b\".\"Order\".\"x\"\"; drop\"");
    EXPECT_EQ(other.dateTimeLiteral({0, 101, 2, 5, VM_NO_TIME, 0, 0, 0}), "{d '2001-03-05'}");
    // Microseconds come first, years count from 1900 and months from 0: 500000, 101, 2, 5 is 5
    // March 2001 with .500 seconds. VM_NO_TIME as the hour, as above, leaves a date alone.
    EXPECT_EQ(other.dateTimeLiteral({500000, 101, 2, 5, 1, 2, 3, 0}), "{ts '2001-03-05 01:02:03.500'}");
    EXPECT_EQ(other.procedureCall("execute hr.pay 1, 'a'"), "{call hr.pay(1, 'a')}");
    EXPECT_EQ(vm::Dialect{vm::Dbms::SqlServer}.procedureCall("pay @a = 1"), "EXECUTE pay @a = 1");
    // For MySQL the backslash is doubled as well as the quote, since it would otherwise escape
    // what follows it.
    EXPECT_EQ(vm::Dialect{vm::Dbms::MySql}.stringLiteral("a\\'"), "'a\\\\'''");
}

TEST(Login, QuotesWhatItAddsAndHidesItsPasswordsWhereAMessageRepeatsThem) {
    // The user and password given on their own replace those in the string. Braces keep the
    // semicolon in "me;DSN=y" from starting a new key, and a closing brace inside them is doubled.
    // KF_BIND is not passed on but read as an option.
    const vm::Login login{" DSN=x; uid=old;PWD={o;l}}d};KF_BIND=no", "me;DSN=y", "p}w;d"};
    EXPECT_EQ(login.connectionString(), "DSN=x;UID={me;DSN=y};PWD={p}}w;d}");
    EXPECT_FALSE(login.options().bindsValues);
    // As written in the string, as the library wrote the one given on its own, and as a driver may echo them.
    EXPECT_EQ(login.withoutSecrets("[x] DSN=x;UID={me;DSN=y};PWD={p}}w;d} Pwd = {o;l}}d}; pwd=p}w;d. p}w;d o;l}d"),
              "[x] DSN=x;UID={me;DSN=y};PWD=**** Pwd = ****; pwd=****. p}w;d o;l}d");
}

// Only the value of a password key of a connection string is hidden, and every other character stays.
TEST(Login, HidesOnlyTheValuesOfPasswordKeys) {
    const std::string longPassword = "correct horse battery staple, " + std::string(200, 'e');
    // known lists passwords that may be echoed. With the password "e", replacing the letter
    // wherever it occurs would spoil the whole message, so a value must follow a password key. A
    // known password also shows where the value ends: "PWD=e (1)" keeps its " (1)", while the
    // unknown one in "pwd=s3cret) already exists." is hidden up to the line break.
    const struct {
        std::string message;
        std::vector<std::string> known;
        std::string shown;
    } cases[] = {
        {"[SQLite]no such table: nosuchtable (1)", {"e"}, "[SQLite]no such table: nosuchtable (1)"},
        {"connection to server at \"127.0.0.1\", port 1 failed: Connection refused",
         {"e"},
         "connection to server at \"127.0.0.1\", port 1 failed: Connection refused"},
        {"no such table: DRIVER=SQLite3;Database=e.db;PWD=e;UID=e (1)",
         {"e"},
         "no such table: DRIVER=SQLite3;Database=e.db;PWD=****;UID=e (1)"},
        {"password authentication failed for user \"password\" (Server=db;Password=password)",
         {"password"},
         "password authentication failed for user \"password\" (Server=db;Password=****)"},
        {"bad: UID=u;PWD=" + longPassword + " (1)", {longPassword}, "bad: UID=u;PWD=**** (1)"},
        // Braced as the library writes it, or echoed with its braces and nothing undone.
        {"Database=x;PWD={a;b}}c};UID=u", {"a;b}c"}, "Database=x;PWD=****;UID=u"},
        {"Database=x;PWD={a;b}c};UID=u", {"a;b}c"}, "Database=x;PWD=****;UID=u"},
        // A password that is not known runs as a connection string reads it.
        {"Database=x;PWD={a;b}}c};UID=u", {}, "Database=x;PWD=****;UID=u"},
        {"PWD={a;b", {}, "PWD=****"},
        {"Key (dsn)=(DSN=x;pwd=s3cret) already exists.\r\nSee the log.",
         {},
         "Key (dsn)=(DSN=x;pwd=****\r\nSee the log."},
        {"PWD=elephant;UID=e", {"e"}, "PWD=****;UID=e"},
        // Keys in any case, with blanks around "=", and values nested in another key's braces.
        {"pAsSwOrD = e ;pqopt={password=e sslmode=x}", {"e"}, "pAsSwOrD = **** ;pqopt={password=**** sslmode=x}"},
        {"from DSN=a;PWD=e to DSN=b;PWD={f}", {"e"}, "from DSN=a;PWD=**** to DSN=b;PWD=****"},
        // Neither another key that ends alike, nor a password key without a value, nor the word in a sentence.
        {"DBPWD=e; MY_PASSWORD=e; PWD=;UID=e; the password is wrong; PWD is needed",
         {"e"},
         "DBPWD=e; MY_PASSWORD=e; PWD=;UID=e; the password is wrong; PWD is needed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vm::withoutPasswords(c.message, c.known), c.shown) << c.message;
}

}  // namespace
