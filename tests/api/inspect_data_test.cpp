#include <gtest/gtest.h>
#include <recordview/recordview.h>

#include <string>

#include "base/pool.h"

namespace {

TEST(InspectData, HandsOutEveryInlineRow) {
    constexpr int kRows = 16'050;
    std::string syntax = R"(release 6; table(column=(type=long name=n dbname="t.n")) data()";
    for (int row = 1; row <= kRows; ++row)
        syntax += std::to_string(row) + ", ";
    syntax += ")";
    const RvHandle compiled = rvCompile(syntax.c_str(), nullptr, nullptr, 0);
    ASSERT_TRUE(compiled);
    RvInfoContext context{};
    rvInfoBegin(compiled, &context);
    RvInfoTableRecord table;
    rvInfoTable(&context, &table);
    const std::string data = +table.data ? +table.data : "";
    EXPECT_NE(data.find(" 16001,"), std::string::npos);
    EXPECT_NE(data.find(" 16050,"), std::string::npos) << data.substr(data.size() - 40);
    rvInfoEnd(&context);
    rvFree(compiled);
}

// The caller's column table is the caller's: verifying marks what is referenced and changes nothing else.
TEST(InspectData, VerifyingLeavesTheCallersColumns) {
    RvPool pool;
    struct {
        RvExprCompileCtx context;
        RvExprColumnEntry n{.type = 2, .name = "n"};
    } block{{.pool = pool.get(), .columnBound = 2}};
    for (const char* text : {"n > 1", "n +", "sum(n for all) > 1", "n, n * 2"}) {
        block.context.text = text;
        rvInfoVerifyFilter(&block.context);
        rvInfoVerifyStmt(&block.context);
        const int16_t bound = block.context.columnBound;
        const int16_t type = block.n.type;
        EXPECT_EQ(bound, 2) << text;
        EXPECT_EQ(type, 2) << text;
        EXPECT_STREQ(+block.n.name, "n") << text;
    }
}

}  // namespace
