// Where the sheets of a report wider than the paper begin and end.
#include <algorithm>

#include "common/numbers.h"
#include "model/expression.h"
#include "model/instance.h"
#include "model/objects.h"
#include "window/layout/measure.h"
#include "window/layout/viewport.h"
#include "window/page/paging.h"

namespace {

struct Span {
    int left, right;
};

// What a reader takes in whole: a number or a word cut at the edge of the paper reads as another. Lines, shapes and
// pictures may be cut, and so is a field wider than the paper, which no sheet holds.
std::vector<Span> wholeFields(RvInstance& view, int sheetWidth) {
    std::vector<Span> fields;
    for (const RvObject* object : view.objects()) {
        const bool textual = object->kind == RvObjectKind::Column || object->kind == RvObjectKind::Compute ||
                             object->kind == RvObjectKind::Text;
        if (!textual || !object->band || object->flags.has(RvObjectFlag::SizeToDisplay) ||
            (rvIsConstant(object->visible) && !rvIsVisible(view, *object, 0)))
            continue;
        const RECT rect = rvDesignRect(view, *object, 0);
        if (rect.right > rect.left && rect.right - rect.left <= sheetWidth)
            fields.push_back({rect.left, rect.right});
    }
    return fields;
}

// The sheet that begins at `start` ends before the first field that would cross its edge, unless that field began on
// the sheet before, where it was cut already.
int stripEnd(const std::vector<Span>& fields, int start, int sheetWidth) {
    const int edge = saturate<int>(int64_t{start} + sheetWidth);
    int end = edge;
    for (;;) {
        int crossed = end;
        for (const Span& field : fields) {
            if (field.left < end && field.right > end)
                crossed = std::min(crossed, field.left);
        }
        if (crossed == end)
            return end;
        if (crossed <= start)
            return edge;
        end = crossed;
    }
}

}  // namespace

std::vector<int> rvStripStarts(RvInstance& view) {
    const RvViewport& port = rvViewport(view);
    const int sheetWidth = port.sheet.body.cx;
    if (!rvShowsPages(view) || sheetWidth <= 0 || view.print.columns > 1 || view.processing == RvProcessing::Label)
        return {0};
    const RvPrinterUnits printerUnits{view};
    const int reportWidth = std::max(rvUnitsToPixelsX(view, view.reportWidth), 1);
    // The grid lines its columns up with the edges of the paper.
    const std::vector<Span> fields = view.isGridLike() ? std::vector<Span>{} : wholeFields(view, sheetWidth);
    std::vector<int> starts{0};
    for (int end = stripEnd(fields, 0, sheetWidth); end < reportWidth; end = stripEnd(fields, end, sheetWidth))
        starts.push_back(end);
    return starts;
}
