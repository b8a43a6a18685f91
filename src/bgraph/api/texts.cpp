// The exports for a graph's title and the look of its texts.
#include "bgraph/api/live_graph.h"
#include "common/text.h"

namespace {

// A code that names no text gives BGR_FAILED, the same answer as a bad graph handle, and the body
// does not run.
template <class Body>
int readText(BgrGraphHandle graph, int code, Body body) {
    const std::optional<BgrTextKind> kind = bgrTextKindOf(code);
    return bgrRead(graph, [&](const BgrGraph& model) -> int { return kind ? body(model.text(*kind)) : BGR_FAILED; });
}

template <class Body>
int changeText(BgrGraphHandle graph, int code, Body body) {
    return bgrChange(graph, [&](BgrGraph& model) {
        const std::optional<BgrTextKind> kind = bgrTextKindOf(code);
        if (!kind)
            return BGR_FAILED;
        body(model.text(*kind));
        // Runs after each change, because the body may have replaced the whole text record, its
        // expression included.
        model.supplyDefaultExpressions();
        return BGR_OK;
    });
}

// The hidden window shows the title and the axis labels.
template <class Select>
int setHeading(BgrGraphHandle graph, const char* text, Select heading) {
    // The new text must be in the graph before the window is filled from it. A refused change, for
    // instance while the graph is being drawn, leaves the window alone.
    if (bgrChange(graph, [&](BgrGraph& model) { return bgrStore(heading(model), std::string{textOf(text)}); }) < 0)
        return BGR_FAILED;
    // bgrChange hands out only the graph, but the window belongs to the live graph's texts, hence
    // the second entry by handle.
    return bgrEnter<int>(graph, BGR_FAILED, [](BgrLiveGraph& live) {
        live.texts.fillWindow(live.graph);
        return BGR_OK;
    });
}

}  // namespace

// The pointer leads into the graph's own title and ends with the next BGR_SetTitle or with the
// graph.
const char* RV_API BGR_GetTitle(BgrGraphHandle graph) {
    return bgrRead<const char*>(graph, [](const BgrGraph& model) { return model.title.c_str(); });
}

// The member pointer, once wrapped, yields a reference to the title, which bgrStore can assign to.
int RV_API BGR_SetTitle(BgrGraphHandle graph, const char* text) {
    return setHeading(graph, text, std::mem_fn(&BgrGraph::title));
}

const char* RV_API BGR_GetAxisLabel(BgrGraphHandle graph, int axis) {
    return bgrRead<const char*>(graph, [&](const BgrGraph& model) {
        return bgrIsAxis(axis) ? model.axis(static_cast<BgrAxisKind>(axis)).label.c_str() : nullptr;
    });
}

int RV_API BGR_SetAxisLabel(BgrGraphHandle graph, int axis, const char* text) {
    // The selector below must return a reference and has no way to refuse, so the index is checked
    // first.
    if (!bgrIsAxis(axis))
        return BGR_FAILED;
    return setHeading(graph, text, [&](BgrGraph& model) -> std::string& { return model.axes()[axis].label; });
}

int RV_API BGR_GetDisplayAttributes(BgrGraphHandle graph, int kind, BgrDisplayAttributes* record) {
    // A null record is turned into a null graph handle. That fails the lookup, so the body never
    // dereferences the record.
    return readText(record ? graph : nullptr, kind, [&](const BgrTextAttr& text) -> int {
        text.write(*record);
        return BGR_OK;
    });
}

int RV_API BGR_SetDisplayAttributes(BgrGraphHandle graph, int kind, const BgrDisplayAttributes* record) {
    return changeText(record ? graph : nullptr, kind, [&](BgrTextAttr& text) { text.read(*record); });
}

short RV_API BGR_GetFontHeight(BgrGraphHandle graph, int kind) {
    // Heights beyond a short are clipped to its limits: 40000 comes back as 32767.
    return saturate<short>(readText(graph, kind, [](const BgrTextAttr& text) -> int { return text.font.lfHeight; }));
}

int RV_API BGR_SetFontHeight(BgrGraphHandle graph, int kind, short height) {
    return changeText(graph, kind, [&](BgrTextAttr& text) { text.font.lfHeight = height; });
}

int RV_API BGR_SetExpressionAnchor(BgrGraphHandle graph, HWND parent, HWND* window) {
    // Setting the anchor does not go through bgrChange, so the picture stays valid and the call
    // also works during drawing. A null window pointer fails as a null handle.
    return bgrEnter<int>(window ? graph : nullptr, BGR_FAILED, [&](BgrLiveGraph& live) {
        *window = live.texts.anchorWindow(live.graph, parent);
        return *window ? BGR_OK : BGR_FAILED;
    });
}

int RV_API BGR_ReleaseExpressionAnchor(BgrGraphHandle graph) {
    return bgrEnter<int>(graph, BGR_FAILED, [](BgrLiveGraph& live) {
        live.texts.releaseAnchor();
        return BGR_OK;
    });
}
