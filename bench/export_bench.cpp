// Saving rows in other forms.
#include "harness.h"

#include <recordview/exchange.h>

#include <cstdio>

namespace {

const Benchmark saving{"saving", [] {
                           reportScaling("rows saved as text", kSalesRows, [](int count) {
                               const BenchView view{salesDefinition(count)};
                               require(view.retrieve() == count, "retrieving");
                               // Only the save is timed, not the retrieval before it. The answer
                               // must equal `count`, so a partial save counts as a failure and not
                               // as a fast run.
                               const double seconds = secondsOf([&] {
                                   require(view.send(RVM_SAVEAS, RV_SAVE_TEXT, "rows.txt") == count, "saving");
                               });
                               std::remove("rows.txt");
                               return seconds;
                           });
                       }};

// The rows come from a text file that the same rows were saved to.
const Benchmark importing{"import", [] {
                              reportScaling("rows imported from text", kSalesRows, [](int count) {
                                  {
                                      // This scope destroys the source view before the importing
                                      // one exists, so nothing but the file is carried over to the
                                      // timed part.
                                      const BenchView source{salesDefinition(count)};
                                      require(source.retrieve() == count, "retrieving");
                                      require(source.send(RVM_SAVEAS, RV_SAVE_TEXT, "rows.txt") == count, "saving");
                                  }
                                  // This view is never retrieved: the import alone must account
                                  // for all `count` rows.
                                  const BenchView view{salesDefinition(count)};
                                  RvImportRequest request{"rows.txt", RV_IMPORT_FILE, 1, 0, 1, 0, 1};
                                  const double seconds = secondsOf(
                                      [&] { require(view.send(RVM_IMPORT, 0, &request) == count, "importing"); });
                                  // The file goes after the clock has stopped. Both sizes of trial
                                  // use the same name, so each has to leave nothing behind for the
                                  // next.
                                  std::remove("rows.txt");
                                  return seconds;
                              });
                          }};

}  // namespace
