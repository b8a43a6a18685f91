#include "query_mode.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "viewer.h"

namespace {

// The tab order counts in tens, as generated definitions do.
constexpr int kTabStep = 10;

// "1", or an expression's value first; "0" for a hidden column, "!" or "?" for a column that has no column object.
bool shown(std::string_view visible) {
    return !visible.empty() && std::string_view{"0!?"}.find(visible.front()) == std::string_view::npos;
}

}  // namespace

std::string QueryTabStops::switchTo(const Viewer& viewer, bool on) {
    // The tab order is set first: entering query mode makes the first cell of the order the current one.
    if (on)
        give(viewer);
    std::string refusal = viewer.modify(fmt::format("recordview.querymode={}", on ? "yes" : "no"));
    if (!on || !refusal.empty())
        takeBack(viewer);
    return refusal;
}

void QueryTabStops::give(const Viewer& viewer) {
    const auto count = static_cast<short>(std::atoi(viewer.describe("recordview.column.count").c_str()));
    int last = 0;
    std::vector<short> columns;
    for (short column = 1; column <= count; ++column) {
        const int sequence = std::atoi(viewer.describe(fmt::format("#{}.tabsequence", column).c_str()).c_str());
        last = std::max(last, sequence);
        if (sequence <= 0 && shown(viewer.describe(fmt::format("#{}.visible", column).c_str())))
            columns.push_back(column);
    }
    std::string statement;
    for (const short column : columns)
        statement += fmt::format("#{}.tabsequence={} ", column, last += kTabStep);
    if (!statement.empty() && viewer.modify(statement).empty())
        columns_ = std::move(columns);
}

void QueryTabStops::takeBack(const Viewer& viewer) {
    std::string statement;
    for (const short column : columns_)
        statement += fmt::format("#{}.tabsequence=0 ", column);
    if (!statement.empty())
        viewer.modify(statement);
    columns_.clear();
}
