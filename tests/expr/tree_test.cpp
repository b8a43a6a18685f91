/*
 * Compiles expression texts through the fixture and checks what the tree operations make of them:
 * shifted row offsets, renamed words, aggregates gathered into a view's lists, references followed
 * through computed fields and redirected to clones. The operations work on attributes that several
 * owners may hold, so the tests also look at what must stay as it was.
 */
#include "expr/tree.h"

#include <gmock/gmock.h>

#include "expr/reference_registry.h"
#include "fixture.h"

namespace {

using testing::ElementsAre;
using Trees = Expressions;

TEST_F(Trees, AddARowOffsetToThoseWritten) {
    const RvAttr original = compile("string(n[-1]) + s + getrow()");
    // The shift has to agree with reading the original at 1, for getrow() as well, which ends the
    // text as 2.
    EXPECT_EQ(valueOf(rvExprWithRowOffset(original, 1)), "'10Def2'");
    EXPECT_EQ(valueOf(original, 1), "'10Def2'");
    const RvAttr constant = compile("1 + 2");
    EXPECT_EQ(rvExprWithRowOffset(constant, 1), constant);
}

TEST_F(Trees, RenameMarkedWords) {
    // The tab parts the default text from the expression, and marks are replaced in both: '@year
    // total' becomes '2001 total' and '@b' becomes '2001'.
    const RvAttr copy = rvExprCopyMapped(attribute("@a x\t'@year total' + '@b'", RvAttrKind::String), "2001");
    EXPECT_EQ(valueOf(copy), "'2001 total2001'");
    EXPECT_EQ(copy->defaultText, "2001 x");
    EXPECT_THAT(copy->source, testing::StartsWith("2001 x\t'2001 total'"));
}

TEST_F(Trees, ShareOnlyPlainAggregatesOfOneColumn) {
    view.addGroup(0);
    // Nine calls fill eight slots. The five over all rows take four, so one is shared; page and
    // group 1 take one each, graph and object two in the object list.
    const RvAttr sums = compile(
        "sum(n) + percent(n for all) + sum(n for all distinct) + sum(n[1]) + avg(n) + sum(n for page) + "
        "sum(n for group 1) + sum(n for graph) + sum(n for object)");
    rvExprBindAggregates(view, sums);
    // Binding the same tree again must add no slot.
    rvExprBindAggregates(view, sums);
    EXPECT_EQ(view.table().aggregates.size(), 4u);
    EXPECT_EQ(view.pageAggregates.size(), 1u);
    EXPECT_EQ(view.groups[0]->aggregates.size(), 1u);
    EXPECT_EQ(view.objectAggregates.size(), 2u);
}

TEST_F(Trees, DropTheAggregatesOfExpressionsThatAreGone) {
    RvAggregateList& list = view.table().aggregates;
    RvAttr gone = compile("max(n) + sum(n)");
    const RvAttr kept = compile("sum(n)");
    rvExprBindAggregates(view, gone);
    rvExprBindAggregates(view, kept);
    const unsigned version = list.version();
    // sum(n) outlives this tree because `kept` still uses it; max(n) does not.
    gone.reset();
    list.dropUnused();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->op, RvOp::Sum);
    EXPECT_EQ(list.slotOf(*kept->tree), 0u);
    EXPECT_NE(list.version(), version);
}

TEST_F(Trees, FindIndirectReferences) {
    RvCompute& first = addField("a", "1");
    addField("b", "a");
    addField("other", "2");
    // Now a reads b and b reads a, so the search must also end on a circle. "A" finds a despite
    // the case.
    first.expression = compile("b");
    EXPECT_TRUE(rvExprReadsComputed(view, compile("1 + b"), "A"));
    EXPECT_FALSE(rvExprReadsComputed(view, compile("1 + b"), "other"));
}

TEST_F(Trees, RedirectClonesToEachOther) {
    const RvCompute& total = addField("total", "sum(n)");
    RvColumn& shown = place<RvColumn>(*view.detail, "n");
    shown.column = kN;
    RvText& note = place<RvText>(*view.detail, "note");
    note.color = attribute("0\ttotal + n + l", RvAttrKind::Integer);
    // One attribute serves both properties, yet after redirect() only visible reads the clone's
    // column.
    shown.protect = shown.visible = attribute("0\tn", RvAttrKind::Integer);

    const auto noteClone = note.clone(), totalClone = total.clone(), shownClone = shown.clone();
    totalClone->name = "total_1";
    // This number tells the clone's column from kN in the checks below; l has no clone and keeps
    // kL.
    shownClone->as<RvColumn>()->column = kNoNumber;
    RvAttr expression = total.expression;
    RvExprRefRegistry registry{view.table(), view.table()};
    registry.add(*noteClone, note);
    registry.add(*totalClone, total, &expression);
    registry.add(*shownClone, shown);
    registry.redirect();

    const RvAttr& color = noteClone->as<RvText>()->color;
    EXPECT_THAT(rvExprCollectComputeRefs(color), ElementsAre("total_1"));
    EXPECT_THAT(rvExprCollectColumns(color), ElementsAre(RvColumnRef{kNoNumber}, RvColumnRef{kL}));
    EXPECT_THAT(rvExprCollectColumns(expression), ElementsAre(RvColumnRef{kNoNumber}));
    EXPECT_THAT(rvExprCollectColumns(shownClone->visible), ElementsAre(RvColumnRef{kNoNumber}));
    EXPECT_EQ(shownClone->as<RvColumn>()->protect, shown.protect);
    EXPECT_THAT(rvExprCollectComputeRefs(note.color), ElementsAre("total"));
}

}  // namespace
