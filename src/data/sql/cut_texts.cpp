#include "data/sql/cut_texts.h"

#include <vector>

namespace {

// Many rows go into one select, a value of each, so that asking costs little beside the statements themselves; few
// enough that their markers stay within what the database takes.
constexpr size_t kRowsPerQuestion = 100;

struct Asked {
    const RvRow* row;
    RvRowStatements::CutQuestion question;
};

[[noreturn]] void fail(VmDbStatement* statement, const std::string& sql) {
    throw RvCutQuestionFailed{vmDbSqlCode(statement), vmDbErrorText(statement), sql};
}

void ask(VmDbStatement* statement, const RvRowStatements& statements, std::span<const Asked> asked,
         std::unordered_map<uint32_t, RvStandInText>& refusals) {
    RvSqlText sql = statements.newQuestion();
    sql << "SELECT ";
    for (size_t at = 0; at < asked.size(); ++at) {
        sql << (at == 0 ? "" : ", ");
        statements.addCutQuestion(sql, *asked[at].row, asked[at].question);
    }
    if (!sql.execute(statement))
        fail(statement, sql.text);
    for (size_t at = 0; at < asked.size(); ++at) {
        if (vmDbBindColumn(statement, at, VM_DB_LONG, 0) != VM_DB_OK)
            fail(statement, sql.text);
    }
    const VmDbValue* answers = nullptr;
    size_t count = 0;
    if (vmDbFetch(statement, &answers, &count) != VM_DB_OK || count < asked.size())
        fail(statement, sql.text);
    for (size_t at = 0; at < asked.size(); ++at) {
        if (!answers[at].isNull && answers[at].as.integer != 0)
            refusals.emplace(asked[at].row->id, statements.cutAnswer(asked[at].question, answers[at].as.integer));
    }
    vmDbCloseCursor(statement);
}

}  // namespace

std::unordered_map<uint32_t, RvStandInText> rvCutTextRefusals(VmDbStatement* statement,
                                                              const RvRowStatements& statements,
                                                              std::span<const RvRowToWrite> rows) {
    std::unordered_map<uint32_t, RvStandInText> refusals;
    if (!statements.asksOfCutTexts())
        return refusals;
    std::vector<Asked> asked;
    for (const auto& [row, write] : rows) {
        if (RvRowStatements::CutQuestion question = statements.cutQuestion(*row, write); !question.empty())
            asked.push_back({row, std::move(question)});
    }
    if (asked.empty())
        return refusals;
    const RvDbStatement questions{vmDbSharedCursor(statement), false};
    if (!questions)
        fail(statement, {});
    for (size_t first = 0; first < asked.size(); first += kRowsPerQuestion)
        ask(questions, statements, std::span{asked}.subspan(first, std::min(kRowsPerQuestion, asked.size() - first)),
            refusals);
    return refusals;
}
