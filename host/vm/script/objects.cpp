// Host objects with counted references and native slots, structures, result blocks, and the script events of
// controls with the error records that they are handed.
#include <kfvm/script.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <set>
#include <string_view>

#include "common/text.h"
#include "vm/script/object.h"

// A class as the objects of one frame know it: its number, and the entries that the host says it has.
struct VmClass {
    uint16_t number = 0;
    std::set<uint16_t> entries;
};

namespace {

// Per frame: the classes, by number. A class is made when it is first named, and keeps its place.
std::map<VmContext*, std::map<uint16_t, VmClass>>& classes() {
    static std::map<VmContext*, std::map<uint16_t, VmClass>> known;
    return known;
}

VmClass& classOf(VmContext* frame, uint16_t number) {
    VmClass& found = classes()[frame][number];
    found.number = number;
    return found;
}

// Per frame: the destroy function of each class.
std::map<VmContext*, std::map<uint16_t, VmObjectFunction>>& destroyFunctions() {
    static std::map<VmContext*, std::map<uint16_t, VmObjectFunction>> functions;
    return functions;
}

bool isAlive(const VmObject* object) {
    return object && !object->destroyed;
}

template <class T>
const T* pointer(uint32_t data) {
    return reinterpret_cast<const T*>(static_cast<uintptr_t>(data));
}

uint32_t address(const void* pointer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

bool isNull(const VmValue* value) {
    return !value || (value->flags & VM_VALUE_NULL);
}

double asDouble(const VmValue* value) {
    if (isNull(value) || (value->flags & (VM_VALUE_ARRAY | VM_VALUE_OBJECT_MASK)))
        return 0;
    switch (value->type) {
    case VM_TYPE_INT: return static_cast<int16_t>(value->data);
    case VM_TYPE_UINT: return static_cast<uint16_t>(value->data);
    case VM_TYPE_LONG: return static_cast<int32_t>(value->data);
    case VM_TYPE_ULONG: return value->data;
    case VM_TYPE_REAL: {
        float real;
        std::memcpy(&real, &value->data, sizeof real);
        return real;
    }
    case VM_TYPE_DOUBLE: return value->data ? *pointer<double>(value->data) : 0;
    case VM_TYPE_DECIMAL: return value->data ? vmDecimalToDouble(pointer<VmDecimal>(value->data)) : 0;
    case VM_TYPE_STRING: return value->data ? std::strtod(pointer<const char>(value->data), nullptr) : 0;
    case VM_TYPE_BOOLEAN:
    case VM_TYPE_CHAR: return static_cast<int32_t>(value->data);
    default: return 0;
    }
}

// Whole numbers keep their exact value; the others are cut toward zero, within the range.
template <class Whole>
Whole asWhole(const VmValue* value) {
    const double number = std::trunc(asDouble(value));
    if (!(number >= static_cast<double>(std::numeric_limits<Whole>::min())))
        return std::numeric_limits<Whole>::min();
    if (number > static_cast<double>(std::numeric_limits<Whole>::max()))
        return std::numeric_limits<Whole>::max();
    return static_cast<Whole>(number);
}

}  // namespace

VmObjectFunction vm::destroyFunctionOf(VmContext* frame, uint16_t classNumber) {
    const auto functions = destroyFunctions().find(frame);
    if (functions == destroyFunctions().end())
        return nullptr;
    const auto function = functions->second.find(classNumber);
    return function == functions->second.end() ? nullptr : function->second;
}

void vm::forgetFrame(VmContext* frame) {
    destroyFunctions().erase(frame);
    classes().erase(frame);
}

uint32_t VM_API vmObjectAddRef(VmContext*, VmObject* object) {
    return isAlive(object) ? ++object->references : 0;
}

uint32_t VM_API vmObjectRelease(VmContext* session, VmObject* object) {
    if (!isAlive(object) || object->references == 0)
        return 0;
    if (--object->references == 0)
        vmObjectDestroy(session, object);
    return object->references;
}

uint32_t VM_API vmObjectReferences(VmContext*, VmObject* object) {
    return isAlive(object) ? object->references : 0;
}

void VM_API vmObjectDestroy(VmContext* session, VmObject* object) {
    if (!isAlive(object))
        return;
    // Marked first, so that the destroy function cannot come back here.
    object->references = 0;
    object->destroyed = true;
    if (VmObjectFunction destroy = vm::destroyFunctionOf(session, object->classNumber)) {
        object->destroyed = false;
        vm::callOn(session, object, destroy);
        object->destroyed = true;
    }
    object->natives.clear();
    object->transaction.reset();
    object->fields.clear();
    object->events.clear();
    object->keep.reset();
}

BOOL VM_API vmObjectIsAlive(VmContext*, VmObject* object) {
    return isAlive(object);
}

// Without memory for a new slot nothing is set, which vmObjectGetNative tells.
void VM_API vmObjectSetNative(VmContext*, VmObject* object, uint32_t slot, void* native) {
    if (!isAlive(object))
        return;
    try {
        object->natives[slot] = native;
    } catch (const std::bad_alloc&) {
        return;
    }
}

void* VM_API vmObjectGetNative(VmContext*, VmObject* object, uint32_t slot) {
    if (!isAlive(object))
        return nullptr;
    const auto found = object->natives.find(slot);
    return found == object->natives.end() ? nullptr : found->second;
}

void VM_API vmClassSetDestroy(VmContext* frame, uint16_t classNumber, VmObjectFunction destroy) {
    if (frame)
        destroyFunctions()[frame][classNumber] = destroy;
}

void VM_API vmClassSetEntry(VmContext* frame, uint16_t classNumber, uint16_t entry) {
    if (frame && entry != VM_NO_ENTRY)
        classOf(frame, classNumber).entries.insert(entry);
}

VmClass* VM_API vmObjectGetClass(VmContext* session, VmObject* object) {
    return session && isAlive(object) ? &classOf(session, object->classNumber) : nullptr;
}

uint16_t VM_API vmClassGetId(VmContext*, const VmClass* handle) {
    return handle ? handle->number : 0;
}

uint16_t VM_API vmClassFindEntry(VmContext*, const VmClass* handle, uint16_t entry) {
    return handle && handle->entries.contains(entry) ? entry : uint16_t{VM_NO_ENTRY};
}

VmObject* VM_API vmValueGetObject(VmContext*, const VmValue* value) {
    if (isNull(value) || !(value->type & (VM_TYPE_CLASS | VM_TYPE_ENUMERATION)) ||
        (value->flags & VM_VALUE_OBJECT_MASK) != VM_VALUE_OBJECT || (value->flags & VM_VALUE_ARRAY))
        return nullptr;
    return const_cast<VmObject*>(pointer<VmObject>(value->data));
}

VmObject* VM_API vmStructCreate(VmContext* frame, uint16_t classNumber, const VmValue* fields, int count) {
    VmObject* structure = vmObjectCreate(frame, classNumber, nullptr);
    if (structure && fields && count > 0)
        structure->fields.assign(fields, fields + count);
    return structure;
}

int32_t VM_API vmStructFieldFirst(VmContext*, VmObject*) {
    return 1;
}

int32_t VM_API vmStructFieldLimit(VmContext*, VmObject* structure) {
    return isAlive(structure) ? static_cast<int32_t>(structure->fields.size()) + 1 : 1;
}

VmValue* VM_API vmStructFieldValue(VmContext*, VmObject* structure, int32_t index) {
    if (!isAlive(structure) || index < 1 || static_cast<size_t>(index) > structure->fields.size())
        return nullptr;
    return &structure->fields[static_cast<size_t>(index) - 1];
}

double VM_API vmValueToDouble(VmContext*, const VmValue* value) {
    return asDouble(value);
}

LONG VM_API vmValueToLong(VmContext*, const VmValue* value) {
    return asWhole<int32_t>(value);
}

ULONG VM_API vmValueToULong(VmContext*, const VmValue* value) {
    return asWhole<uint32_t>(value);
}

float VM_API vmValueToReal(VmContext*, const VmValue* value) {
    return static_cast<float>(asDouble(value));
}

VmDecimal VM_API vmValueToDecimal(VmContext*, const VmValue* value) {
    VmDecimal decimal;
    vmDecimalClear(&decimal);
    if (!isNull(value) && value->type == VM_TYPE_DECIMAL && value->data)
        return *pointer<VmDecimal>(value->data);
    if (!isNull(value) && value->type == VM_TYPE_LONG)
        vmDecimalFromLong(&decimal, static_cast<int32_t>(value->data));
    else if (!isNull(value) && value->type == VM_TYPE_ULONG)
        vmDecimalFromULong(&decimal, value->data);
    else if (!isNull(value))
        vmDecimalFromDouble(&decimal, asDouble(value));
    return decimal;
}

void* VM_API vmResultAlloc(VmContext* session, uint32_t size) {
    return session ? vmPoolAlloc(session->pool, std::max<uint32_t>(size, 1), session->resultHeap) : nullptr;
}

VmDecimal* VM_API vmResultDecimalAlloc(VmContext* session) {
    return static_cast<VmDecimal*>(vmResultAlloc(session, sizeof(VmDecimal)));
}

VmDateTime* VM_API vmResultDateTimeAlloc(VmContext* session) {
    return static_cast<VmDateTime*>(vmResultAlloc(session, sizeof(VmDateTime)));
}

void VM_API vmObjectSetEvent(VmContext*, VmObject* object, const char* name, const uint16_t* types, int count,
                             VmEventScript script, void* data) {
    if (!isAlive(object) || !name)
        return;
    VmEventEntry entry{name, {}, script, data};
    if (types && count > 0)
        entry.types.assign(types, types + count);
    object->events.push_back(std::move(entry));
}

uint32_t VM_API vmEventFind(VmContext*, VmObject* object, const char* name, const VmValue* signature, int count) {
    constexpr uint32_t kNone = 0xFFFF;
    if (!isAlive(object) || !name || count < 0)
        return kNone;
    for (size_t id = 0; id < object->events.size(); ++id) {
        const VmEventEntry& event = object->events[id];
        const bool sameTypes = std::ssize(event.types) == count &&
                               std::equal(event.types.begin(), event.types.end(), signature,
                                          [](uint16_t type, const VmValue& record) { return type == record.type; });
        if (equalsNoCase(event.name, name) && sameTypes)
            return static_cast<uint32_t>(id);
    }
    return kNone;
}

int VM_API vmEventTrigger(VmContext* frame, VmObject* object, VmValue* arguments, int count, uint32_t id) {
    if (!isAlive(object) || id >= object->events.size() || !object->events[id].script)
        return -1;
    const VmEventEntry event = object->events[id];
    return event.script(frame, arguments, count, event.data);
}

void VM_API vmRefArgBind(VmContext*, VmValue* argument, VmValue* variable) {
    if (!argument || !variable)
        return;
    auto* ref = new (std::nothrow) VmRefDescriptor{};
    if (!ref)
        return;
    ref->kind = VM_REF_DIRECT;
    ref->variable = variable;
    argument->data = address(ref);
}

void VM_API vmRefArgUnbind(VmContext*, VmValue* argument) {
    if (argument && argument->data) {
        delete const_cast<VmRefDescriptor*>(pointer<VmRefDescriptor>(argument->data));
        argument->data = 0;
    }
}

void VM_API vmEventValueRelease(VmContext*, VmValue*) {}  // Values live in the frame's pool.

void VM_API vmHostRefClear(VmContext*, VmValue*) {}

VmErrorInfo* VM_API vmErrorInfoCreate(VmContext* frame, LONG error, const char* text) {
    if (!frame)
        return nullptr;
    auto* info = static_cast<VmErrorInfo*>(vmPoolAlloc(frame->pool, sizeof(VmErrorInfo), nullptr));
    if (!info)
        return nullptr;
    *info = VmErrorInfo{vmPoolStrDup(frame->pool, text ? text : "", nullptr),
                        static_cast<uint16_t>(error),
                        0,
                        vmPoolStrDup(frame->pool, "", nullptr),
                        vmPoolStrDup(frame->pool, "", nullptr),
                        vmPoolStrDup(frame->pool, "", nullptr)};
    return info;
}

short VM_API vmErrorEventNumber(VmContext*, uint16_t number) {
    return static_cast<short>(number);
}

void VM_API vmErrorInfoRaise(VmContext* frame, const VmErrorInfo* info) {
    if (info)
        vmRaiseError(frame, info->number, info->text);
}

void VM_API vmErrorInfoFree(VmContext* frame, VmErrorInfo* info) {
    if (!frame || !info)
        return;
    for (const char* text : {info->text, info->objectName, info->scriptName, info->routineName})
        vmPoolFree(frame->pool, const_cast<char*>(text));
    vmPoolFree(frame->pool, info);
}
