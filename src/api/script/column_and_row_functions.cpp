// The script functions over single calls of the C interface: column attributes, the current cell, row searches,
// row transfer and the database's messages.
#include <recordview/columns.h>
#include <recordview/database.h>
#include <recordview/items.h>
#include <recordview/messages.h>
#include <recordview/objects.h>
#include <recordview/rows.h>
#include <recordview/window.h>

#include <algorithm>

#include "api/column_values.h"
#include "api/script/call.h"

namespace {

// A text whose length is asked first, read into a block of the frame's pool cleared in its first byte, so that a
// failed fill leaves an empty text. A negative length gives an empty text, never a block of a wrapped size.
template <class Length, class Fill>
int sizedText(RvScriptCall& call, Length length, Fill fill) {
    if (!call.ready())
        return call.returnString("", call.anyNull(), call.resultHeap());
    const int size = length();
    if (size <= 0)
        return call.returnString("", false, call.resultHeap());
    auto* block = static_cast<char*>(vmPoolAlloc(call.pool(), static_cast<uint32_t>(size) + 1, call.resultHeap()));
    block[0] = '\0';
    // A length that stopped at the largest int leaves a text that fills the room, which a getter does not end.
    block[size] = '\0';
    if (fill(block, static_cast<short>(std::min(size + 1, 0x7FFF))) < 0)
        block[0] = '\0';
    const VmValue result{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block)), VM_RESULT_POINTER, VM_TYPE_STRING};
    vmSetReturnValue(call.frame(), &result);
    return 1;
}

// An int result by the "status >= 0 gives 1, else -1" rule, -1 when the work was not done.
template <class Work>
int statusResult(RvScriptCall& call, Work work) {
    const LONG status = call.ready() ? static_cast<LONG>(work()) : -1;
    return call.returnInt(status >= 0 ? 1 : -1, call.anyNull());
}

int rowsTransfer(VmContext* frame, int argc, short mode) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const LONG first = call.argLong();
    const LONG last = call.argLong();
    const short sourceBuffer = call.argEnum();
    BOOL targetNull = FALSE;
    VmObject* target = nullptr;
    vmArgGetObjectRef(frame, &target, &targetNull);
    const LONG before = call.argLong();
    const short targetBuffer = call.argEnum();
    HWND targetWindow = target && !targetNull ? vmObjectGetHwnd(frame, target) : nullptr;
    short status = -1;
    if (call.ready() && !targetNull && targetWindow)
        status = rvRowsMove(call.window(), first, last, sourceBuffer, targetWindow, before, targetBuffer, mode);
    return call.returnInt(status >= 0 ? 1 : -1, call.anyNull() || targetNull);
}

}  // namespace

int RV_API RV_GetFormat(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const short column = call.argColumn();
    return sizedText(
        call, [&] { return rvGetColumnFormatLength(call.window(), column); },
        [&](char* block, short size) { return rvGetColumnFormat(call.window(), column, block, size); });
}

int RV_API RV_GetValidate(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const short column = call.argColumn();
    return sizedText(
        call, [&] { return rvGetColumnValidationLength(call.window(), column); },
        [&](char* block, short size) { return rvGetColumnValidation(call.window(), column, block, size); });
}

int RV_API RV_GetValue(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const short column = call.argColumn();
    const short index = call.argInt();
    return sizedText(
        call, [&] { return rvGetColumnValueLength(call.window(), column, index); },
        [&](char* block, short size) { return rvReadColumnValue(call.window(), column, block, size, index); });
}

int RV_API RV_GetText(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    return sizedText(
        call, [&] { return rvGetCurrentTextLength(call.window()); },
        [&](char* block, short size) { return rvGetCurrentText(call.window(), block, size); });
}

int RV_API RV_ClearValues(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const short column = call.argColumn();
    return statusResult(call, [&] { return rvResetColumnValues(call.window(), column); });
}

int RV_API RV_SetFormat(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const short column = call.argColumn();
    const char* format = call.anyNull() ? nullptr : call.argString();
    return statusResult(call, [&] { return rvSetColumnFormat(call.window(), column, format); });
}

