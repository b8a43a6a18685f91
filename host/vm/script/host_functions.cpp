// The host's own script functions: kept per owner context, found by name and argument types, and called through a
// frame of their own whose pool holds the arguments and whatever the function allocates until the call ends.
#include <kfvm/script.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace {

struct Function {
    std::string name;  // Folded to lower case.
    uint16_t result;
    std::vector<uint16_t> arguments;
    VmScriptFunction callback;
    void* data;
};

}  // namespace

struct VmScriptCall {
    Function function;
    std::vector<uint16_t> given;  // The types of the values that the caller hands over.
    VmPool* pool = nullptr;
    VmContext* session = nullptr;
    VmValue result{0, VM_VALUE_NULL, 0};
    double number = 0;

    ~VmScriptCall() {
        vmFrameDestroy(session);
        vmPoolDestroy(pool);
    }
};

namespace {

// Hosts call from one thread, but the libraries that work for them need not share it.
struct Registry {
    std::mutex lock;
    std::map<const VmContext*, std::vector<Function>> functions;
    std::set<const VmScriptCall*> calls;
};

Registry& registry() {
    static Registry* const shared = new Registry;  // Never destroyed: calls may end while the process unloads.
    return *shared;
}

std::string folded(const char* name) {
    std::string text{name};
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isNumeric(uint16_t type) {
    return vmValueGetType(type) != 0;
}

bool isDateKind(uint16_t type) {
    return type == VM_TYPE_DATE || type == VM_TYPE_TIME || type == VM_TYPE_DATETIME;
}

bool takes(uint16_t declared, uint16_t given) {
    if (declared == VM_TYPE_ANY)
        return true;
    if (isNumeric(declared))
        return given == VM_TYPE_INT || given == VM_TYPE_LONG || given == VM_TYPE_DOUBLE;
    if (declared == VM_TYPE_DATE || declared == VM_TYPE_DATETIME)
        return given == VM_TYPE_DATE || given == VM_TYPE_DATETIME;
    return declared == given && (given == VM_TYPE_STRING || given == VM_TYPE_BOOLEAN || given == VM_TYPE_TIME);
}

bool fits(const Function& function, const uint16_t* types, int count) {
    if (function.arguments.size() != static_cast<size_t>(count))
        return false;
    return std::equal(function.arguments.begin(), function.arguments.end(), types, takes);
}

template <class T>
T saturated(double value) {
    constexpr auto low = static_cast<double>(std::numeric_limits<T>::min());
    constexpr auto high = static_cast<double>(std::numeric_limits<T>::max());
    return std::isnan(value) ? T{0} : static_cast<T>(std::clamp(std::trunc(value), low, high));
}

double numberOf(uint16_t given, const void* value) {
    switch (given) {
    case VM_TYPE_INT: return *static_cast<const short*>(value);
    case VM_TYPE_LONG: return *static_cast<const LONG*>(value);
    default: return *static_cast<const double*>(value);
    }
}

// The argument as the function declared it.
void push(VmContext* session, uint16_t declared, uint16_t given, const void* value) {
    const uint16_t type = declared == VM_TYPE_ANY ? given : declared;
    if (!value)
        return vmFramePushNull(session, type);
    if (isDateKind(type))
        return vmFramePushDateTime(session, type, static_cast<const VmDateTime*>(value));
    switch (type) {
    case VM_TYPE_STRING: return vmFramePushString(session, static_cast<const char*>(value));
    case VM_TYPE_BOOLEAN: return vmFramePushBoolean(session, *static_cast<const int32_t*>(value) != 0);
    case VM_TYPE_INT:
    case VM_TYPE_UINT: return vmFramePushInt(session, saturated<short>(numberOf(given, value)));
    case VM_TYPE_LONG:
    case VM_TYPE_ULONG: return vmFramePushLong(session, saturated<LONG>(numberOf(given, value)));
    default: return vmFramePushDouble(session, numberOf(given, value));
    }
}

void copySettings(VmContext& session, const VmContext& owner) {
    session.hostHandle = owner.hostHandle;
    session.ownerData = owner.ownerData;
    session.quiet = owner.quiet;
    session.permissions = owner.permissions;
    session.title = owner.title;
    session.printerSettings = owner.printerSettings;
    session.restrictions = owner.restrictions;
}

// The conversions of values make 0 of a boolean; a result declared as a number or a boolean takes it as 1 or 0.
double numberIn(VmContext* session, const VmValue& value) {
    return value.type == VM_TYPE_BOOLEAN ? (value.data != 0 ? 1 : 0) : vmValueToDouble(session, &value);
}

uint32_t address(const void* pointer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

// What the function left, in the type it declared.
VmValue resultOf(VmScriptCall& call) {
    VmContext* session = call.session;
    const uint16_t declared = call.function.result;
    const VmValue* set = vmFrameResult(session);
    if (!set || (set->flags & VM_VALUE_NULL))
        return {0, VM_VALUE_NULL, declared};
    VmValue value = *set;
    VmDecimal decimal{};
    if (value.type == VM_TYPE_DOUBLE && !value.data && vmFrameResultDouble(session, &call.number)) {
        value.data = address(&call.number);
    } else if (value.type == VM_TYPE_DECIMAL && !value.data && vmFrameResultDecimal(session, &decimal)) {
        call.number = vmDecimalToDouble(&decimal);
        value = {address(&call.number), 0, VM_TYPE_DOUBLE};
    }
    if (isNumeric(declared)) {
        call.number = numberIn(session, value);
        return {address(&call.number), 0, VM_TYPE_DOUBLE};
    }
    if (declared == VM_TYPE_BOOLEAN)
        return {numberIn(session, value) != 0 ? 1u : 0u, 0, VM_TYPE_BOOLEAN};
    if (isDateKind(declared))
        return isDateKind(value.type) && value.data ? VmValue{value.data, 0, declared}
                                                    : VmValue{0, VM_VALUE_NULL, declared};
    if (declared == VM_TYPE_STRING && value.type != VM_TYPE_STRING && value.type != VM_TYPE_CHAR)
        return {address(vmValueGetString(session, &value)), 0, VM_TYPE_STRING};
    return value;
}

bool live(VmScriptCall* call) {
    Registry& shared = registry();
    const std::scoped_lock hold{shared.lock};
    return call && shared.calls.contains(call);
}

}  // namespace

BOOL VM_API vmScriptDefine(VmContext* owner, const char* name, uint16_t resultType, const uint16_t* argumentTypes,
                           int argumentCount, VmScriptFunction function, void* data) {
    if (!owner || !name || !function || argumentCount < 0 || (argumentCount > 0 && !argumentTypes))
        return FALSE;
    try {
        Function defined{folded(name), resultType, {argumentTypes, argumentTypes + argumentCount}, function, data};
        Registry& shared = registry();
        const std::scoped_lock hold{shared.lock};
        std::vector<Function>& functions = shared.functions[owner];
        const auto same = std::ranges::find_if(functions, [&](const Function& known) {
            return known.name == defined.name && known.arguments == defined.arguments;
        });
        if (same != functions.end())
            *same = std::move(defined);
        else
            functions.push_back(std::move(defined));
        return TRUE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
}

void VM_API vmScriptClear(VmContext* owner) {
    Registry& shared = registry();
    const std::scoped_lock hold{shared.lock};
    shared.functions.erase(owner);
}

VmScriptCall* VM_API vmScriptCall(VmContext* owner, const char* name, const uint16_t* argumentTypes, int argumentCount,
                                  uint16_t* resultType, int* status) {
    int found = VM_CALL_NO_FUNCTION;
    VmScriptCall* call = nullptr;
    if (owner && name && argumentCount >= 0 && (argumentCount == 0 || argumentTypes)) {
        try {
            const std::string wanted = folded(name);
            Registry& shared = registry();
            const std::scoped_lock hold{shared.lock};
            const auto defined = shared.functions.find(owner);
            const std::vector<Function> none;
            for (const Function& function : defined != shared.functions.end() ? defined->second : none) {
                if (function.name != wanted)
                    continue;
                found = VM_CALL_BAD_ARGUMENTS;
                if (fits(function, argumentTypes, argumentCount)) {
                    auto made = std::make_unique<VmScriptCall>();
                    made->function = function;
                    made->given.assign(argumentTypes, argumentTypes + argumentCount);
                    shared.calls.insert(made.get());
                    call = made.release();
                    found = VM_CALL_FOUND;
                    break;
                }
            }
        } catch (const std::bad_alloc&) {
            found = VM_CALL_BAD_ARGUMENTS;
        }
    }
    if (resultType)
        *resultType = call ? call->function.result : 0;
    if (status)
        *status = found;
    return call;
}

VmValue* VM_API vmScriptCallResult(VmContext* owner, VmScriptCall* call, const void* const* values) {
    if (!owner || !live(call) || call->session)
        return nullptr;  // A call is made once.
    call->pool = vmPoolCreate(0);
    call->session = call->pool ? vmFrameCreate(call->pool, nullptr) : nullptr;
    if (!call->session)
        return nullptr;
    copySettings(*call->session, *owner);
    const Function& function = call->function;
    for (size_t k = 0; k < function.arguments.size(); ++k)
        push(call->session, function.arguments[k], call->given[k], values ? values[k] : nullptr);
    const auto count = static_cast<int>(function.arguments.size());
    if (function.callback(call->session, count, function.data) == 0 || vmFrameErrorCount(call->session) > 0)
        return nullptr;
    call->result = resultOf(*call);
    return &call->result;
}

void VM_API vmValueRelease(VmContext*, VmValue* value) {
    if (value)
        *value = {0, VM_VALUE_NULL, value->type};
}

void VM_API vmScriptCallEnd(VmContext*, VmScriptCall* call) {
    {
        Registry& shared = registry();
        const std::scoped_lock hold{shared.lock};
        if (!call || shared.calls.erase(call) == 0)
            return;
    }
    delete call;
}
