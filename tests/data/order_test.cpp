// Sorting, filtering, groups and totals over rows held in memory.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <recordview/items.h>
#include <recordview/rows.h>

#include <functional>
#include <string>
#include <string_view>

#include "support/allocation_failure.h"
#include "support/view.h"

namespace {

constexpr char kSales[] = R"rv(release 6;
recordview(units=1)
detail(height=16)
table(
    column=(type=long name=id dbname="id")
    column=(type=char(10) name=region dbname="region")
    column=(type=number name=amount dbname="amount")
    column=(type=char(5) name=a dbname="a")
    column=(type=char(5) name=b dbname="b"))
group(level=1 header.height=0 trailer.height=16 by=("region"))
column(band=detail id=1 x="0" y="0" height="16" width="30")
compute(band=trailer.1 name=subtotal x="0" y="0" height="16" width="40" expression="sum(amount for group 1)")
compute(band=summary name=total x="0" y="0" height="16" width="40" expression="sum(amount for all)")
data(1, "north", 10, "1", "23", 2, "south", 5, "12", "3", 3, "north", null, "1", "23", 4, "east", 7, "12", "3",
     5, "south", 5, null, null)
)rv";

class Order : public testing::Test {
protected:
    View view{kSales};

    std::string evaluate(std::string_view expression, int row = 1) const {
        return view.describe(fmt::format("evaluate('{}', {})", expression, row));
    }
};

TEST_F(Order, SortsWithNullsAndTies) {
    ASSERT_EQ(view.sort("amount D, id A"), 1);
    EXPECT_EQ(view.column("id"), (std::vector<std::string>{"3", "1", "4", "2", "5"}));
    ASSERT_EQ(view.sort("amount A, id D"), 1);
    EXPECT_EQ(view.column("id"), (std::vector<std::string>{"3", "5", "2", "4", "1"}));
    // A key that reads another row sees null there, whichever row the comparison has in hand.
    ASSERT_EQ(view.sort("if(isnull(id[1]), region, 'x') A, id D"), 1);
    EXPECT_EQ(view.column("id"), (std::vector<std::string>{"4", "3", "1", "5", "2"}));
}

TEST_F(Order, FiltersAndBringsRowsBack) {
    view.filter("amount >= 5 and rowcount() > 0");
    EXPECT_EQ(view.column("id"), (std::vector<std::string>{"1", "2", "4", "5"}));
    EXPECT_EQ(view.send(RVM_FILTEREDCOUNT), 1);
    EXPECT_EQ(evaluate("total"), "27");
    // Each row is judged among the rows that have survived so far, from the last one up.
    view.filter("rowcount() < 3 or id = 1");
    EXPECT_EQ(view.column("id"), (std::vector<std::string>{"1", "2"}));
    view.filter("");
    EXPECT_EQ(view.rowCount(), 5);
    EXPECT_EQ(evaluate("total"), "27");
}

TEST_F(Order, TotalsFollowChanges) {
    ASSERT_EQ(view.sort("region A, id A"), 1);
    ASSERT_EQ(rvGroupCalc(view), 0);
    EXPECT_EQ(view.column("id"), (std::vector<std::string>{"4", "1", "3", "2", "5"}));
    EXPECT_EQ(evaluate("subtotal", 2), "10");
    EXPECT_EQ(evaluate("total"), "27");
    const double amount = 20;
    ASSERT_EQ(rvSetItemDouble(view, 3, 3, &amount), 0);
    EXPECT_EQ(evaluate("subtotal", 2), "30");
    EXPECT_EQ(evaluate("total"), "47");
    ASSERT_EQ(view.deleteRow(1), 1);
    EXPECT_EQ(evaluate("total"), "40");
    EXPECT_EQ(evaluate("subtotal", 1), "30");
    // With redraw off every kind of total waits for its own next read.
    view.send(WM_SETREDRAW, FALSE);
    ASSERT_EQ(rvSetItemDouble(view, 1, 3, &amount), 0);
    EXPECT_EQ(evaluate("total"), "50");
    EXPECT_EQ(evaluate("subtotal", 1), "40");
    EXPECT_EQ(evaluate("sum(amount for page)"), "50");
    view.send(WM_SETREDRAW, TRUE);
}

TEST_F(Order, AggregatesOfTheEdgeCases) {
    const std::pair<const char*, const char*> cases[] = {
        // "1" and "23" is not "12" and "3".
        {"count(a for all distinct a, b)", "2"},
        {"large(id, amount, 4 for all)", "2"},
        // Only four rows have an amount.
        {"large(id, amount, 5 for all)", ""},
        {"avg(amount for all distinct region, a)", "6.75"},
    };
    for (const auto& [expression, result] : cases)
        EXPECT_EQ(evaluate(expression), result) << expression;
    view.send(RVM_SETFILTER, 0, "id = 2 or id = 5");
    view.send(RVM_FILTER);
    EXPECT_EQ(evaluate("var(amount for all)"), "0");
    EXPECT_EQ(evaluate("stdev(amount for all)"), "0");
}

