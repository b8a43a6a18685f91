/*
 * Finds the group bands around each line of rows and hands all bands to a visitor in output order.
 * rvWalkFreeformBands lays the bands out on one shared set of columns, then asks rvLineBreaks,
 * line by line, which group headers go before it and which trailers after it. A refusal by the
 * visitor ends the walk at once.
 */
#include "persist/export/band_walk.h"

#include <algorithm>

#include "model/instance.h"

RvLineBreaks rvLineBreaks(RvInstance& view, int row, int lineRows) {
    const int groups = view.groupCount();
    RvLineBreaks breaks{groups, groups};
    const RvTableDesc& table = view.table();
    const int end = std::min(row + std::max(lineRows, 1), table.rowCount());
    // Keeps the outermost level that a row of the line names, as a break in an outer group also
    // breaks the groups inside it. With three groups the level starts at 3; rows naming 2 and then
    // 1 leave 1, so groups 1 and 2 are written.
    const auto outermost = [](int& level, const std::optional<int>& named) {
        if (named)
            level = std::clamp(*named, 0, level);
    };
    for (int index = std::max(row, 0); index < end; ++index) {
        const RvRowLayout& layout = std::as_const(table.rows->row(index)).layout(table.layoutSlot);
        if (layout.groupBreak) {
            outermost(breaks.headerLevel, layout.groupBreak->headerLevel);
            outermost(breaks.trailerLevel, layout.groupBreak->trailerLevel);
        }
    }
    if (row == 0)
        breaks.headerLevel = 0;
    return breaks;
}

bool rvWalkFreeformBands(RvInstance& view, bool everyHeader, const RvBandVisitor& visit) {
    const RvGridColumns columns = rvLayoutGridColumns(view, {}, 0);
    const auto layOut = [&](const RvBand& band, int row) { return rvLayoutGridBand(view, band, columns, {}, row); };
    for (const auto& header : view.headers) {
        if (!visit(layOut(*header, 0), 0, true))
            return false;
        if (!everyHeader)
            break;
    }
    // Detail and group grids are laid out once, for row 0, and reused for all lines; only the row
    // number handed to the visitor changes.
    const RvBandGrid detail = layOut(*view.detail, 0);
    std::vector<RvBandGrid> headers, trailers;
    for (const auto& group : view.groups) {
        headers.push_back(layOut(group->header, 0));
        trailers.push_back(layOut(group->trailer, 0));
    }
    const int step = std::max(view.rowsPerDetail, 1);
    // Stays 0 when there are no rows, so the summary and the footer are still visited.
    int lastWritten = 0;
    for (int row = 0; row < view.table().rowCount(); row += step) {
        const RvLineBreaks breaks = rvLineBreaks(view, row, step);
        for (int level = breaks.headerLevel; level < view.groupCount(); ++level) {
            if (!visit(headers[level], row, false))
                return false;
        }
        if (!visit(detail, row, false))
            return false;
        for (int level = view.groupCount() - 1; level >= breaks.trailerLevel; --level) {
            if (!visit(trailers[level], row, false))
                return false;
        }
        lastWritten = row;
    }
    for (const RvBand* band : {view.summary.get(), view.footer.get()}) {
        if (!visit(layOut(*band, lastWritten), lastWritten, true))
            return false;
    }
    return true;
}
