// The loop over a band's objects, and the painters that need no text.
#include <algorithm>

#include "expr/attributes.h"
#include "model/instance.h"
#include "services/graph.h"
#include "services/ole.h"
#include "window/layout/labels.h"
#include "window/layout/measure.h"
#include "window/layout/viewport.h"
#include "window/nested/nested_paint.h"
#include "window/page/paging.h"
#include "window/paint/context.h"
#include "window/paint/frames.h"
#include "window/paint/paint.h"
#include "window/paint/painters.h"

namespace {

struct DrawingMark {
    bool drawing = false;
};

// A pen is centred on the outline, so half its width falls outside; a width of 5 adds 5 / 2 + 1 =
// 3 pixels on each side. The extra pixel also gives a level or upright line a box with an area,
// without which the visibility test would find it empty.
RECT reachOf(RvInstance& view, const RvPen& pen, int row, RECT rect) {
    const int reach = std::clamp(rvExprEvalNumberAttr(view, pen.width, row), 0, kRvCoordinateLimit) / 2 + 1;
    InflateRect(&rect, reach, reach);
    return rect;
}

// Paints one use of a band, object by object.
class ObjectPainter {
public:
    // `y` is the offset of this strip within its band and is added to each rectangle on its way to
    // client coordinates. Fixed bands pass 0.
    ObjectPainter(RvPaintContext& context, const RvBand& band, const RvBandUse& use, int y)
        : context_{context},
          view_{context.view},
          band_{band},
          row_{use.row},
          y_{y},
          measure_{context, band, use.row, use.labelCell} {}

    void paint(RvObject& object) {
        // Stops at the first test that fails, so an object that is left out costs no evaluation of
        // its visibility, and a hidden one is not measured. Visibility is asked for the shown row,
        // which may differ from the row of the band.
        if (isLeftOut(object) || !rvIsVisible(view_, object, rvShownRow(object, row_)) || !measure_.fitsCell(object))
            return;
        rvVisit(object, *this);
    }

    void operator()(const RvText& text) { rvPaintText(context_, text, row_, rectOf(text)); }
    void operator()(const RvCompute& compute) { rvPaintCompute(context_, compute, row_, rectOf(compute)); }
    void operator()(const RvColumn& column) {
        // A column takes its value from the shown row, the same one its visibility was tested
        // with.
        rvPaintColumn(context_, column, rvShownRow(column, row_), rectOf(column));
    }
    void operator()(const RvButton& button) { rvPaintButton(context_, button, row_, rectOf(button)); }
    void operator()(const RvGroupBox& box) { rvPaintGroupBox(context_, box, row_, rectOf(box)); }
    void operator()(const RvReport& report) { rvPaintReport(context_, report, row_, rectOf(report)); }
    void operator()(const RvCrosstabDef&) {}

    void operator()(const RvShapeObject& shape) {
        const RECT rect = rectOf(shape);
        // Tested before the pen, background and brush are selected, as each of those evaluates
        // expressions for the row.
        if (!context_.isVisible(reachOf(view_, shape.pen, row_, rect)))
            return;
        context_.selectPen(shape.pen, row_);
        // The background mode decides whether the gaps of a dashed pen or a hatched brush are
        // filled, so it matters even without text.
        context_.selectBackground(shape.background, row_);
        context_.selectBrush(shape.brush, row_);
        if (const auto* rounded = shape.as<RvRoundRectangle>()) {
            RoundRect(context_.dc, rect.left, rect.top, rect.right, rect.bottom,
                      rvExprEvalNumberAttr(view_, rounded->ellipseWidth, row_),
                      rvExprEvalNumberAttr(view_, rounded->ellipseHeight, row_));
        } else {
            (shape.kind == RvObjectKind::Ellipse ? Ellipse : Rectangle)(context_.dc, rect.left, rect.top, rect.right,
                                                                        rect.bottom);
        }
    }

    void operator()(const RvLine& line) {
        const auto [from, to] = measure_.endsOf(line);
        // The rectangle only carries the two ends through the conversion, and its right may lie
        // left of its left. The box below puts the corners in order, because an inverted rectangle
        // would count as empty and the line would vanish.
        const auto [x1, y1, x2, y2] = toClient({from.x, from.y, to.x, to.y});
        const RECT box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
        if (!context_.isVisible(reachOf(view_, line.pen, row_, box)))
            return;
        context_.selectPen(line.pen, row_);
        context_.selectBackground(line.background, row_);
        MoveToEx(context_.dc, x1, y1, nullptr);
        LineTo(context_.dc, x2, y2);
    }

    void operator()(const RvBitmap& bitmap) {
        const std::optional<RECT> rect = frame(bitmap);
        if (!rect)
            return;
        rvDrawPicture(context_, rvPictureOf(view_, bitmap, row_), *rect);
        // Inverts what is on the device by now, so it has to follow the picture.
        if (rvExprEvalNumberAttr(view_, bitmap.invert, row_) != 0)
            InvertRect(context_.dc, &*rect);
    }

