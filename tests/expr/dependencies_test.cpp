/*
 * Checks which objects are found to depend on a column, the page, the row set, the clock, the
 * current row or the selection, and that a changed cell repaints just its readers. The tests place
 * objects in a view, register their expressions and compare the reported names as one string. The
 * last test works on a real window and reads the update region instead.
 */
#include <recordview/items.h>

#include "common/text.h"
#include "fixture.h"
#include "support/view.h"

namespace {

class Dependencies : public Expressions {
protected:
    // "*" marks a reader of other rows, and "+" one that aggregates.
    static std::string names(const std::vector<RvDependent>& dependents) {
        // The names keep the order of the result, so the expected strings below also fix that
        // order.
        std::vector<std::string> shown;
        shown.reserve(dependents.size());
        for (const RvDependent& dependent : dependents)
            shown.push_back(dependent.object->name + (dependent.readsOtherRows ? "*" : "") +
                            (dependent.aggregates ? "+" : ""));
        return join(shown, " ");
    }

    std::string of(int column) { return names(rvColumnDependents(view, column)); }
    std::string of(RvDependency dependency) { return names(rvDependents(view, dependency)); }
};

TEST_F(Dependencies, ListOnlyTheReadersOfAColumn) {
    addField("twice", "n + n");
    addField("step", "n - n[-1]");
    addField("total", "sum(l for all distinct s)");
    addField("indirect", "twice + total");
    addField("unrelated", "1");
    // Dependence passes through other fields: indirect reads n by way of twice, and l and s by way
    // of total. The plus mark follows the path, so indirect carries it for l but not for n.
    EXPECT_EQ(of(kN), "twice step* indirect");
    EXPECT_EQ(of(kL), "total+ indirect+");
    EXPECT_EQ(of(kS), "total+ indirect+");
    EXPECT_EQ(of(kD), "");
    addField("dirty", "isrowmodified()");
    addField("across", "crosstabsum(1)");
    // No expression here names d. Both new fields are still listed, because their functions do not
    // say which columns they read.
    EXPECT_EQ(of(kD), "dirty across");
}

TEST_F(Dependencies, ListWhatElseObjectsRead) {
    addField("heading", "s", &view.header());
    addField("clock", "now()");
    addField("current", "currentrow()");
    addField("count", "rowcount()");
    addField("number", "getrow()");
    addField("onpage", "sum(n for page)");
    addField("behind", "1", &view.backgroundBand());
    // The band counts as well as the expression: heading merely reads s and behind is a constant,
    // but they sit in the header and the background.
    EXPECT_EQ(of(RvDependency::Page), "heading number onpage behind");
    EXPECT_EQ(of(RvDependency::RowSet), "count number onpage");
    EXPECT_EQ(of(RvDependency::Clock), "clock");
    EXPECT_EQ(of(RvDependency::CurrentRow), "current");
    EXPECT_FALSE(rvDependsOnSelection(view));
    addField("mark", "isselected()");
    EXPECT_TRUE(rvDependsOnSelection(view));
}

TEST_F(Dependencies, CoverEveryAttribute) {
    RvColumn& column = place<RvColumn>(*view.detail, "column");
    column.column = kS;
    column.font.escapement = attribute("0\tmax(l)", RvAttrKind::Integer);
    view.table().columns[kS].validation = compile("r > 0");
    RvGraph& graph = place<RvGraph>(view.header(), "graph");
    graph.legendText.textColor = attribute("0\tu", RvAttrKind::Integer);
    graph.values = compile("1, sum(n for graph)", RvAttrKind::List);
    // Registration finds the readers in the attributes, so it has to follow the assignments above.
    rvRegisterObjectDeps(view, column);
    rvRegisterObjectDeps(view, graph);

    // The results are joined without a space. The column object reads s itself, l through its font
    // and r through the validation rule of its table column.
    EXPECT_EQ(of(kS) + of(kL) + of(kR), "columncolumn+column");
    EXPECT_EQ(of(kU) + of(kN), "graphgraph+");
    EXPECT_EQ(of(RvDependency::Page), "");
    EXPECT_EQ(view.table().aggregates.size(), 1u);
    EXPECT_EQ(view.objectAggregates.size(), 1u);
}

TEST_F(Dependencies, FollowChangesOfTheFieldsThatAreRead) {
    RvCompute& inner = addField("inner", "n");
    addField("outer", "inner");
    EXPECT_EQ(of(kN), "inner outer");

    // inner and outer now read each other, so the search has to end on a cycle and list each once.
    // Registering again also drops the old link to n.
    inner.expression = compile("l + outer");
    rvRegisterObjectDeps(view, inner);
    EXPECT_EQ(of(kN), "");
    EXPECT_EQ(of(kL), "inner outer");

    // The dependencies are removed while the object still exists; the reference is dead after
    // destroyObject.
    rvUnregisterObjectDeps(view, inner);
    view.destroyObject(inner);
    EXPECT_EQ(of(kL), "");
}

// A row of two columns a and b, shown side by side, and a field that reads a; each 50 pixels wide.
constexpr char kReaderOfA[] = R"(release 6; recordview(units=1 color=16777215)
    table(column=(type=long name=a dbname="a") column=(type=long name=b dbname="b"))
    header(height=0) detail(height=20)
    column(band=detail id=1 x="0" y="0" width="50" height="20")
    column(band=detail id=2 x="100" y="0" width="50" height="20")
    compute(band=detail name=twice x="200" y="0" width="50" height="20" expression="a * 2")
    compute(band=detail name=other x="300" y="0" width="50" height="20" expression="b + 1"))";

TEST(DependentRedraw, InvalidatesOnlyTheReadersOfTheChangedCell) {
    const View view{kReaderOfA};
    ASSERT_EQ(view.insertRow(), 1);
    pumpMessages();
    // Which of the four objects of the first row lie in the window's update region.
    const auto redrawnBy = [&](short column) {
        // Clearing the update region first means that what is found afterwards comes from this one
        // change. It is read before messages are pumped, since painting would clear it again.
        ValidateRect(view, nullptr);
        const LONG value = 7;
        EXPECT_EQ(rvSetItemLong(view, 1, column, &value), RV_OK);
        const HRGN region = CreateRectRgn(0, 0, 0, 0);
        GetUpdateRgn(view, region, FALSE);
        std::string shown;
        // Each x is the middle of a 50 pixel wide object, such as 200 + 25 = 225 for twice, and y
        // = 10 is the middle of the first row.
        for (const auto& [x, name] : {std::pair{25, "a"}, {125, "b"}, {225, "twice"}, {325, "other"}}) {
            if (PtInRegion(region, x, 10))
                shown += std::string{shown.empty() ? "" : " "} + name;
        }
        DeleteObject(region);
        return shown;
    };
    EXPECT_EQ(redrawnBy(1), "a twice");
    EXPECT_EQ(redrawnBy(2), "b other");
}

}  // namespace
