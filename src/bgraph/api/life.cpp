// The exports that make, copy, empty and end graphs.
#include "bgraph/api/live_graph.h"
#include "bgraph/model/names.h"
#include "bgraph/model/records.h"

namespace {

BgrGraphHandle openCopy(const BgrLiveGraph& source, const BgrHome& home) {
    BgrGraph copy = source.graph;
    // Only the copy is changed; the source keeps its own flag.
    copy.xIsString = FALSE;
    return bgrOpenGraph(std::move(copy), home);
}

int generate(BgrGraphHandle graph, BgrDataMode mode) {
    return bgrChange(graph, [&](BgrGraph& model) {
        model.generateData(mode);
        return BGR_OK;
    });
}

}  // namespace

int RV_API BGR_Init(HINSTANCE module) {
    bgrSetResourceModule(module);
    return TRUE;
}

int RV_API BGR_ForceNoCoprocessor(int) {
    return BGR_OK;
}

int RV_API BGR_DumpStorage(BgrGraphHandle graph, uint32_t tag) {
    // The pool is the graph's home pool, which copies made by BGR_CopyGraph share, so the dump is
    // not limited to one graph.
    return bgrEnter<int>(graph, BGR_FAILED,
                         [&](BgrLiveGraph& live) { return vmPoolDump(live.home.pool, nullptr, tag); });
}

BgrGraphHandle RV_API BGR_CreateGraph(void* ownerContext, VmPool* pool, HWND parent, int width, int height) {
    // There is no handle to enter yet, so the work runs in rvGuarded, with a null handle as the
    // answer on failure.
    return rvGuarded(BgrGraphHandle{}, [&] { return bgrOpenGraph({width, height}, {ownerContext, pool, parent}); });
}

BgrGraphHandle RV_API BGR_ReCreateGraph(void* ownerContext, VmPool* pool, const BgrGraphRecord* record) {
    return rvGuarded(BgrGraphHandle{}, [&] {
        // A null record and one that can't be turned into a graph both end in a null handle.
        std::optional<BgrGraph> graph = record ? bgrGraphFromRecord(*record) : std::nullopt;
        // The parent window comes from the record, while the context and the pool come from the
        // caller.
        return graph ? bgrOpenGraph(std::move(*graph), {ownerContext, pool, record->parent}) : nullptr;
    });
}

BgrGraphHandle RV_API BGR_CopyGraph(BgrGraphHandle graph) {
    // The copy gets the same home as its source: context, pool and parent window. It is a graph of
    // its own and needs its own BGR_DestroyGraph.
    return bgrEnter(graph, BgrGraphHandle{}, [](const BgrLiveGraph& source) { return openCopy(source, source.home); });
}

BgrGraphHandle RV_API BGR_CopyGraphAcrossStorage(BgrGraphHandle graph, void* ownerContext, VmPool* pool) {
    return bgrEnter(graph, BgrGraphHandle{}, [&](const BgrLiveGraph& source) {
        // A null ownerContext falls back to the source's context, but the pool is taken as given,
        // even if null. The parent window is always the source's.
        return openCopy(source, {ownerContext ? ownerContext : source.home.ownerContext, pool, source.home.parent});
    });
}

BgrGraphHandle RV_API BGR_GetLastGraph() {
    return bgrLastGraph();
}

int RV_API BGR_DestroyGraph(BgrGraphHandle graph) {
    return bgrCloseGraph(graph) ? BGR_OK : BGR_FAILED;
}

int RV_API BGR_Reset(BgrGraphHandle graph, int kind) {
    // Goes through bgrChangeData like the other exports that alter data, and a kind that the data
    // refuses gives BGR_FAILED.
    return bgrChangeData(graph, [&](BgrGraph& model) { return model.data.reset(kind) ? BGR_OK : BGR_FAILED; });
}

int RV_API BGR_CreateTestData(BgrGraphHandle graph) {
    return generate(graph, BgrDataMode::Test);
}

int RV_API BGR_CreateSampleData(BgrGraphHandle graph, int threeSeries) {
    // Any nonzero threeSeries counts as yes.
    return generate(graph, threeSeries ? BgrDataMode::SampleOfThree : BgrDataMode::SampleOfOne);
}
