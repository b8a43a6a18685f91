// The script functions that exchange settings with a host's transaction object, generate a definition through one,
// run the crosstab dialog and generate an HTML form.
#include <recordview/connection.h>
#include <recordview/crosstab.h>
#include <recordview/database.h>
#include <recordview/generate.h>

#include <string>

#include "api/script/call.h"
#include "base/strings.h"
#include "persist/export/html_form.h"
#include "services/enter.h"

namespace {

// The connection settings, with the slot of the transaction object that holds each.
struct Setting {
    // The slot is the index used with the transaction object, while the three functions work on
    // the window. The length getter comes first in RV_GetTrans, because its answer sizes the
    // buffer that the getter then fills.
    int slot;
    short(RV_API* get)(HWND, char*, short);
    short(RV_API* length)(HWND);
    short(RV_API* set)(HWND, const char*);
};

// In the order in which a transaction object hands them over; the getters fill it in the order of kFillOrder.
constexpr Setting kSettings[] = {
    {2, rvGetDBdatabase, rvGetDBdatabaseLength, rvSetDBdatabase},
    {1, rvGetDBvendor, rvGetDBvendorLength, rvSetDBvendor},
    {4, rvGetDBdatabasepass, rvGetDBdatabasepassLength, rvSetDBdatabasepass},
    {5, rvGetDBlogid, rvGetDBlogidLength, rvSetDBlogid},
    {6, rvGetDBlogpass, rvGetDBlogpassLength, rvSetDBlogpass},
    {7, rvGetDBserver, rvGetDBserverLength, rvSetDBserver},
    {3, rvGetDBuserid, rvGetDBuseridLength, rvSetDBuserid},
    {14, rvGetDBparm, rvGetDBparmLength, rvSetDBparm},
};
// These are indexes into kSettings, not slots. The first entry, 1, is the vendor in slot 1, the
// next, 3, is the log id in slot 5, and the last, 7, is the parm in slot 14. Each index must occur
// exactly once, since RV_GetTrans uses the same list to read, store and free.
constexpr int kFillOrder[] = {1, 3, 4, 5, 0, 6, 2, 7};

// The transaction argument. A reference that holds no object is an error of the call for the setters.
VmObject* argTransaction(RvScriptCall& call, bool signalNone = true) {
    VmObject* transaction = nullptr;
    BOOL isNull = FALSE;
    vmArgGetObjectRef(call.frame(), &transaction, &isNull);
    // A null reference is noted on the call, so the caller's anyNull() turns the script's result
    // into null. That differs from a reference without an object, which is not null and gives -1.
    if (isNull) {
        call.noteNull();
        return nullptr;
    }
    if (!transaction && signalNone)
        vmSignalError(call.frame(), VM_ERROR_NO_OBJECT);
    return transaction;
}

// Gives null both for a missing transaction and for one without a native record, so a caller has
// one test for "not connected".
VmDbStatement* connectionOf(VmContext* frame, VmObject* transaction) {
    const VmTransactionRecord* record = transaction ? vmObjectGetNativeTrans(frame, transaction, 1) : nullptr;
    return record ? record->connection : nullptr;
}

}  // namespace

int RV_API RV_SetTrans(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    if (call.refused(VM_RESTRICT_DATABASE, "SetTrans"))
        return 0;
    call.fetchControl();
    VmObject* transaction = argTransaction(call);
    short result = -1;
    if (call.ready() && transaction) {
        // A setter refuses a RecordView whose data is not a select; then the settings did not arrive.
        result = 1;
        // The loop goes on after a refusal, so the later settings are still offered to the window.
        // One refusal is enough to make the result -1, and a later success does not raise it
        // again.
        for (const Setting& setting : kSettings) {
            const auto* text = static_cast<const char*>(vmObjectGetNative(frame, transaction, setting.slot));
            // A slot without text is sent as an empty string, which replaces what the window held
            // for that setting instead of leaving it.
            if (setting.set(call.window(), text ? text : "") < 0)
                result = -1;
        }
    }
    return call.returnInt(result, call.anyNull());
}

int RV_API RV_SetTransObject(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    if (call.refused(VM_RESTRICT_DATABASE, "SetTransObject"))
        return 0;
    call.fetchControl();
    VmObject* transaction = argTransaction(call);
    short result = -1;
    if (!call.anyNull() && transaction) {
        // Unlike RV_SetTrans, which hands over text settings, this passes on the live connection
        // of the native record. Without a record or a window the result stays -1.
        const VmTransactionRecord* record = vmObjectGetNativeTrans(frame, transaction, 1);
        if (record && call.window())
            result = rvSetTrans(call.window(), record->connection) >= 0 ? 1 : -1;
    }
    return call.returnInt(result, call.anyNull());
}

int RV_API RV_GetTrans(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    // A missing object is no script error here; the function just answers -1.
    VmObject* transaction = argTransaction(call, false);
    short result = -1;
    if (call.ready() && transaction) {
        // All are read before any is stored, so that a refused read leaves the transaction object as it was.
        char* texts[std::size(kSettings)] = {};
        bool complete = true;
        for (const int index : kFillOrder) {
            const Setting& setting = kSettings[index];
            const short length = setting.length(call.window());
            // The largest short is refused along with the negative answers, because the terminator
            // needs one byte more: 32767 + 1 does not fit a short and would come out negative as
            // the buffer size.
            if (length < 0 || length == 0x7FFF) {
                complete = false;
                break;
            }
            const auto size = static_cast<short>(length + 1);
            // The pointer is recorded before the getter runs, so that a buffer whose read is
            // refused is still found and freed by the loop below.
            texts[index] = static_cast<char*>(vmPoolAlloc(call.pool(), static_cast<uint32_t>(size), call.resultHeap()));
            texts[index][0] = '\0';
            if (setting.get(call.window(), texts[index], size) < 0) {
                complete = false;
                break;
            }
        }
        // After a complete read the buffers go to the transaction object and are not freed here.
        // Otherwise those allocated so far are freed; entries that the first loop never reached
        // are still null and are skipped.
        for (const int index : kFillOrder) {
            if (complete)
                vmObjectSetNative(frame, transaction, kSettings[index].slot, texts[index]);
            else if (texts[index])
                vmPoolFree(call.pool(), texts[index]);
        }
        result = complete ? 1 : -1;
    }
    return call.returnInt(result, call.anyNull());
}

