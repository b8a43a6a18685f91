/*
 * Finds the widest text among a column's grid headings and its first rows, as measured on a
 * printer or on the screen. The outer function picks the device and wraps it in a paint context;
 * the measuring is then done in device pixels, and the sum is converted to units once, at the end.
 * The selected font is state of that shared context, so a text has to be measured while its own
 * font is selected.
 */
#include "window/layout/column_width.h"

#include <algorithm>

#include "data/values/items.h"
#include "model/instance.h"
#include "model/objects.h"
#include "window/grid/grid.h"
#include "window/layout/measure.h"
#include "window/page/output.h"
#include "window/page/printer.h"
#include "window/paint/context.h"
#include "window/paint/field_text.h"

namespace {

constexpr int kLeastWidth = 4;

int lineWidth(HDC dc, std::string_view text) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

int headingWidth(RvPaintContext& context, const RvColumn& column, int row) {
    const RvGridColumnTable* grid = rvGridColumns(context.view);
    const int index = grid ? grid->indexOf(column) : -1;
    if (index < 0)
        return 0;
    int widest = 0;
    // Walks a copy of the member list, so a change to the grid while heading texts are evaluated
    // cannot upset the loop.
    for (const RvObjectRef& member : std::vector{grid->columns[index].members}) {
        const auto* heading = member.as<RvTextualObject>();
        const bool isText = heading && heading->kind == RvObjectKind::Text;
        if (!heading || heading->band->kind != RvBandKind::Header ||
            !(isText || heading->kind == RvObjectKind::Compute))
            continue;
        const std::string text = rvObjectText(context.view, *heading, row).text;
        context.selectFont(heading->font, row);
        widest = std::max<int>(widest, rvTextExtent(context.measuringDc(), text, isText).cx);
    }
    return widest;
}

int measure(RvPaintContext& context, const RvColumn& column, int rows, std::string_view extra) {
    RvInstance& view = context.view;
    rows = std::clamp(rows, 0, view.table().rowCount());
    int width = std::max(kLeastWidth, headingWidth(context, column, std::max(rows - 1, 0)));
    // Has to come after headingWidth, which leaves a heading's font selected. The rows and the
    // extra text are both measured in this font.
    context.selectFont(column.font, 0);
    for (int row = 0; row < rows; ++row)
        width = std::max(width, lineWidth(context.measuringDc(), rvItemText(view, row, column.column).value_or("")));
    // The extra text is added, not compared: a widest value of 50 pixels and an extra of 6 give
    // 56.
    return rvObjPixelsToUnitsX(view, width + lineWidth(context.measuringDc(), extra));
}

}  // namespace

int rvNaturalColumnWidth(RvInstance& view, const RvColumn& column, int rows, bool forPrinter, std::string_view extra) {
    if (const RvPrinter printer = forPrinter ? rvGetPrinterDC(view, false) : RvPrinter{}; printer.dc) {
        const RvOutputLayout layout = RvOutputLayout::forPrinter(view, printer.dc.get());
        RvPaintContext context{view, printer.dc.get()};
        return measure(context, column, rows, extra);
    }
    RvPaintContext context{view};
    return measure(context, column, rows, extra);
}
