// The script functions that call the C interface: items, the definition, SQL, retrieval, update and printing.
#include <recordview/columns.h>
#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/messages.h>
#include <recordview/rows.h>
#include <recordview/syntax.h>
#include <recordview/window.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "api/script/call.h"

namespace {

// Decides both which columns RV_GetItemNumber may read and when it signals a wrong type.
// RV_SetItem has its own switch, because there each kind needs a different conversion.
bool isNumericColumn(short type) {
    return type == RV_TYPE_NUMBER || type == RV_TYPE_DECIMAL || type == RV_TYPE_REAL || type == RV_TYPE_LONG ||
           type == RV_TYPE_ULONG;
}

// A string result whose text the instance allocated for the caller: copied, then given back.
int returnInstanceText(RvScriptCall& call, char* text, bool isNull, VmHeap* heap) {
    // The result must be made before the text is freed, and the return count is kept across the
    // free. A null text, as from a call that was not ready, has nothing to give back.
    const int result = call.returnString(text, isNull, heap);
    if (text)
        rvStgFree(call.window(), text);
    return result;
}

// Sets a numeric item from the value converted to the column's own kind, so that a decimal keeps its digits and an
// unsigned long its range.
template <class Number>
short setNumber(HWND window, LONG row, short column, bool isNull, Number number,
                short(RV_API* set)(HWND, LONG, short, const Number*)) {
    // A null pointer is what sets the item to null. The address of the parameter is valid until
    // this function returns, which is long enough for the setter to read it.
    return set(window, row, column, isNull ? nullptr : &number);
}

}  // namespace

int RV_API RV_GetItemString(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const RvItemArguments item = rvFetchItemArguments(call);
    char* text = nullptr;
    bool noValue = false;
    if (call.ready()) {
        const short type = rvGetColumnType(call.window(), item.column);
        if (type != RV_TYPE_CHAR) {
            vmSignalError(frame, VM_ERROR_WRONG_TYPE);
        } else {
            WORD size = 0;
            // The text starts as null and the size as 0, and the call is given the script's pool
            // and heap, so the text it delivers can be returned below without a copy.
            const short status = rvGetItemStringPooled(call.window(), item.row, item.column, &text, 0, item.buffer,
                                                       item.original, &size, call.pool(), call.resultHeap());
            // An item without a value is an ordinary outcome and becomes a null result. Any other
            // nonzero status is signalled as a bad argument, and the function still returns an
            // empty string.
            noValue = status == RV_NO_OBJECT;
            if (status != 0 && !noValue)
                vmSignalError(frame, VM_ERROR_BAD_ARGUMENT);
        }
    }
    const bool isNull = call.anyNull() || noValue;
    if (text && !isNull) {
        const VmValue result{rvScriptAddress(text), VM_RESULT_POINTER, VM_TYPE_STRING};
        vmSetReturnValue(frame, &result);
        return 1;
    }
    // Reached for a null result and for a signalled error alike; the null flag tells them apart.
    // Reading a number column as a string, for example, signals the wrong type and returns "" that
    // is not null.
    return call.returnString("", isNull, call.resultHeap());
}

int RV_API RV_GetItemNumber(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const RvItemArguments item = rvFetchItemArguments(call);
    // This is the value returned when the call is not ready or the column is not numeric.
    double value = -1.0;
    bool noValue = false;
    if (call.ready()) {
        // The type is checked before the read, so a text column that happens to hold digits is not
        // converted but signalled as a wrong type.
        if (!isNumericColumn(rvGetColumnType(call.window(), item.column))) {
            vmSignalError(frame, VM_ERROR_WRONG_TYPE);
        } else {
            const short status =
                rvGetItemDouble(call.window(), item.row, item.column, &value, item.buffer, item.original);
            noValue = status == RV_NO_OBJECT;
            if (status != 0 && !noValue)
                vmSignalError(frame, VM_ERROR_BAD_ARGUMENT);
        }
    }
    return call.returnDouble(value, call.anyNull() || noValue);
}

