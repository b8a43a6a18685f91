// Reading properties of a live RecordView.
#include "harness.h"

#include <fmt/format.h>

namespace {

constexpr int kRows = 1000;
constexpr int kRequests = 100'000;

// Each request compiles its own aggregate, which must not outlive it.
void evaluateSums(const BenchView& view, int count) {
    // The remainder gives seven different expressions in turn. With i = 3 each row adds 3, so 1000
    // rows sum to 3000; only an empty answer fails.
    for (int i = 0; i < count; ++i)
        require(!view.describe(fmt::format("evaluate('sum(quantity * 0 + {} for all)', 1)", i % 7)).empty(),
                "evaluating");
}

const Benchmark evaluate{"evaluate", [] {
                             const BenchView view{salesDefinition(kRows)};
                             require(view.retrieve() == kRows, "retrieving");
                             reportScaling("evaluate requests, with a sum", kRequests,
                                           [&](int count) { return secondsOf([&] { evaluateSums(view, count); }); });
                             // Memory that earlier requests take once and keep is thus already in
                             // the first reading.
                             evaluateSums(view, kRequests / 10);
                             const double before = bytesInUse();
                             evaluateSums(view, kRequests);
                             // An average over 100,000 requests: 8 bytes each allows 800,000 in
                             // all, so even one 16-byte block kept per request goes over the
                             // limit.
                             reportBytes("memory held per evaluate request", (bytesInUse() - before) / kRequests, 8);
                         }};

}  // namespace
