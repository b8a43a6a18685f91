#include "support/ole_server.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "common/com.h"
#include "common/wide.h"

namespace {

constexpr wchar_t kStream[] = L"CONTENTS";
constexpr DWORD kExclusive = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

std::optional<std::string> readText(IStorage& storage) {
    ComPtr<IStream> stream;
    if (FAILED(storage.OpenStream(kStream, nullptr, kExclusive, 0, &stream)))
        return std::nullopt;
    std::string text;
    char buffer[256];
    ULONG read = 0;
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &read)) && read > 0)
        text.append(buffer, read);
    return text;
}

HRESULT writeText(IStorage& storage, std::string_view text) {
    ComPtr<IStream> stream;
    HRESULT done = storage.CreateStream(kStream, STGM_CREATE | kExclusive, 0, 0, &stream);
    ULONG written = 0;
    if (SUCCEEDED(done))
        done = stream->Write(text.data(), text.size(), &written);
    return done;
}

std::string variantText(const VARIANT& value) {
    switch (value.vt) {
    case VT_BSTR: return fmt::format("'{}'", toAnsi(value.bstrVal ? value.bstrVal : L""));
    case VT_R8: return fmt::format("{}", value.dblVal);
    case VT_I4: return fmt::format("{}", value.lVal);
    case VT_EMPTY: return "empty";
    default: return fmt::format("vt{}", value.vt);
    }
}

constexpr DISPID kCells = 1, kActiveSheet = 2, kValue = 3, kEcho = 4;

// A worksheet as far as the container drives it: every call is written down.
class Sheet : public ComObject<IDispatch> {
public:
    Sheet(std::vector<std::string>* calls, std::string prefix) : calls_{calls}, prefix_{std::move(prefix)} {}

    STDMETHODIMP GetTypeInfoCount(UINT* count) override { return *count = 0, S_OK; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (count != 1)
            return DISP_E_UNKNOWNNAME;
        const std::wstring_view name = names[0];
        *ids = name == L"Cells"         ? kCells
               : name == L"ActiveSheet" ? kActiveSheet
               : name == L"Value"       ? kValue
               : name == L"Echo"        ? kEcho
                                        : -1;
        return *ids == -1 ? DISP_E_UNKNOWNNAME : S_OK;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result, EXCEPINFO*,
                        UINT*) override {
        if (!calls_)
            return E_UNEXPECTED;
        std::vector<std::string> arguments;
        for (UINT index = parameters->cArgs; index-- > 0;)
            arguments.push_back(variantText(parameters->rgvarg[index]));
        const bool isPut = (flags & DISPATCH_PROPERTYPUT) != 0;
        std::string value;
        if (isPut) {
            if (parameters->cNamedArgs != 1 || parameters->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT ||
                arguments.empty())
                return DISP_E_PARAMNOTOPTIONAL;
            value = arguments.back();
            arguments.pop_back();
        }
        const char* name = id == kCells ? "Cells" : id == kActiveSheet ? "ActiveSheet" : id == kEcho ? "Echo" : "Value";
        std::string call = prefix_ + name;
        if (!arguments.empty()) {
            call += "(";
            for (size_t index = 0; index < arguments.size(); ++index)
                call += (index ? "," : "") + arguments[index];
            call += ")";
        }
        if (isPut) {
            calls_->push_back(call + " = " + value);
            return S_OK;
        }
        calls_->push_back(call);
        if (!result)
            return S_OK;
        VariantInit(result);
        if (id == kEcho) {
            const std::wstring echoed = toWide(call);
            result->vt = VT_BSTR;
            result->bstrVal = SysAllocStringLen(echoed.data(), echoed.size());
            return S_OK;
        }
        result->vt = VT_DISPATCH;
        result->pdispVal = makeComObject<Sheet>(calls_, id == kCells ? call + "." : "").Detach();
        return S_OK;
    }

private:
    std::vector<std::string>* calls_;
    std::string prefix_;
};

}  // namespace

