// The exports of the OLE container.
#include <cstring>
#include <memory>

#include "common/files.h"
#include "common/wide.h"
#include "vm/ole/site.h"

namespace {

// Runs the body of an export with the object known to be there. No C++ exception leaves it: one
// such as a failed allocation ends here as VM_OLE_FAILED, and since the function is noexcept, one
// that escaped would end the process.
template <class Body>
int guarded(VmOleObject* object, Body&& body) noexcept {
    if (!object)
        return VM_OLE_BAD_ARGUMENT;
    try {
        return body(*object);
    } catch (...) {
        return VM_OLE_FAILED;
    }
}

std::optional<CLSID> classOf(const char* name) {
    if (!name || !*name)
        return std::nullopt;
    const std::wstring wide = toWide(name);
    CLSID id{};
    // A leading brace marks a class id in text form; anything else is looked up in the registry as
    // a program id.
    const HRESULT found =
        wide.front() == L'{' ? CLSIDFromString(wide.c_str(), &id) : CLSIDFromProgID(wide.c_str(), &id);
    return SUCCEEDED(found) ? std::optional{id} : std::nullopt;
}

// Loads the bytes' object when its server is at hand, in this process, without running anything else.
void loadServer(VmOleObject& object) {
    if (!vm::isCompoundFile(object.bytes))
        return;
    vm::MemoryStorage storage = vm::openMemoryStorage(object.bytes);
    CLSID id{};
    // Data without a class, or whose storage does not open, stay as plain bytes with no server.
    if (!storage.storage || FAILED(ReadClassStg(storage.storage.Get(), &id)) || id == CLSID_NULL)
        return;
    ComPtr<IOleObject> server;
    if (FAILED(CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&server))))
        return;
    object.attach(std::move(server), std::move(storage), VmOleObject::Start::Load);
}

// Replaces what the site holds by the bytes. It succeeds even when no server can be loaded:
// vmOleGetObjectData then still gives the bytes back as they came, while calls that need the
// server answer VM_OLE_NO_OBJECT.
int connect(VmOleObject& object, std::string bytes, bool changed) {
    object.unload();
    object.bytes = std::move(bytes);
    object.changed = changed;
    loadServer(object);
    return VM_OLE_OK;
}

}  // namespace

int VM_API vmOleInitialize(void) {
    // OLE counts these per thread: a repeated call answers S_FALSE, which also counts as success
    // and needs its own vmOleUninitialize.
    return SUCCEEDED(OleInitialize(nullptr)) ? VM_OLE_OK : VM_OLE_FAILED;
}

void VM_API vmOleUninitialize(void) {
    OleUninitialize();
}

int VM_API vmOleLinkQuery(const VmOleSite* site, VmOleObject** object) {
    if (!site || !object)
        return VM_OLE_BAD_ARGUMENT;
    *object = nullptr;
    // Each object holds one OLE initialisation of its own, given back by vmOleObjectFree, or below
    // when the object cannot be made.
    if (vmOleInitialize() != VM_OLE_OK)
        return VM_OLE_FAILED;
    try {
        *object = new VmOleObject{*site};
        return VM_OLE_OK;
    } catch (...) {
        vmOleUninitialize();
        return VM_OLE_FAILED;
    }
}

void VM_API vmOleObjectFree(VmOleObject* object) {
    if (!object)
        return;
    // The destructor still calls the server and releases interfaces, so it must run before OLE is
    // let go on this thread.
    delete object;
    vmOleUninitialize();
}

int VM_API vmOleObjectSetFlag(VmOleObject* object, int flag) {
    return guarded(object, [&](VmOleObject& site) -> int { return site.flag = flag, VM_OLE_OK; });
}

int VM_API vmOleObjectOptionA(VmOleObject* object, int contentsAllowed) {
    return guarded(object, [&](VmOleObject& site) -> int { return site.contentsAllowed = contentsAllowed, VM_OLE_OK; });
}

int VM_API vmOleObjectOptionB(VmOleObject* object, int displayType) {
    return guarded(object, [&](VmOleObject& site) -> int { return site.displayType = displayType, VM_OLE_OK; });
}

int VM_API vmOleObjectOptionC(VmOleObject* object, int linkUpdate) {
    return guarded(object, [&](VmOleObject& site) -> int { return site.linkUpdate = linkUpdate, VM_OLE_OK; });
}

