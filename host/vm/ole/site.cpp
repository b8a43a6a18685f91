// What a server calls: the client site, the advise sink, the in-place site and the frame. Each call becomes a notice
// to the owner of the site, who knows the windows and rectangles.
#include "vm/ole/site.h"

#include "common/wide.h"

namespace vm {

namespace {

// Made anew for each GetWindowContext. It holds a counted reference to the site and none to the
// owner, so a server that keeps the frame too long still gets answers from the site.
class OleFrame : public ComObject<IOleInPlaceFrame> {
public:
    explicit OleFrame(ComPtr<OleSite> site) : site_{std::move(site)} {}

    STDMETHODIMP GetWindow(HWND* window) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
    STDMETHODIMP GetBorder(RECT* border) override;
    STDMETHODIMP RequestBorderSpace(const BORDERWIDTHS* widths) override;
    STDMETHODIMP SetBorderSpace(const BORDERWIDTHS* widths) override {
        return widths ? RequestBorderSpace(widths) : S_OK;
    }
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP InsertMenus(HMENU, OLEMENUGROUPWIDTHS*) override { return S_OK; }
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    STDMETHODIMP RemoveMenus(HMENU) override { return S_OK; }
    STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    // Only keys of the table that the frame gave in the window context come here: the owner takes the command.
    STDMETHODIMP TranslateAccelerator(MSG*, WORD command) override;

private:
    ComPtr<OleSite> site_;
};

}  // namespace

// Counted by COM, so a server can keep it beyond the life of its owner. The owner is therefore a
// bare pointer that forget clears, and code here must allow for null.
class OleSite : public ComObject<IOleClientSite, IAdviseSink, IOleInPlaceSite> {
public:
    explicit OleSite(VmOleObject& owner) : owner_{&owner} {}

    // After this the site answers the server without telling anybody.
    void forget() { owner_ = nullptr; }

    // Without an owner the notice stays as the caller made it, and the answer 1 counts as a
    // refusal in RequestBorderSpace.
    long notify(int code, VmOleNotice& notice) const { return owner_ ? owner_->notify(code, notice) : 1; }
    long notify(int code) const {
        VmOleNotice notice{};
        return notify(code, notice);
    }