class OleServerObject : public ComObject<IOleObject, IDataObject, IPersistStorage, IViewObject, IDispatch,
                                         IOleInPlaceObject, IOleInPlaceActiveObject> {
public:
    explicit OleServerObject(OleTestServer& server) : server_{&server} { server.objects_.push_back(this); }
    ~OleServerObject() override {
        if (server_) {
            std::erase(server_->objects_, this);
            if (server_->lastActivated_ == this)
                server_->lastActivated_ = nullptr;
        }
    }

    void forget() { server_ = nullptr; }

    bool pressKey(WORD command) { return frame_ && frame_->TranslateAccelerator(nullptr, command) == S_OK; }

    bool editAndSave(const std::string& changed) {
        text_ = changed;
        dirty_ = true;
        return site_ && SUCCEEDED(site_->SaveObject());
    }

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override { return site_ = site, S_OK; }
    STDMETHODIMP GetClientSite(IOleClientSite** site) override {
        *site = site_.Get();
        if (*site)
            (*site)->AddRef();
        return S_OK;
    }
    STDMETHODIMP SetHostNames(LPCOLESTR container, LPCOLESTR object) override {
        record(fmt::format("HostNames {}/{}", toAnsi(container ? container : L""), toAnsi(object ? object : L"")));
        return S_OK;
    }
    STDMETHODIMP Close(DWORD) override { return S_OK; }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    STDMETHODIMP DoVerb(LONG verb, MSG*, IOleClientSite* site, LONG, HWND parent, LPCRECT rect) override {
        ComPtr<IOleInPlaceSite> inPlace;
        HWND window = nullptr;
        if (site && SUCCEEDED(site->QueryInterface(IID_PPV_ARGS(&inPlace))))
            inPlace->GetWindow(&window);
        record(fmt::format("DoVerb {} {}", verb, window == parent && rect ? "in its window" : "elsewhere"));
        if (server_)
            server_->lastActivated_ = this;
        if (inPlace && inPlace->CanInPlaceActivate() == S_OK && SUCCEEDED(inPlace->OnInPlaceActivate())) {
            inPlaceSite_ = inPlace;
            ComPtr<IOleInPlaceFrame> frame;
            ComPtr<IOleInPlaceUIWindow> document;
            RECT position{}, clip{};
            OLEINPLACEFRAMEINFO info{sizeof info};
            if (SUCCEEDED(inPlace->GetWindowContext(&frame, &document, &position, &clip, &info))) {
                record(fmt::format("InPlace ({},{},{},{}){}", position.left, position.top, position.right,
                                   position.bottom, info.hwndFrame == GetAncestor(window, GA_ROOT) ? " framed" : ""));
                MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&position), 2);
                record(
                    fmt::format("Placed ({},{},{},{})", position.left, position.top, position.right, position.bottom));
                if (info.cAccelEntries)
                    record(fmt::format("Keys {}", info.cAccelEntries));
                frame_ = frame;
                if (server_ && server_->toolSpace) {
                    const BORDERWIDTHS& widths = *server_->toolSpace;
                    const bool fits = SUCCEEDED(frame->RequestBorderSpace(&widths));
                    record(fmt::format("Tools ({},{},{},{}) {}", widths.left, widths.top, widths.right, widths.bottom,
                                       fits ? "fit" : "refused"));
                }
            }
        }
        return S_OK;
    }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHODIMP Update() override {
        record("Update");
        // As servers do, it tells whoever watches that its picture changed.
        if (sink_)
            sink_->OnViewChange(DVASPECT_CONTENT, -1);
        return S_OK;
    }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* id) override {
        if (!server_)
            return E_UNEXPECTED;
        *id = server_->userClass_ == CLSID_NULL ? server_->id_ : server_->userClass_;
        return S_OK;
    }
    STDMETHODIMP GetUserType(DWORD, LPOLESTR* name) override {
        if (!server_)
            return E_UNEXPECTED;
        const std::wstring wide = toWide(server_->userType_);
        *name = static_cast<LPOLESTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(wchar_t)));
        std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, *name);
        return S_OK;
    }
    STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return S_OK; }
    STDMETHODIMP GetExtent(DWORD, SIZEL* size) override { return *size = {1000, 1000}, S_OK; }
    STDMETHODIMP Advise(IAdviseSink* sink, DWORD* connection) override {
        sink_ = sink;
        *connection = 1;
        return S_OK;
    }
    STDMETHODIMP Unadvise(DWORD) override { return sink_.Reset(), S_OK; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override { return *status = 0, S_OK; }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IDataObject
    STDMETHODIMP GetData(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC*) override { return S_FALSE; }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override {
        if (!format || !medium || medium->tymed != TYMED_HGLOBAL || release)
            return E_INVALIDARG;
        const auto* bytes = static_cast<const char*>(GlobalLock(medium->hGlobal));
        if (!bytes)
            return E_INVALIDARG;
        const std::string block{bytes, strnlen(bytes, GlobalSize(medium->hGlobal))};
        GlobalUnlock(medium->hGlobal);
        if (server_ && server_->refusesData)
            return DV_E_FORMATETC;
        const bool isRtf = format->cfFormat == RegisterClipboardFormatA("Rich Text Format");
        record(fmt::format("SetData {}: {}", format->cfFormat == CF_TEXT ? "text" : isRtf ? "rtf" : "other", block));
        return S_OK;
    }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

    // IPersistStorage
    STDMETHODIMP GetClassID(CLSID* id) override { return server_ ? (*id = server_->id_, S_OK) : E_UNEXPECTED; }
    STDMETHODIMP IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    STDMETHODIMP InitNew(IStorage*) override {
        record("InitNew");
        dirty_ = true;
        return S_OK;
    }
    STDMETHODIMP Load(IStorage* storage) override {
        const std::optional<std::string> text = storage ? readText(*storage) : std::nullopt;
        if (!text)
            return STG_E_FILENOTFOUND;
        text_ = *text;
        record("Load " + text_);
        return S_OK;
    }
    STDMETHODIMP Save(IStorage* storage, BOOL) override {
        record("Save " + text_);
        return storage ? writeText(*storage, text_) : E_POINTER;
    }
    STDMETHODIMP SaveCompleted(IStorage*) override { return dirty_ = false, S_OK; }
    STDMETHODIMP HandsOffStorage() override { return S_OK; }

    // IViewObject
    STDMETHODIMP Draw(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                      BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override {
        if (!dc || !bounds)
            return E_INVALIDARG;
        record("Draw " + text_);
        return S_OK;
    }
    STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override { return E_NOTIMPL; }
    STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP SetAdvise(DWORD, DWORD, IAdviseSink*) override { return E_NOTIMPL; }
    STDMETHODIMP GetAdvise(DWORD*, DWORD*, IAdviseSink**) override { return E_NOTIMPL; }

    // IOleInPlaceObject
    STDMETHODIMP GetWindow(HWND* window) override { return *window = nullptr, E_FAIL; }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
    STDMETHODIMP InPlaceDeactivate() override {
        if (server_ && server_->refusesDeactivation)
            return E_UNEXPECTED;
        const ComPtr<IOleInPlaceSite> site = std::move(inPlaceSite_);
        frame_.Reset();
        if (site) {
            record("InPlaceDeactivate");
            site->OnInPlaceDeactivate();
        }
        return S_OK;
    }
    STDMETHODIMP UIDeactivate() override { return S_OK; }

    // IOleInPlaceActiveObject
    STDMETHODIMP TranslateAccelerator(MSG*) override { return S_FALSE; }
    STDMETHODIMP OnFrameWindowActivate(BOOL active) override {
        return record(fmt::format("FrameActive {}", active ? 1 : 0)), S_OK;
    }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT rect, IOleInPlaceUIWindow* window, BOOL framed) override {
        record(fmt::format("ResizeBorder ({},{},{},{}){}", rect->left, rect->top, rect->right, rect->bottom,
                           window && framed ? " framed" : ""));
        return S_OK;
    }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
    STDMETHODIMP SetObjectRects(LPCRECT, LPCRECT) override { return S_OK; }
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

    // IDispatch: the workbook, whose sheet is itself.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override { return *count = 0, S_OK; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
        return sheet()->GetIDsOfNames(id, names, count, locale, ids);
    }
    STDMETHODIMP Invoke(DISPID member, REFIID id, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                        EXCEPINFO* exception, UINT* argument) override {
        return sheet()->Invoke(member, id, locale, flags, parameters, result, exception, argument);
    }

