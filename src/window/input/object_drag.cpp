// Moving and sizing an object with the mouse.
#include <algorithm>

#include "model/objects.h"
#include "services/window.h"
#include "window/input/geometry_edits.h"
#include "window/input/input_state.h"

namespace {

// How far each edge goes when the grip moves by the offset.
RECT edgeOffsets(RvGrip grip, POINT offset) {
    using enum RvGrip;
    // Whole matches each list, so dragging the object itself shifts all four edges alike.
    const auto moves = [&](std::initializer_list<RvGrip> grips) {
        return grip == Whole || std::ranges::find(grips, grip) != grips.end();
    };
    // Dragging TopLeft by (5, -3) gives {5, -3, 0, 0}: the right and bottom edges stay put.
    return {moves({Left, TopLeft, BottomLeft}) ? offset.x : 0, moves({Top, TopLeft, TopRight}) ? offset.y : 0,
            moves({Right, TopRight, BottomRight}) ? offset.x : 0,
            moves({Bottom, BottomLeft, BottomRight}) ? offset.y : 0};
}

// Until the button is released the object itself is untouched. track() keeps the last accepted
// offsets and the frame drawn for them, and finish() turns those offsets into attribute values.
class ObjectDrag : public RvDrag {
public:
    ObjectDrag(const RvPointerTarget& target, POINT start) : target_{target}, start_{start} {}

    void track(RvInstance& view, POINT point) override {
        // Offsets count from the start point and the original rectangle, not from the previous
        // point, so a refused point leaves no error behind.
        const RECT offsets = edgeOffsets(target_.grip, {point.x - start_.x, point.y - start_.y});
        const RECT& from = target_.rect;
        const RECT rect{from.left + offsets.left, from.top + offsets.top, from.right + offsets.right,
                        from.bottom + offsets.bottom};
        // IsRectEmpty is also true for a zero width or height. Whole is exempt because a move
        // keeps the size, and a flat rectangle must stay movable.
        const bool inverted = target_.grip != RvGrip::Whole && IsRectEmpty(&rect);
        // An object at left 20 can go to 0, while one already at -10 can go no further left. A
        // refused point keeps the previous frame and offsets.
        if (inverted || rect.left < std::min(from.left, 0L) || rect.top < std::min(from.top, 0L))
            return;
        offsets_ = offsets;
        if (drawn_)
            drawFrame(view, *drawn_);
        drawFrame(view, drawn_.emplace(rect));
    }

    void finish(RvInstance& view, POINT point) override {
        // The release point passes the same checks; if it is refused, the last accepted offsets
        // count.
        track(view, point);
        // The object may be gone by now, and a click without movement must not mark the syntax as
        // modified.
        if (RvObject* object = target_.object.get();
            object && (offsets_.left | offsets_.top | offsets_.right | offsets_.bottom)) {
            if (RvLine* line = object->as<RvLine>())
                moveLine(view, *line);
            else if (RvBoxObject* box = object->as<RvBoxObject>())
                moveBox(view, *box);
            view.stateFlags.set(RvState::SyntaxModified);
            rvRefreshLayout(view);
        }
        // Needed even when no attribute changed, since the last frame is still on the window.
        rvInvalidate(view);
        UpdateWindow(view.window);
    }

private:
    static void drawFrame(const RvInstance& view, RECT rect) {
        InflateRect(&rect, GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
        RvDragFeedback{view.window, RvDragFeedback::Pen::Frame}.rectangle(rect);
    }

    // What does not move keeps its attribute, which may be an expression.
    void shiftX(RvInstance& view, RvAttr& attribute, int pixels) const {
        if (pixels != 0)
            rvSetPixelsX(view, attribute, rvExprEvalNumberAttr(view, attribute, target_.row) + pixels);
    }

    void shiftY(RvInstance& view, RvAttr& attribute, int pixels) const {
        if (pixels != 0)
            rvSetPixelsY(view, attribute, rvExprEvalNumberAttr(view, attribute, target_.row) + pixels);
    }

    void moveBox(RvInstance& view, RvBoxObject& box) const {
        shiftX(view, box.x, offsets_.left);
        // Moving the left edge by 10 adds 10 to x and takes 10 off the width. For Whole both
        // offsets are equal, so the width is left alone.
        shiftX(view, box.width, offsets_.right - offsets_.left);
        // The height of such a report follows its content, so the vertical part of the drag is
        // dropped, y included.
        if (box.kind == RvObjectKind::Report && box.flags.has(RvObjectFlag::HeightAutosize))
            return;
        shiftY(view, box.y, offsets_.top);
        shiftY(view, box.height, offsets_.bottom - offsets_.top);
    }

    void moveLine(RvInstance& view, RvLine& line) const {
        const auto value = [&](const RvAttr& attribute) { return rvExprEvalNumberAttr(view, attribute, target_.row); };
        // The ends of a line may be stored in either order. With x1 = 80 and x2 = 20 the left edge
        // belongs to x2. Both directions are settled before the first shift, as the shifts change
        // the values compared.
        const bool rightwards = value(line.x1) <= value(line.x2);
        const bool downwards = value(line.y1) <= value(line.y2);
        shiftX(view, rightwards ? line.x1 : line.x2, offsets_.left);
        shiftX(view, rightwards ? line.x2 : line.x1, offsets_.right);
        shiftY(view, downwards ? line.y1 : line.y2, offsets_.top);
        shiftY(view, downwards ? line.y2 : line.y1, offsets_.bottom);
    }

    RvPointerTarget target_;
    POINT start_;
    // Stays zero until track() accepts a point, which finish() reads as no movement.
    RECT offsets_{};
    std::optional<RECT> drawn_;
};

}  // namespace

std::shared_ptr<RvDrag> rvBeginObjectDrag(const RvPointerTarget& target, POINT point) {
    return target.object ? std::make_shared<ObjectDrag>(target, point) : nullptr;
}