int RV_API RV_SyntaxFromSQL(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();  // The transaction object; it has no window.
    // The arguments are fetched in the order of the script call, with no early return between
    // them, so that each fetch meets its own argument. Both strings are freed further down, even
    // when a null argument prevents the generation.
    char* sql = call.argString();
    char* presentation = call.argString();
    uint32_t unused = 0;
    const VmValue* error = vmArgGetRef(frame, &unused);  // Written whatever its null flag says.
    char* syntax = nullptr;
    if (!call.anyNull()) {
        constexpr uint32_t kErrorSize = 256;
        auto* message = static_cast<char*>(vmPoolAlloc(call.pool(), kErrorSize, call.resultHeap()));
        message[0] = '\0';
        // The control fetched above is the transaction object itself, so the connection comes from
        // it and not from a window.
        if (VmDbStatement* connection = connectionOf(frame, call.control())) {
            syntax = rvSyntaxFromSQL(call.pool(), nullptr, connection, sql, nullptr, presentation, message);
        } else {
            const std::string text = rvMessageLoad(RvString::NotConnected);
            text.copy(message, kErrorSize - 1);
            // The text is cut to leave room for the terminator: a message of 300 characters keeps
            // its first 255 and ends at index 255, while one of 20 ends at index 20.
            message[std::min<size_t>(text.size(), kErrorSize - 1)] = '\0';
        }
        // The script's error variable is written after a success too, so a text from an earlier
        // call does not survive. With a null argument this point is not reached and the variable
        // keeps its value.
        vmRefSetString(frame, rvScriptPointer<VmRefDescriptor>(error->data), message, 0);
    }
    if (sql)
        vmPoolFree(call.pool(), sql);
    if (presentation)
        vmPoolFree(call.pool(), presentation);
    if (syntax) {
        // The syntax is returned by its pool address without another copy, so it must not be freed
        // here.
        const VmValue result{rvScriptAddress(syntax), VM_RESULT_POINTER, VM_TYPE_STRING};
        vmSetReturnValue(frame, &result);
        return 1;
    }
    return call.returnString("", call.anyNull(), nullptr);
}

int RV_API RV_CrosstabDialog(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    // The condition covers the whole conjunction: the dialog opens if the call is ready, and its
    // zero answer gives -1 just as a call that is not ready does.
    const short result = call.ready() && rvCrosstabDLG(call.window()) != 0 ? 1 : -1;
    return call.returnInt(result, call.anyNull());
}

namespace {

// The variable's own text, or "" when it has none.
std::string currentText(VmContext* frame, const VmValue* reference) {
    const VmValue* variable = rvScriptReferenced(frame, reference);
    if (!variable || (variable->flags & VM_VALUE_NULL) || !variable->data)
        return {};
    char* copy = vmValueGetString(frame, variable);
    std::string text = copy ? copy : "";
    if (copy)
        vmPoolFree(frame->pool, copy);
    return text;
}

}  // namespace

int RV_API RV_GenerateHTMLForm(VmContext* frame, int argc) {
    RvScriptCall call{frame, argc};
    call.fetchControl();
    const VmValue* syntaxArgument = call.argRef();
    const VmValue* styleArgument = call.argRef();
    // The result starts as an error with the variables' present texts, so that writing back after
    // a failure leaves both variables with what they held.
    RvHtmlForm generated{RV_ERROR, currentText(frame, syntaxArgument), currentText(frame, styleArgument)};
    RvHtmlFormRequest request;
    const char* action = call.argString();
    request.action = action ? action : "";
    // The ranges come as a group of four after syntax, style and action, and the buffer is the
    // eighth argument. A call with three arguments keeps the defaults of the request.
    if (argc > 3) {
        request.firstRow = call.argLong();
        request.lastRow = call.argLong();
        request.firstColumn = call.argInt();
        request.lastColumn = call.argInt();
    }
    if (argc > 7)
        request.buffer = call.argEnum();
    if (call.ready()) {
        RvHtmlForm made = rvEnter(call.window(),
                                  {.nested = RvWhenNested::Leave,
                                   .refused = {RV_BAD_ARGUMENT, {}, {}, false},
                                   .failed = {RV_ERROR, {}, {}, false}},
                                  [&](RvInstance& view) { return rvGenerateHtmlForm(view, request); });
        // An unanswered request carries empty texts, as in the refused and failed values above.
        // Taking over just its result code keeps those empty texts from wiping the script's
        // variables.
        if (made.answered)
            generated = std::move(made);
        else
            generated.result = made.result;
    }
    // Syntax first, then style, whatever became of the call.
    const auto writeBack = [&](const VmValue* argument, const std::string& text) {
        vmRefSetString(frame, rvScriptPointer<VmRefDescriptor>(argument->data),
                       vmPoolStrDup(call.pool(), text.c_str(), call.resultHeap()), 0);
    };
    writeBack(syntaxArgument, generated.form);
    writeBack(styleArgument, generated.styleSheet);
    return call.returnInt(generated.result >= 0 ? 1 : -1, call.anyNull());
}