    // IOleClientSite
    STDMETHODIMP SaveObject() override {
        // Marked before the notice, so that an owner who fetches the data from its callback gets a
        // fresh save.
        if (owner_)
            owner_->changed = true;
        notify(VM_OLE_SERVER_SAVED);
        return S_OK;
    }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
        if (moniker)
            *moniker = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetContainer(IOleContainer** container) override {
        if (container)
            *container = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override {
        notify(VM_OLE_SHOWN);
        return S_OK;
    }
    STDMETHODIMP OnShowWindow(BOOL shown) override {
        notify(shown ? VM_OLE_WINDOW_SHOWN : VM_OLE_WINDOW_HIDDEN);
        return S_OK;
    }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IAdviseSink
    STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override { notify(VM_OLE_DATA_CHANGED); }
    STDMETHODIMP_(void) OnViewChange(DWORD, LONG) override { notify(VM_OLE_VIEW_CHANGED); }
    STDMETHODIMP_(void) OnRename(IMoniker*) override { notify(VM_OLE_RENAMED); }
    STDMETHODIMP_(void) OnSave() override {
        if (owner_)
            owner_->changed = true;
        notify(VM_OLE_SAVED_VIEW);
    }
    STDMETHODIMP_(void) OnClose() override { notify(VM_OLE_CLOSED); }

    // IOleInPlaceSite
    // The window that the activation named, so that the positions the owner answers are in its coordinates.
    STDMETHODIMP GetWindow(HWND* window) override {
        if (window && owner_ && owner_->window) {
            *window = owner_->window;
            return S_OK;
        }
        return answerWindow(VM_OLE_ASK_WINDOW, window);
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
    STDMETHODIMP CanInPlaceActivate() override {
        VmOleNotice notice{};
        notify(VM_OLE_ASK_IN_PLACE, notice);
        return notice.answer.number == 1 ? S_OK : S_FALSE;
    }
    STDMETHODIMP OnInPlaceActivate() override {
        // The server is null until attach has taken it, hence the test. The interface is taken
        // before the notice, so that the owner can already use the in-place calls in its callback.
        if (owner_ && owner_->server)
            owner_->server.As(&owner_->inPlace);
        notify(VM_OLE_ACTIVATED);
        return S_OK;
    }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position, RECT* clip,
                                  OLEINPLACEFRAMEINFO* info) override {
        if (!frame || !document || !position || !clip || !info)
            return E_POINTER;
        // The frame has two holders: the owner, for vmOleInPlaceResize, and the server, which gets
        // the detached reference.
        ComPtr<IOleInPlaceFrame> made = makeComObject<OleFrame>(this);
        if (owner_)
            owner_->frame = made;
        *frame = made.Detach();
        *document = nullptr;
        *position = answerRect(VM_OLE_ASK_POSITION);
        *clip = answerRect(VM_OLE_ASK_CLIP);
        info->fMDIApp = FALSE;
        answerWindow(VM_OLE_ASK_FRAME_WINDOW, &info->hwndFrame);
        VmOleNotice keys{};
        notify(VM_OLE_ASK_ACCELERATORS, keys);
        info->haccel = keys.answer.accelerators;
        // With no buffer the call only counts the entries.
        info->cAccelEntries = info->haccel ? CopyAcceleratorTableA(info->haccel, nullptr, 0) : 0;
        return S_OK;
    }
    STDMETHODIMP Scroll(SIZE) override { return S_OK; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override {
        // Released before the notice, so that the owner finds the object inactive in its callback.
        if (owner_) {
            owner_->inPlace.Reset();
            owner_->frame.Reset();
        }
        notify(VM_OLE_DEACTIVATED);
        return S_OK;
    }
    STDMETHODIMP DiscardUndoState() override { return S_OK; }
    STDMETHODIMP DeactivateAndUndo() override {
        notify(VM_OLE_ASK_DEACTIVATION);
        return S_OK;
    }
    // The server asks for another position: it gets it, clipped to what the owner allows.
    STDMETHODIMP OnPosRectChange(const RECT* rect) override {
        if (!rect)
            return E_POINTER;
        if (!owner_)
            return S_OK;
        owner_->rect = *rect;
        const RECT clip = answerRect(VM_OLE_ASK_FRAME_AREA);
        // The server moves only when told through SetObjectRects. The local reference keeps the
        // object alive if it deactivates during the call.
        if (const ComPtr<IOleInPlaceObject> active = owner_->inPlace)
            active->SetObjectRects(rect, &clip);
        return S_OK;
    }

    HRESULT answerWindow(int code, HWND* window) const {
        if (!window)
            return E_POINTER;
        VmOleNotice notice{};
        notify(code, notice);
        *window = notice.answer.window;
        return *window ? S_OK : E_FAIL;
    }
    RECT answerRect(int code) const {
        VmOleNotice notice{};
        notify(code, notice);
        return notice.answer.rect;
    }

private:
    VmOleObject* owner_;
};

namespace {

STDMETHODIMP OleFrame::GetWindow(HWND* window) {
    return site_->answerWindow(VM_OLE_ASK_FRAME_WINDOW, window);
}

STDMETHODIMP OleFrame::GetBorder(RECT* border) {
    if (!border)
        return E_POINTER;
    *border = site_->answerRect(VM_OLE_ASK_BORDER);
    return S_OK;
}

STDMETHODIMP OleFrame::RequestBorderSpace(const BORDERWIDTHS* widths) {
    if (!widths)
        return E_POINTER;
    VmOleNotice notice{};
    // The widths travel as a rectangle: 30 pixels wanted at the top alone are 0, 30, 0, 0. The
    // answer 0 grants them, which is also what an object without a notifier gives.
    notice.answer.rect = *widths;
    return site_->notify(VM_OLE_ASK_BORDER_SPACE, notice) == 0 ? S_OK : INPLACE_E_NOTOOLSPACE;
}

STDMETHODIMP OleFrame::TranslateAccelerator(MSG*, WORD command) {
    VmOleNotice notice{};
    notice.value = command;
    site_->notify(VM_OLE_ACCELERATOR, notice);
    return S_OK;
}

}  // namespace

}  // namespace vm

// The names are copied, so the caller's strings may go afterwards; notifierData is handed back as
// it came and must stay valid for as long as notices can arrive.
VmOleObject::VmOleObject(const VmOleSite& site)
    : objectName{site.objectName ? site.objectName : ""},
      containerName{site.containerName ? site.containerName : ""},
      notifier{site.notify},
      notifierData{site.data},
      site_{makeComObject<vm::OleSite>(*this)} {}

VmOleObject::~VmOleObject() {
    // Unloading comes first, since the server may still call back through the site; after forget,
    // a server that kept the site reaches no dead owner.
    unload();
    site_->forget();
}

long VmOleObject::notify(int code, VmOleNotice& notice) const {
    notice.code = code;
    return notifier ? notifier(&notice, notifierData) : 0;
}

// Callers unload the old server first: this overwrites it without closing it. On failure the site
// has no server, and the new one and its storage are released.
bool VmOleObject::attach(ComPtr<IOleObject> object, vm::MemoryStorage memory, Start start) {
    ComPtr<IPersistStorage> persist;
    if (!object || !memory.storage || FAILED(object.As(&persist)))
        return false;
    // The server may ask its site for things while it loads, so the site is set before Load or
    // InitNew and taken back if they fail.
    object->SetClientSite(site_.Get());
    const HRESULT started = start == Start::Load      ? persist->Load(memory.storage.Get())
                            : start == Start::InitNew ? persist->InitNew(memory.storage.Get())
                                                      : S_OK;
    if (FAILED(started)) {
        object->SetClientSite(nullptr);
        return false;
    }
    server = std::move(object);
    storage = std::move(memory);
    server->Advise(site_.Get(), &adviseConnection_);
    const std::wstring container = toWide(containerName), name = toWide(objectName);
    server->SetHostNames(container.c_str(), name.c_str());
    return true;
}

// Closes the server without saving: unsaved changes are lost unless save ran before. The bytes and
// the changed mark are left to the caller.
void VmOleObject::unload() {
    if (!server)
        return;
    // The server may call back while it closes; it finds the site as it was.
    const ComPtr<IOleObject> leaving = server;
    if (const ComPtr<IOleInPlaceObject> active = inPlace)
        active->InPlaceDeactivate();
    inPlace.Reset();
    frame.Reset();
    // Ended before Close, so that closing it ourselves sends the owner no VM_OLE_CLOSED.
    if (adviseConnection_)
        leaving->Unadvise(adviseConnection_);
    adviseConnection_ = 0;
    leaving->Close(OLECLOSE_NOSAVE);
    leaving->SetClientSite(nullptr);
    server.Reset();
    storage = {};
}

bool VmOleObject::hasChanged() const {
    // Without a server there is nothing newer than the bytes, whatever the mark says.
    if (!server)
        return false;
    ComPtr<IPersistStorage> persist;
    // IsDirty answers S_FALSE for an unchanged object, which SUCCEEDED would also accept.
    return changed || (SUCCEEDED(server.As(&persist)) && persist->IsDirty() == S_OK);
}

std::optional<std::string> VmOleObject::save() const {
    ComPtr<IPersistStorage> persist;
    if (!server || FAILED(server.As(&persist)))
        return std::nullopt;
    const vm::MemoryStorage fresh = vm::newMemoryStorage();
    if (!fresh.storage)
        return std::nullopt;
    // Also writes the class id, which loadServer reads back. FALSE because the storage is not the
    // one the object was loaded from.
    const HRESULT saved = OleSave(persist.Get(), fresh.storage.Get(), FALSE);
    // Called even when the save failed: until then the server may not write to its storage. Null
    // lets it keep the one it has.
    persist->SaveCompleted(nullptr);
    // The bytes are read straight from memory, so the storage must be flushed to it first.
    if (FAILED(saved) || FAILED(fresh.storage->Commit(STGC_DEFAULT)))
        return std::nullopt;
    return vm::bytesOf(fresh);
}
