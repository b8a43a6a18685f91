/*
 * Checks that generated object names step past those already taken, and that an index in brackets
 * is read out of a name.
 */
#include "model/names.h"

#include <gtest/gtest.h>

#include "model/definition.h"

namespace {

TEST(Names, GeneratedOnesAvoidThoseInUse) {
    RvDefinition definition;
    definition.table().addColumn({.name = "obj_7"});
    uint32_t counter = 7;
    EXPECT_EQ(rvUniqueObjectName(definition, &counter), "obj_8");
    EXPECT_EQ(rvUniqueObjectName(definition, &counter), "obj_9");

    const auto isTaken = [](std::string_view name) { return name == "Sum_1_t"; };
    EXPECT_EQ(rvMakeUniqueName("Sum", true, isTaken), "sum_2_t");
    // The stem is cut to 259 characters before the suffix is added; the line above shows that
    // names are compared without regard to case.
    EXPECT_EQ(rvMakeUniqueName(std::string(300, 'a'), false, isTaken), std::string(259, 'a') + "_1");
}

TEST(Names, CarryAnIndexInBrackets) {
    EXPECT_EQ(rvParseBracketIndex("header[3]"), 3);
    EXPECT_EQ(rvParseBracketIndex("header[]"), 0);
    EXPECT_EQ(rvParseBracketIndex("header]3["), std::nullopt);
    EXPECT_EQ(rvParseBracketIndex("header"), std::nullopt);
}

}  // namespace
