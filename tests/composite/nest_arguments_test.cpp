/*
 * Checks how the nest arguments of a report become retrieval arguments for its child. A view is
 * built from literal data, and evaluate() passes the report's argument expressions to
 * rvNestEvalRetrieveArgs with the column types that a child would declare. The tests look at the
 * converted values and at the message for a list that does not fit.
 */
#include <gmock/gmock.h>

#include "composite/nested/arguments.h"
#include "model/instance.h"
#include "model/objects.h"
#include "support/message_boxes.h"
#include "support/view.h"

namespace {

using enum RvColumnType;

// Three columns share the data clause, so its six values make two rows.
constexpr const char* kParent = R"x(release 6; recordview(units=1) detail(height=20)
table(column=(type=number name=n dbname="n") column=(type=char(5) name=s dbname="s")
      column=(type=datetime name=at dbname="at"))
data(0.1234567890123, "ab", 2001-03-05 10:20:30:000000, null, "", null,)
report(band=detail dataobject="child" x="0" y="0" width="9" height="9" name=r nest_arguments=(("n"), ("s"), ("at"))))x";

// Only types are declared, without names: arguments and declarations are matched by position.
std::optional<RvArgumentValues> evaluate(const View& view, int row, std::initializer_list<RvColumnType> types) {
    std::vector<RvArgument> declared;
    for (const RvColumnType type : types)
        declared.push_back({.type = type});
    const RvReport& report = *view.instance().findObject("r")->as<RvReport>();
    return rvNestEvalRetrieveArgs(view.instance(), row, declared, report.nestArguments);
}

TEST(NestArguments, AreTheParentRowsValuesInTheChildsTypes) {
    const View view{kParent, {.style = WS_CHILD | RVS_NO_UI}};
    const RvArgumentValues first = evaluate(view, 0, {Number, Char, Date}).value();
    EXPECT_EQ(std::get<double>(first[0].elements.at(0)), 0.1234567890123);
    EXPECT_EQ(std::get<std::string>(first[1].elements.at(0)), "ab");
    // The parent's column is a datetime; as the child declares a date, the time 10:20:30 is
    // dropped.
    EXPECT_EQ(std::get<RvDateTime>(first[2].elements.at(0)), RvDateTime::makeDate(2001, 3, 5));

    const RvArgumentValues second = evaluate(view, 1, {Number, Char, DateTime}).value();
    for (const RvArgumentValue& value : second)
        EXPECT_TRUE(std::holds_alternative<RvNull>(value.elements.at(0)));
}

TEST(NestArguments, OfAnotherNumberOrTypeAreReported) {
    MessageBoxes boxes;
    const View view{kParent, {.style = WS_CHILD}};
    // Drops what creating the view may have shown, so that the count covers the two evaluations
    // alone.
    boxes.shown.clear();
    EXPECT_FALSE(evaluate(view, 0, {Number, Char}));
    // The count fits here, but the first expression gives a number where the child declares a
    // char.
    EXPECT_FALSE(evaluate(view, 0, {Char, Char, Date}));
    EXPECT_EQ(boxes.count(), 2u);
    EXPECT_EQ(boxes.lastText(), "Nest arguments are incorrectly specified.");
}

}  // namespace