// Totals over all rows are resumed from what was scanned before a change; they must equal a fresh scan.
TEST(Totals, FollowRowsAddedAndTakenAwayAnywhere) {
    View view{R"rv(release 6;
recordview(units=1)
detail(height=16)
table(column=(type=number name=amount dbname="amount"))
column(band=detail id=1 x="0" y="0" height="16" width="30")
compute(band=summary name=total x="0" y="0" height="16" width="40" expression="sum(amount for all)")
)rv"};
    const auto evaluate = [&](std::string_view expression) {
        return view.describe(fmt::format("evaluate('{}', 1)", expression));
    };
    std::vector<double> amounts;
    const auto expectTotals = [&](int line) {
        double sum = 0;
        for (const double amount : amounts)
            sum += amount;
        const double previous = amounts.size() < 2 ? 0 : sum - amounts.back();
        EXPECT_EQ(evaluate("total"), fmt::format("{}", sum)) << line;
        EXPECT_EQ(evaluate("avg(amount for all)"),
                  view.describe(fmt::format("evaluate('{} / {}', 1)", sum, amounts.size())))
            << line;
        // Each row reads the one before it, so a change moves the value of the row after it as well.
        EXPECT_EQ(evaluate("sum(amount[-1] for all)"), fmt::format("{}", previous)) << line;
    };
    for (int row = 1; row <= 2100; ++row) {
        ASSERT_EQ(view.insertRow(), row);
        const double amount = row % 7;
        ASSERT_EQ(rvSetItemDouble(view, row, 1, &amount), 0);
        amounts.push_back(amount);
        if (row % 1000 == 1)
            expectTotals(row);
    }
    expectTotals(__LINE__);
    ASSERT_EQ(view.deleteRow(2100), 1);
    amounts.pop_back();
    expectTotals(__LINE__);
    ASSERT_EQ(view.deleteRow(3), 1);
    amounts.erase(amounts.begin() + 2);
    expectTotals(__LINE__);
    ASSERT_EQ(view.insertRow(1500), 1500);
    const double large = 1000;
    ASSERT_EQ(rvSetItemDouble(view, 1500, 1, &large), 0);
    amounts.insert(amounts.begin() + 1499, large);
    expectTotals(__LINE__);
    ASSERT_EQ(view.insertRow(), 2100);
    amounts.push_back(0);
    ASSERT_EQ(rvSetItemDouble(view, 2100, 1, &large), 0);
    amounts.back() = large;
    expectTotals(__LINE__);
}

// A definition of ids and amounts that shows the amount, with the objects and data given. A new row's amount is
// `initial`, if given.
std::string amountsDefinition(std::string_view rest, std::string_view initial = "") {
    return fmt::format(R"rv(release 6;
recordview(units=1)
detail(height=16)
table(column=(type=long name=id dbname="id") column=(type=number name=amount dbname="amount"{}))
column(band=detail id=2 x="0" y="0" height="16" width="30")
{})rv",
                       initial.empty() ? "" : fmt::format(R"( initial="{}")", initial), rest);
}

