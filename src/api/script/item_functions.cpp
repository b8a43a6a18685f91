// The script functions that read items as dates, decimals and statuses, name the object under the pointer, and bind
// controls to other RecordViews.
#include <recordview/columns.h>
#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/messages.h>
#include <recordview/objects.h>
#include <recordview/rows.h>
#include <recordview/syntax.h>
#include <recordview/window.h>

#include "api/script/call.h"

namespace {

// The date and time getters: the column's type must be the getter's own.
int itemDateTime(VmContext* frame, int argc, short columnType, uint16_t resultType) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const RvItemArguments item = rvFetchItemArguments(call);
    VmDateTime* block = nullptr;
    bool noValue = false;
    if (call.ready()) {
        if (rvGetColumnType(call.window(), item.column) != columnType) {
            vmSignalError(frame, VM_ERROR_WRONG_TYPE);
        } else {
            block = static_cast<VmDateTime*>(vmPoolAlloc(call.pool(), sizeof(VmDateTime), nullptr));
            *block = {};
            const short status =
                rvGetItemDateTime(call.window(), item.row, item.column, block, item.buffer, item.original);
            if (status == RV_NO_OBJECT) {
                noValue = true;
                vmPoolFree(call.pool(), block);
                block = nullptr;
            } else if (status != 0) {
                vmSignalError(frame, VM_ERROR_BAD_ARGUMENT);
            }
        }
    }
    const bool isNull = call.anyNull() || noValue;
    const VmValue result{rvScriptAddress(block),
                         static_cast<uint16_t>(VM_RESULT_POINTER | (isNull ? VM_VALUE_NULL : 0)), resultType};
    vmSetReturnValue(frame, &result);
    return 1;
}

bool isNumericColumn(short type) {
    return type == RV_TYPE_NUMBER || type == RV_TYPE_DECIMAL || type == RV_TYPE_REAL || type == RV_TYPE_LONG ||
           type == RV_TYPE_ULONG;
}

}  // namespace

int RV_API RV_GetItemDate(VmContext* frame, int argc) {
    return itemDateTime(frame, argc, RV_TYPE_DATE, VM_TYPE_DATE);
}

int RV_API RV_GetItemDateTime(VmContext* frame, int argc) {
    return itemDateTime(frame, argc, RV_TYPE_DATETIME, VM_TYPE_DATETIME);
}

// A time goes back with the type of a date-time, as the host expects.
int RV_API RV_GetItemTime(VmContext* frame, int argc) {
    return itemDateTime(frame, argc, RV_TYPE_TIME, VM_TYPE_DATETIME);
}

int RV_API RV_GetItemDecimal(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const RvItemArguments item = rvFetchItemArguments(call);
    VmDecimal value;
    vmDecimalClear(&value);
    bool noValue = false;
    if (call.ready()) {
        if (!isNumericColumn(rvGetColumnType(call.window(), item.column))) {
            vmSignalError(frame, VM_ERROR_WRONG_TYPE);
        } else {
            const short status =
                rvGetItemDecimal(call.window(), item.row, item.column, &value, item.buffer, item.original);
            noValue = status == RV_NO_OBJECT;
            if (status != 0 && !noValue)
                vmSignalError(frame, VM_ERROR_BAD_ARGUMENT);
        }
    }
    vmReturnDecimal(frame, &value, call.anyNull() || noValue);
    return 1;
}

int RV_API RV_GetItemStatus(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const LONG row = call.argLong();
    const short column = call.argColumn();
    const short buffer = call.argEnum();
    const short status = call.ready() ? rvGetItemStatus(call.window(), row, column, buffer) : short{0};
    return call.returnEnum(VM_ENUM_ITEM_STATUS, status, call.anyNull() || status < 0);
}

int RV_API RV_SetItemStatus(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const LONG row = call.argLong();
    const short column = call.argColumn();
    const short buffer = call.argEnum();
    BOOL ignored = FALSE;  // A null status goes on as the host gave it.
    const short status = vmArgGetBoolean(frame, &ignored);
    const short result = call.ready() ? rvSetItemStatus(call.window(), row, column, buffer, status) : short{-1};
    return call.returnInt(result >= 0 ? 1 : -1, call.anyNull());
}

namespace {

int pointerObject(VmContext* frame, int argc, short(RV_API* underMouse)(HWND, char*)) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    if (call.controlNull())
        return call.returnString(nullptr, true, call.resultHeap());
    char buffer[RV_UNDER_MOUSE_SIZE] = "";
    if (call.window())
        underMouse(call.window(), buffer);
    buffer[sizeof buffer - 1] = '\0';
    return call.returnString(buffer, false, call.resultHeap());
}

}  // namespace

int RV_API RV_GetBandAtPointer(VmContext* frame, int argc) {
    return pointerObject(frame, argc, rvGetBandUnderMouse);
}

int RV_API RV_GetObjectAtPointer(VmContext* frame, int argc) {
    return pointerObject(frame, argc, rvGetObjectUnderMouse);
}

int RV_API RV_OleActivate(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const LONG row = call.argLong();
    const short column = call.argColumn();
    const short verb = call.argInt();
    const short status = call.ready() ? rvOleActivateItem(call.window(), row, column, verb) : short{-1};
    return call.returnInt(status >= 0 ? 1 : -1, call.anyNull());
}

int RV_API RV_GetSQLSelect(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    char* text = nullptr;
    LONG answer = -1;
    if (call.ready())
        answer = static_cast<LONG>(rvSendMessage(call.window(), RVM_GETSQLSELECT, 0, reinterpret_cast<LPARAM>(&text)));
    const int result = call.returnString(answer >= 0 ? text : nullptr, call.anyNull(), call.resultHeap());
    if (text)
        rvStgFree(call.window(), text);
    return result;
}

int RV_API RV_ShareData(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    BOOL otherNull = FALSE;
    VmObject* other = nullptr;
    vmArgGetObjectRef(frame, &other, &otherNull);
    HWND otherWindow = other && !otherNull ? vmObjectGetHwnd(frame, other) : nullptr;
    const short status = call.ready() && otherWindow ? rvShareData(call.window(), otherWindow) : short{-1};
    return call.returnInt(status == 0 ? 1 : -1, call.anyNull() || otherNull);
}

int RV_API RV_ShareDataOff(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const short status = call.ready() ? rvShareDataOff(call.window()) : short{-1};
    return call.returnInt(status == 0 ? 1 : -1, call.anyNull());
}

int RV_API RV_GetChild(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const char* name = call.argString();
    const VmValue* childRef = vmArgGetRef(frame, nullptr);
    const bool isNull = call.anyNull() || (childRef->flags & VM_VALUE_NULL);
    HWND child = nullptr;
    if (!isNull && call.window())
        child = reinterpret_cast<HWND>(rvSendMessage(call.window(), RVM_GETCHILD, 0, reinterpret_cast<LPARAM>(name)));
    if (child) {
        // The variable keeps its object; only that object is bound to the child's window.
        if (const VmValue* variable = rvScriptReferenced(frame, childRef))
            vmObjectSetHwnd(frame, rvScriptPointer<VmObject>(variable->data), 0, child);
    }
    return call.returnInt(child ? 1 : -1, isNull);
}
