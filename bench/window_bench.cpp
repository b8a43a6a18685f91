// Painting and scrolling cost what is shown, however many rows there are.
#include "harness.h"

namespace {

constexpr int kFewRows = 1000;
constexpr int kRepeats = 20;

// UpdateWindow paints whatever the scroll invalidated before this returns, so a caller's timing
// includes the painting; otherwise WM_PAINT would wait for a message loop.
void scroll(const BenchView& view, int code) {
    SendMessageA(view, WM_VSCROLL, code, 0);
    UpdateWindow(view);
}

const Benchmark window{"window", [] {
                           // A plain function pointer takes only lambdas that capture nothing, so
                           // a step gets all it works on through the view.
                           const auto compare = [](std::string_view work, void (*step)(const BenchView&)) {
                               const auto measure = [&](int rows) {
                                   const BenchView view{salesDefinition(rows)};
                                   require(view.retrieve() == rows, "retrieving");
                                   return bestOf([&] {
                                       // Each trial starts from the first row, since the paging
                                       // steps of the one before have moved the view; this scroll
                                       // stays outside the timed part.
                                       scroll(view, SB_TOP);
                                       return secondsOf([&] {
                                                  for (int repeat = 0; repeat < kRepeats; ++repeat)
                                                      step(view);
                                              }) /
                                              kRepeats;
                                   });
                               };
                               reportRatio(work, measure(kSalesRows), "1000 rows", measure(kFewRows), 1.5);
                           };
                           compare("repaint, 1000000 rows", [](const BenchView& view) { view.paint(); });
                           compare("scroll a page", [](const BenchView& view) { scroll(view, SB_PAGEDOWN); });
                           // One step is two scrolls, each with its own painting, and ends at the
                           // top, where the next repeat begins.
                           compare("jump to the end and back", [](const BenchView& view) {
                               scroll(view, SB_BOTTOM);
                               scroll(view, SB_TOP);
                           });
                       }};

}  // namespace
