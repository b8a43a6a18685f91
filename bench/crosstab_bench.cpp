// Calculating a crosstab from its source rows.
#include <fmt/format.h>

#include "harness.h"

namespace {

// Regions down, years and months across, a sum and a count in every cell.
std::string crosstabDefinition(int rows) {
    // The raw string needs its own delimiter, because the text holds a bracket followed by a
    // quote, as in month(ordered)", which would end a plain one. The names in sourcenames stand in
    // the same order as the select list of salesSelect; keep the two in step.
    return fmt::format(R"x(release 6; recordview(units=1 processing=4 crosstab.dynamic=yes)
        detail(height=20) summary(height=20)
        table(column=(type=char(10) name=region dbname="region")
              column=(type=number name=amount dbname="amount")
              column=(type=number name=amount_1 dbname="amount_1")
              retrieve="{}")
        column(band=detail id=1 x="0" y="0" width="80" height="18")
        column(band=detail id=2 x="82" y="0" width="60" height="18")
        column(band=detail id=3 x="144" y="0" width="60" height="18")
        crosstab(band=foreground crosstabonly=yes columns="year(ordered), month(ordered)" rows="region"
                 values="sum(amount for crosstab), count(amount for crosstab)"
                 sourcenames="id, customer, region, ordered, quantity, amount"))x",
                       salesSelect(rows));
}

const Benchmark crosstab{"crosstab", [] {
                             reportScaling("source rows of a crosstab", kSalesRows, [](int count) {
                                 // The view is made before the clock starts, so only the retrieval
                                 // is timed. Its answer depends on how the rows group, so the
                                 // check asks for more than 0 and not for `count`.
                                 const BenchView view{crosstabDefinition(count)};
                                 return secondsOf([&] { require(view.retrieve() > 0, "calculating"); });
                             });
                         }};

}  // namespace
