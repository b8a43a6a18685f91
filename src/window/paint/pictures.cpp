/*
 * Reads a picture's description from an object's attributes for one row, and draws it through the
 * shared picture cache. rvDrawPicture loads the image for the size of its rectangle, so the same
 * file drawn at two sizes has two entries.
 */
#include <fmt/format.h>

#include "expr/attributes.h"
#include "model/instance.h"
#include "window/paint/context.h"
#include "window/paint/gdi_cache.h"
#include "window/paint/painters.h"

template <class Object>
RvPictureSpec rvPictureOf(RvInstance& view, const Object& object, int row) {
    RvPictureSpec picture{rvExprEvalStringAttr(view, object.fileName, row).value_or("")};
    if (object.transparentColor)
        picture.transparentColor = rvResolveColor(rvExprEvalNumberAttr(view, object.transparentColor, row));
    picture.page = rvExprEvalNumberAttr(view, object.page, row);
    picture.rotation = rvExprEvalNumberAttr(view, object.rotation, row);
    // A constant name is not checked against its file again once the picture is cached.
    picture.watchFile = !rvIsConstant(object.fileName);
    return picture;
}

// The template's body is in this file, so a further kind of object needs its own line here to
// link.
template RvPictureSpec rvPictureOf(RvInstance&, const RvBitmap&, int);
template RvPictureSpec rvPictureOf(RvInstance&, const RvButton&, int);

void rvDrawPicture(RvPaintContext& context, const RvPictureSpec& picture, const RECT& rect) {
    if (picture.fileName.empty() || IsRectEmpty(&rect) || !context.isVisible(rect))
        return;
    const VmImageRequest request{.fileName = picture.fileName.c_str(),
                                 .dc = context.measuringDc(),
                                 .flags = picture.transparentColor ? VM_IMAGE_TRANSPARENT : 0,
                                 .transparentColor = picture.transparentColor.value_or(0),
                                 .width = rect.right - rect.left,
                                 .height = rect.bottom - rect.top,
                                 .page = picture.page,
                                 .rotation = picture.rotation};
    // The name comes last because it may hold spaces, which the numbers before it cannot.
    const std::string key = fmt::format("{} {} {} {} {} {}", request.width, request.height, request.page,
                                        request.rotation, request.flags | request.transparentColor, picture.fileName);
    const auto load = [&] { return std::shared_ptr<VmImage>{vmImageLoad(&request), vmImageRelease}; };

    auto& pictures = rvGdiCache(context.view).pictures;
    if (const auto cached = pictures.entries().find(key); cached != pictures.entries().end()) {
        // A failed load is cached as null. Dropping it here makes each visible draw try the file
        // again.
        if (!cached->second || (picture.watchFile && !vmImageIsCurrent(cached->second.get())))
            pictures.erase(key);
    }
    // This reference keeps the image alive while it is drawn, even if the cache is emptied
    // meanwhile.
    const std::shared_ptr<VmImage> image = pictures.obtain(key, load);
    (context.view.isPrinting() ? vmImageDrawPrint : vmImageDraw)(image.get(), context.dc, rect.left, rect.top);
}
