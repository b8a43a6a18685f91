#include "persist/print/metafile.h"

#include <recordview/exchange.h>
#include <recordview/results.h>

#include <algorithm>
#include <climits>

#include "base/strings.h"
#include "common/files.h"
#include "model/graph_object.h"
#include "model/instance.h"
#include "services/enter.h"
#include "window/layout/viewport.h"
#include "window/page/output.h"
#include "window/paint/context.h"
#include "window/paint/paint.h"

namespace {

// The application, an empty picture name, and the closing NUL.
constexpr char kDescription[] = "Kestrelforge RecordView Enhanced Metafile\0\0";

// Such a graph has a placeholder for its size, and is shown as large as the window.
bool fillsTheDisplay(const RvInstance& view) {
    return std::ranges::any_of(view.objectsOf<RvGraph>(),
                               [](const RvGraph* graph) { return graph->flags.has(RvObjectFlag::SizeToDisplay); });
}

// Draws into the metafile that `create` makes on the screen's reference context; false when it is too large, with
// the size that it would have had in `tooLarge`.
template <class Create>
bool render(RvInstance& view, SIZE requested, Create create, SIZE* tooLarge = nullptr) {
    const RvPin pin{view};
    const WindowDc screen{nullptr};
    const SIZE client = rvViewport(view).client;
    RvOutputLayout output = RvOutputLayout::forMetafile(view);
    SIZE size = output.reportSize();
    size.cx += 8;
    if (requested.cx != 0 && requested.cy != 0)
        size = requested;
    else if (client.cx > 0 && client.cy > 0 && fillsTheDisplay(view))
        size = client;
    if (size.cx > kRvLargestMetafile || size.cy > kRvLargestMetafile) {
        if (tooLarge)
            *tooLarge = size;
        return false;
    }
    if (size.cx <= 0 || size.cy <= 0)
        return false;
    const HDC target = create(screen, size);
    if (!target)
        return false;
    output.place(size);
    RvPaintContext context{view, target, screen};
    context.setClip({0, 0, INT_MAX, INT_MAX});
    rvPaintRegion(context);
    return true;
}

}  // namespace

UniqueEnhMetafile rvRenderEnhMetafile(RvInstance& view, SIZE requested, SIZE* tooLarge) {
    HDC made = nullptr;
    const bool drawn = render(
        view, requested, [&](HDC, SIZE) { return made = CreateEnhMetaFileA(nullptr, nullptr, nullptr, kDescription); },
        tooLarge);
    if (!made)
        return {};
    UniqueEnhMetafile picture{CloseEnhMetaFile(made)};
    return drawn ? std::move(picture) : UniqueEnhMetafile{};
}

UniqueGlobal rvRenderMetafilePicture(RvInstance& view, SIZE requested) {
    HDC made = nullptr;
    SIZE size{};
    const bool drawn = render(view, requested, [&](HDC, SIZE extent) {
        made = CreateMetaFileA(nullptr);
        size = extent;
        if (made) {
            SetMapMode(made, MM_ANISOTROPIC);
            SetWindowExtEx(made, extent.cx, extent.cy, nullptr);
        }
        return made;
    });
    if (!made)
        return {};
    UniqueMetafile metafile{CloseMetaFile(made)};
    if (!drawn)
        return {};
    UniqueGlobal block{GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, sizeof(METAFILEPICT))};
    if (!block)
        return {};
    const WindowDc screen{nullptr};
    const int saved = SaveDC(screen);
    SetMapMode(screen, MM_HIMETRIC);
    POINT extent{size.cx, size.cy};
    DPtoLP(screen, &extent, 1);
    RestoreDC(screen, saved);
    auto* picture = static_cast<METAFILEPICT*>(GlobalLock(block.get()));
    *picture = {MM_ANISOTROPIC, extent.x, -extent.y, metafile.release()};
    GlobalUnlock(block.get());
    return block;
}

long rvSaveAsMetafile(RvInstance& view, const std::string& fileName, std::string& reason) {
    SIZE tooLarge{};
    const UniqueEnhMetafile picture = rvRenderEnhMetafile(view, {}, &tooLarge);
    if (tooLarge.cx != 0) {
        reason = rvMessageLoad(RvString::MetafileTooLarge,
                               {kRvLargestMetafile, static_cast<int>(tooLarge.cx), static_cast<int>(tooLarge.cy)});
    }
    if (!picture || fileName.empty())
        return RV_ERROR;
    const WindowDc reference{view.window};
    const UINT size = GetWinMetaFileBits(picture.get(), 0, nullptr, MM_ANISOTROPIC, reference);
    if (size == 0)
        return RV_ERROR;
    std::string bits(size, '\0');
    if (GetWinMetaFileBits(picture.get(), size, reinterpret_cast<BYTE*>(bits.data()), MM_ANISOTROPIC, reference) !=
        size)
        return RV_ERROR;
    FileOutcome written = writeWholeFile(fileName, bits);
    reason = std::move(written.reason);
    return written ? view.table().rowCount() : RV_ERROR;
}

HGLOBAL RV_API rvMetaFile(HWND window, LONG, LONG width, LONG height) {
    return rvEnter(window, [&](RvInstance& view) { return rvRenderMetafilePicture(view, {width, height}).release(); });
}

HENHMETAFILE RV_API rvEnhMetaFile(HWND window, LONG, LONG width, LONG height) {
    return rvEnter(window, [&](RvInstance& view) { return rvRenderEnhMetafile(view, {width, height}).release(); });
}
