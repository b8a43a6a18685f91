// The last drawing of a graph, and its pixels, which are shown again for as long as the graph does not change.
#pragma once

#include "bgraph/render/drawing.h"
#include "common/handles.h"

class BgrPicture : NonCopyable {
public:
    BgrPicture(BgrGraph& graph, BgrTextSource& source) : graph_{graph}, source_{source} {}

    void markStale() { stale_ = true; }
    const BgrDrawing& drawing() const { return drawing_; }

    // Both give the graph the size of the box.
    void show(HDC dc, const BgrBox& box);
    // Measures on the reference device and paints on the target, without the pixels.
    void showDirect(HDC reference, HDC target, const BgrBox& box);

    // Draws the pixels anew, for a device like that one. Fails when there is no room for them.
    bool update(HDC dc);
    // Null on failure.
    UniqueBitmap copyPixels(HDC dc);

private:
    void resize(const BgrBox& box);
    bool refresh(HDC dc);
    void copyTo(HDC dc, POINT origin) const;

    BgrGraph& graph_;
    BgrTextSource& source_;
    BgrDrawing drawing_;
    UniqueBitmap pixels_;
    bool stale_ = true;
    bool monochrome_ = false;
};
