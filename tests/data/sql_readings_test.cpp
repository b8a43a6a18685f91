// Every kind of token alone and inside each of the others, judged by what the database itself does with the select
// that holds it, once a criterion and an argument are put in.
#include <gtest/gtest.h>

#include "support/sql_readings.h"

namespace {

class SqlReadings : public DatabaseTest {};
ON_EACH_DATABASE(SqlReadings);

TEST_P(SqlReadings, EachTokenInEachContextIsReadAsTheDatabaseReadsIt) {
    SqlReadingJudge judge{GetParam()};
    size_t hostile = 0;
    for (const SqlPiece& piece : sqlPieces(GetParam())) {
        for (const std::string& condition : sqlContexts(GetParam(), piece.text)) {
            const std::string& argument = sqlHostileTexts()[hostile++ % sqlHostileTexts().size()];
            EXPECT_EQ(judge.judge(condition, argument), "") << condition;
        }
    }
    // Most of them run, so that the comparison is of rows, and not only of refusals.
    EXPECT_GT(judge.ran, judge.refused + judge.failedAlike);
}

}  // namespace
