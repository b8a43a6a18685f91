// Script-call frames: the arguments a host hands to a script function, and the result and errors it leaves.
#include <kfvm/script.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "vm/script/object.h"

namespace {

struct Array {
    uint16_t type;
    std::vector<VmValue> elements;
    int dimensions = 1;
};

struct Frame {
    VmContext context;  // First, so that the context's address is the frame's.
    std::deque<VmValue> arguments;
    size_t next = 0;
    std::deque<VmObject> objects;
    std::deque<VmRefDescriptor> references;
    std::deque<Array> arrays;
    VmObject* self = nullptr;
    VmValue result{0, VM_VALUE_NULL, 0};
    bool hasResult = false;
    bool hasDouble = false;
    bool hasDecimal = false;
    double resultDouble = 0;
    VmDecimal resultDecimal{};
    LONG error = 0;
    int errorCount = 0;
    std::string errorName;
};

// Frames are told from other owner contexts by their addresses: a host's own context ends with its last field, so
// nothing may be read beyond it.
struct LiveFrames {
    std::mutex lock;
    std::unordered_set<const VmContext*> frames;
};

LiveFrames& liveFrames() {
    static LiveFrames* const live = new LiveFrames;  // Never destroyed: frames may go while the process unloads.
    return *live;
}

Frame* frameOf(VmContext* context) {
    LiveFrames& live = liveFrames();
    const std::scoped_lock hold{live.lock};
    return context && live.frames.contains(context) ? reinterpret_cast<Frame*>(context) : nullptr;
}

const Frame* frameOf(const VmContext* context) {
    return frameOf(const_cast<VmContext*>(context));
}

VmValue* nextArgument(VmContext* session) {
    Frame* frame = frameOf(session);
    if (!frame || frame->next >= frame->arguments.size())
        return nullptr;
    return &frame->arguments[frame->next++];
}

void push(VmContext* context, uint32_t data, uint16_t type, uint16_t flags = 0) {
    if (Frame* frame = frameOf(context))
        frame->arguments.push_back({data, flags, type});
}

bool valueIsNull(const VmValue* value) {
    return !value || (value->flags & VM_VALUE_NULL);
}

bool isDateKind(uint16_t type) {
    return type == VM_TYPE_DATE || type == VM_TYPE_TIME || type == VM_TYPE_DATETIME;
}

uint32_t address(const void* pointer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

template <class T>
T* pointer(uint32_t data) {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(data));
}

// A host's own context may have no pool; what is copied for it then comes from one kept here.
VmPool* poolOf(const VmContext* session) {
    if (session->pool)
        return session->pool;
    static VmPool* const kept = vmPoolCreate(0);
    return kept;
}

void* poolCopy(VmContext* session, const void* bytes, uint32_t size) {
    void* block = vmPoolAlloc(poolOf(session), size, nullptr);
    if (block)
        std::memcpy(block, bytes, size);
    return block;
}

}  // namespace

