// The grid on which free-form bands are written out.
#include <gtest/gtest.h>

#include "model/instance.h"
#include "persist/export/layout_grid.h"
#include "support/view.h"

namespace {

// Column ca spans 0 to 100 and cb 100 to 200. The other objects are placed to fall before, inside
// or across these two.
constexpr char kBands[] = R"rv(release 6;
recordview(units=1)
header(height=40)
detail(height=1)
summary(height=16)
table(column=(type=char(10) name=a dbname="a") column=(type=char(10) name=b dbname="b"))
column(band=detail name=ca id=1 x="0" y="0" height="1" width="100")
column(band=detail name=cb id=2 x="100" y="0" height="1" width="100")
text(band=header name=wide x="10" y="0" height="16" width="200" text="w")
text(band=header name=narrow x="0" y="20" height="16" width="60" text="n")
text(band=summary name=left x="-100" y="0" height="16" width="20" text="l")
line(band=summary name=rule x1="0" y1="0" x2="100" y2="0")
)rv";

// Holds a reference to the instance, so the View has to outlive the Grid. The member view is
// declared before columns because the column layout is computed from it during construction.
struct Grid {
    explicit Grid(const View& view, RvGridColumnRange range = {})
        : view{view.instance()}, columns{rvLayoutGridColumns(this->view, range, 0)} {}

    // Grid columns count from 1, so 0 is free to mean that the object has no place. The name has
    // to exist in the view.
    int columnOf(std::string_view name) const {
        const auto found = columns.columnOf.find(view.findObject(name)->as<RvBoxObject>());
        return found == columns.columnOf.end() ? 0 : found->second;
    }

    RvInstance& view;
    RvGridColumns columns;
};

TEST(LayoutGrid, JoinsObjectsToTheColumnsThatTheyReach) {
    const View view{kBands};
    const Grid grid{view};
    EXPECT_EQ(grid.columns.count, 3);
    // The object at -100 lies left of both table columns and opens a grid column of its own, which
    // moves ca to 2 and cb to 3.
    EXPECT_EQ(grid.columnOf("left"), 1);
    EXPECT_EQ(grid.columnOf("ca"), 2);
    EXPECT_EQ(grid.columnOf("narrow"), 2);
    EXPECT_EQ(grid.columnOf("cb"), 3);
    // Its span of 10 to 210 starts over ca but reaches cb, and the last column reached counts.
    EXPECT_EQ(grid.columnOf("wide"), 3);
    EXPECT_EQ(grid.columnOf("rule"), 0);

    const RvBandGrid header = rvLayoutGridBand(grid.view, grid.view.header(), grid.columns, {}, 0);
    ASSERT_EQ(header.strips, 2);
    // Strips and columns count from 0 here, unlike columnOf: grid column 3 is index 2.
    EXPECT_EQ(header.at(0, 2), grid.view.findObject("wide"));
    EXPECT_EQ(header.at(1, 1), grid.view.findObject("narrow"));
    EXPECT_EQ(header.at(0, 0), nullptr);
    EXPECT_EQ(rvLayoutGridBand(grid.view, *grid.view.detail, grid.columns, {}, 0).strips, 0);
}

TEST(LayoutGrid, PlacesOnlyTheColumnsInTheRange) {
    const View view{kBands};
    EXPECT_EQ(Grid(view, {2, 2}).columnOf("ca"), 0);
    // Leaving out ca does not renumber the rest; cb keeps column 3.
    EXPECT_EQ(Grid(view, {2, 2}).columnOf("cb"), 3);
    // A range that starts at -1 places neither table column, while the header text still finds its
    // own.
    const Grid none{view, {-1, 5}};
    EXPECT_EQ(none.columnOf("ca") + none.columnOf("cb"), 0);
    EXPECT_EQ(none.columnOf("narrow"), 2);
}

}  // namespace
