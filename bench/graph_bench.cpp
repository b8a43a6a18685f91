// Feeding a graph from rows and drawing it cost what its categories are, however many there are.
#include <recordview/graph.h>
#include <recordview/syntax.h>

#include <fmt/format.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "common/handles.h"
#include "harness.h"

namespace {

// Eight series, one per region, over a category per row.
std::string graphDefinition(int rows) {
    return salesDefinition(rows,
                           R"rv(graph(band=background name=sales graphtype="9" x="0" y="0" width="790" height="590"
        series="region" category="id" values="sum(amount for graph)" legend="0"))rv");
}

// A graph made and filled through the interface, with two series over its categories, and a bitmap to draw on.
struct InterfaceGraph : NonCopyable {
    InterfaceGraph() {
        SelectObject(dc.get(), bitmap.get());
        BGR_SetLegend(handle, BGR_LEGEND_NONE);
        for (int series = 0; series < 2; ++series)
            BGR_CreateSeries(handle, series ? "b" : "a", 0);
    }
    ~InterfaceGraph() { BGR_DestroyGraph(handle); }

    // Category "000012" takes 12, in the series that its number's parity chooses.
    void insert(const std::vector<int>& numbers) const {
        for (const int number : numbers) {
            const std::string category = fmt::format("{:06}", number);
            BGR_InsertItem(handle, 1 + number % 2, 0, number, category.c_str());
        }
    }
    void draw() const { require(BGR_ShowGraph(handle, dc.get(), 0, 0, 790, 590) == BGR_OK, "drawing"); }

    const BgrGraphHandle handle = BGR_CreateGraph(nullptr, nullptr, nullptr, 790, 590);
    const UniqueDc dc{CreateCompatibleDC(nullptr)};
    const UniqueBitmap bitmap{CreateCompatibleBitmap(WindowDc{nullptr}, 790, 590)};
};

const Benchmark graph{
    "graph", [] {
        reportScaling("categories, feed and draw", 20'000, [](int rows) {
            const BenchView view{graphDefinition(rows)};
            require(view.retrieve() == rows, "retrieving");
            // A changed attribute drops the graph that the retrieval drew, so the paint feeds it
            // again.
            const double seconds = secondsOf([&] {
                char* error = rvModify(view, "sales.title='Sales'");
                require(error == nullptr, "changing the title");
                view.paint();
            });
            const auto built = reinterpret_cast<BgrGraphHandle>(view.send(RVM_GETGRAPH, 0, "sales"));
            require(BGR_GetCategoryCount(built) == rows && BGR_GetSeriesCount(built) == 8 &&
                        std::string_view{BGR_GetTitle(built)} == "Sales",
                    "feeding the graph");
            return seconds;
        });
        // Categories arrive in falling order, so that each goes to the front of the sorted ones.
        reportScaling("categories through the interface", 20'000, [](int count) {
            const BgrGraphHandle handle = BGR_CreateGraph(nullptr, nullptr, nullptr, 790, 590);
            const ScopeExit destroy{[&] { BGR_DestroyGraph(handle); }};
            const UniqueDc dc{CreateCompatibleDC(nullptr)};
            const UniqueBitmap bitmap{CreateCompatibleBitmap(WindowDc{nullptr}, 790, 590)};
            SelectObject(dc.get(), bitmap.get());
            BGR_SetLegend(handle, BGR_LEGEND_NONE);
            const double seconds = secondsOf([&] {
                for (int series = 0; series < 2; ++series)
                    BGR_CreateSeries(handle, series ? "b" : "a", 0);
                for (int number = count; number > 0; --number) {
                    const std::string category = fmt::format("{:06}", number);
                    BGR_InsertItem(handle, 1 + number % 2, 0, number, category.c_str());
                }
                require(BGR_ShowGraph(handle, dc.get(), 0, 0, 790, 590) == BGR_OK, "drawing");
            });
            require(BGR_GetCategoryCount(handle) == count, "inserting");
            return seconds;
        });
        // Categories arrive shuffled, so that each finds its place in the midst of the sorted ones.
        reportScaling("shuffled categories through the interface", 20'000, [](int count) {
            const InterfaceGraph graph;
            std::vector<int> numbers(count);
            std::iota(numbers.begin(), numbers.end(), 1);
            std::ranges::shuffle(numbers, std::mt19937{7});
            const double seconds = secondsOf([&] {
                graph.insert(numbers);
                graph.draw();
            });
            require(BGR_GetCategoryCount(graph.handle) == count &&
                        std::string_view{BGR_GetCategoryLabel(graph.handle, count)} == fmt::format("{:06}", count),
                    "inserting in order");
            return seconds;
        });
        // The category axis and legend texts read each category's total.
        reportScaling("categories drawn with their totals in texts", 20'000, [](int count) {
            const InterfaceGraph graph;
            BGR_SetLegend(graph.handle, BGR_LEGEND_RIGHT);
            for (const int kind : {BGR_TEXT_CATEGORY_AXIS, BGR_TEXT_LEGEND}) {
                BgrDisplayAttributes look{};
                require(BGR_GetDisplayAttributes(graph.handle, kind, &look) == BGR_OK, "reading a text");
                look.expression = R"(category + "=" + string(sumforcategory))";
                require(BGR_SetDisplayAttributes(graph.handle, kind, &look) == BGR_OK, "setting a text");
            }
            std::vector<int> numbers(count);
            std::iota(numbers.begin(), numbers.end(), 1);
            graph.insert(numbers);
            return secondsOf([&] { graph.draw(); });
        });
    }};

}  // namespace