// A sum, an average or a count over all rows follows each row that comes or goes by that row alone. A scan from
// scratch, which "distinct id" forces since the ids are unique, must give the very same numbers.
TEST(Totals, KeptRowByRowAgreeWithAFreshScan) {
    std::string data;
    for (int id = 1; id <= 300; ++id)
        data += id % 5 == 0 ? fmt::format("{}, null, ", id) : fmt::format("{}, {}, ", id, id % 9 * 0.1 + id * 1e-7);
    data.resize(data.size() - 2);
    View view{amountsDefinition(fmt::format(R"rv(compute(band=summary name=sums x="0" y="0" height="16" width="40"
    expression="sum(amount for all) - sum(amount for all distinct id)")
compute(band=summary name=averages x="40" y="0" height="16" width="40"
    expression="avg(amount for all) - avg(amount for all distinct id)")
compute(band=summary name=counts x="80" y="0" height="16" width="40"
    expression="count(amount for all) - count(amount for all distinct id)")
compute(band=summary name=counted x="120" y="0" height="16" width="40" expression="count(amount for all)")
data({}))rv",
                                            data))};
    int counted = 240;
    const auto expectAgreement = [&](int line) {
        for (const char* difference : {"sums", "averages", "counts"})
            EXPECT_EQ(view.describe(fmt::format("evaluate('{}', 1)", difference)), "0") << difference << ", " << line;
        EXPECT_EQ(view.describe("evaluate('counted', 1)"), std::to_string(counted)) << line;
    };
    expectAgreement(__LINE__);
    for (const int before : {0, 1, 150}) {
        const int row = view.insertRow(before);
        const double amount = 0.3;
        ASSERT_EQ(rvSetItemDouble(view, row, 2, &amount), 0);
        ++counted;
        expectAgreement(__LINE__);
        const int expected = before == 0 ? view.rowCount() + 1 : before;
        ASSERT_EQ(view.insertRow(before), expected);  // a null amount
        expectAgreement(__LINE__);
    }
    // Rows 1 and 2 are new, with a null and 0.3; ids 1 to 5 follow.
    for (const auto& [row, hadAmount] : {std::pair{2, true}, {2, true}, {5, false}, {0, false}}) {
        ASSERT_EQ(view.deleteRow(row == 0 ? view.rowCount() : row), 1);
        counted -= hadAmount;
        expectAgreement(__LINE__);
    }
    // Filtered rows count in nothing, before or after the next change: ids 2 to 249 but 5 leave 199 amounts, and two
    // new rows have one.
    view.filter("isnull(id) or id < 250");
    counted = 201;
    expectAgreement(__LINE__);
    ASSERT_EQ(view.deleteRow(view.rowCount()), 1);  // the appended 0.3
    --counted;
    expectAgreement(__LINE__);
    view.send(WM_SETREDRAW, FALSE);
    ASSERT_EQ(view.deleteRow(3), 1);  // id 3
    ASSERT_EQ(view.insertRow(2), 2);
    view.send(WM_SETREDRAW, TRUE);
    --counted;
    expectAgreement(__LINE__);
    // Another argument is summed afresh, and then followed as before.
    ASSERT_EQ(view.modify("sums.expression='sum(amount * 2 for all) - sum(amount * 2 for all distinct id)'"), "");
    ASSERT_EQ(view.modify("counted.expression='count(amount * 2 for all)'"), "");
    expectAgreement(__LINE__);
    ASSERT_EQ(view.deleteRow(4), 1);  // id 4
    ASSERT_EQ(view.insertRow(4), 4);
    --counted;
    expectAgreement(__LINE__);
}

// Ten amounts of 0.1 come to 0.9999999999999999 when added one by one: the running sum of the last row must still be
// the sum, and its running percentage 1.
TEST(Totals, TheLastRunningSumIsTheSum) {
    View view{amountsDefinition(R"rv(compute(band=detail name=behind x="30" y="0" height="16" width="40"
    expression="cumulativeSum(amount for all) - sum(amount for all)")
compute(band=detail name=share x="70" y="0" height="16" width="40" expression="cumulativePercent(amount for all)")
data(1, 0.1, 2, 0.1, 3, 0.1, 4, null, 5, 0.1, 6, 0.1, 7, 0.1, 8, 0.1, 9, 0.1, 10, 0.1, 11, 0.1))rv")};
    EXPECT_EQ(view.describe("evaluate('behind', 11)"), "0");
    EXPECT_EQ(view.describe("evaluate('share', 11)"), "1");
    EXPECT_EQ(view.describe("evaluate('behind', 4)"), view.describe("evaluate('behind', 3)"));
}

// Five rows whose amounts add up to 31, and their total. A new row's amount is 32.
std::string totalledRows() {
    return amountsDefinition(
        R"rv(compute(band=summary name=total x="0" y="0" height="16" width="40" expression="sum(amount for all)")
data(1, 1, 2, 2, 3, 4, 4, 8, 5, 16))rv",
        "32");
}

// Makes each allocation of the edit fail in turn, after the view is prepared: the total must count the rows there
// are afterwards.
void expectTotalsOfTheRowsThatStay(const std::function<void(const View&)>& prepare,
                                   const std::function<void(const View&)>& edit) {
    bool reached = true;
    for (uint32_t nth = 1; reached; ++nth) {
        const View view{totalledRows()};
        ASSERT_EQ(view.describe("evaluate('total', 1)"), "31");
        prepare(view);
        reached = withFailingAllocation(nth, [&] { edit(view); });
        int expected = 0;
        for (const std::string& amount : view.column("amount"))
            expected += std::stoi(amount);
        EXPECT_EQ(view.describe("evaluate('total', 1)"), std::to_string(expected)) << nth;
    }
}

// A delete that fails on the way, wherever that is, leaves totals that count the rows there are.
TEST(Totals, ADeleteThatFailsLeavesTotalsThatCountTheRowsThatStay) {
    expectTotalsOfTheRowsThatStay([](const View& view) { ASSERT_EQ(rvSetCurrentRowCol(view, 5, 2), RV_OK); },
                                  [](const View& view) { view.deleteRow(5); });
}

// An insert that fails on the way leaves totals that count the rows there are, with its own if it stayed.
TEST(Totals, AnInsertThatFailsLeavesTotalsThatCountTheRowsThatStay) {
    expectTotalsOfTheRowsThatStay([](const View&) {}, [](const View& view) { view.insertRow(2); });
}

}  // namespace