int VM_API vmOleObjectLink(VmOleObject* object, const char* file) {
    return guarded(object, [&](VmOleObject& site) -> int {
        if (!file)
            return VM_OLE_BAD_ARGUMENT;
        if (!namesNoDevice(file))
            return VM_OLE_FAILED;
        // A template that is itself an embedded object is copied; anything else is given to the system.
        if (std::optional<std::string> bytes = readWholeFile(file); bytes && vm::isCompoundFile(*bytes))
            return connect(site, std::move(*bytes), true);
        // The refusals above leave the old object in place; from here on it is gone even if the
        // new one fails.
        site.unload();
        vm::MemoryStorage storage = vm::newMemoryStorage();
        ComPtr<IOleObject> server;
        const std::wstring wide = toWide(file);
        if (!storage.storage || FAILED(OleCreateFromFile(CLSID_NULL, wide.c_str(), IID_IOleObject, OLERENDER_DRAW,
                                                         nullptr, nullptr, storage.storage.Get(), &server)))
            return VM_OLE_FAILED;
        // No bytes exist yet for the new object: they are written when vmOleGetObjectData finds
        // the site changed.
        site.bytes.clear();
        site.changed = true;
        // The object was made in its storage, and is ready.
        return site.attach(std::move(server), std::move(storage), VmOleObject::Start::Ready) ? VM_OLE_OK
                                                                                             : VM_OLE_FAILED;
    });
}

// Makes a new, empty object of a class. An unknown class name leaves the site as it was, but a
// server that cannot be created leaves it empty, since the old object has been unloaded by then.
int VM_API vmOleObjectBind(VmOleObject* object, const char* className) {
    return guarded(object, [&](VmOleObject& site) -> int {
        const std::optional<CLSID> id = classOf(className);
        if (!id)
            return VM_OLE_BAD_ARGUMENT;
        site.unload();
        site.bytes.clear();
        ComPtr<IOleObject> server;
        // Unlike loadServer, this may start a server in a process of its own.
        if (FAILED(CoCreateInstance(*id, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_PPV_ARGS(&server))))
            return VM_OLE_FAILED;
        site.changed = true;
        return site.attach(std::move(server), vm::newMemoryStorage(), VmOleObject::Start::InitNew) ? VM_OLE_OK
                                                                                                   : VM_OLE_FAILED;
    });
}

int VM_API vmOleObjectConnect(VmOleObject* object, const void* bytes, uint32_t size) {
    return guarded(object, [&](VmOleObject& site) -> int {
        // A null pointer with size 0 passes and leaves the site empty.
        if (!bytes && size)
            return VM_OLE_BAD_ARGUMENT;
        return connect(site, std::string{static_cast<const char*>(bytes), size}, false);
    });
}

// Empties the site without saving. The object stays usable and can be given new content by a later
// link, bind or connect.
int VM_API vmOleObjectClose(VmOleObject* object) {
    return guarded(object, [&](VmOleObject& site) -> int {
        site.unload();
        site.bytes.clear();
        site.changed = false;
        return VM_OLE_OK;
    });
}

int VM_API vmOleObjectCall(VmOleObject* object, int* holdsData) {
    return guarded(object, [&](VmOleObject& site) -> int {
        if (!holdsData)
            return VM_OLE_BAD_ARGUMENT;
        *holdsData = site.server || !site.bytes.empty();
        return VM_OLE_OK;
    });
}

// Gives the caller a copy of the object's data, saving first if the server has something newer.
// The output is cleared before the checks, so it can go to vmOleFreeObjectData whatever the
// result.
int VM_API vmOleGetObjectData(VmOleObject* object, VmOleData* data) {
    if (data)
        *data = {};
    return guarded(object, [&](VmOleObject& site) -> int {
        if (!data)
            return VM_OLE_BAD_ARGUMENT;
        if (site.hasChanged()) {
            // On failure the old bytes and the changed mark stay, so a later call tries again.
            std::optional<std::string> saved = site.save();
            if (!saved)
                return VM_OLE_FAILED;
            site.bytes = std::move(*saved);
            site.changed = false;
        }
        if (site.bytes.empty())
            return VM_OLE_OK;
        // Allocated as char[] to match the delete[] in vmOleFreeObjectData; the copy stays valid
        // when the site changes or goes.
        auto copy = std::make_unique<char[]>(site.bytes.size());
        std::memcpy(copy.get(), site.bytes.data(), site.bytes.size());
        *data = {copy.release(), static_cast<uint32_t>(site.bytes.size())};
        return VM_OLE_OK;
    });
}

void VM_API vmOleFreeObjectData(VmOleData* data) {
    if (!data)
        return;
    delete[] static_cast<const char*>(data->bytes);
    *data = {};
}

// Writes nothing itself: it marks the object so that the next vmOleGetObjectData saves it, even if
// the server says it is not dirty.
int VM_API vmOleObjectSave(VmOleObject* object, int) {
    return guarded(object, [&](VmOleObject& site) -> int {
        if (!site.server)
            return VM_OLE_NO_OBJECT;
        site.changed = true;
        return VM_OLE_OK;
    });
}

int VM_API vmOleObjectCreate(VmOleObject* object, const VmOleActivation* activation) {
    return guarded(object, [&](VmOleObject& site) -> int {
        if (!activation)
            return VM_OLE_BAD_ARGUMENT;
        if (!site.server)
            return VM_OLE_NO_OBJECT;
        // Set before the verb, because the server asks the site for its window while it activates;
        // vmOleHitTest uses the rectangle.
        site.window = activation->window;
        site.rect = activation->rect;
        ComPtr<IOleClientSite> client;
        site.server->GetClientSite(&client);
        const HRESULT done =
            site.server->DoVerb(OLEIVERB_PRIMARY, nullptr, client.Get(), 0, site.window, &activation->rect);
        return FAILED(done) ? VM_OLE_FAILED : VM_OLE_OK;
    });
}

