// Retrieval arguments as a C host gives them: a block of slots, each a single value or a list of them.
#include <gtest/gtest.h>
#include <kfvm/datetime.h>
#include <recordview/database.h>

#include <string>
#include <vector>

#include "support/database.h"
#include "support/view.h"

namespace {

constexpr char kOrders[] = R"rv(release 6;
recordview(units=1)
detail(height=16)
table(column=(type=long name=id dbname="orders.id" key=yes)
      column=(type=date name=ordered dbname="orders.ordered")
      retrieve="select id, ordered from orders where customer = :customer and ordered >= :since and status in (:states)
                order by id"
      arguments=(("customer", number), ("since", date), ("states", stringlist)))
column(band=detail id=1 x="0" y="0" height="16" width="30")
)rv";

constexpr char kRows[] =
    "create table orders(id integer primary key, customer integer, ordered date, status char(1));"
    "insert into orders values (1, 7, '2024-03-04', 'O'), (2, 7, '2024-03-05', 'O'),"
    "(3, 7, '2024-03-06', 'S'), (4, 7, '2024-04-01', 'P'), (5, 8, '2024-05-01', 'O')";

class Arguments : public DatabaseAndBindingTest {};

// A date counts its year from 1900 and its months from 0, where vmDateTimeMake takes them as they are written; a date
// argument takes the date of a datetime.
TEST_P(Arguments, TakeANumberADateAndAList) {
    const Database db{kRows, GetParam().engine, GetParam().bindOption()};
    View view{kOrders};
    ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);

    const double customer = 7;
    VmDateTime since{};
    ASSERT_EQ(vmDateTimeMake(&since, 2024, 3, 5, 0, 0, 0, 0), 0);
    EXPECT_EQ(since.year, 124);
    EXPECT_EQ(since.month, 2);
    EXPECT_EQ(since.day, 5);

    const char* const states[] = {"O", "S"};
    struct {
        uint16_t count;
        RvArgSlot slots[3];
    } block = {
        3,
        {{RV_ARG_NUMBER, RV_ARG_SINGLE, &customer}, {RV_ARG_DATE, RV_ARG_SINGLE, &since}, {RV_ARG_STRING, 2, states}}};
    static_assert(offsetof(decltype(block), slots) == offsetof(RvArgBlock, slots));
    ASSERT_EQ(rvRetrieve(view, reinterpret_cast<const RvArgBlock*>(&block), FALSE), 2);
    EXPECT_EQ(view.column("id"), (std::vector<std::string>{"2", "3"}));

    // A null pointer is a null value, which no row equals.
    block.slots[0].value = nullptr;
    EXPECT_EQ(rvRetrieve(view, reinterpret_cast<const RvArgBlock*>(&block), FALSE), 0);
}
ON_EACH_DATABASE_AND_BINDING(Arguments);

}  // namespace