int RV_API RV_SetValidate(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const short column = call.argColumn();
    const char* rule = call.anyNull() ? nullptr : call.argString();
    return statusResult(call, [&] { return rvSetColumnValidation(call.window(), column, rule); });
}

int RV_API RV_SetValue(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const short column = call.argColumn();
    const short index = call.argInt();
    const char* entry = call.anyNull() ? nullptr : call.argString();
    return statusResult(call, [&] { return rvSetColumnValue(call.window(), column, entry, index); });
}

int RV_API RV_SetPosition(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const char* name = call.argString();
    const char* band = call.argString();
    const BOOL front = call.argEnum();
    const short status = call.ready() ? rvPosition(call.window(), name, band, front) : -1;
    return call.returnInt(status == 0 ? 1 : -1, call.anyNull());
}

int RV_API RV_SetColumn(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const short column = call.argColumn();
    return statusResult(call, [&] {
        const LONG row = static_cast<LONG>(rvSendMessage(call.window(), RVM_GETROW, 0, 0));
        return rvSetCurrentRowCol(call.window(), row, column);
    });
}

int RV_API RV_SetRow(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const LONG row = call.argLong();
    return statusResult(call, [&] {
        const auto column = static_cast<short>(rvSendMessage(call.window(), RVM_GETCOLUMN, 0, 0));
        return rvSetCurrentRowCol(call.window(), row, column);
    });
}

int RV_API RV_SetText(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const char* text = call.argString();
    return statusResult(call, [&] { return rvSetCurrentText(call.window(), text); });
}

int RV_API RV_SetDetailHeight(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const LONG first = call.argLong();
    const LONG last = call.argLong();
    const LONG height = call.argLong();
    return statusResult(call, [&] { return rvSetDetailHeight(call.window(), first, last, height); });
}

int RV_API RV_RowsCopy(VmContext* frame, int argc) {
    return rowsTransfer(frame, argc, RV_ROWS_COPY);
}

int RV_API RV_RowsMove(VmContext* frame, int argc) {
    return rowsTransfer(frame, argc, RV_ROWS_MOVE);
}

int RV_API RV_RowsDiscard(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const LONG first = call.argLong();
    const LONG last = call.argLong();
    const short buffer = call.argEnum();
    return statusResult(call, [&] { return rvRowsDiscard(call.window(), first, last, buffer); });
}

int RV_API RV_GroupCalc(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    return statusResult(call, [&] { return rvGroupCalc(call.window()); });
}

int RV_API RV_ResetUpdate(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    return statusResult(call, [&] { return rvClearOriginalValues(call.window()); });
}

int RV_API RV_GetNextModified(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const LONG row = call.argLong();
    const short buffer = call.argEnum();
    const LONG next = call.ready() ? rvGetNextModifiedRow(call.window(), row, buffer) : -1;
    return call.returnLong(next >= 0 ? next : -1, call.anyNull());
}

namespace {

// Only the control's null flag counts: the row and buffer go on as the host gave them.
int rowIdentity(VmContext* frame, int argc, LONG(RV_API* work)(HWND, LONG, short)) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    BOOL ignored = FALSE;
    const LONG row = vmArgGetLong(frame, &ignored);
    const short buffer = argc > 1 ? vmArgGetBoolean(frame, &ignored) : short{0};
    const LONG value = !call.controlNull() && call.window() ? work(call.window(), row, buffer) : 0;
    return call.returnLong(value, call.controlNull());
}

}  // namespace

int RV_API RV_GetRowId(VmContext* frame, int argc) {
    return rowIdentity(frame, argc, rvGetRowId);
}

int RV_API RV_GetRowFromId(VmContext* frame, int argc) {
    return rowIdentity(frame, argc, rvGetRowFromId);
}

int RV_API RV_FindGroupChange(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const LONG row = call.argLong();
    const short level = call.argInt();
    const LONG found = call.ready() ? rvFindGroupChange(call.window(), row, level) : -1;
    return call.returnLong(found, call.anyNull());
}

