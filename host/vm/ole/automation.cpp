// Method calls of scripts on embedded objects, through the objects' own automation interface.
#include <kfvm/script.h>

#include <algorithm>
#include <vector>

#include "common/wide.h"
#include "vm/ole/site.h"

namespace {

VARIANT argumentOf(VmContext* session, const VmValue& value) {
    VARIANT argument;
    VariantInit(&argument);
    if (value.flags & VM_VALUE_NULL) {
        argument.vt = VT_NULL;
    } else if (value.type == VM_TYPE_BOOLEAN) {
        argument.vt = VT_BOOL;
        argument.boolVal = vmValueGetInt(session, &value) ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (vmValueGetType(value.type) == 1) {
        argument.vt = VT_R8;
        argument.dblVal = vmValueGetDouble(session, &value);
    } else {
        const char* text = vmValueGetString(session, &value);
        const std::wstring wide = toWide(text ? text : "");
        argument.vt = VT_BSTR;
        argument.bstrVal = SysAllocStringLen(wide.data(), wide.size());
    }
    return argument;
}

// The call's result as the script takes it: an object that the server hands back stays an automation object, which
// is never converted (converting one asks it for its default value, and that may be an object again, without end);
// anything else is a number, or else its text. False when the result cannot be given.
bool setResult(VmContext* session, VARIANT& result) {
    if (result.vt == VT_EMPTY || result.vt == VT_NULL) {
        const double none = 0;
        vmReturnDouble(session, &none, TRUE);
        return true;
    }
    if (result.vt == VT_DISPATCH) {
        const uint32_t object = vmOleAutoDispatchValue(result.pdispVal, session);
        const VmValue value{object, VM_RESULT_POINTER, VM_TYPE_AUTOMATION};
        vmSetReturnValue(session, &value);
        return object != 0;
    }
    VARIANT number;
    VariantInit(&number);
    if (result.vt != VT_BSTR && SUCCEEDED(VariantChangeType(&number, &result, 0, VT_R8))) {
        vmReturnDouble(session, &number.dblVal, FALSE);
        return true;
    }
    VARIANT text;
    VariantInit(&text);
    if (FAILED(VariantChangeType(&text, &result, 0, VT_BSTR)))
        return false;
    const std::string ansi = toAnsi(text.bstrVal ? text.bstrVal : L"");
    VariantClear(&text);
    // The frame keeps its own copy of a text that it is given as a value.
    const VmValue given{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ansi.c_str())), 0, VM_TYPE_STRING};
    const char* kept = vmValueGetString(session, &given);
    const VmValue value{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(kept)), 0, VM_TYPE_STRING};
    vmSetReturnValue(session, &value);
    return true;
}

}  // namespace

int VM_API vmOleAutoInvoke(VmOleObject* object, VmContext* session, const char* method, int count) {
    if (!object || !object->server || !session || !method)
        return 0;
    ComPtr<IDispatch> automation;
    if (FAILED(object->server.As(&automation)))
        return 0;
    std::wstring name = toWide(method);
    std::vector<VARIANT> arguments;
    for (int index = 0; index < count; ++index) {
        const VmValue* value = vmArgGetValue(session);
        arguments.push_back(value ? argumentOf(session, *value) : VARIANT{});
    }
    // Automation takes the arguments last first.
    std::reverse(arguments.begin(), arguments.end());
    DISPID id = 0;
    LPOLESTR names = name.data();
    VARIANT result;
    VariantInit(&result);
    DISPPARAMS parameters{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
    const bool called = SUCCEEDED(automation->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id)) &&
                        SUCCEEDED(automation->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters,
                                                     &result, nullptr, nullptr));
    for (VARIANT& argument : arguments)
        VariantClear(&argument);
    const bool answered = called && setResult(session, result);
    VariantClear(&result);
    return answered ? 1 : 0;
}
