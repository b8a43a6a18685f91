// A nested report costs the same for each parent row, however many there are.
#include <fmt/format.h>

#include "harness.h"

namespace {

// A relative path, so the library is written to the working directory; the parent view is given
// the same name to find the child in.
constexpr const char* kLibrary = "nested_bench.kfd";

// One sale of the parent's row, found by its key.
void saveChild() {
    // The parent hands its id over through nest_arguments, and it becomes :sale here. As id is the
    // key, the parent row with id 7 gets the single sale 7, so the work per parent row stays
    // constant.
    const std::string child = fmt::format(
        R"(release 6; recordview(units=1) detail(height=18)
        table(column=(type=long name=id dbname="id" key=yes) column=(type=number name=amount dbname="amount")
            retrieve="select id, amount from sales where id = :sale" arguments=(("sale", number)))
        column(id=1 x="0" y="0" width="80" height="16") column(id=2 x="85" y="0" width="80" height="16"))");
    std::array<char, 256> error{};
    const RvHandle compiled = rvCompile(child.c_str(), error.data(), nullptr, 0);
    // This must come before any parent view is made, as the parent names its child only by the
    // entry "sale".
    require(compiled && rvSaveLibrary(compiled, kLibrary, "sale") == 1, "saving the nested definition");
    rvFree(compiled);
}

const Benchmark nested{"nested", [] {
                           saveChild();
                           reportScaling("parent rows, each with a nested report", 10'000, [](int rows) {
                               const BenchView view{
                                   salesDefinition(rows, R"(report(band=detail dataobject="sale" x="0" y="20"
                                       width="200" height="20" nest_arguments=(("id"))))"),
                                   {.library = kLibrary}};
                               // The view is built before the clock starts, anew for each trial.
                               // The time covers the retrieve and the painting at both ends of the
                               // report.
                               return secondsOf([&] {
                                   require(view.retrieve() == rows, "retrieving");
                                   view.paint();
                                   SendMessageA(view, WM_VSCROLL, SB_BOTTOM, 0);
                                   view.paint();
                                   require(view.describe("evaluate('id', 1)") == "1", "reading the first row");
                               });
                           });
                       }};

}  // namespace