private:
    void record(std::string call) {
        if (server_)
            server_->calls.push_back(std::move(call));
    }
    ComPtr<IDispatch> sheet() { return makeComObject<Sheet>(server_ ? &server_->calls : nullptr, ""); }

    OleTestServer* server_;
    ComPtr<IOleClientSite> site_;
    ComPtr<IAdviseSink> sink_;
    ComPtr<IOleInPlaceSite> inPlaceSite_;
    ComPtr<IOleInPlaceFrame> frame_;
    std::string text_;
    bool dirty_ = false;
};

namespace {

class Factory : public ComObject<IClassFactory> {
public:
    explicit Factory(OleTestServer& server) : server_{server} {}

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID id, void** object) override {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return makeComObject<OleServerObject>(server_)->QueryInterface(id, object);
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
    OleTestServer& server_;
};

}  // namespace

OleTestServer::OleTestServer(const CLSID& id, std::string userType, const CLSID& userClass)
    : id_{id}, userType_{std::move(userType)}, userClass_{userClass} {
    OleInitialize(nullptr);
    CoRegisterClassObject(id_, makeComObject<Factory>(*this).Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                          &registration_);
}

OleTestServer::~OleTestServer() {
    CoRevokeClassObject(registration_);
    for (OleServerObject* object : objects_)
        object->forget();
    OleUninitialize();
}

