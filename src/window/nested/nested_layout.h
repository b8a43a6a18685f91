// Laying nested reports out in the rows of their parent. What is found is kept in the parent's layout, and goes with
// it.
//
// An autosized report in an autosized detail band flows: it continues over its parent's pages, repeating its header and
// footer on each. Any other is boxed: it shows what fits into its rectangle.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>

#include "model/instance.h"
#include "services/nesting.h"
#include "window/layout/row_layout.h"
#include "window/layout/viewport.h"

struct RvReport;

// Lengths are the layout's pixels.
struct RvNestedReport {
    std::shared_ptr<RvInstance> child;  // keeps what the layout refers to
    std::shared_ptr<RvLayout> layout;
    bool flows = false;
    int firstPage = 0;  // of the parent
    int height = 0;     // in the parent
    int headersHeight = 0, footerHeight = 0;
    bool footerTrails = true;  // On the last page it follows the rows; else it stays at the bottom.
};

// Attaches a report's child for a row, and gives it the parent's device, zoom and paper for a scope.
class [[nodiscard]] RvNestedScope : NonCopyable {
public:
    RvNestedScope(RvInstance& parent, const RvReport& report, int row);
    ~RvNestedScope();

    // Null when the row has none.
    RvInstance* child() const { return attachment_.child(); }

private:
    RvNestAttachment attachment_;
    std::optional<RvPin> pin_;
    RvViewport viewport_;
    std::shared_ptr<RvLayout> layout_;
};

// The report's layout for the row, made when it is missing; null when there is no child. `place` is its top left corner
// in the band.
std::shared_ptr<RvNestedReport> rvNestedReportOf(RvInstance& view, const RvReport& report, int row, POINT place);

// In device pixels.
int rvNestedHeight(RvInstance& view, const RvReport& report, int row, POINT place);
// Nothing unless the child is a grid or a crosstab.
std::optional<int> rvNestedGridWidth(RvInstance& view, const RvReport& report, int row);

// After a line was placed: retrieves the reports of the bands that appear with it.
void rvNestLayOutLine(RvInstance& view, RvLayout& layout, int index);
// After the last one: the report is as wide as its widest child needs.
void rvNestWidenReport(RvInstance& view, const RvLayout& layout);
