#include "data/sql/cut_texts.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Many rows go into one select, which joins a list of what was read of them to the table, so that asking costs little
// beside the statements themselves; few enough that their values stay within what the database takes.
constexpr size_t kValuesPerQuestion = 900;
constexpr size_t kMostRowsPerQuestion = 500;

struct Asked {
    const RvRow* row;
    RvRowStatements::CutQuestion question;
};

using Refusals = std::unordered_map<uint32_t, RvStandInText>;

// A question that the database does not answer tells nothing, and the statements meet what stopped it, which they
// report as theirs: a file that cannot be read, say. Neither a row changed nor one cut can be told while the
// connection is lost or another holds the lock, which fails the operation.
struct Unanswered {};

[[noreturn]] void fail(VmDbStatement* statement, const std::string& sql) {
    if (const int code = vmDbSqlCode(statement); code == VM_DB_CONNECTION_LOST || code == VM_DB_LOCKED)
        throw RvCutQuestionFailed{code, vmDbErrorText(statement), sql};
    vmDbCloseCursor(statement);
    throw Unanswered{};
}

// Runs a question whose rows each answer two whole numbers.
void runForTwoNumbers(VmDbStatement* statement, const RvSqlText& sql) {
    if (!sql.execute(statement))
        fail(statement, sql.text);
    for (size_t column = 0; column < 2; ++column) {
        if (vmDbBindColumn(statement, column, VM_DB_LONG, 0) != VM_DB_OK)
            fail(statement, sql.text);
    }
}

// Runs a select whose rows each give an index of the rows asked and an index of the columns whose text was cut.
void collect(VmDbStatement* statement, const RvRowStatements& statements, const RvSqlText& sql,
             std::span<const Asked* const> asked, Refusals& refusals) {
    runForTwoNumbers(statement, sql);
    const VmDbValue* answer = nullptr;
    size_t count = 0;
    int fetched = VM_DB_OK;
    while ((fetched = vmDbFetch(statement, &answer, &count)) == VM_DB_OK) {
        const auto row = static_cast<size_t>(answer[0].as.integer);
        if (count < 2 || answer[0].isNull || answer[1].isNull || row >= asked.size())
            fail(statement, sql.text);
        refusals.emplace(asked[row]->row->id, statements.cutText(answer[1].as.integer));
    }
    if (fetched != VM_DB_END)
        fail(statement, sql.text);
}

// The list of the rows, each with its index and the keys given.
void addRows(RvSqlText& sql, const RvRowStatements& statements, std::span<const Asked* const> asked,
             std::span<const int> keys) {
    sql << "(VALUES ";
    for (size_t at = 0; at < asked.size(); ++at) {
        sql << (at == 0 ? "(" : ", (") << std::to_string(at);
        for (const int key : keys) {
            sql << ", ";
            statements.addKeyAsRead(sql, *asked[at]->row, key);
        }
        sql << ")";
    }
    sql << ") AS rv_read JOIN " << statements.tableName() << " AS rv_row ON ";
}

// Compared byte by byte, as the driver cuts them, the keys that are the one read followed by a NUL and more lie between
// it and it followed by char(1), where the key's index finds them (one of another collation is not used). Of a key of
// several columns, only a row whose other parts are as read, or their texts as read followed by a NUL and more, is one
// that the row read may stand for.
void askOfKeys(VmDbStatement* statement, const RvRowStatements& statements, int key,
               std::span<const Asked* const> asked, Refusals& refusals) {
    const std::vector<int> keys = statements.keyIndexes();
    RvSqlText sql = statements.newQuestion();
    sql << "SELECT rv_read.column1, " << std::to_string(key) << " FROM ";
    addRows(sql, statements, asked, keys);
    for (size_t at = 0; at < keys.size(); ++at) {
        const std::string name = "rv_row." + statements.columnName(keys[at]);
        const std::string read = "rv_read.column" + std::to_string(at + 2);
        sql << (at == 0 ? "" : " AND ");
        if (keys[at] == key)
            sql << name << " > " << read << " COLLATE BINARY AND " << name << " < (" << read
                << " || char(1)) COLLATE BINARY";
        else if (statements.isTextKey(keys[at]))
            sql << "(" << name << " IS " << read << " OR (" << name << " > " << read << " COLLATE BINARY AND " << name
                << " < (" << read << " || char(1)) COLLATE BINARY))";
        else
            sql << name << " IS " << read;
    }
    collect(statement, statements, sql, asked, refusals);
}

// Whether the rows from the first key to the last, in the order of their bytes, hold a NUL in any of the columns.
// Rows written back are mostly rows retrieved together, whose keys lie side by side, so the key's index is read once
// from the first to the last; where other keys lie between too many of them, it stops, and the answer is yes.
bool mayHoldNul(VmDbStatement* statement, const RvRowStatements& statements, int key,
                std::span<const Asked* const> asked, std::span<const int> columns) {
    constexpr size_t kKeysBetweenEach = 4;
    const size_t most = asked.size() * kKeysBetweenEach + 16;
    const std::string& name = statements.columnName(key);
    RvSqlText sql = statements.newQuestion();
    sql << "SELECT count(*)";
    for (size_t at = 0; at < columns.size(); ++at)
        sql << (at == 0 ? ", " : " + ") << "coalesce(max(instr(CAST(rv_" << std::to_string(at)
            << " AS BLOB), X'00')), 0)";
    sql << " FROM (SELECT ";
    for (size_t at = 0; at < columns.size(); ++at)
        sql << (at == 0 ? "" : ", ") << statements.columnName(columns[at]) << " AS rv_" << std::to_string(at);
    sql << " FROM " << statements.tableName() << " WHERE " << name << " >= ";
    statements.addKeyAsRead(sql, *asked.front()->row, key);
    sql << " COLLATE BINARY AND " << name << " < (";
    statements.addKeyAsRead(sql, *asked.back()->row, key);
    sql << " || char(1)) COLLATE BINARY LIMIT " << std::to_string(most) << ")";
    runForTwoNumbers(statement, sql);
    const VmDbValue* answer = nullptr;
    size_t count = 0;
    if (vmDbFetch(statement, &answer, &count) != VM_DB_OK || count < 2)
        fail(statement, sql.text);
    const bool mayHold = answer[0].as.integer >= static_cast<int32_t>(most) || answer[1].as.integer != 0;
    vmDbCloseCursor(statement);
    return mayHold;
}

