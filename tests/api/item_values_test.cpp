// What a host needs to read an item: how many columns there are, how long a value is, and its text in a buffer.
#include <gtest/gtest.h>
#include <recordview/columns.h>
#include <recordview/items.h>
#include <recordview/syntax.h>

#include <string>

#include "support/view.h"

namespace {

constexpr char kOrder[] = R"rv(release 6;
table(column=(type=char(20) name=customer dbname="customer") column=(type=date name=ordered dbname="ordered")
      column=(type=number name=amount dbname="amount") column=(type=decimal(2) name=price dbname="price")
      column=(type=long name=qty dbname="qty") column=(type=real name=weight dbname="weight")
      column=(type=ulong name=serial dbname="serial"))
column(band=detail id=1 x="0" y="0" height="16" width="30")
compute(band=detail name=total x="40" y="0" height="16" width="30" expression="qty * price")
data("Marta Okafor", 2024-03-05, 1.5, 2.25, 3, 0.5, 7)
)rv";

}  // namespace

TEST(ItemValues, CountTheColumnsOfTheTableAlone) {
    const View view{kOrder};
    char* count = rvDescribe(view, "recordview.column.count");
    ASSERT_NE(count, nullptr);
    EXPECT_STREQ(count, "7");
    rvStgFree(view, count);
    EXPECT_EQ(rvGetColumnNumber(view, "serial"), 7);
    EXPECT_EQ(rvGetColumnNumber(view, "total"), 1001);
    EXPECT_EQ(rvGetColumnNumber(view, "no_such_column"), 0);
    EXPECT_EQ(rvGetItemType(view, 8), RV_BAD_COLUMN);
}

// A text's length, and the size of any other value, whatever its text.
TEST(ItemValues, GiveTheLengthOfATextAndTheSizeOfAnyOtherValue) {
    const View view{kOrder};
    struct Case {
        short column;
        short length;
    };
    for (const auto [column, length] :
         {Case{1, 12}, Case{2, 12}, Case{3, 8}, Case{4, 16}, Case{5, 4}, Case{6, 4}, Case{7, 4}}) {
        EXPECT_EQ(rvGetItemLength(view, 1, column, RV_BUFFER_PRIMARY, FALSE), length) << column;
    }
    EXPECT_EQ(sizeof(VmDateTime), 12u);
    const View pictures{R"rv(release 6;
        table(column=(type=long name=id dbname="id") column=(type=blob name=picture dbname="picture")))rv"};
    ASSERT_EQ(pictures.insertRow(), 1);
    EXPECT_EQ(rvGetItemLength(pictures, 1, 2, RV_BUFFER_PRIMARY, FALSE), RV_BAD_COLUMN);
    char text[32] = "";
    ASSERT_EQ(rvGetItemString(view, 1, 2, text, sizeof text, RV_BUFFER_PRIMARY, FALSE), 0);
    EXPECT_STREQ(text, "3/5/2024");
}

// Nothing but the last byte tells a text that was cut to its buffer.
TEST(ItemValues, CutATextToItsBufferAndAnswerAsForAWholeOne) {
    const View view{kOrder};
    for (const short column : {1, 2}) {
        char text[6] = "?????";
        EXPECT_EQ(rvGetItemString(view, 1, column, text, 5, RV_BUFFER_PRIMARY, FALSE), 0);
        EXPECT_EQ(std::string(text, 5), column == 1 ? "Marta" : "3/5/2") << column;
    }
    char whole[13] = "";
    EXPECT_EQ(rvGetItemString(view, 1, 1, whole, sizeof whole, RV_BUFFER_PRIMARY, FALSE), 0);
    EXPECT_STREQ(whole, "Marta Okafor");
}