int RV_API RV_SetItem(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const LONG row = call.argLong();
    const short column = call.argColumn();
    // The value is fetched whenever the column is there, even after a null row.
    if (call.columnNull())
        return call.returnInt(-1, true);
    const VmValue* value = call.argValue();
    short status = -1;
    // An array cannot be stored in one item and leaves the status at -1. A null value does go on,
    // since storing null is a valid request.
    if (call.ready() && !(value->flags & VM_VALUE_ARRAY)) {
        const bool isNull = value->flags & VM_VALUE_NULL;
        const bool numeric = vmValueGetType(value->type) == 1;
        const bool dateKind =
            value->type == VM_TYPE_DATE || value->type == VM_TYPE_TIME || value->type == VM_TYPE_DATETIME;
        HWND window = call.window();
        // The column's type picks the setter, and the value must already be of a matching family.
        // A string "12" for a long column passes no case condition, so the status stays -1 and the
        // script gets -1 without a signalled error.
        switch (rvGetColumnType(window, column)) {
        case RV_TYPE_CHAR:
            if (value->type == VM_TYPE_STRING) {
                // A null value is passed on as a null text rather than an empty one, so the two
                // stay distinct for the setter.
                char* text = isNull ? nullptr : vmValueGetString(frame, value);
                status = rvSetItemString(window, row, column, text);
                vmPoolFree(call.pool(), text);
            }
            break;
        case RV_TYPE_NUMBER:
            if (numeric)
                status = setNumber(window, row, column, isNull, vmValueToDouble(frame, value), rvSetItemDouble);
            break;
        case RV_TYPE_DECIMAL:
            if (numeric)
                status = setNumber(window, row, column, isNull, vmValueToDecimal(frame, value), rvSetItemDecimal);
            break;
        case RV_TYPE_REAL:
            if (numeric)
                status = setNumber(window, row, column, isNull, vmValueToReal(frame, value), rvSetItemReal);
            break;
        case RV_TYPE_LONG:
            if (numeric)
                status = setNumber(window, row, column, isNull, vmValueToLong(frame, value), rvSetItemLong);
            break;
        case RV_TYPE_ULONG:
            if (numeric)
                status = setNumber(window, row, column, isNull, vmValueToULong(frame, value), rvSetItemULong);
            break;
        case RV_TYPE_DATETIME:
        case RV_TYPE_DATE:
        case RV_TYPE_TIME:
            // The date kinds are interchangeable at this point: a datetime value may go to a date
            // column and a time value to a datetime column. The setter receives the value's whole
            // block in each case.
            if (dateKind) {
                char* block = isNull ? nullptr : vmValueGetString(frame, value);
                // For a value of a date kind, the string getter delivers the block of the value,
                // not readable text, hence the cast. The block is freed once the setter has
                // returned.
                status = rvSetItemDateTime(window, row, column, reinterpret_cast<const VmDateTime*>(block));
                vmPoolFree(call.pool(), block);
            }
            break;
        default: break;
        }
    }
    return call.returnInt(status >= 0 ? 1 : -1, call.anyNull());
}

int RV_API RV_Describe(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const char* request = call.argString();
    // The answer is allocated by the instance, so it goes back through rvStgFree inside
    // returnInstanceText and not to the script's pool.
    char* answer = call.ready() ? rvDescribe(call.window(), request) : nullptr;
    return returnInstanceText(call, answer, call.anyNull(), call.resultHeap());
}

int RV_API RV_Modify(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const char* statements = call.argString();
    // rvModify gives null when the statements raised no error, so a text here is the error message
    // for the script.
    char* error = call.ready() ? rvModify(call.window(), statements) : nullptr;
    return returnInstanceText(call, error, call.anyNull(), nullptr);
}

namespace {

// A text handed on as lParam; a null one lets the window ask the user. Only the control's null flag counts.
int sendOptionalText(VmContext* frame, int argc, UINT message) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const char* text = call.argString();
    LONG status = -1;
    // ready() is not used, because a null text must still reach the window. For the same reason a
    // null text does not make the result null.
    if (!call.controlNull() && call.window())
        status = static_cast<LONG>(rvSendMessage(call.window(), message, 0, reinterpret_cast<LPARAM>(text)));
    return call.returnInt(status >= 0 ? 1 : -1, call.controlNull());
}

}  // namespace

