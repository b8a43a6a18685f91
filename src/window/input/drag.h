// The drags of the mouse. Each lasts from a press to its release; one that is let go of unfinished changes nothing.
#pragma once

#include <windows.h>

#include <memory>

#include "common/handles.h"

struct RvGridHeaderZone;
struct RvInstance;
struct RvPointerTarget;

class RvDrag : NonCopyable {
public:
    virtual ~RvDrag() = default;
    virtual void track(RvInstance& view, POINT point) = 0;
    virtual void finish(RvInstance& view, POINT point) = 0;
    // When the release has been lost.
    virtual void abandon(RvInstance&) {}
};

// Each is null when there is nothing to drag.
std::shared_ptr<RvDrag> rvBeginColumnDrag(RvInstance& view, const RvGridHeaderZone& zone, POINT point);
std::shared_ptr<RvDrag> rvBeginObjectDrag(const RvPointerTarget& target, POINT point);
std::shared_ptr<RvDrag> rvBeginRowResize(RvInstance& view, int row, POINT point);
std::shared_ptr<RvDrag> rvBeginSelectionDrag(RvInstance& view, POINT point);

// Draws on the window so that drawing the same again removes it.
class RvDragFeedback : NonCopyable {
public:
    enum class Pen { Thin, Frame };

    RvDragFeedback(HWND window, Pen pen);
    void line(POINT from, POINT to) const;
    void rectangle(const RECT& rect) const;
    int penWidth() const { return penWidth_; }

private:
    WindowDc dc_;
    int penWidth_;
    UniquePen pen_;
    SavedDc saved_;
};