VmContext* VM_API vmFrameCreate(VmPool* pool, VmHeap* resultHeap) {
    // The frame's own containers allocate as it is made, as well as the frame itself.
    try {
        auto frame = std::make_unique<Frame>();
        frame->context.self = &frame->context;
        frame->context.pool = pool;
        frame->context.resultHeap = resultHeap;
        LiveFrames& live = liveFrames();
        const std::scoped_lock hold{live.lock};
        live.frames.insert(&frame->context);
        return &frame.release()->context;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void VM_API vmFrameDestroy(VmContext* context) {
    if (!frameOf(context))
        return;
    vmScriptClear(context);
    vm::destroyAllObjects(context);
    vm::forgetFrame(context);
    Frame* frame = frameOf(context);
    {
        LiveFrames& live = liveFrames();
        const std::scoped_lock hold{live.lock};
        live.frames.erase(context);
    }
    delete frame;
}

void VM_API vmFrameReset(VmContext* context) {
    if (Frame* frame = frameOf(context)) {
        frame->arguments.clear();
        frame->references.clear();
        frame->arrays.clear();
        frame->next = 0;
        frame->self = nullptr;
        frame->result = {0, VM_VALUE_NULL, 0};
        frame->hasResult = frame->hasDouble = frame->hasDecimal = false;
        frame->error = 0;
        frame->errorCount = 0;
        frame->errorName.clear();
    }
}

void VM_API vmFrameSetRestrictions(VmContext* context, uint32_t restrictions) {
    if (context)
        context->restrictions = restrictions;
}

VmObject* VM_API vmObjectCreate(VmContext* context, uint16_t classNumber, HWND window) {
    Frame* frame = frameOf(context);
    if (!frame)
        return nullptr;
    try {
        return &frame->objects.emplace_back(VmObject{classNumber, window});
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void VM_API vmFrameSetThis(VmContext* context, VmObject* object) {
    if (Frame* frame = frameOf(context))
        frame->self = object;
}

void VM_API vmFramePushNull(VmContext* context, uint16_t type) {
    push(context, 0, type, VM_VALUE_NULL);
}

void VM_API vmFramePushInt(VmContext* context, short value) {
    push(context, static_cast<uint16_t>(value), VM_TYPE_INT);
}

void VM_API vmFramePushLong(VmContext* context, LONG value) {
    push(context, static_cast<uint32_t>(value), VM_TYPE_LONG);
}

void VM_API vmFramePushBoolean(VmContext* context, BOOL value) {
    push(context, value ? 1 : 0, VM_TYPE_BOOLEAN);
}

void VM_API vmFramePushEnum(VmContext* context, uint16_t enumeration, short value) {
    push(context, static_cast<uint16_t>(value), enumeration);
}

void VM_API vmFramePushDouble(VmContext* context, double value) {
    if (context)
        push(context, address(poolCopy(context, &value, sizeof value)), VM_TYPE_DOUBLE);
}

void VM_API vmFramePushString(VmContext* context, const char* text) {
    if (!context)
        return;
    if (!text)
        return vmFramePushNull(context, VM_TYPE_STRING);
    push(context, address(vmPoolStrDup(context->pool, text, nullptr)), VM_TYPE_STRING);
}

void VM_API vmFramePushDateTime(VmContext* context, uint16_t type, const VmDateTime* value) {
    if (!context)
        return;
    if (!value)
        return vmFramePushNull(context, type);
    push(context, address(poolCopy(context, value, sizeof *value)), type);
}

void VM_API vmFramePushObject(VmContext* context, VmObject* object) {
    const uint16_t type = VM_TYPE_CLASS | (object ? object->classNumber : 0);
    push(context, address(object), type, static_cast<uint16_t>(VM_VALUE_OBJECT | (object ? 0 : VM_VALUE_NULL)));
}

void VM_API vmFramePushRef(VmContext* context, VmValue* variable) {
    Frame* frame = frameOf(context);
    if (!frame || !variable)
        return;
    VmRefDescriptor& ref = frame->references.emplace_back();
    std::memset(&ref, 0, sizeof ref);
    ref.kind = VM_REF_DIRECT;
    ref.variable = variable;
    push(context, address(&ref), variable->type, variable->flags & VM_VALUE_NULL);
}

int VM_API vmFrameArgumentCount(const VmContext* context) {
    const Frame* frame = frameOf(context);
    return frame ? static_cast<int>(frame->arguments.size()) : 0;
}

const VmValue* VM_API vmFrameResult(const VmContext* context) {
    const Frame* frame = frameOf(context);
    return frame && frame->hasResult ? &frame->result : nullptr;
}

BOOL VM_API vmFrameResultDouble(const VmContext* context, double* value) {
    const Frame* frame = frameOf(context);
    if (!frame || !frame->hasDouble)
        return FALSE;
    *value = frame->resultDouble;
    return TRUE;
}

BOOL VM_API vmFrameResultDecimal(const VmContext* context, VmDecimal* value) {
    const Frame* frame = frameOf(context);
    if (!frame || !frame->hasDecimal)
        return FALSE;
    *value = frame->resultDecimal;
    return TRUE;
}

LONG VM_API vmFrameError(const VmContext* context) {
    const Frame* frame = frameOf(context);
    return frame ? frame->error : 0;
}

int VM_API vmFrameErrorCount(const VmContext* context) {
    const Frame* frame = frameOf(context);
    return frame ? frame->errorCount : 0;
}

const char* VM_API vmFrameErrorName(const VmContext* context) {
    const Frame* frame = frameOf(context);
    return frame ? frame->errorName.c_str() : "";
}

int VM_API vmFrameArgumentsLeft(const VmContext* context) {
    const Frame* frame = frameOf(context);
    return frame ? static_cast<int>(frame->arguments.size() - frame->next) : 0;
}

void VM_API vmArgGetThisObject(VmContext* session, VmObject** object, BOOL* isNull) {
    const Frame* frame = frameOf(session);
    *object = frame ? frame->self : nullptr;
    *isNull = *object == nullptr;
}

HWND VM_API vmObjectGetHwnd(VmContext*, VmObject* object) {
    return object && IsWindow(object->window) ? object->window : nullptr;
}

void VM_API vmObjectSetHwnd(VmContext*, VmObject* object, uint32_t, HWND window) {
    if (object)
        object->window = window;
}

uint16_t VM_API vmObjectClassNumber(VmContext*, VmObject* object) {
    return object ? object->classNumber : 0;
}

char* VM_API vmArgGetString(VmContext* session, BOOL* isNull) {
    const VmValue* value = nextArgument(session);
    *isNull = valueIsNull(value);
    return value && !*isNull ? vmValueGetString(session, value) : nullptr;
}

LONG VM_API vmArgGetLong(VmContext* session, BOOL* isNull) {
    const VmValue* value = nextArgument(session);
    *isNull = valueIsNull(value);
    return value && !*isNull ? vmValueGetLong(session, value) : 0;
}

short VM_API vmArgGetInt(VmContext* session, BOOL* isNull) {
    const VmValue* value = nextArgument(session);
    *isNull = valueIsNull(value);
    return value && !*isNull ? vmValueGetInt(session, value) : 0;
}

short VM_API vmArgGetBoolean(VmContext* session, BOOL* isNull) {
    return vmArgGetInt(session, isNull);
}

VmObject* VM_API vmArgGetObjectRef(VmContext* session, VmObject** object, BOOL* isNull) {
    const VmValue* value = nextArgument(session);
    *isNull = valueIsNull(value);
    *object = value && (value->type & VM_TYPE_CLASS) ? pointer<VmObject>(value->data) : nullptr;
    return *object;
}

VmValue* VM_API vmArgGetValue(VmContext* session) {
    static VmValue missing{0, VM_VALUE_NULL, 0};
    VmValue* value = nextArgument(session);
    if (value)
        return value;
    missing = {0, VM_VALUE_NULL, 0};
    return &missing;
}

VmValue* VM_API vmArgGetRef(VmContext* session, uint32_t*) {
    return vmArgGetValue(session);
}

VmValue* VM_API vmRefLocate(VmContext*, uint32_t, uint32_t) {
    return nullptr;  // This library makes direct references only.
}

VmValue* VM_API vmRefLocateEx(VmContext*, uint32_t, uint32_t, uint32_t) {
    return nullptr;
}

namespace {

void setVariable(VmRefDescriptor* ref, uint32_t data, uint16_t type) {
    if (ref && ref->kind == VM_REF_DIRECT && ref->variable)
        *ref->variable = {data, 0, type};
}

}  // namespace

void VM_API vmRefSetLong(VmContext*, VmRefDescriptor* ref, LONG value, uint32_t) {
    setVariable(ref, static_cast<uint32_t>(value), VM_TYPE_LONG);
}

void VM_API vmRefSetInt(VmContext*, VmRefDescriptor* ref, short value, uint32_t) {
    setVariable(ref, static_cast<uint16_t>(value), VM_TYPE_INT);
}

void VM_API vmRefSetString(VmContext*, VmRefDescriptor* ref, const char* text, uint32_t) {
    setVariable(ref, address(text), VM_TYPE_STRING);
}

void VM_API vmRefSetBlob(VmContext*, VmRefDescriptor* ref, const VmBlob* blob, uint32_t) {
    setVariable(ref, address(blob), VM_TYPE_BLOB);
}

char* VM_API vmValueGetString(VmContext* session, const VmValue* value) {
    if (!session || !value)
        return nullptr;
    if (isDateKind(value->type))
        return value->data ? static_cast<char*>(poolCopy(session, pointer<void>(value->data), sizeof(VmDateTime)))
                           : nullptr;
    if (value->type == VM_TYPE_STRING)
        return value->data ? vmPoolStrDup(poolOf(session), pointer<const char>(value->data), nullptr) : nullptr;
    char text[64];
    if (value->type == VM_TYPE_DOUBLE || value->type == VM_TYPE_REAL || value->type == VM_TYPE_DECIMAL)
        std::snprintf(text, sizeof text, "%.15g", vmValueGetDouble(session, value));
    else
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(vmValueGetLong(session, value)));
    return vmPoolStrDup(poolOf(session), text, nullptr);
}

short VM_API vmValueGetInt(VmContext* session, const VmValue* value) {
    return static_cast<short>(vmValueGetLong(session, value));
}

LONG VM_API vmValueGetLong(VmContext* session, const VmValue* value) {
    if (!value)
        return 0;
    switch (value->type) {
    case VM_TYPE_INT: return static_cast<int16_t>(value->data);
    case VM_TYPE_DOUBLE:
    case VM_TYPE_REAL:
    case VM_TYPE_DECIMAL: return static_cast<LONG>(vmValueGetDouble(session, value));
    case VM_TYPE_STRING: return value->data ? std::strtol(pointer<const char>(value->data), nullptr, 10) : 0;
    default:
        if (value->type & VM_TYPE_ENUMERATION)
            return static_cast<int16_t>(value->data);
        return static_cast<LONG>(value->data);
    }
}

double VM_API vmValueGetDouble(VmContext* session, const VmValue* value) {
    return vmValueToDouble(session, value);
}

int VM_API vmValueGetType(uint16_t type) {
    switch (type) {
    case VM_TYPE_INT:
    case VM_TYPE_LONG:
    case VM_TYPE_REAL:
    case VM_TYPE_DOUBLE:
    case VM_TYPE_DECIMAL:
    case VM_TYPE_UINT:
    case VM_TYPE_ULONG: return 1;
    default: return 0;
    }
}

void VM_API vmSetReturnValue(VmContext* session, const VmValue* value) {
    if (Frame* frame = frameOf(session); frame && value) {
        frame->result = *value;
        frame->hasResult = true;
    }
}

void VM_API vmReturnDouble(VmContext* session, const double* value, BOOL isNull) {
    if (Frame* frame = frameOf(session); frame && value) {
        frame->resultDouble = *value;
        frame->hasDouble = true;
        frame->result = {0, static_cast<uint16_t>(isNull ? VM_VALUE_NULL : 0), VM_TYPE_DOUBLE};
        frame->hasResult = true;
    }
}

void VM_API vmReturnDecimal(VmContext* session, const VmDecimal* value, BOOL isNull) {
    if (Frame* frame = frameOf(session); frame && value) {
        frame->resultDecimal = *value;
        frame->hasDecimal = true;
        frame->result = {0, static_cast<uint16_t>(isNull ? VM_VALUE_NULL : 0), VM_TYPE_DECIMAL};
        frame->hasResult = true;
    }
}

void VM_API vmRaiseError(VmContext* session, LONG error, const char* name) {
    if (Frame* frame = frameOf(session)) {
        frame->error = error;
        ++frame->errorCount;
        frame->errorName = name ? name : "";
    }
}

void VM_API vmSignalError(VmContext* context, LONG error) {
    vmRaiseError(context, error, nullptr);
}

void VM_API vmObjectSetGraph(VmContext*, VmObject* object, void* graph) {
    if (object)
        object->graph = graph;
}

void* VM_API vmGraphOfControl(VmContext*, VmObject* object) {
    return object ? object->graph : nullptr;
}

BOOL VM_API vmIsRecordViewControl(VmContext*, VmObject* object) {
    constexpr uint16_t kRecordViewClasses[] = {16492, 16493, 16509};
    return object && std::ranges::find(kRecordViewClasses, object->classNumber) != std::end(kRecordViewClasses);
}

HWND VM_API vmControlGetHwnd(VmContext* frame, VmObject* object) {
    return vmObjectGetHwnd(frame, object);
}

int VM_API vmGraphGetData(VmContext*, VmObject*) {
    return 1;
}

void VM_API vmRefSetDouble(VmContext* session, VmRefDescriptor* ref, double value, uint32_t) {
    if (session)
        setVariable(ref, address(poolCopy(session, &value, sizeof value)), VM_TYPE_DOUBLE);
}

void VM_API vmRefSetBoolean(VmContext*, VmRefDescriptor* ref, BOOL value, uint32_t) {
    setVariable(ref, value ? 1 : 0, VM_TYPE_BOOLEAN);
}

void VM_API vmRefSetEnum(VmContext*, VmRefDescriptor* ref, uint16_t enumeration, short value, uint32_t) {
    setVariable(ref, static_cast<uint16_t>(value), enumeration);
}

void VM_API vmFramePushArray(VmContext* context, uint16_t type, const VmValue* elements, int count) {
    Frame* frame = frameOf(context);
    if (!frame || count < 0)
        return;
    Array& array = frame->arrays.emplace_back(Array{type, {}});
    array.elements.assign(elements, elements + count);
    push(context, address(&array), type, VM_VALUE_ARRAY);
}

VmArrayInfo VM_API vmArrayOpen(VmContext*, const VmValue* value) {
    auto* array = value && (value->flags & VM_VALUE_ARRAY) ? pointer<Array>(value->data) : nullptr;
    const auto count = array ? static_cast<int32_t>(array->elements.size()) : 0;
    return {array, array ? array->dimensions : 1, count, 1};
}

VmValue* VM_API vmArrayItem(VmContext* session, void* handle, int32_t index) {
    return vmArrayGetElement(session, handle, index - 1);
}

VmValue* VM_API vmArrayGetElement(VmContext*, void* handle, int32_t index) {
    auto* array = static_cast<Array*>(handle);
    if (!array || index < 0 || static_cast<size_t>(index) >= array->elements.size())
        return nullptr;
    return &array->elements[static_cast<size_t>(index)];
}

void VM_API vmArrayClose(VmContext*, const VmArrayInfo*) {}

void VM_API vmArgValueDone(VmContext*, VmValue*) {}

uint16_t VM_API vmArrayType(VmContext*, void* handle) {
    return handle ? static_cast<Array*>(handle)->type : 0;
}

void VM_API vmRefSetDateTime(VmContext*, VmRefDescriptor* ref, VmDateTime* value, uint32_t) {
    if (ref && ref->kind == VM_REF_DIRECT && ref->variable) {
        const uint16_t type = isDateKind(ref->variable->type) ? ref->variable->type : uint16_t{VM_TYPE_DATETIME};
        setVariable(ref, address(value), type);
    }
}

// Host objects: the frame's part.

int vm::callOn(VmContext* context, VmObject* object, VmObjectFunction function) {
    Frame* frame = frameOf(context);
    if (!frame || !function)
        return 0;
    VmObject* const self = std::exchange(frame->self, object);
    const size_t next = std::exchange(frame->next, frame->arguments.size());
    const int result = function(context, 0);
    frame->self = self;
    frame->next = next;
    return result;
}

void vm::destroyAllObjects(VmContext* context) {
    if (Frame* frame = frameOf(context)) {
        for (VmObject& object : frame->objects)
            vmObjectDestroy(context, &object);
    }
}

void VM_API vmFramePushValue(VmContext* context, const VmValue* value) {
    if (value)
        push(context, value->data, value->type, value->flags);
}

void VM_API vmFrameMakeArray(VmContext* context, uint16_t type, const VmValue* elements, int count, int dimensions,
                             VmValue* value) {
    Frame* frame = frameOf(context);
    if (!value)
        return;
    *value = {0, VM_VALUE_NULL, type};
    if (!frame || count < 0)
        return;
    Array& array = frame->arrays.emplace_back(Array{type, {}});
    array.elements.assign(elements, elements + count);
    array.dimensions = std::max(dimensions, 1);
    *value = {address(&array), VM_VALUE_ARRAY, type};
}

void* VM_API vmArrayCreate(VmContext* context, int32_t count, uint32_t elementType, uint16_t, int dimensions,
                           const int32_t*) {
    Frame* frame = frameOf(context);
    if (!frame || count < 0)
        return nullptr;
    const auto type = static_cast<uint16_t>(elementType >> 16 ? elementType >> 16 : elementType);
    Array& array = frame->arrays.emplace_back(Array{type, {}});
    array.elements.assign(static_cast<size_t>(count), VmValue{0, VM_VALUE_NULL, type});
    array.dimensions = std::max(dimensions, 1);
    return &array;
}

void VM_API vmArrayPrepare(VmContext*, void*, uint32_t) {}

int32_t VM_API vmArrayCount(VmContext*, void* handle) {
    return handle ? static_cast<int32_t>(static_cast<Array*>(handle)->elements.size()) : 0;
}

void* VM_API vmValueGetArray(VmContext*, const VmValue* value, uint32_t*) {
    return value && (value->flags & VM_VALUE_ARRAY) ? pointer<Array>(value->data) : nullptr;
}

unsigned short VM_API vmArgGetUInt(VmContext* session, BOOL* isNull) {
    const VmValue* value = nextArgument(session);
    *isNull = valueIsNull(value);
    return value && !*isNull ? static_cast<unsigned short>(vmValueGetLong(session, value)) : 0;
}

VmTransactionRecord* VM_API vmObjectGetNativeTrans(VmContext*, VmObject* object, int) {
    return object && object->transaction ? &*object->transaction : nullptr;
}

void VM_API vmObjectSetConnection(VmContext*, VmObject* object, VmDbStatement* connection) {
    if (!object)
        return;
    object->transaction.emplace();
    std::memset(&*object->transaction, 0, sizeof(VmTransactionRecord));
    object->transaction->connection = connection;
}

void VM_API vmObjectCreateHwnd(VmContext*, VmObject* object, HWND window) {
    if (object)
        object->window = window;
}

void VM_API vmFramePushBlob(VmContext* context, const void* bytes, uint32_t length) {
    if (!context)
        return;
    auto* blob = static_cast<VmBlob*>(vmPoolAlloc(context->pool, length + sizeof(uint32_t) + 1, nullptr));
    if (!blob)
        return;
    blob->length = length;
    if (length)
        std::memcpy(blob->bytes, bytes, length);
    push(context, address(blob), VM_TYPE_BLOB);
}