int RV_API RV_SetFilter(VmContext* frame, int argc) {
    return sendOptionalText(frame, argc, RVM_SETFILTER);
}

int RV_API RV_SetSort(VmContext* frame, int argc) {
    return sendOptionalText(frame, argc, RVM_SETSORT);
}

int RV_API RV_SetSQLSelect(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const char* statement = call.argString();
    LONG status = -1;
    // A null statement stops the call here, unlike in sendOptionalText, and makes the result null.
    if (call.ready())
        status =
            static_cast<LONG>(rvSendMessage(call.window(), RVM_SETSQLSELECT, 0, reinterpret_cast<LPARAM>(statement)));
    return call.returnInt(status >= 0 ? 1 : -1, call.anyNull());
}

int RV_API RV_GetColumnName(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const char* name = nullptr;
    // The name arrives as a pointer in the message's reply. It is not owned here, so it is not
    // freed after the result has been made.
    if (call.ready())
        name = reinterpret_cast<const char*>(rvSendMessage(call.window(), RVM_GETCOLUMN, 1, 0));
    return call.returnString(name, call.anyNull(), nullptr);
}

int RV_API RV_Find(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const char* expression = call.argString();
    const LONG start = call.argLong();
    const LONG end = call.argLong();
    const LONG found = call.ready() ? rvFind(call.window(), expression, start, end) : -1;
    return call.returnLong(found, call.anyNull());
}

namespace {

constexpr uint16_t kRecordViewClasses[] = {16492, 16493, 16509};

bool isRecordViewObject(VmContext* frame, const VmValue& value) {
    // The type and flag tests come first because data is an object's address just for such values.
    // For a number or a string the cast below would treat unrelated bits as a pointer.
    if (!(value.type & (VM_TYPE_ENUMERATION | VM_TYPE_CLASS)) ||
        (value.flags & VM_VALUE_OBJECT_MASK) != VM_VALUE_OBJECT)
        return false;
    auto* object = reinterpret_cast<VmObject*>(static_cast<uintptr_t>(value.data));
    const uint16_t number = vmObjectClassNumber(frame, object);
    return std::ranges::find(kRecordViewClasses, number) != std::end(kRecordViewClasses);
}

// Zero means that the type has no kind a retrieval can take. The slot is then still added, with a
// null value, so the arguments after it keep their positions. Booleans travel as numbers.
uint8_t argumentKind(uint16_t type) {
    switch (type) {
    case VM_TYPE_STRING: return RV_ARG_STRING;
    case VM_TYPE_DATE: return RV_ARG_DATE;
    case VM_TYPE_TIME: return RV_ARG_TIME;
    case VM_TYPE_DATETIME: return RV_ARG_DATETIME;
    case VM_TYPE_BOOLEAN: return RV_ARG_NUMBER;
    default: return vmValueGetType(type) == 1 ? RV_ARG_NUMBER : 0;
    }
}

// The block and every value in it live in the frame's pool without a sub-heap, and are given back after the call.
class RetrieveArguments {
public:
    explicit RetrieveArguments(VmContext* frame) : frame_(frame) {}
    // The slots point into these blocks, so the object has to outlive the message that carries the
    // argument block.
    ~RetrieveArguments() {
        for (void* block : blocks_)
            vmPoolFree(frame_->pool, block);
    }

    void add(const VmValue& value) {
        const uint8_t kind = argumentKind(value.type);
        slots_.push_back({kind, RV_ARG_SINGLE, valueOf(kind, value)});
    }

