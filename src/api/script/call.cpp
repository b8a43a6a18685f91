#include "api/script/call.h"

#include <recordview/columns.h>

#include <algorithm>
#include <cstring>

bool RvScriptCall::refused(uint32_t mask, const char* name) {
    const uint32_t restrictions = frame_->restrictions;
    if (mask ? (restrictions & mask) == 0 : restrictions == 0)
        return false;
    vmRaiseError(frame_, VM_ERROR_RESTRICTED, name);
    return true;
}

void RvScriptCall::fetchControl() {
    BOOL isNull = FALSE;
    vmArgGetThisObject(frame_, &control_, &isNull);
    controlNull_ = isNull || !control_;
    note(controlNull_);
    window_ = controlNull_ ? nullptr : vmObjectGetHwnd(frame_, control_);
}

LONG RvScriptCall::argLong() {
    BOOL isNull = FALSE;
    const LONG value = vmArgGetLong(frame_, &isNull);
    note(isNull);
    return value;
}

short RvScriptCall::argInt() {
    BOOL isNull = FALSE;
    const short value = vmArgGetInt(frame_, &isNull);
    note(isNull);
    return value;
}

short RvScriptCall::argEnum() {
    BOOL isNull = FALSE;
    const short value = vmArgGetBoolean(frame_, &isNull);
    note(isNull);
    return value;
}

char* RvScriptCall::argString() {
    BOOL isNull = FALSE;
    char* text = vmArgGetString(frame_, &isNull);
    note(isNull);
    return text;
}

VmValue* RvScriptCall::argValue() {
    return vmArgGetValue(frame_);
}

VmValue* RvScriptCall::argRef() {
    uint32_t unused = 0;
    VmValue* value = vmArgGetRef(frame_, &unused);
    note(value->flags & VM_VALUE_NULL);
    return value;
}

short RvScriptCall::argColumn() {
    const VmValue* value = vmArgGetValue(frame_);
    columnNull_ = !window_ || (value->flags & VM_VALUE_NULL);
    if (columnNull_) {
        note(true);
        return 0;
    }
    if (value->type != VM_TYPE_STRING)
        return vmValueGetInt(frame_, value);
    char* name = vmValueGetString(frame_, value);
    const short number = rvGetColumnNumber(window_, name);
    if (number <= 0) {
        columnNull_ = true;
        note(true);
        vmSignalError(frame_, VM_ERROR_BAD_ARGUMENT);
    }
    return number;
}

namespace {

uint16_t flagsOf(uint16_t kind, bool isNull) {
    return static_cast<uint16_t>(kind | (isNull ? VM_VALUE_NULL : 0));
}

}  // namespace

uint32_t rvScriptAddress(const void* pointer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

VmValue* rvScriptReferenced(VmContext* frame, const VmValue* reference) {
    const auto* descriptor = rvScriptPointer<const VmRefDescriptor>(reference->data);
    if (!descriptor)
        return nullptr;
    // The words at bytes 10, 14, 18 and 22, by which the host locates its variables.
    uint32_t words[4] = {};
    static_assert(10 + sizeof words == sizeof(VmRefDescriptor));
    std::memcpy(words, reinterpret_cast<const char*>(descriptor) + 10, sizeof words);
    switch (descriptor->kind) {
    case VM_REF_DIRECT: return descriptor->variable;
    case 1: return vmRefLocate(frame, words[0], words[1]);
    default: return vmRefLocateEx(frame, words[0], words[1], words[3]);
    }
}

short rvScriptSaturate(LONG count) {
    return static_cast<short>(std::clamp<LONG>(count, -0x8000, 0x7FFF));
}

RvItemArguments rvFetchItemArguments(RvScriptCall& call) {
    RvItemArguments item{call.argLong(), call.argColumn()};
    if (call.argc() > 2)
        item.buffer = call.argEnum();
    if (call.argc() > 3)
        item.original = call.argEnum() != 0;
    return item;
}

int RvScriptCall::returnInt(short value, bool isNull) {
    const VmValue result{static_cast<uint16_t>(value), flagsOf(VM_RESULT_SHORT, isNull), VM_TYPE_INT};
    vmSetReturnValue(frame_, &result);
    return 1;
}

int RvScriptCall::returnLong(LONG value, bool isNull) {
    const VmValue result{static_cast<uint32_t>(value), flagsOf(VM_RESULT_LONG, isNull), VM_TYPE_LONG};
    vmSetReturnValue(frame_, &result);
    return 1;
}

int RvScriptCall::returnBoolean(bool value, bool isNull) {
    const VmValue result{value ? 1u : 0u, flagsOf(VM_RESULT_SHORT, isNull), VM_TYPE_BOOLEAN};
    vmSetReturnValue(frame_, &result);
    return 1;
}

int RvScriptCall::returnEnum(uint16_t enumeration, short value, bool isNull) {
    const VmValue result{static_cast<uint16_t>(value), flagsOf(VM_RESULT_ENUMERATED, isNull), enumeration};
    vmSetReturnValue(frame_, &result);
    return 1;
}

int RvScriptCall::returnString(const char* text, bool isNull, VmHeap* heap) {
    const char* copy = vmPoolStrDup(frame_->pool, text ? text : "", heap);
    const VmValue result{rvScriptAddress(copy), flagsOf(VM_RESULT_POINTER, isNull), VM_TYPE_STRING};
    vmSetReturnValue(frame_, &result);
    return 1;
}

int RvScriptCall::returnDouble(double value, bool isNull) {
    vmReturnDouble(frame_, &value, isNull);
    return 1;
}

RvScriptOutcome rvScriptConvert(RvScriptRule rule, LONG status) {
    switch (rule) {
    case RvScriptRule::Value: return {status, false};
    case RvScriptRule::ValueOrMinusOne: return {status >= 0 ? status : -1, false};
    case RvScriptRule::NonNegativeIsOne: return {status >= 0 ? 1 : -1, false};
    case RvScriptRule::ZeroIsOne: return {status == 0 ? 1 : -1, false};
    case RvScriptRule::PositiveIsOne: return {status > 0 ? 1 : 0, false};
    case RvScriptRule::PositiveIsOneElseMinusOne: return {status > 0 ? 1 : -1, false};
    case RvScriptRule::NegativeIsNull: return {status, status < 0};
    case RvScriptRule::SentIsOne: return {1, false};
    }
    return {status, false};
}