std::string OleTestServer::classText() const {
    wchar_t text[40];
    StringFromGUID2(id_, text, 40);
    return toAnsi(text);
}

std::vector<std::string> OleTestServer::callsOf(std::string_view prefix) const {
    std::vector<std::string> found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                 [&](const std::string& call) { return call.starts_with(prefix); });
    return found;
}

bool OleTestServer::pressKey(WORD command) {
    return lastActivated_ && lastActivated_->pressKey(command);
}

bool OleTestServer::editAndSave(const std::string& text) {
    return lastActivated_ && lastActivated_->editAndSave(text);
}

std::string OleTestServer::storedObject(std::string_view text) const {
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> storage;
    CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes);
    StgCreateDocfileOnILockBytes(bytes.Get(), STGM_CREATE | kExclusive, 0, &storage);
    WriteClassStg(storage.Get(), id_);
    writeText(*storage.Get(), text);
    storage->Commit(STGC_DEFAULT);
    STATSTG status{};
    bytes->Stat(&status, STATFLAG_NONAME);
    std::string stored(status.cbSize.LowPart, '\0');
    ULONG read = 0;
    bytes->ReadAt({}, stored.data(), stored.size(), &read);
    return stored;
}

std::string OleTestServer::textOf(std::string_view stored) {
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> storage;
    ULONG written = 0;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, &bytes)) ||
        FAILED(bytes->WriteAt({}, stored.data(), stored.size(), &written)) ||
        FAILED(StgOpenStorageOnILockBytes(bytes.Get(), nullptr, kExclusive, nullptr, 0, &storage)))
        return {};
    return readText(*storage.Get()).value_or("");
}
