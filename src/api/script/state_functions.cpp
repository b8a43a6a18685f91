// The script functions that hand change and state blobs to the host and take them back. A blob crosses as one block
// {length; bytes} in the frame's pool; the block that the RecordView made for it is given back at once.
#include <recordview/storage.h>
#include <recordview/syntax.h>
#include <recordview/window.h>

#include <cstring>

#include "api/script/call.h"
#include "model/instance.h"

namespace {

constexpr uint16_t kDialogControlClass = 16493;  // Lives in a dialog, which places its controls itself.

VmRefDescriptor* descriptorOf(const VmValue* reference) {
    return rvScriptPointer<VmRefDescriptor>(reference->data);
}

// Writes the bytes into the variable as a blob of the frame's pool; an empty one when there are none.
void writeBlob(RvScriptCall& call, VmRefDescriptor* reference, const void* bytes, LONG length) {
    const uint32_t size = length > 0 && bytes ? static_cast<uint32_t>(length) : 0;
    auto* blob = static_cast<VmBlob*>(vmPoolAlloc(call.pool(), size + sizeof(uint32_t) + 1, call.resultHeap()));
    blob->length = size;
    if (size)
        std::memcpy(blob->bytes, bytes, size);
    vmRefSetBlob(call.frame(), reference, blob, 0);
}

// The writer's own block goes back to the RecordView however the call ends.
class WrittenBlob {
public:
    explicit WrittenBlob(HWND window) : window_(window) {}
    ~WrittenBlob() {
        if (block_)
            rvStgFree(window_, block_);
    }
    void** out() { return &block_; }
    const void* bytes() const { return block_; }

private:
    HWND window_;
    void* block_ = nullptr;
};

}  // namespace

int RV_API RV_GetChanges(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const VmValue* reference = call.argRef();
    const char* text = argc > 1 ? call.argString() : nullptr;
    LONG rows = -1;
    if (call.ready()) {
        WrittenBlob blob{call.window()};
        const LONG length = rvWriteChangeBlob(call.window(), blob.out(), rvScriptAddress(text), &rows);
        writeBlob(call, descriptorOf(reference), blob.bytes(), length);
    }
    return call.returnInt(rvScriptSaturate(rows), call.anyNull());
}

int RV_API RV_GetFullState(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const VmValue* reference = call.argRef();
    LONG rows = -1;
    if (call.ready()) {
        WrittenBlob blob{call.window()};
        const LONG length = rvGetFullState(call.window(), blob.out(), &rows);
        if (length > 0 && blob.bytes())
            writeBlob(call, descriptorOf(reference), blob.bytes(), length);
        else
            rows = -1;
    }
    return call.returnInt(rvScriptSaturate(rows), call.anyNull());
}

int RV_API RV_GetStateStatus(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const VmValue* reference = call.argRef();
    short result = -1;
    if (call.ready()) {
        WrittenBlob blob{call.window()};
        const LONG length = rvGetStateStatusBlob(call.window(), blob.out());
        if (length > 0 && blob.bytes()) {
            writeBlob(call, descriptorOf(reference), blob.bytes(), length);
            result = 1;
        }
    }
    return call.returnInt(result, call.anyNull());
}

int RV_API RV_SetChanges(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const VmValue* blob = call.argRef();
    BOOL mergeNull = FALSE;  // Not consulted: a null mode is the default one.
    const short merge = argc > 1 ? vmArgGetBoolean(frame, &mergeNull) : short{0};
    short result = -1;
    if (call.ready() && blob->data) {
        const short status = rvReadChangeBlob(call.window(), rvScriptPointer<const VmBlob>(blob->data),
                                              mergeNull ? 0 : static_cast<DWORD>(merge));
        result = status == 0 ? 1 : status == RV_BAD_ARGUMENT ? -1 : status;
    }
    return call.returnInt(result, call.anyNull());
}

namespace {

// A window for the new definition in the old one's place: its styles, id, position, size and place among its
// siblings. Null when none could be made; the definition has ended then.
HWND replaceWindow(RvScriptCall& call, HWND old, RvHandle definition) {
    RvInstance* fresh = RvInstance::fromHandle(definition);
    const DWORD noted = fresh ? fresh->style : 0;
    const auto style = static_cast<DWORD>(GetWindowLongA(old, GWL_STYLE));
    const auto extendedStyle = static_cast<DWORD>(GetWindowLongA(old, GWL_EXSTYLE));
    auto* module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(old, GWLP_HINSTANCE));
    const auto id = static_cast<short>(GetWindowLongA(old, GWL_ID));
    const bool inDialog = vmObjectClassNumber(call.frame(), call.control()) == kDialogControlClass;
    HWND parent = inDialog ? GetParent(old) : reinterpret_cast<HWND>(GetWindowLongPtrA(old, GWLP_HWNDPARENT));
    HWND predecessor = inDialog ? nullptr : GetWindow(old, GW_HWNDPREV);
    RECT place{};
    if (!inDialog) {
        GetWindowRect(old, &place);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    }
    HWND created = rvCreateWindowEx(extendedStyle, "kfrv60", nullptr, style, place.left, place.top,
                                    place.right - place.left, place.bottom - place.top, parent,
                                    reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), module, definition);
    if (!created) {
        rvFree(definition);
        return nullptr;
    }
    if (RvInstance* bound = RvInstance::fromWindow(created))
        bound->style |= noted;
    vmObjectCreateHwnd(call.frame(), call.control(), created);
    if (!inDialog)
        SetWindowPos(created, predecessor, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    return created;
}

}  // namespace

int RV_API RV_SetFullState(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const VmValue* argument = call.argRef();
    const auto* blob = rvScriptPointer<const VmBlob>(argument->data);
    short result = -1;
    if (call.ready() && blob) {
        IStorage* storage = nullptr;
        RvHandle definition = nullptr;
        const short carried =
            rvSetFullState(call.window(), blob->bytes, frame, static_cast<long>(blob->length), &storage, &definition);
        if (definition && carried >= 1 && carried <= 3) {
            if (HWND created = replaceWindow(call, call.window(), definition)) {
                rvLoadDataStorage(storage, created);
                result = carried;
            }
        } else if (definition) {
            rvFree(definition);
        }
        if (storage)
            storage->Release();
    }
    return call.returnInt(result, call.anyNull());
}
