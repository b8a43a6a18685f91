/*
 * Keeps a bitmap of the painted graph and copies it to the device until a new size, a stale mark
 * or a change between monochrome and colour calls for another. show resizes first, then refreshes,
 * and paints straight on the device when the bitmap cannot be made. copyTo relies on pixels_ being
 * there, so refresh must have succeeded before it.
 */
#include "bgraph/render/picture.h"

#include "bgraph/render/canvas.h"

void BgrPicture::resize(const BgrBox& box) {
    if (graph_.resize(box.width, box.height)) {
        pixels_.reset();
        stale_ = true;
    }
}

void BgrPicture::show(HDC dc, const BgrBox& box) {
    resize(box);
    if (refresh(dc))
        copyTo(dc, {box.x, box.y});
    else
        showDirect(dc, dc, box);
}

void BgrPicture::showDirect(HDC reference, HDC target, const BgrBox& box) {
    resize(box);
    drawing_ = BgrDrawing{graph_, source_, reference};
    bgrPaint(graph_, drawing_.scene(), target, {box.x, box.y}, bgrIsMonochrome(reference));
}

bool BgrPicture::refresh(HDC dc) {
    return (!stale_ && monochrome_ == bgrIsMonochrome(dc)) || update(dc);
}

bool BgrPicture::update(HDC dc) {
    // Set before anything can fail, so that after a failed update the next refresh tries again.
    stale_ = true;
    monochrome_ = bgrIsMonochrome(dc);
    pixels_.reset();
    pixels_.reset(CreateCompatibleBitmap(dc, graph_.width(), graph_.height()));
    const UniqueDc memory{CreateCompatibleDC(dc)};
    if (!pixels_ || !memory)
        return false;
    const WaitCursor waiting;
    drawing_ = BgrDrawing{graph_, source_, dc};
    // Declared after memory and so destroyed before it. Windows lets a bitmap be selected into one
    // device context at a time, and copyTo selects this one again.
    const SelectedObject selected{memory.get(), pixels_.get()};
    bgrPaint(graph_, drawing_.scene(), memory.get(), {}, monochrome_);
    stale_ = false;
    return true;
}

UniqueBitmap BgrPicture::copyPixels(HDC dc) {
    if (!refresh(dc))
        return nullptr;
    UniqueBitmap copy{CreateCompatibleBitmap(dc, graph_.width(), graph_.height())};
    const UniqueDc memory{CreateCompatibleDC(dc)};
    if (!copy || !memory)
        return nullptr;
    const SelectedObject selected{memory.get(), copy.get()};
    copyTo(memory.get(), {});
    return copy;
}

void BgrPicture::copyTo(HDC dc, POINT origin) const {
    const UniqueDc memory{CreateCompatibleDC(dc)};
    const SelectedObject selected{memory.get(), pixels_.get()};
    BitBlt(dc, origin.x, origin.y, graph_.width(), graph_.height(), memory.get(), 0, 0, SRCCOPY);
}
