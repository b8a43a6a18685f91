// Rows handed in as a block of typed values.
#include <gtest/gtest.h>
#include <recordview/database.h>
#include <recordview/items.h>

#include "support/view.h"

namespace {

// Sends blocks of typed values to a view with RVM_LOADVALUES and checks the converted rows, the
// result codes and which rows are there afterwards. A helper turns kinds and rows of pointers into
// the structure that the message takes; each pointer leads to a value of its column's kind, or is
// null for a null value. Without RV_LOAD_RESET the rows are added to those already there.
constexpr char kPeople[] = R"rv(release 6;
table(
    column=(type=number name=id dbname="id")
    column=(type=char(4) name=name dbname="name")
    column=(type=date name=born dbname="born"))
column(band=detail id=1 x="0" y="0" height="16" width="30")
data(7, "old", 1999-01-01)
)rv";

// Keeps the arrays that the block points into, so it must outlive the send and its vectors must
// not change once built. The values themselves stay with the caller and must live as long.
struct Block {
    std::vector<RvValueKind> kinds;
    std::vector<std::vector<const void*>> values;
    std::vector<const void* const*> rows;
    RvValueBlock block{};

    Block(const std::vector<uint8_t>& kindsOfColumns, std::vector<std::vector<const void*>> rowValues, uint32_t flags)
        : values{std::move(rowValues)} {
        for (const uint8_t kind : kindsOfColumns)
            kinds.push_back({{}, kind, 0});
        // Walks the member and not the parameter, which the move has emptied.
        for (const auto& row : values)
            rows.push_back(row.data());
        // The column count is the number of kinds, so a test gets a wrong count just by passing
        // fewer. The marker is added here, leaving only the varying flags to the caller.
        block = {static_cast<int32_t>(kinds.size()), static_cast<int32_t>(rows.size()), rows.data(), kinds.data(),
                 flags | RV_LOAD_MARKER};
    }
};

TEST(LoadValues, ConvertsEachKind) {
    const View view{kPeople};
    const int32_t id = 1, other = 2;
    // The microsecond comes first, and the year counts from 1900: 101 is 2001.
    const VmDateTime born{0, 101, 3, 5, 0, 0, 0};  // months from 1 here
    Block block{{RV_VALUE_INT, RV_VALUE_TEXT, RV_VALUE_DATE},
                {{&id, "Annabel", &born}, {&other, nullptr, nullptr}},
                RV_LOAD_REFRESH};
    EXPECT_EQ(view.send(RVM_LOADVALUES, 0, &block.block), 0);
    EXPECT_EQ(view.column("id"), (std::vector<std::string>{"7", "1", "2"}));
    // A loaded text is cut to the width of its column: "Annabel" in char(4) leaves "Anna".
    EXPECT_EQ(view.item(2, "name"), "Anna");
    EXPECT_EQ(view.item(3, "name"), "null");
    EXPECT_EQ(rvGetItemStatus(view, 2, 0, RV_BUFFER_PRIMARY), RV_STATUS_NOT_MODIFIED);
    VmDateTime date{};
    ASSERT_EQ(rvGetItemDateTime(view, 2, 3, &date, RV_BUFFER_PRIMARY, FALSE), 0);
    // Reading back counts months from 0, so the March loaded as 3 comes out as 2.
    EXPECT_EQ((std::array<int, 3>{date.year, date.month, date.day}), (std::array<int, 3>{101, 2, 5}));
}

