// The exports that draw a graph and say what is where.
#include "bgraph/api/live_graph.h"
#include "bgraph/model/names.h"
#include "common/clipboard.h"

namespace {

template <class Body>
int draw(BgrGraphHandle graph, Body body) {
    return bgrEnter<int>(graph, BGR_FAILED, [&](BgrLiveGraph& live) -> int {
        // A drawing call that comes in while the same graph is being drawn is turned away, since
        // the picture is in use. ScopedValue holds the flag for the length of the body, whichever
        // way the body ends.
        if (live.beingDrawn)
            return BGR_FAILED;
        const ScopedValue drawing{live.beingDrawn, true};
        live.texts.closeWindow();
        return body(live);
    });
}

template <class Report>
int hitTest(BgrGraphHandle graph, const POINT* point, const int* object, Report report) {
    return bgrEnter<int>(graph, BGR_FAILED, [&](const BgrLiveGraph& live) {
        if (!point || !object)
            return BGR_FAILED;
        // On a miss the hit is built from what *object already held. The caller must therefore set
        // *object before the call, as it is read as well as written.
        report(live.picture.drawing().hitTest(live.graph, *point).value_or(BgrHit{*object, *object}));
        return BGR_OK;
    });
}

}  // namespace

int RV_API BGR_ShowGraph(BgrGraphHandle graph, HDC dc, int x, int y, int width, int height) {
    // A null dc is passed on as a null handle, so both bad arguments take the same path through
    // draw.
    return draw(dc ? graph : nullptr, [&](BgrLiveGraph& live) {
        live.picture.show(dc, {x, y, width, height});
        return BGR_OK;
    });
}

int RV_API BGR_ShowGraphDirect(BgrGraphHandle graph, HDC reference, HDC target, int x, int y, int width, int height) {
    return draw(reference && target ? graph : nullptr, [&](BgrLiveGraph& live) {
        live.picture.showDirect(reference, target, {x, y, width, height});
        return BGR_OK;
    });
}

int RV_API BGR_UpdateGraph(BgrGraphHandle graph, HDC dc) {
    return draw(graph, [&](BgrLiveGraph& live) { return live.picture.update(dc) ? BGR_OK : BGR_FAILED; });
}

int RV_API BGR_Clipboard(BgrGraphHandle graph) {
    return draw(graph, [](BgrLiveGraph& live) -> int {
        // The bitmap is made before the clipboard is opened, so a failed copy leaves the
        // clipboard's contents alone.
        UniqueBitmap pixels = live.picture.copyPixels(WindowDc{live.home.parent});
        if (!pixels)
            return BGR_FAILED;
        const OpenedClipboard clipboard{live.home.parent};
        // EmptyClipboard has to come before SetClipboardData. Until the latter succeeds, pixels
        // still owns the bitmap and frees it on the failure return.
        if (!clipboard || !EmptyClipboard() || !SetClipboardData(CF_BITMAP, pixels.get()))
            return BGR_CLIPBOARD_FAILED;
        return pixels.release() ? BGR_OK : BGR_FAILED;  // It is the clipboard's now.
    });
}

int RV_API BGR_GetClickedObject(BgrGraphHandle graph, const POINT* point, int* object, int* series, int* item) {
    return hitTest(graph, point, object, [&](const BgrHit& hit) {
        *object = hit.object;
        bgrAnswer(series, hit.series);
        bgrAnswer(item, hit.item);
    });
}

int RV_API BGR_GetPainterObject(BgrGraphHandle graph, const POINT* point, int* object) {
    return hitTest(graph, point, object, [&](const BgrHit& hit) { *object = hit.painterObject; });
}

// Inverting the same region a second time restores the pixels, so one call marks the object and an
// equal call unmarks it. A pie label answers BGR_OK with nothing drawn.
int RV_API BGR_InvertPainterObject(BgrGraphHandle graph, HWND window, int x, int y, int object) {
    return bgrEnter<int>(graph, BGR_FAILED, [&](const BgrLiveGraph& live) {
        if (object == BGR_OBJECT_PIE_LABEL)
            return BGR_OK;
        // The outline is shifted by the graph's place in the window: with x 100 and y 50, its
        // point (10, 5) is inverted at (110, 55).
        const BgrPolygon outline = bgrMoved(live.picture.drawing().outlineOf(live.graph, object), {x, y});
        const WindowDc dc{window};
        if (outline.empty() || !dc)
            return BGR_FAILED;
        // The temporary region lives until the end of the full expression, so it is deleted only
        // after InvertRgn has used it.
        InvertRgn(dc, UniqueRegion{CreatePolygonRgn(outline.data(), static_cast<int>(outline.size()), WINDING)}.get());
        return BGR_OK;
    });
}

// The answer lies in a static string and holds until the next call. An unknown object gives an
// empty name, never null.
const char* RV_API BGR_GetClickedObjectTypeName(int object) {
    static std::string name;
    return rvGuarded("", [&] { return (name = bgrNameOf(BgrFamily::ObjectType, object).value_or("")).c_str(); });
}