    // False when the elements of an array of any type are of different kinds, or there are too many of them.
    bool addArray(VmValue& value) {
        const VmArrayInfo array = vmArrayOpen(frame_, &value);
        // The count is worked out in 64 bits, since the distance between two 32-bit bounds can
        // exceed 32 bits. Bounds 0 to 4 give 5 elements, and bounds 1 to 0 give none, which leaves
        // a slot with count 0 and a null value.
        const int64_t count = int64_t{array.upperBound} - array.lowerBound + 1;
        const uint16_t declared = vmArrayType(frame_, array.handle);
        bool fits = count <= kMaxElements;
        RvArgSlot slot{argumentKind(declared), 0, nullptr};
        if (fits && count > 0) {
            // An array of any type has no kind of its own, so its first element decides and the
            // others must match it. Types may differ within a kind: a long and a double are both
            // numbers.
            if (declared == VM_TYPE_ANY)
                slot.type = argumentKind(vmArrayItem(frame_, array.handle, 1)->type);
            auto* elements = static_cast<const void**>(
                keep(vmPoolAlloc(frame_->pool, static_cast<uint32_t>(count) * sizeof(void*), nullptr)));
            // Elements are asked for by position from 1, whatever the lower bound is. With bounds
            // 0 to 4, k runs from 1 to 5 and fills elements 0 to 4.
            for (int32_t k = 1; k <= count && fits; ++k) {
                const VmValue* element = vmArrayItem(frame_, array.handle, k);
                if (declared == VM_TYPE_ANY && argumentKind(element->type) != slot.type)
                    fits = false;
                else
                    elements[k - 1] = valueOf(slot.type, *element);
            }
            slot.count = static_cast<uint16_t>(count);
            slot.value = elements;
        }
        // The value is released and the array closed on each path, including an array that is too
        // long or mixed.
        vmArgValueDone(frame_, &value);
        vmArrayClose(frame_, &array);
        // The slot is added even when the array does not fit, and its element list may then be
        // partly unfilled. The caller must therefore not send the block after a false result.
        slots_.push_back(slot);
        return fits;
    }

    // Called once all arguments are added, since it copies the slots as they stand. Without
    // arguments it gives null, which the retrieve message receives as its lParam.
    const RvArgBlock* block() {
        if (slots_.empty())
            return nullptr;
        auto* block =
            static_cast<RvArgBlock*>(keep(vmPoolAlloc(frame_->pool, RV_ARG_BLOCK_SIZE(slots_.size()), nullptr)));
        // The count fits in 16 bits because RV_Retrieve turns away more than 0x7FFF arguments
        // before any is added.
        block->count = static_cast<uint16_t>(slots_.size());
        std::memcpy(block->slots, slots_.data(), slots_.size() * sizeof(RvArgSlot));
        return block;
    }

private:
    static constexpr int64_t kMaxElements = 0x7FFF;

    // A copy of the value as the retrieval takes it; null for a null value or one of no kind.
    const void* valueOf(uint8_t kind, const VmValue& value) {
        if (value.flags & VM_VALUE_NULL)
            return nullptr;
        if (kind == RV_ARG_STRING) {
            // The first copy comes from the value and may lie in a sub-heap. The second is made
            // without one, as the block requires, and the first is freed at once.
            char* text = vmValueGetString(frame_, &value);
            const void* copy = keep(vmPoolStrDup(frame_->pool, text, nullptr));
            vmPoolFree(frame_->pool, text);
            return copy;
        }
        if (kind == RV_ARG_NUMBER) {
            // Each number becomes a double of its own, whatever its script type: a long 42 is
            // stored as 42.0.
            auto* number = static_cast<double*>(keep(vmPoolAlloc(frame_->pool, sizeof(double), nullptr)));
            *number = vmValueToDouble(frame_, &value);
            return number;
        }
        // The copied block of a date, time or datetime is used as it is and freed with the rest.
        return kind != 0 ? keep(vmValueGetString(frame_, &value)) : nullptr;
    }

    void* keep(void* block) {
        if (block)
            blocks_.push_back(block);
        return block;
    }

    VmContext* frame_;
    std::vector<RvArgSlot> slots_;
    std::vector<void*> blocks_;
};

// A control whose class has the entry that the host gives it for this (30 for a control in a dialog, 57 for any
// other) retrieves interactively.
WPARAM retrieveFlag(VmContext* frame, VmObject* control) {
    constexpr uint16_t kDialogControlClass = 16493, kDialogEntry = 30, kEntry = 57;
    const VmClass* handle = vmObjectGetClass(frame, control);
    const uint16_t entry = vmClassGetId(frame, handle) == kDialogControlClass ? kDialogEntry : kEntry;
    return vmClassFindEntry(frame, handle, entry) != VM_NO_ENTRY ? 1 : 0;
}

}  // namespace