    void operator()(const RvTableBlob& blob) {
        if (const std::optional<RECT> rect = frame(blob)) {
            // Whatever is selected or clipped while the cell is drawn is undone before the next
            // object.
            const SavedDc saved{context_.dc};
            rvOleDrawCell(view_, blob, row_, context_.dc, *rect);
        }
    }

    // The graph is dropped before each drawing in a nested view, so that it is built for the row
    // at hand and not left over from another. The reference device is passed only for metafiles
    // and printing; on the screen it is null.
    void operator()(RvGraph& graph) {
        drawGuarded(graph, [&](const RECT& rect) {
            // One child serves every row of its parent.
            if (view_.isNested())
                rvGraphDestroy(view_, graph);
            const HDC reference = context_.isMetafile() || view_.isPrinting() ? context_.measuringDc() : nullptr;
            rvGraphPaint(view_, graph, row_, context_.dc, reference, rect);
        });
    }

    void operator()(RvOle& ole) {
        drawGuarded(ole, [&](const RECT& rect) { rvOleDrawObject(view_, ole, row_, context_.dc, rect); });
    }

private:
    // Suppressed objects are missing only from bands that belong to rows, and stay in query mode.
    // Objects with HideSnaked appear in the first column of a sheet only: with three pages to a
    // sheet, page 3 shows them and page 4 does not, since 4 % 3 is 1.
    bool isLeftOut(const RvObject& object) const {
        const bool inRows = band_.kind != RvBandKind::Header && band_.kind != RvBandKind::Footer &&
                            band_.kind != RvBandKind::Background && band_.kind != RvBandKind::Foreground;
        return (object.flags.has(RvObjectFlag::Suppressed) && inRows && !view_.inQueryMode()) ||
               (object.flags.has(RvObjectFlag::HideSnaked) && rvViewport(view_).page % rvPagesPerSheet(view_) > 0);
    }

    RECT toClient(RECT rect) const {
        OffsetRect(&rect, 0, y_);
        return rvBandRectToClient(view_, band_, context_.rightPane, rect);
    }

    // An object sized to the display ignores its own place, the band and the strip offset.
    RECT rectOf(const RvObject& object) {
        if (object.flags.has(RvObjectFlag::SizeToDisplay))
            return rvDisplayRect(view_, context_.rightPane);
        return toClient(measure_.rectOf(object));
    }

    // Draws the border, and answers the rectangle when its inside needs painting.
    std::optional<RECT> frame(const RvFramedObject& object) {
        // Border and inside are tested apart, because the border can reach into view while the
        // inside stays out of it. An object sized to the display gets no border.
        const RECT rect = rectOf(object);
        const RvFrameStyle border = rvBorderOf(view_, object, row_);
        if (!object.flags.has(RvObjectFlag::SizeToDisplay) &&
            context_.isVisible(rvBorderOuterRect(view_, border, rect)))
            rvDrawFrame3D(context_, rect, border);
        return context_.isVisible(rect) ? std::optional{rect} : std::nullopt;
    }

    // Drawing a graph or an OLE object can lead to another paint of the same view. The mark makes
    // that inner paint skip the object's inside instead of starting it again, and it is taken back
    // however `draw` ends. The border is still drawn in that case.
    template <class Draw>
    void drawGuarded(const RvFramedObject& object, Draw draw) {
        const std::optional<RECT> rect = frame(object);
        if (!rect || rvIsBeingDrawn(object))
            return;
        const ScopedValue mark{object.state<DrawingMark>().drawing, true};
        const SavedDc saved{context_.dc};
        draw(*rect);
    }

    RvPaintContext& context_;
    RvInstance& view_;
    const RvBand& band_;
    int row_;
    int y_;
    RvBandMeasure measure_;
};

}  // namespace

// An object without a mark has not been drawn this way yet and counts as idle. The check creates
// no state.
bool rvIsBeingDrawn(const RvObject& object) {
    const DrawingMark* mark = object.findState<DrawingMark>();
    return mark && mark->drawing;
}

// By index, and holding each object: an expression or a server may change the definition meanwhile.
void rvPaintBandObjects(RvPaintContext& context, const RvBand& band, int row, int y) {
    // A band may be used several times for one row, as with labels side by side. Each use has its
    // own row and cell and therefore its own measurements.
    for (const RvBandUse& use : rvBandUses(context.view, band, row)) {
        ObjectPainter painter{context, band, use, y};
        // The size is read again on each turn, so a list that shrinks meanwhile is not overrun.
        // The copied pointer lives until paint returns, even if the band drops the object.
        // Cancelling takes effect between objects, not within one.
        for (size_t i = 0; i < band.objects.size() && !rvPaintAborted(context.view); ++i)
            painter.paint(*std::shared_ptr{band.objects[i]});
    }
}
