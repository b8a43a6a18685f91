#include "bgraph/api/live_graph.h"

#include <map>

namespace {

// A handle is a serial number, so it can be looked up without being trusted.
struct Registry {
    std::map<uintptr_t, std::shared_ptr<BgrLiveGraph>> graphs;
    uintptr_t lastSerial = 0;
};

// Never destroyed: a RecordView that outlives the library's static objects still closes its graphs.
Registry& registry() {
    static union Immortal {
        Immortal() : registry{} {}
        ~Immortal() {}
        Registry registry;
    } immortal;
    return immortal.registry;
}

BgrGraphHandle handleOf(uintptr_t serial) {
    return reinterpret_cast<BgrGraphHandle>(serial);
}

}  // namespace

BgrGraphHandle bgrOpenGraph(BgrGraph graph, const BgrHome& home) {
    const uintptr_t serial = ++registry().lastSerial;
    registry().graphs.emplace(serial, std::make_shared<BgrLiveGraph>(std::move(graph), home));
    return handleOf(serial);
}

bool bgrCloseGraph(BgrGraphHandle handle) {
    return !registry().graphs.extract(reinterpret_cast<uintptr_t>(handle)).empty();
}

BgrGraphHandle bgrLastGraph() {
    return registry().graphs.contains(registry().lastSerial) ? handleOf(registry().lastSerial) : nullptr;
}

std::shared_ptr<BgrLiveGraph> bgrFindGraph(BgrGraphHandle handle) {
    const auto found = registry().graphs.find(reinterpret_cast<uintptr_t>(handle));
    return found != registry().graphs.end() ? found->second : nullptr;
}