int RV_API RV_Retrieve(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    if (call.refused(VM_RESTRICT_DATABASE, "Retrieve"))
        return 0;
    call.fetchControl();
    bool controlNull = call.controlNull();
    VmObject* control = call.control();
    HWND window = call.window();
    RetrieveArguments arguments{frame};
    bool unusable = argc > 0x7FFF;  // Mixed kinds in an array, or more arguments than a block holds.
    for (int i = 0; i < argc && !unusable; ++i) {
        VmValue* value = call.argValue();
        // A RecordView given as the first argument takes the place of the control and is not
        // passed on as a retrieval argument. With such an object and the number 7, the block holds
        // one slot. In a later position it is treated like any other value.
        if (i == 0 && isRecordViewObject(frame, *value)) {
            control = rvScriptPointer<VmObject>(value->data);
            controlNull = (value->flags & VM_VALUE_NULL) || !control;
            window = controlNull ? nullptr : vmObjectGetHwnd(frame, control);
            continue;
        }
        if (value->flags & VM_VALUE_ARRAY)
            unusable = !arguments.addArray(*value);
        else
            arguments.add(*value);
    }
    LONG rows = -1;
    // Null retrieval arguments do not stop the call; they travel as null values in their slots.
    // Just a null control makes the result null.
    if (!controlNull && window && !unusable)
        rows = static_cast<LONG>(rvSendMessage(window, RVM_RETRIEVE, retrieveFlag(frame, control),
                                               reinterpret_cast<LPARAM>(arguments.block())));
    return call.returnLong(rows >= 0 ? rows : -1, controlNull);
}

int RV_API RV_Update(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    if (call.refused(VM_RESTRICT_DATABASE, "Update"))
        return 0;
    call.fetchControl();
    // Both options default to true. The message takes them inverted, so a call without arguments
    // sends 0 and 0.
    const bool accept = argc > 0 ? call.argEnum() != 0 : true;
    const bool resetStatus = argc > 1 ? call.argEnum() != 0 : true;
    LONG status = -1;
    if (call.ready())
        status = static_cast<LONG>(rvSendMessage(call.window(), RVM_UPDATE, accept ? 0 : 1, resetStatus ? 0 : 1));
    return call.returnInt(status >= 0 ? 1 : -1, call.anyNull());
}

int RV_API RV_Print(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    if (call.refused(VM_RESTRICT_DATABASE, "Print"))
        return 0;
    call.fetchControl();
    const bool cancelDialog = argc == 1 ? call.argEnum() != 0 : true;
    LONG status = -1;
    // Here just the reply -1 counts as a failure and other negative replies give 1, whereas
    // RV_Update treats any negative reply as a failure.
    if (call.ready())
        status = rvSendMessage(call.window(), RVM_PRINT, cancelDialog ? 0 : 1, 0) == -1 ? -1 : 1;
    return call.returnInt(static_cast<short>(status), call.anyNull());
}

int RV_API RV_PrintCancel(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    if (call.refused(VM_RESTRICT_PRINT_CANCEL, "PrintCancel"))
        return 0;
    call.fetchControl();
    short result = -1;
    if (call.ready()) {
        rvSendMessage(call.window(), RVM_PRINTCANCEL, 0, 0);
        // The reply is not looked at, so 1 says that the message was sent, not that a print job
        // was cancelled.
        result = 1;
    }
    return call.returnInt(result, call.anyNull());
}

int RV_API RV_ResetTransObject(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    if (call.refused(VM_RESTRICT_DATABASE, "ResetTransObject"))
        return 0;
    call.fetchControl();
    const short status = call.ready() ? rvResetTrans(call.window()) : short{-1};
    return call.returnInt(status >= 0 ? 1 : -1, call.anyNull());
}
