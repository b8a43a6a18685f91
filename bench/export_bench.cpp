// Saving rows in other forms.
#include "harness.h"

#include <recordview/exchange.h>

#include <cstdio>

namespace {

const Benchmark saving{"saving", [] {
                           reportScaling("rows saved as text", kSalesRows, [](int count) {
                               const BenchView view{salesDefinition(count)};
                               require(view.retrieve() == count, "retrieving");
                               const double seconds = secondsOf([&] {
                                   require(view.send(RVM_SAVEAS, RV_SAVE_TEXT, "rows.txt") == count, "saving");
                               });
                               std::remove("rows.txt");
                               return seconds;
                           });
                       }};

}  // namespace