TEST(LoadValues, ChecksTheColumnsEveryTime) {
    const View view{kPeople};
    const int32_t id = 1;
    // The resetting load comes first; the second round then checks the same refusals on an empty
    // view.
    for (const uint32_t flags : {RV_LOAD_RESET, 0u}) {
        Block fewer{{RV_VALUE_INT, RV_VALUE_TEXT}, {{&id, "a"}}, flags};
        EXPECT_EQ(view.send(RVM_LOADVALUES, 0, &fewer.block), RV_LOAD_BAD_COLUMN_COUNT) << flags;
        Block wrongKind{{RV_VALUE_INT, RV_VALUE_INT, RV_VALUE_DATE}, {{&id, &id, nullptr}}, flags};
        EXPECT_EQ(view.send(RVM_LOADVALUES, 0, &wrongKind.block), RV_LOAD_BAD_KIND) << flags;
    }
    // The row with id 7 is gone although both resetting loads were refused, and none of the
    // refused blocks added a row.
    EXPECT_EQ(view.rowCount(), 0);
    // Text is accepted for a date column if it reads as a date. The second row fails on "never",
    // and the first, already loaded, stays.
    Block badDate{{RV_VALUE_INT, RV_VALUE_TEXT, RV_VALUE_TEXT}, {{&id, "a", "1999-01-01"}, {&id, "b", "never"}}, 0};
    EXPECT_EQ(view.send(RVM_LOADVALUES, 0, &badDate.block), RV_LOAD_BAD_DATE);
    EXPECT_EQ(view.column("name"), (std::vector<std::string>{"a"}));
}

TEST(LoadValues, RefusesDatesAndTimesWithPartsOutOfRange) {
    constexpr char kMoments[] = R"rv(release 6;
table(column=(type=datetime name=at dbname="at") column=(type=time name=t dbname="t"))
column(band=detail id=1 x="0" y="0" height="16" width="30")
)rv";
    const View view{kMoments};
    // Months from 1 here. A time column drops the date, and a datetime without a time is midnight.
    const VmDateTime fine{0, 101, 3, 5, 10, 30, 0}, dateOnly{0, 101, 3, 5, VM_NO_TIME, 0, 0};
    const VmDateTime timeOnly{0, VM_NO_DATE, 0, 0, 23, 59, 59}, timeWithBadDate{0, 101, 200, 5, 23, 0, 0};
    Block taken{{RV_VALUE_DATETIME, RV_VALUE_TIME}, {{&fine, &timeOnly}, {&dateOnly, &timeWithBadDate}}, 0};
    EXPECT_EQ(view.send(RVM_LOADVALUES, 0, &taken.block), RV_OK);
    EXPECT_EQ(view.column("at"),
              (std::vector<std::string>{"2001-03-05 10:30:00:000000", "2001-03-05 00:00:00:000000"}));
    EXPECT_EQ(view.column("t"), (std::vector<std::string>{"23:59:59:000000", "23:00:00:000000"}));

    // Each moment has one part out of range: month, day, hour, minute, second, microsecond, and a
    // year one past the maximum.
    const VmDateTime refused[] = {
        {0, 101, 200, 5, 10, 0, 0},
        {0, 101, 2, 30, 10, 0, 0},
        {0, 101, 3, 5, 200, 0, 0},
        {0, 101, 3, 5, 10, 60, 0},
        {0, 101, 3, 5, 10, 0, 60},
        {1000000, 101, 3, 5, 10, 0, 0},
        {0, VM_MAX_YEAR - VM_BASE_YEAR + 1, 1, 1, 0, 0, 0},
    };
    for (const VmDateTime& moment : refused) {
        Block block{{RV_VALUE_DATETIME, RV_VALUE_TIME}, {{&moment, nullptr}}, 0};
        EXPECT_EQ(view.send(RVM_LOADVALUES, 0, &block.block), RV_LOAD_BAD_DATE)
            << moment.year << "-" << int{moment.month} << "-" << int{moment.day} << " " << int{moment.hour} << ":"
            << int{moment.minute} << ":" << int{moment.second} << "." << moment.microsecond;
        Block asTime{{RV_VALUE_DATETIME, RV_VALUE_TIME}, {{nullptr, &moment}}, 0};
        // A time column looks at the time parts alone, so the bad month, the bad day and the bad
        // year are taken there.
        const bool timeIsBad =
            moment.hour > 23 || moment.minute > 59 || moment.second > 59 || moment.microsecond > 999999;
        EXPECT_EQ(view.send(RVM_LOADVALUES, 0, &asTime.block), timeIsBad ? RV_LOAD_BAD_DATE : RV_OK);
    }
    // Two rows from the first block and three from the moments whose only bad part is in the date;
    // the refused loads add none.
    EXPECT_EQ(view.rowCount(), 5);
}

}  // namespace