// The rows, in the order of the bytes of their key, in parts of at most so many.
template <class Ask>
void inKeyOrder(const RvRowStatements& statements, int key, std::span<const Asked* const> asked, Ask ask) {
    std::vector<std::pair<std::string, const Asked*>> inOrder;
    for (const Asked* row : asked)
        inOrder.emplace_back(statements.keyBytes(*row->row, key), row);
    std::ranges::sort(inOrder, {}, [](const auto& row) -> const std::string& { return row.first; });
    std::vector<const Asked*> sorted;
    for (const auto& [bytes, row] : inOrder)
        sorted.push_back(row);
    for (size_t first = 0; first < sorted.size(); first += kMostRowsPerQuestion)
        ask(std::span<const Asked* const>{sorted}.subspan(first,
                                                          std::min(kMostRowsPerQuestion, sorted.size() - first)));
}

void askOfKey(VmDbStatement* statement, const RvRowStatements& statements, int key, std::span<const Asked* const> asked,
              Refusals& refusals) {
    inKeyOrder(statements, key, asked, [&](std::span<const Asked* const> part) {
        if (mayHoldNul(statement, statements, key, part, std::span{&key, 1}))
            askOfKeys(statement, statements, key, part, refusals);
    });
}

// Of the rows found by their keys, those whose texts hold a NUL.
void askOfTexts(VmDbStatement* statement, const RvRowStatements& statements, std::span<const int> texts,
                std::span<const Asked* const> asked, Refusals& refusals) {
    const std::vector<int> keys = statements.keyIndexes();
    RvSqlText sql = statements.newQuestion();
    sql << "SELECT rv_read.column1, CASE";
    for (const int text : texts)
        sql << " WHEN instr(CAST(rv_row." << statements.columnName(text) << " AS BLOB), X'00') > 0 THEN "
            << std::to_string(text);
    sql << " END AS rv_cut FROM ";
    addRows(sql, statements, asked, keys);
    for (size_t at = 0; at < keys.size(); ++at)
        sql << (at == 0 ? "" : " AND ") << "rv_row." << statements.columnName(keys[at]) << " IS rv_read.column"
            << std::to_string(at + 2);
    sql << " WHERE rv_cut IS NOT NULL";
    collect(statement, statements, sql, asked, refusals);
}

template <class Ask>
void inParts(std::span<const Asked* const> asked, size_t valuesPerRow, Ask ask) {
    const size_t rows =
        std::clamp<size_t>(kValuesPerQuestion / std::max<size_t>(valuesPerRow, 1), 1, kMostRowsPerQuestion);
    for (size_t first = 0; first < asked.size(); first += rows)
        ask(asked.subspan(first, std::min(rows, asked.size() - first)));
}

}  // namespace

Refusals rvCutTextRefusals(VmDbStatement* statement, const RvRowStatements& statements,
                           std::span<const RvRowToWrite> rows) {
    Refusals refusals;
    if (!statements.asksOfCutTexts())
        return refusals;
    std::vector<Asked> asked;
    for (const auto& [row, write] : rows) {
        if (RvRowStatements::CutQuestion question = statements.cutQuestion(*row, write); !question.empty())
            asked.push_back({row, std::move(question)});
    }
    if (asked.empty())
        return refusals;
    // Rows that ask of the same key, or of the same texts, are asked together.
    std::map<int, std::vector<const Asked*>> byKey;
    std::map<std::vector<int>, std::vector<const Asked*>> byTexts;
    for (const Asked& row : asked) {
        for (const int key : row.question.keys)
            byKey[key].push_back(&row);
        if (!row.question.texts.empty())
            byTexts[row.question.texts].push_back(&row);
    }
    const RvDbStatement questions{vmDbSharedCursor(statement), false};
    if (!questions)
        return refusals;
    try {
        for (const auto& [key, keyed] : byKey)
            askOfKey(questions, statements, key, keyed, refusals);
        const std::vector<int> keys = statements.keyIndexes();
        const auto ask = [&](const std::vector<int>& texts, std::span<const Asked* const> rows) {
            inParts(rows, keys.size(), [&](auto part) { askOfTexts(questions, statements, texts, part, refusals); });
        };
        for (const auto& [texts, asking] : byTexts) {
            // Under a single text key, the rows whose keys are known are first asked of all together, by the range of
            // their keys, which mostly holds no NUL.
            if (keys.size() != 1 || !statements.isTextKey(keys.front())) {
                ask(texts, asking);
                continue;
            }
            const int key = keys.front();
            std::vector<const Asked*> ranged, unranged;
            for (const Asked* row : asking)
                (row->question.keys.empty() ? unranged : ranged).push_back(row);
            ask(texts, unranged);
            inKeyOrder(statements, key, ranged, [&](std::span<const Asked* const> part) {
                if (mayHoldNul(questions, statements, key, part, texts))
                    ask(texts, part);
            });
        }
    } catch (const Unanswered&) {
        // What was answered before stands.
    }
    return refusals;
}