namespace {

VmRefDescriptor* descriptorOf(const VmValue* argument) {
    return reinterpret_cast<VmRefDescriptor*>(static_cast<uintptr_t>(argument->data));
}

bool refIsNull(const VmValue* argument) {
    return argument->flags & VM_VALUE_NULL;
}

}  // namespace

int RV_API RV_FindRequired(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const short buffer = call.argEnum();
    const VmValue* rowRef = vmArgGetRef(frame, nullptr);
    const VmValue* columnRef = vmArgGetRef(frame, nullptr);
    const VmValue* nameRef = vmArgGetRef(frame, nullptr);
    const BOOL updatedOnly = call.argEnum();
    const bool isNull = call.anyNull() || refIsNull(rowRef) || refIsNull(columnRef) || refIsNull(nameRef);
    if (isNull || !call.window())
        return call.returnInt(-1, isNull);
    const VmValue* rowVariable = rvScriptReferenced(frame, rowRef);
    const VmValue* columnVariable = rvScriptReferenced(frame, columnRef);
    LONG row = rowVariable ? static_cast<LONG>(rowVariable->data) : 0;
    WORD column = columnVariable ? static_cast<WORD>(columnVariable->data) : 0;
    char name[RV_REQUIRED_NAME_SIZE] = "";
    const short status = rvFindRequired(call.window(), buffer, &row, &column, name, updatedOnly);
    name[sizeof name - 1] = '\0';
    vmRefSetLong(frame, descriptorOf(rowRef), row, 0);
    vmRefSetInt(frame, descriptorOf(columnRef), static_cast<short>(column), 0);
    vmRefSetString(frame, descriptorOf(nameRef), vmPoolStrDup(call.pool(), name, call.resultHeap()), 0);
    return call.returnInt(status == 0 ? 1 : -1, false);
}

int RV_API RV_GetUpdateStatus(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const VmValue* rowRef = vmArgGetRef(frame, nullptr);
    const VmValue* bufferRef = vmArgGetRef(frame, nullptr);
    const bool isNull = call.anyNull() || refIsNull(rowRef) || refIsNull(bufferRef);
    if (isNull || !call.window())
        return call.returnInt(-1, isNull);
    const LONG row = rvUpdateSQLGetRow(call.window());
    const short buffer = rvUpdateSQLGetQ(call.window());
    if (row < 0 || buffer < 0)
        return call.returnInt(-1, false);
    vmRefSetLong(frame, descriptorOf(rowRef), row, 0);
    vmRefSetInt(frame, descriptorOf(bufferRef), buffer, 0);
    return call.returnInt(1, false);
}

int RV_API RV_GetMessageText(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const char* text = call.ready() ? rvGetMessageText(call.window()) : nullptr;
    return call.returnString(text, call.anyNull(), call.resultHeap());
}

int RV_API RV_GetSQLPreview(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const char* text = call.ready() ? rvSQLGetSyntax(call.window()) : nullptr;
    return call.returnString(text, call.anyNull(), nullptr);
}

int RV_API RV_SetSQLPreview(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const char* text = call.argString();
    return statusResult(call, [&] { return rvSQLSetSyntax(call.window(), text); });
}

int RV_API RV_DBCancel(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const short value = call.window() ? rvDBCancel(call.window()) : short{-1};
    return call.returnInt(value >= 0 ? value : short{-1}, call.controlNull());
}

int RV_API RV_DBErrorCode(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    char unused[1];
    const LONG code = call.window() ? rvGetDBError(call.window(), unused, 1) : 0;
    return call.returnLong(code, call.controlNull());
}

int RV_API RV_DBErrorMessage(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    return sizedText(
        call, [&] { return rvGetDBErrorLength(call.window()); },
        [&](char* block, short size) {
            rvGetDBError(call.window(), block, size);  // Answers the code, which may be negative.
            return short{0};
        });
}
