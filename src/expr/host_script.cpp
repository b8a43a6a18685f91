#include "expr/host_script.h"

#include <kfvm/script.h>

#include <cstring>
#include <vector>

#include "base/pool.h"

namespace {

uint16_t hostTypeOf(RvExprType type) {
    switch (type) {
    case RvExprType::Number: return VM_TYPE_DOUBLE;
    case RvExprType::Boolean: return VM_TYPE_BOOLEAN;
    case RvExprType::Time: return VM_TYPE_TIME;
    case RvExprType::Date: return VM_TYPE_DATETIME;
    default: return VM_TYPE_STRING;
    }
}

RvExprType exprTypeOf(uint16_t hostType) {
    switch (hostType) {
    case VM_TYPE_INT:
    case VM_TYPE_LONG:
    case VM_TYPE_REAL:
    case VM_TYPE_DOUBLE:
    case VM_TYPE_DECIMAL:
    case VM_TYPE_UINT:
    case VM_TYPE_ULONG: return RvExprType::Number;
    case VM_TYPE_STRING:
    case VM_TYPE_CHAR: return RvExprType::String;
    case VM_TYPE_BOOLEAN: return RvExprType::Boolean;
    case VM_TYPE_DATE:
    case VM_TYPE_DATETIME: return RvExprType::Date;
    case VM_TYPE_TIME: return RvExprType::Time;
    default: return RvExprType::None;
    }
}

std::vector<uint16_t> hostTypesOf(std::span<const RvExprType> types) {
    std::vector<uint16_t> codes;
    codes.reserve(types.size());
    for (const RvExprType type : types)
        codes.push_back(hostTypeOf(type));
    return codes;
}

// Every call that the host gives is ended exactly once, whatever happens in between.
class HostCall {
public:
    HostCall(VmContext* owner, const std::string& name, const std::vector<uint16_t>& types)
        : owner_{owner},
          call_{vmScriptCall(owner, name.c_str(), types.data(), static_cast<int>(types.size()), &result_, &status_)} {}
    ~HostCall() {
        if (call_)
            vmScriptCallEnd(owner_, call_);
    }
    HostCall(const HostCall&) = delete;
    HostCall& operator=(const HostCall&) = delete;

    int status() const { return status_; }
    uint16_t resultType() const { return result_; }
    bool found() const { return status_ == VM_CALL_FOUND && call_; }
    VmValue* make(const void* const* values) { return vmScriptCallResult(owner_, call_, values); }

private:
    VmContext* owner_;
    uint16_t result_ = 0;
    int status_ = VM_CALL_NO_FUNCTION;
    VmScriptCall* call_;
};

// A copy that the host made in a pool of its own.
class HostCopy {
public:
    explicit HostCopy(char* block) : block_{block} {}
    ~HostCopy() { RvPool::free(block_); }
    HostCopy(const HostCopy&) = delete;
    HostCopy& operator=(const HostCopy&) = delete;
    const char* get() const { return block_; }

private:
    char* block_;
};

bool isDateKind(uint16_t type) {
    return type == VM_TYPE_DATE || type == VM_TYPE_TIME || type == VM_TYPE_DATETIME;
}

using Value = decltype(RvScriptOperand::value);

Value valueOf(VmContext* owner, const VmValue& record, RvExprType wanted) {
    if (record.flags & VM_VALUE_NULL)
        return wanted == RvExprType::Boolean ? Value{0} : Value{};
    switch (wanted) {
    case RvExprType::String: {
        if (record.type == VM_TYPE_CHAR)
            return std::string(1, static_cast<char>(record.data & 0xFF));
        const HostCopy text{record.type == VM_TYPE_STRING ? vmValueGetString(owner, &record) : nullptr};
        return text.get() ? Value{std::string{text.get()}} : Value{};
    }
    case RvExprType::Number: return vmValueToDouble(owner, &record);
    case RvExprType::Boolean: return static_cast<int>(static_cast<int16_t>(record.data));
    case RvExprType::Date:
    case RvExprType::Time: {
        const HostCopy bytes{isDateKind(record.type) && record.data ? vmValueGetString(owner, &record) : nullptr};
        if (!bytes.get())
            return {};
        VmDateTime moment;
        std::memcpy(&moment, bytes.get(), sizeof moment);
        if (wanted == RvExprType::Time)
            moment.year = VM_NO_DATE;
        return RvDateTime{moment};
    }
    default: return {};
    }
}

// The value block of each argument, as the host reads it by its type.
struct HostArguments {
    explicit HostArguments(std::span<const RvScriptOperand> arguments) : truths(arguments.size()) {
        for (size_t k = 0; k < arguments.size(); ++k) {
            const auto& value = arguments[k].value;
            types.push_back(hostTypeOf(arguments[k].type));
            if (const auto* text = std::get_if<std::string>(&value); text && types[k] == VM_TYPE_STRING) {
                values.push_back(text->c_str());
            } else if (const auto* number = std::get_if<double>(&value)) {
                values.push_back(number);
            } else if (const auto* truth = std::get_if<int>(&value)) {
                truths[k] = *truth;
                values.push_back(&truths[k]);
            } else if (const auto* moment = std::get_if<RvDateTime>(&value)) {
                values.push_back(static_cast<const VmDateTime*>(moment));
            } else {
                values.push_back(nullptr);
            }
        }
    }

    std::vector<uint16_t> types;
    std::vector<const void*> values;
    std::vector<int32_t> truths;  // Widened, as the host reads booleans.
};

}  // namespace

std::optional<RvExprType> rvHostFunctionType(void* hostContext, const std::string& name,
                                             std::span<const RvExprType> arguments) {
    const HostCall call{static_cast<VmContext*>(hostContext), name, hostTypesOf(arguments)};
    if (call.status() == VM_CALL_NO_FUNCTION)
        return std::nullopt;
    return call.status() == VM_CALL_FOUND ? exprTypeOf(call.resultType()) : RvExprType::None;
}

RvScriptOperand rvHostFunctionCall(void* hostContext, const std::string& name,
                                   std::span<const RvScriptOperand> arguments, RvExprType wanted) {
    auto* owner = static_cast<VmContext*>(hostContext);
    const HostArguments blocks{arguments};
    HostCall call{owner, name, blocks.types};
    VmValue* record = call.found() ? call.make(blocks.values.data()) : nullptr;
    if (!record)
        return {wanted, wanted == RvExprType::Boolean ? Value{0} : Value{}};
    RvScriptOperand result{wanted, valueOf(owner, *record, wanted)};
    vmValueRelease(owner, record);
    return result;
}
