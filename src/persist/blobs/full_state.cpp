// A whole RecordView as one blob: the flat image of a storage in memory that holds its definition, its children's
// definitions, its rows with their status, and the row-state map.
#include <recordview/results.h>
#include <recordview/storage.h>

#include "base/pool.h"
#include "compiler/compile.h"
#include "model/instance.h"
#include "persist/blobs/change_blob.h"
#include "persist/blobs/typed_items.h"
#include "persist/report/elements.h"
#include "persist/report/ole_data.h"
#include "persist/report/report_file.h"
#include "persist/storage/own_storage.h"
#include "services/enter.h"
#include "services/events.h"
#include "services/props.h"
#include "window/layout/viewport.h"

namespace {

constexpr wchar_t kStateMapStream[] = L"RSM";
constexpr long kStorageFailed = -8;
constexpr short kFailed = -1;

// 0, or the first failure of a part.
long saveState(IStorage& storage, RvInstance& view) {
    const std::string syntax = rvDescribeText(view, "recordview.syntax");
    const RvCompiled fresh = rvCompileQuietly(syntax, view.ownerContext);
    if (!fresh.view)
        return kFailed;
    if (const short saved = rvSaveDefinition(storage, *fresh.view, syntax); saved != 1)
        return saved == 0 ? kFailed : saved;
    if (view.modeFlags.has(RvMode::HasOle)) {
        const ComPtr<IStorage> ole = rvOpenSubStorage(storage, rv_elements::kOleStorage, rv_elements::kOpenMode);
        if (!ole || !rvSaveOleData(*ole.Get(), view))
            return kStorageFailed;
    }
    // The map names the RecordView whose state this is, as one that has seen no exchange yet: the side that takes
    // the state then knows it as the one other side with which it may exchange changes.
    RvItemWriter map;
    RvRowStore unshared;
    rvWriteStateMap(map, unshared, rvStateOwner(view));
    if (!rvWriteStream(storage, kStateMapStream, map.bytes()))
        return kStorageFailed;
    if (const short children = rvSaveChildDefinitions(storage, view); children != RV_OK)
        return children;
    return rvSaveRows(storage, &view, RvRowStatusMode::On);
}

enum class Carried : short { Everything = 1, Style = 2, Nothing = 3 };

bool sameColumns(const RvTableDesc& a, const RvTableDesc& b) {
    if (a.columns.size() != b.columns.size())
        return false;
    for (size_t k = 1; k < a.columns.size(); ++k) {
        if (!rvTypesMatch(a.columns[k].type, b.columns[k].type))
            return false;
    }
    return true;
}

Carried carriedOver(const RvInstance* old, const RvInstance& fresh) {
    if (!old)
        return Carried::Nothing;
    Carried carried = sameColumns(old->table(), fresh.table()) ? Carried::Everything : Carried::Style;
    if (old->processing == RvProcessing::Graph)
        carried = Carried::Nothing;
    if (old->processing != fresh.processing)
        carried = fresh.processing == RvProcessing::Composite ? Carried::Nothing : Carried::Style;
    return carried;
}

// The new definition goes on where the old one is: in the same settings, with the same listener, scrolled the same.
void takeOver(RvInstance& fresh, RvInstance& old) {
    fresh.stateFlags = old.stateFlags;
    fresh.modeFlags = old.modeFlags;
    fresh.auxFlags = old.auxFlags;
    if (const RvEventSettings* events = old.findState<RvEventSettings>())
        fresh.state<RvEventSettings>() = *events;
    if (const RvViewport* shown = old.findState<RvViewport>()) {
        RvViewport& viewport = fresh.state<RvViewport>();
        viewport = *shown;
        viewport.outputDc = nullptr;
        viewport.offScreen = false;
    }
}

}  // namespace

short RV_API rvSetFullState(HWND window, const void* blob, void* ownerContext, long length, IStorage** storage,
                            RvHandle* definition) {
    if (storage)
        *storage = nullptr;
    if (definition)
        *definition = nullptr;
    if (!window || !IsWindow(window) || !blob || length <= 0)
        return kFailed;
    return rvGuarded<short>(kFailed, [&]() -> short {
        ComPtr<IStorage> state = rvOpenMemoryStorage({static_cast<const char*>(blob), static_cast<size_t>(length)});
        if (!state)
            return kFailed;
        const std::shared_ptr<RvInstance> fresh = rvLoadDefinition(*state.Get(), ownerContext);
        if (!fresh)
            return kFailed;
        // Its drop-down and nested children's definitions came with it.
        fresh->state<RvReportSource>().storage = state;
        RvInstance* old = RvInstance::fromWindow(window);
        const Carried carried =
            old ? rvEnter(old, {.nested = RvWhenNested::Leave, .refused = Carried::Nothing, .failed = Carried::Nothing},
                          [&](RvInstance& view) {
                              const Carried result = carriedOver(&view, *fresh);
                              fresh->style = view.style;
                              if (result == Carried::Everything)
                                  takeOver(*fresh, view);
                              return result;
                          })
                : Carried::Nothing;
        if (carried != Carried::Everything && fresh->table().rows)
            fresh->table().rows->stateMap.clear();
        // The old RecordView is taken apart as its window would take it apart.
        if (old)
            SendMessageA(window, WM_DESTROY, 0, 0);
        if (definition)
            *definition = fresh->publish();
        if (storage)
            *storage = state.Detach();
        return static_cast<short>(carried);
    });
}

long RV_API rvGetFullState(HWND window, void** blob, long* rowCount) {
    return rvEnter(window, {.nested = RvWhenNested::Leave, .failed = kStorageFailed}, [&](RvInstance& view) -> long {
        if (blob)
            *blob = nullptr;
        if (rowCount)
            *rowCount = 0;
        const ComPtr<IStorage> storage = rvCreateMemoryStorage();
        if (!storage)
            return 0;
        if (const long saved = saveState(*storage.Get(), view); saved != RV_OK)
            return saved;
        const std::optional<std::string> image = rvStorageImage(*storage.Get());
        if (!image)
            return kStorageFailed;
        if (blob)
            *blob = view.state<RvPool>().copy(*image);
        if (rowCount)
            *rowCount = view.table().rowCount();
        return static_cast<long>(image->size());
    });
}

short RV_API rvLoadDataStorage(IStorage* storage, HWND window) {
    if (!storage)
        return RV_BAD_ARGUMENT;
    return rvEnter(window, {.nested = RvWhenNested::Leave, .failed = kStorageFailed}, [&](RvInstance& view) -> short {
        // Without its map a whole state cannot be taken over; the rows stay as they are.
        const std::optional<std::string> map = rvReadStream(*storage, kStateMapStream);
        if (!map)
            return kStorageFailed;
        try {
            // The map is checked on a scratch store first; the rows' reset empties the real one.
            std::vector<uint32_t> translation;
            RvRowStore scratch;
            RvItemReader check{*map};
            if (rvReadStateMap(check, scratch, rvStateOwner(view), translation) != 0 || check.remaining() != 0)
                return kStorageFailed;
            if (const short loaded = rvLoadRows(*storage, view, RvRowStatusMode::On); loaded != RV_OK)
                return loaded;
            RvRowStore& rows = *view.table().rows;
            RvItemReader in{*map};
            rvReadStateMap(in, rows, rvStateOwner(view), translation);
            for (RvRowOrigin& entry : rows.stateMap) {
                entry.exchangedGeneration = entry.generation;
                entry.provisional = &entry != &rows.stateMap.front() && entry.owner != 0;
            }
            return RV_OK;
        } catch (const RvDamagedData&) {
            return kStorageFailed;
        }
    });
}
