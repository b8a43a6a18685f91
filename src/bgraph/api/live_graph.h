// A graph that callers hold a handle to, and the guards through which the exports reach it.
#pragma once

#include <recordview/graph.h>

#include <memory>

#include "bgraph/feed/text_view.h"
#include "bgraph/render/picture.h"
#include "services/enter.h"

// Where a graph lives.
struct BgrHome {
    void* ownerContext = nullptr;
    VmPool* pool = nullptr;
    HWND parent = nullptr;
};

struct BgrLiveGraph {
    BgrLiveGraph(BgrGraph model, const BgrHome& where)
        : graph{std::move(model)}, home{where}, texts{where.ownerContext} {}

    BgrGraph graph;
    BgrHome home;
    BgrTextView texts;
    BgrPicture picture{graph, texts};
    // A display expression may run a script, which can read the graph, but neither change nor draw it.
    bool beingDrawn = false;
};

BgrGraphHandle bgrOpenGraph(BgrGraph graph, const BgrHome& home);
bool bgrCloseGraph(BgrGraphHandle handle);
BgrGraphHandle bgrLastGraph();
// Null for a null or stale handle. The result keeps the graph in memory even if it is closed meanwhile.
std::shared_ptr<BgrLiveGraph> bgrFindGraph(BgrGraphHandle handle);

template <class Result, class Body>
Result bgrEnter(BgrGraphHandle handle, Result failed, Body&& body) noexcept {
    return rvGuarded(failed, [&]() -> Result {
        const std::shared_ptr<BgrLiveGraph> live = bgrFindGraph(handle);
        return live ? body(*live) : failed;
    });
}

template <class Result = int, class Body>
Result bgrRead(BgrGraphHandle handle, Body&& body, Result failed = rvFailureAs<Result>(BGR_FAILED)) noexcept {
    return bgrEnter(handle, failed, [&](const BgrLiveGraph& live) -> Result { return body(live.graph); });
}

// The picture is stale afterwards, unless the body refuses with a negative result.
template <class Body>
int bgrChange(BgrGraphHandle handle, Body&& body) noexcept {
    return bgrEnter<int>(handle, BGR_FAILED, [&](BgrLiveGraph& live) -> int {
        if (live.beingDrawn)
            return BGR_FAILED;
        ScopeExit changed{[&] { live.picture.markStale(); }};
        const int result = body(live.graph);
        if (result < 0)
            changed.dismiss();
        return result;
    });
}

// Data that a caller has touched is never generated again.
template <class Body>
int bgrChangeData(BgrGraphHandle handle, Body&& body) noexcept {
    return bgrChange(handle, [&](BgrGraph& graph) {
        const int result = body(graph);
        if (result >= 0)
            graph.dataMode = BgrDataMode::Real;
        return result;
    });
}

// Fills a caller's variable.
template <class Out, class Value>
int bgrAnswer(Out* out, const Value& value) {
    if (!out)
        return BGR_FAILED;
    *out = static_cast<Out>(value);
    return BGR_OK;
}

template <class Setting>
int bgrStore(Setting& setting, std::type_identity_t<Setting> value) {
    setting = std::move(value);
    return BGR_OK;
}

constexpr bool bgrIsAxis(int index) {
    return index >= 0 && index < BGR_AXIS_COUNT;
}
