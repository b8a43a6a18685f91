// Automation of the server objects of OLE sites, for the scripts of a host: properties, and the automation object
// itself as a script value.
#include <kfvm/script.h>

#include <oleauto.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/wide.h"
#include "vm/ole/site.h"
#include "vm/script/object.h"

namespace {

ComPtr<IDispatch> dispatchOf(VmOleObject* object) {
    ComPtr<IDispatch> dispatch;
    if (object && object->server)
        object->server.As(&dispatch);
    return dispatch;
}

uint32_t address(const void* pointer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

template <class T>
const T* pointed(const VmValue& value) {
    return reinterpret_cast<const T*>(static_cast<uintptr_t>(value.data));
}

// A variant that frees itself.
struct Variant : VARIANT {
    Variant() { VariantInit(this); }
    ~Variant() { VariantClear(this); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
};

void fill(VARIANT& variant, VmContext* session, const VmValue& value) {
    VariantInit(&variant);
    if (value.flags & VM_VALUE_NULL) {
        variant.vt = VT_NULL;
        return;
    }
    switch (value.type) {
    case VM_TYPE_INT: variant.vt = VT_I4, variant.lVal = static_cast<int16_t>(value.data); return;
    case VM_TYPE_LONG:
    case VM_TYPE_ULONG:
    case VM_TYPE_UINT: variant.vt = VT_I4, variant.lVal = vmValueToLong(session, &value); return;
    case VM_TYPE_BOOLEAN:
        variant.vt = VT_BOOL, variant.boolVal = static_cast<uint16_t>(value.data) ? VARIANT_TRUE : VARIANT_FALSE;
        return;
    case VM_TYPE_REAL:
    case VM_TYPE_DOUBLE:
    case VM_TYPE_DECIMAL: variant.vt = VT_R8, variant.dblVal = vmValueToDouble(session, &value); return;
    default: {
        char* text = value.type == VM_TYPE_STRING ? nullptr : vmValueGetString(session, &value);
        const std::wstring wide = toWide(value.type == VM_TYPE_STRING ? pointed<char>(value) : text ? text : "");
        vmPoolFree(session->pool, text);
        variant.vt = VT_BSTR;
        variant.bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    }
    }
}

bool answer(VmContext* session, VARIANT& result) {
    switch (result.vt) {
    case VT_EMPTY:
    case VT_NULL: {
        const VmValue none{0, 0x0D01, VM_TYPE_ANY};
        vmSetReturnValue(session, &none);
        return true;
    }
    case VT_DISPATCH: {
        const uint32_t object = vmOleAutoDispatchValue(result.pdispVal, session);
        const VmValue value{object, VM_RESULT_POINTER, VM_TYPE_AUTOMATION};
        vmSetReturnValue(session, &value);
        return object != 0;
    }
    case VT_BOOL: {
        const VmValue value{result.boolVal ? 1u : 0u, VM_RESULT_SHORT, VM_TYPE_BOOLEAN};
        vmSetReturnValue(session, &value);
        return true;
    }
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE: {
        if (FAILED(VariantChangeType(&result, &result, 0, VT_R8)))
            return false;
        vmReturnDouble(session, &result.dblVal, FALSE);
        return true;
    }
    default: break;
    }
    if (SUCCEEDED(VariantChangeType(&result, &result, 0, VT_I4)) && result.vt == VT_I4) {
        const VmValue value{static_cast<uint32_t>(result.lVal), VM_RESULT_LONG, VM_TYPE_LONG};
        vmSetReturnValue(session, &value);
        return true;
    }
    if (FAILED(VariantChangeType(&result, &result, 0, VT_BSTR)))
        return false;
    const std::string text = toAnsi({result.bstrVal, SysStringLen(result.bstrVal)});
    auto* block = static_cast<char*>(vmResultAlloc(session, static_cast<uint32_t>(text.size() + 1)));
    if (!block)
        return false;
    std::memcpy(block, text.c_str(), text.size() + 1);
    const VmValue value{address(block), VM_RESULT_POINTER, VM_TYPE_STRING};
    vmSetReturnValue(session, &value);
    return true;
}

// Calls the member with the arguments, in script order, and sets the call's result from the answer.
bool call(IDispatch& dispatch, VmContext* session, const char* name, WORD kind, std::vector<VmValue> given) {
    std::wstring wide = toWide(name ? name : "");
    LPOLESTR names[] = {wide.data()};
    DISPID member = DISPID_UNKNOWN;
    if (FAILED(dispatch.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member)))
        return false;
    std::vector<VARIANT> arguments(given.size());
    for (size_t i = 0; i < given.size(); ++i)
        fill(arguments[given.size() - 1 - i], session, given[i]);  // The last argument comes first.
    DISPPARAMS parameters{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
    Variant result;
    const HRESULT done =
        dispatch.Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, kind, &parameters, &result, nullptr, nullptr);
    for (VARIANT& argument : arguments)
        VariantClear(&argument);
    return SUCCEEDED(done) && answer(session, result);
}

}  // namespace

BOOL VM_API vmOleAutoAvailable(VmOleObject* object) {
    return dispatchOf(object) != nullptr;
}

uint32_t VM_API vmOleAutoDispatchValue(IDispatch* dispatch, VmContext* frame) {
    VmObject* object = dispatch ? vmObjectCreate(frame, VM_TYPE_AUTOMATION, nullptr) : nullptr;
    if (!object)
        return 0;
    dispatch->AddRef();
    object->keep = std::shared_ptr<void>{dispatch, [](void* held) { static_cast<IDispatch*>(held)->Release(); }};
    vmObjectSetNative(frame, object, 0, dispatch);
    return address(object);
}

uint32_t VM_API vmOleAutoObjectValue(VmOleObject* object, VmContext* frame) {
    const ComPtr<IDispatch> dispatch = dispatchOf(object);
    return vmOleAutoDispatchValue(dispatch.Get(), frame);
}

int VM_API vmOleAutoPropertyGet(VmOleObject* object, VmContext* session, const char* name) {
    const ComPtr<IDispatch> dispatch = dispatchOf(object);
    return dispatch && call(*dispatch.Get(), session, name, DISPATCH_PROPERTYGET, {}) ? 1 : 0;
}