int VM_API vmOleObjectDraw(VmOleObject* object, const VmOleDrawing* drawing) {
    return guarded(object, [&](VmOleObject& site) -> int {
        if (!drawing || !drawing->dc)
            return VM_OLE_BAD_ARGUMENT;
        if (!site.server)
            return VM_OLE_NO_OBJECT;
        const DWORD aspect = site.displayType == DVASPECT_ICON ? DVASPECT_ICON : DVASPECT_CONTENT;
        const RECTL bounds{drawing->rect.left, drawing->rect.top, drawing->rect.right, drawing->rect.bottom};
        ComPtr<IViewObject> view;
        if (FAILED(site.server.As(&view)))
            return VM_OLE_FAILED;
        return FAILED(view->Draw(aspect, -1, nullptr, nullptr, nullptr, drawing->dc, &bounds, nullptr, nullptr, 0))
                   ? VM_OLE_FAILED
                   : VM_OLE_OK;
    });
}

int VM_API vmOleObjectCommand(VmOleObject* object, const char* clientName) {
    return guarded(object, [&](VmOleObject& site) -> int {
        // Kept even without a server: attach passes it to the next one.
        site.objectName = clientName ? clientName : "";
        if (site.server) {
            const std::wstring container = toWide(site.containerName), name = toWide(site.objectName);
            site.server->SetHostNames(container.c_str(), name.c_str());
        }
        return VM_OLE_OK;
    });
}

// On success the caller owns a reference to the data object and must release it.
int VM_API vmOleObjectUpdate(VmOleObject* object, void** dataObject) {
    if (dataObject)
        *dataObject = nullptr;
    return guarded(object, [&](VmOleObject& site) -> int {
        if (!dataObject)
            return VM_OLE_BAD_ARGUMENT;
        ComPtr<IDataObject> data;
        if (!site.server)
            return VM_OLE_NO_OBJECT;
        if (FAILED(site.server.As(&data)))
            return VM_OLE_FAILED;
        *dataObject = data.Detach();
        return VM_OLE_OK;
    });
}

int VM_API vmOleDeactivate(VmOleObject* object) {
    return guarded(object, [&](VmOleObject& site) -> int {
        if (!site.inPlace)
            return VM_OLE_OK;
        // A reference of our own: deactivating calls OnInPlaceDeactivate, which empties
        // site.inPlace during the call.
        const ComPtr<IOleInPlaceObject> active = site.inPlace;
        // This return does not clear site.inPlace, so a later call can try again.
        if (FAILED(active->InPlaceDeactivate()))
            return VM_OLE_DEFERRED;
        site.inPlace.Reset();
        return VM_OLE_OK;
    });
}

int VM_API vmOleControlNotify(VmOleObject* object, int* inPlace) {
    if (inPlace)
        *inPlace = 0;
    return guarded(object, [&](VmOleObject& site) -> int {
        if (!inPlace)
            return VM_OLE_BAD_ARGUMENT;
        if (!site.inPlace)
            return VM_OLE_NO_OBJECT;
        *inPlace = 1;
        return VM_OLE_OK;
    });
}

int VM_API vmOleHitTest(VmOleObject* object, POINT point) {
    // With a rectangle from 0,0 to 100,50 the point 0,0 hits and 100,20 does not: the right and
    // bottom edges lie outside.
    return guarded(object,
                   [&](VmOleObject& site) -> int { return site.server && PtInRect(&site.rect, point) ? 1 : 0; });
}

int VM_API vmOleInPlaceResize(VmOleObject* object, const RECT* rect) {
    return guarded(object, [&](VmOleObject& site) -> int {
        if (!rect)
            return VM_OLE_BAD_ARGUMENT;
        ComPtr<IOleInPlaceActiveObject> running;
        // Both are needed: the object to tell, and the frame it was given in GetWindowContext to
        // name.
        if (!site.inPlace || !site.frame || FAILED(site.inPlace.As(&running)))
            return VM_OLE_NO_OBJECT;
        return FAILED(running->ResizeBorder(rect, site.frame.Get(), TRUE)) ? VM_OLE_FAILED : VM_OLE_OK;
    });
}

int VM_API vmOleInPlaceActivate(VmOleObject* object, int active) {
    return guarded(object, [&](VmOleObject& site) -> int {
        ComPtr<IOleInPlaceActiveObject> running;
        if (!site.inPlace || FAILED(site.inPlace.As(&running)))
            return VM_OLE_NO_OBJECT;
        return FAILED(running->OnFrameWindowActivate(active != 0)) ? VM_OLE_FAILED : VM_OLE_OK;
    });
}
