// Script functions called through frames that a host builds, as its scripts would call them.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <recordview/connection.h>
#include <recordview/database.h>
#include <recordview/graph.h>
#include <recordview/items.h>
#include <recordview/objects.h>
#include <recordview/rows.h>
#include <recordview/script.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "common/clipboard.h"
#include "compiler/compile.h"
#include "model/instance.h"
#include "persist/image/library_images.h"
#include "support/database.h"
#include "support/definitions.h"
#include "support/dialogs.h"
#include "support/message_boxes.h"
#include "support/ole_server.h"
#include "support/printer.h"
#include "support/test_files.h"
#include "support/user.h"
#include "support/view.h"

namespace {

// The same number serves twice: as the class given to vmObjectCreate for a control, and as the
// type of a VmValue that holds such an object, as in objectVariable and the GetChild test. The two
// uses must stay equal.
constexpr uint16_t kControlClass = 16492;
// This stands for a host that restricts scripts in some way without naming a particular one. The
// functions marked refusedByAny must refuse under it, and so must fngrImportFile and fngrSaveAs,
// while fngrSeriesCount still runs.
constexpr uint32_t kAnyRestriction = 0x01;

// A frame with its own pool, which a test fills and reads once per call.
class Frame {
public:
    // Each step needs the one before it: the heap is made from the pool, and the frame from both.
    // The initialisers run in the order in which the members are declared, so pool_, heap_ and
    // frame_ must keep that order below.
    Frame() : pool_(vmPoolCreate(0)), heap_(vmHeapCreate(pool_)), frame_(vmFrameCreate(pool_, heap_)) {}
    ~Frame() {
        // The frame goes first, because it was made from the pool that the next line destroys.
        // Whatever a call left in the pool is gone after this, so nothing that points into a
        // result may outlive the Frame.
        vmFrameDestroy(frame_);
        vmPoolDestroy(pool_);
    }

    VmContext* operator->() const { return frame_; }
    // This lets a Frame stand wherever the vm functions want a context, so tests can write
    // vmFrameError(frame) or vmObjectCreate(frame, ...) directly.
    operator VmContext*() const { return frame_; }

    // A null window is allowed and gives a control without one, which is how the tests ask for the
    // defaults. The object outlives the reset that begins each call: many tests make one control
    // and use it for a whole series of calls.
    VmObject* control(HWND window) { return vmObjectCreate(frame_, kControlClass, window); }

    using Function = int(RV_API*)(VmContext*, int);
    // Calls on a control (none for a null one) with the arguments that `push` gives.
    int call(Function function, VmObject* control, const std::function<void(VmContext*)>& push = {}) {
        // The reset must come first, so that no argument, result or error of the last call is
        // left. Tests depend on it: a refused call is recognised by vmFrameResult being null, even
        // though the call before it left a result.
        vmFrameReset(frame_);
        vmFrameSetThis(frame_, control);
        // An empty std::function would throw if it were called, so a call without arguments passes
        // none and skips this step.
        if (push)
            push(frame_);
        // The count is read only now, after push has run, so a test never states how many
        // arguments it gives. The function's own answer is 1 when it leaves a result and 0 when a
        // restriction refuses it; the result itself is read through the methods below.
        return function(frame_, vmFrameArgumentCount(frame_));
    }

    // A missing result fails the test but doesn't end it. The shared null value is returned
    // instead, so the callers below can read its fields: isNull is then true and number gives 0.
    const VmValue& result() const {
        const VmValue* value = vmFrameResult(frame_);
        EXPECT_NE(value, nullptr);
        static const VmValue none{0, VM_VALUE_NULL, 0};
        return value ? *value : none;
    }
    // Null is a flag beside the data, not a value of the data. A null result can therefore still
    // carry its default: ReplaceText with a null text is null and also gives -1 through number.
    bool isNull() const { return result().flags & VM_VALUE_NULL; }
    LONG number() const {
        const VmValue& value = result();
        // An int or an enumeration uses only the low 16 bits of the data and carries its sign
        // there. Data of 0x0000FFFF is thus -1 for an int result, but 65535 for a long one.
        // Booleans take the second path, as they give 0 or 1 either way.
        return value.type == VM_TYPE_INT || (value.type & VM_TYPE_ENUMERATION) ? static_cast<int16_t>(value.data)
                                                                               : static_cast<LONG>(value.data);
    }
    std::string text() const {
        const VmValue& value = result();
        EXPECT_EQ(value.type, VM_TYPE_STRING);
        return value.data ? reinterpret_cast<const char*>(static_cast<uintptr_t>(value.data)) : "<none>";
    }
    double real() const {
        double value = 0;
        // Doubles don't fit the 32-bit data field, so the frame is asked for the value instead of
        // the field being read. A result that is not a number fails the expectation and leaves 0.
        EXPECT_TRUE(vmFrameResultDouble(frame_, &value));
        return value;
    }

private:
    // Declared in the order in which they are made; see the constructor. Helpers take a Frame by
    // reference, since the destructor releases what these pointers name.
    VmPool* pool_;
    VmHeap* heap_;
    VmContext* frame_;
};

// What every function's row says: its result type, its default without a window, whether a column argument makes that
// default null, and the restriction that refuses it.
struct Row {
    // Besides labelling the trace, this is compared with vmFrameErrorName when the call is
    // refused, so it must be spelled exactly as the function reports itself.
    const char* name;
    Frame::Function function;
    // Runs anew for each call, and the table is walked by four tests, so it must give the same
    // arguments every time. The by-reference variables it uses are emptied on each run for that
    // reason.
    std::function<void(VmContext*)> push;
    uint16_t type;
    // The number expected from a control without a window. It is compared even when the result is
    // null as well. For text rows it is not looked at, because resultOf answers 0 for them and the
    // text is checked to be empty instead.
    LONG fallback;
    bool nullWithoutWindow = false;
    // Tested bit by bit against what the frame forbids, so 0 means that no particular restriction
    // refuses the function.
    uint32_t restriction = 0;
    // Set for functions that read or write files named by the script: these are refused as soon as
    // the frame has any restriction, whatever its bits.
    bool refusedByAny = false;
};

// The class of the objects that carry a connection or its settings. One without a connection is
// enough for the table, where the calls only have to find an argument of the right class.
constexpr uint16_t kTransactionClass = 16447;

// Variables that by-reference arguments of the table below lead to, emptied for each call: what a call leaves in them
// lives in the pool of a frame that may be gone.
VmValue* blobVariable() {
    static VmValue variable;
    // The fields are data, flags and type, in that order. Only the type is set, since a function
    // looks at it to decide what it may write into the variable.
    variable = {0, 0, VM_TYPE_BLOB};
    return &variable;
}
VmValue* textVariable(int which = 0) {
    // Two variables, because GenerateHTMLForm writes two texts in one call and a shared one would
    // lose the first. Valid values of `which` are 0 and 1.
    static VmValue variables[2];
    variables[which] = {0, 0, VM_TYPE_STRING};
    return &variables[which];
}

VmValue* objectVariable() {
    static VmValue variable;
    // The type is the control's class and the data is 0, so the variable refers to no object. That
    // suits the table, where GetChild is asked for a child that isn't there.
    variable = {0, 0, kControlClass};
    return &variable;
}
VmValue* longVariable() {
    static VmValue variable;
    variable = {0, 0, VM_TYPE_LONG};
    return &variable;
}
VmValue* intVariable() {
    static VmValue variable;
    variable = {0, 0, VM_TYPE_INT};
    return &variable;
}
const char* textIn(const VmValue& variable) {
    // The pointer leads into the pool of the frame that wrote it. Copy it into a std::string when
    // the text has to be compared with what a later call writes.
    return variable.data ? reinterpret_cast<const char*>(static_cast<uintptr_t>(variable.data)) : "<none>";
}

void emptyClipboard() {
    // The clipboard belongs to the whole system, and another program may hold it open. In that
    // case nothing is emptied, and CloseClipboard is not called for a clipboard that was never
    // opened.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

void none(VmContext*) {}
void row1(VmContext* frame) {
    vmFramePushLong(frame, 1);
}

// The arguments of a row transfer: rows first to last of the primary buffer, into the target's primary buffer
// before its row `before`.
void pushRowTransfer(VmContext* frame, LONG first, LONG last, VmObject* target, LONG before) {
    // The order is fixed: the range, its buffer, the target, the row to insert before, the
    // target's buffer. 16401 is the enumeration type that later tests push together with
    // RV_BUFFER_PRIMARY.
    vmFramePushLong(frame, first);
    vmFramePushLong(frame, last);
    vmFramePushEnum(frame, 16401, 0);
    vmFramePushObject(frame, target);
    vmFramePushLong(frame, before);
    vmFramePushEnum(frame, 16401, 0);
}
// Row 1 to a control without a window.
void rowsToAControlWithoutAWindow(VmContext* frame) {
    // The object is made inside the push, in the frame that is being filled, so that it belongs to
    // the same frame as the call that takes it.
    pushRowTransfer(frame, 1, 1, vmObjectCreate(frame, kControlClass, nullptr), 1);
}
void column1(VmContext* frame) {
    // Columns are named either by number, as here, or by a text such as "name". The table uses
    // both forms, so both ways of finding a column are covered.
    vmFramePushInt(frame, 1);
}

// The order of the rows counts. LiveWindowDoesTheWork runs them all on one view, with only a
// filter and a retrieve in between, so a setting made by one row is still there for the rows after
// it. A new row must leave the view able to retrieve its three rows again.
const Row kRows[] = {
    {"AcceptText", RV_AcceptText, none, VM_TYPE_INT, -1},
    {"GetClickedColumn", RV_GetClickedColumn, none, VM_TYPE_INT, -1},
    {"GetClickedRow", RV_GetClickedRow, none, VM_TYPE_LONG, -1},
    {"GetColumn", RV_GetColumn, none, VM_TYPE_INT, 0},
    {"GetBorderStyle", RV_GetBorderStyle, column1, VM_ENUM_BORDER_STYLE, 0, true},
    {"SetBorderStyle", RV_SetBorderStyle,
     [](VmContext* f) {
         column1(f);
         vmFramePushEnum(f, VM_ENUM_BORDER_STYLE, 1);
     },
     VM_TYPE_INT, -1, true},
    {"SetTabOrder", RV_SetTabOrder,
     [](VmContext* f) {
         column1(f);
         vmFramePushInt(f, 30);
     },
     VM_TYPE_INT, -1, true},
    {"GetRow", RV_GetRow, none, VM_TYPE_LONG, 0},
    {"GetSelectedRow", RV_GetSelectedRow, [](VmContext* f) { vmFramePushLong(f, 0); }, VM_TYPE_LONG, -1},
    {"IsSelected", RV_IsSelected, row1, VM_TYPE_BOOLEAN, 0},
    {"InsertRow", RV_InsertRow, [](VmContext* f) { vmFramePushLong(f, 0); }, VM_TYPE_LONG, -1},
    {"DeleteRow", RV_DeleteRow, row1, VM_TYPE_INT, -1},
    {"DeletedCount", RV_DeletedCount, none, VM_TYPE_LONG, 0},
    {"FilteredCount", RV_FilteredCount, none, VM_TYPE_LONG, 0},
    {"ModifiedCount", RV_ModifiedCount, none, VM_TYPE_LONG, 0},
    {"RowCount", RV_RowCount, none, VM_TYPE_LONG, 0},
    {"Filter", RV_Filter, none, VM_TYPE_INT, -1},
    {"Sort", RV_Sort, none, VM_TYPE_INT, -1},
    {"Reset", RV_Reset, none, VM_TYPE_INT, -1},
    {"ReselectRow", RV_ReselectRow, row1, VM_TYPE_INT, -1},
    {"SelectRow", RV_SelectRow,
     [](VmContext* f) {
         row1(f);
         vmFramePushBoolean(f, TRUE);
     },
     VM_TYPE_INT, -1},
    {"Find", RV_Find,
     [](VmContext* f) {
         // The expression is followed by the first and last row of the search. Row 2 matches on
         // the live view, while a control without a window gives -1.
         vmFramePushString(f, "id = 2");
         vmFramePushLong(f, 1);
         vmFramePushLong(f, 3);
     },
     VM_TYPE_LONG, -1},
    {"ScrollToRow", RV_ScrollToRow, row1, VM_TYPE_INT, -1},
    {"ScrollNextRow", RV_ScrollNextRow, none, VM_TYPE_LONG, -1},
    {"ScrollPriorRow", RV_ScrollPriorRow, none, VM_TYPE_LONG, -1},
    {"ScrollNextPage", RV_ScrollNextPage, none, VM_TYPE_LONG, -1},
    {"ScrollPriorPage", RV_ScrollPriorPage, none, VM_TYPE_LONG, -1},
    {"GetItemString", RV_GetItemString,
     [](VmContext* f) {
         row1(f);
         vmFramePushString(f, "name");
     },
     VM_TYPE_STRING, 0, true},
    {"GetItemNumber", RV_GetItemNumber,
     [](VmContext* f) {
         row1(f);
         column1(f);
     },
     VM_TYPE_DOUBLE, -1, true},
    {"SetItem", RV_SetItem,
     [](VmContext* f) {
         row1(f);
         vmFramePushString(f, "name");
         vmFramePushString(f, "uno");
     },
     VM_TYPE_INT, -1, true},
    {"Describe", RV_Describe, [](VmContext* f) { vmFramePushString(f, "recordview.units"); }, VM_TYPE_STRING, 0},
    {"Modify", RV_Modify, [](VmContext* f) { vmFramePushString(f, "name.color=255"); }, VM_TYPE_STRING, 0},
    {"GetColumnName", RV_GetColumnName, none, VM_TYPE_STRING, 0},
    {"SetFilter", RV_SetFilter, [](VmContext* f) { vmFramePushString(f, "id > 0"); }, VM_TYPE_INT, -1},
    {"SetSort", RV_SetSort, [](VmContext* f) { vmFramePushString(f, "id D"); }, VM_TYPE_INT, -1},
    {"SetSQLSelect", RV_SetSQLSelect, [](VmContext* f) { vmFramePushString(f, "select id, name from t"); }, VM_TYPE_INT,
     -1},
    {"Retrieve", RV_Retrieve, none, VM_TYPE_LONG, -1, false, VM_RESTRICT_DATABASE},
    {"Update", RV_Update, none, VM_TYPE_INT, -1, false, VM_RESTRICT_DATABASE},
    {"Print", RV_Print, [](VmContext* f) { vmFramePushBoolean(f, FALSE); }, VM_TYPE_INT, -1, false,
     VM_RESTRICT_DATABASE},
    {"PrintCancel", RV_PrintCancel, none, VM_TYPE_INT, -1, false, VM_RESTRICT_PRINT_CANCEL},
    {"ResetTransObject", RV_ResetTransObject, none, VM_TYPE_INT, -1, false, VM_RESTRICT_DATABASE},
    {"GetItemDate", RV_GetItemDate,
     [](VmContext* f) {
         row1(f);
         column1(f);
     },
     VM_TYPE_DATE, 0, true},
    {"GetItemDateTime", RV_GetItemDateTime,
     [](VmContext* f) {
         row1(f);
         column1(f);
     },
     VM_TYPE_DATETIME, 0, true},
    {"GetItemTime", RV_GetItemTime,
     [](VmContext* f) {
         row1(f);
         column1(f);
     },
     VM_TYPE_DATETIME, 0, true},
    {"GetItemDecimal", RV_GetItemDecimal,
     [](VmContext* f) {
         row1(f);
         column1(f);
     },
     VM_TYPE_DECIMAL, 0, true},
    {"GetItemStatus", RV_GetItemStatus,
     [](VmContext* f) {
         row1(f);
         column1(f);
         // The buffer comes after the row and the column. SetItemStatus below takes the same three
         // and then the new status.
         vmFramePushEnum(f, 16401, 0);
     },
     VM_ENUM_ITEM_STATUS, 0, true},
    {"SetItemStatus", RV_SetItemStatus,
     [](VmContext* f) {
         row1(f);
         column1(f);
         vmFramePushEnum(f, 16401, 0);
         vmFramePushEnum(f, VM_ENUM_ITEM_STATUS, 1);
     },
     VM_TYPE_INT, -1, true},
    {"GetBandAtPointer", RV_GetBandAtPointer, none, VM_TYPE_STRING, 0},
    {"GetObjectAtPointer", RV_GetObjectAtPointer, none, VM_TYPE_STRING, 0},
    {"GetSQLSelect", RV_GetSQLSelect, none, VM_TYPE_STRING, 0},
    {"ShareDataOff", RV_ShareDataOff, none, VM_TYPE_INT, -1},
    {"GetFormat", RV_GetFormat, column1, VM_TYPE_STRING, 0, true},
    {"GetValidate", RV_GetValidate, column1, VM_TYPE_STRING, 0, true},
    {"GetValue", RV_GetValue,
     [](VmContext* f) {
         column1(f);
         vmFramePushInt(f, 1);
     },
     VM_TYPE_STRING, 0, true},
    {"GetText", RV_GetText, none, VM_TYPE_STRING, 0},
    {"ClearValues", RV_ClearValues, column1, VM_TYPE_INT, -1, true},
    {"SetFormat", RV_SetFormat,
     [](VmContext* f) {
         column1(f);
         vmFramePushString(f, "#,##0");
     },
     VM_TYPE_INT, -1, true},
    {"SetValidate", RV_SetValidate,
     [](VmContext* f) {
         column1(f);
         vmFramePushString(f, "id > 0");
     },
     VM_TYPE_INT, -1, true},
    {"SetValue", RV_SetValue,
     [](VmContext* f) {
         column1(f);
         vmFramePushInt(f, 1);
         vmFramePushString(f, "One\t1");
     },
     VM_TYPE_INT, -1, true},
    {"SetColumn", RV_SetColumn, [](VmContext* f) { vmFramePushInt(f, 2); }, VM_TYPE_INT, -1, true},
    {"SetRow", RV_SetRow, [](VmContext* f) { vmFramePushLong(f, 2); }, VM_TYPE_INT, -1},
    {"SetText", RV_SetText, [](VmContext* f) { vmFramePushString(f, "7"); }, VM_TYPE_INT, -1},
    {"SetDetailHeight", RV_SetDetailHeight,
     [](VmContext* f) {
         // Two pushes of row 1 give a range of one row, from 1 to 1, and the height comes last.
         // RowsDiscard below builds its range in the same way.
         row1(f);
         row1(f);
         vmFramePushLong(f, 30);
     },
     VM_TYPE_INT, -1},
    {"RowsDiscard", RV_RowsDiscard,
     [](VmContext* f) {
         row1(f);
         row1(f);
         vmFramePushEnum(f, 16401, 0);
     },
     VM_TYPE_INT, -1},
    {"GroupCalc", RV_GroupCalc, none, VM_TYPE_INT, -1},
    {"ResetUpdate", RV_ResetUpdate, none, VM_TYPE_INT, -1},
    {"GetNextModified", RV_GetNextModified,
     [](VmContext* f) {
         vmFramePushLong(f, 0);
         vmFramePushEnum(f, 16401, 0);
     },
     VM_TYPE_LONG, -1},
    {"GetRowId", RV_GetRowId, row1, VM_TYPE_LONG, 0},
    {"GetRowFromId", RV_GetRowFromId, row1, VM_TYPE_LONG, 0},
    {"FindGroupChange", RV_FindGroupChange,
     [](VmContext* f) {
         row1(f);
         vmFramePushInt(f, 1);
     },
     VM_TYPE_LONG, -1},
    {"GetMessageText", RV_GetMessageText, none, VM_TYPE_STRING, 0},
    {"GetSQLPreview", RV_GetSQLPreview, none, VM_TYPE_STRING, 0},
    {"SetSQLPreview", RV_SetSQLPreview, [](VmContext* f) { vmFramePushString(f, "select id, name from t"); },
     VM_TYPE_INT, -1},
    {"DBCancel", RV_DBCancel, none, VM_TYPE_INT, -1},
    {"DBErrorCode", RV_DBErrorCode, none, VM_TYPE_LONG, 0},
    {"DBErrorMessage", RV_DBErrorMessage, none, VM_TYPE_STRING, 0},
    // An empty text: the validation rule set above would refuse a row with no id.
    {"ImportString", RV_ImportString, [](VmContext* f) { vmFramePushString(f, ""); }, VM_TYPE_LONG, -1, true},
    {"ImportFile", RV_ImportFile, [](VmContext* f) { vmFramePushString(f, "missing.txt"); }, VM_TYPE_LONG, -1, true, 0,
     true},
    {"SaveAs", RV_SaveAs,
     [](VmContext* f) {
         // File, type and headings. The file is really written when the call is allowed, which is
         // why the tests that use a live window treat this row apart.
         vmFramePushString(f, "saved.csv");
         vmFramePushEnum(f, 16410, 2);
         vmFramePushBoolean(f, FALSE);
     },
     VM_TYPE_INT, -1, false, 0, true},
    {"Clear", RV_Clear, none, VM_TYPE_INT, -1},
    {"Copy", RV_Copy, none, VM_TYPE_INT, -1},
    {"Cut", RV_Cut, none, VM_TYPE_INT, -1},
    {"Paste", RV_Paste, none, VM_TYPE_INT, -1},
    {"ReplaceText", RV_ReplaceText, [](VmContext* f) { vmFramePushString(f, "5"); }, VM_TYPE_INT, -1},
    {"Scroll", RV_Scroll, [](VmContext* f) { vmFramePushInt(f, 1); }, VM_TYPE_INT, -1},
    {"SelectText", RV_SelectText,
     [](VmContext* f) {
         vmFramePushInt(f, 1);
         vmFramePushInt(f, 1);
     },
     VM_TYPE_INT, -1},
    {"Undo", RV_Undo, none, VM_TYPE_INT, -1},
    {"CanUndo", RV_CanUndo, none, VM_TYPE_BOOLEAN, 0},
    {"LineCount", RV_LineCount, none, VM_TYPE_INT, -1},
    {"Position", RV_Position, none, VM_TYPE_INT, -1},
    {"SelectedStart", RV_SelectedStart, none, VM_TYPE_INT, -1},
    {"SelectedLength", RV_SelectedLength, none, VM_TYPE_INT, -1},
    {"SelectedLine", RV_SelectedLine, none, VM_TYPE_INT, -1},
    {"SelectedText", RV_SelectedText, none, VM_TYPE_STRING, 0},
    {"TextLine", RV_TextLine, none, VM_TYPE_STRING, 0},
    {"GetChanges", RV_GetChanges, [](VmContext* f) { vmFramePushRef(f, blobVariable()); }, VM_TYPE_INT, -1},
    {"GetFullState", RV_GetFullState, [](VmContext* f) { vmFramePushRef(f, blobVariable()); }, VM_TYPE_INT, -1},
    {"GetStateStatus", RV_GetStateStatus, [](VmContext* f) { vmFramePushRef(f, blobVariable()); }, VM_TYPE_INT, -1},
    {"SetChanges", RV_SetChanges, [](VmContext* f) { vmFramePushBlob(f, "x", 1); }, VM_TYPE_INT, -1},
    {"SetFullState", RV_SetFullState, [](VmContext* f) { vmFramePushBlob(f, "x", 1); }, VM_TYPE_INT, -1},
    {"GetTrans", RV_GetTrans, [](VmContext* f) { vmFramePushObject(f, vmObjectCreate(f, kTransactionClass, nullptr)); },
     VM_TYPE_INT, -1},
    {"SetTrans", RV_SetTrans, [](VmContext* f) { vmFramePushObject(f, vmObjectCreate(f, kTransactionClass, nullptr)); },
     VM_TYPE_INT, -1, false, VM_RESTRICT_DATABASE},
    {"SetTransObject", RV_SetTransObject,
     [](VmContext* f) { vmFramePushObject(f, vmObjectCreate(f, kTransactionClass, nullptr)); }, VM_TYPE_INT, -1, false,
     VM_RESTRICT_DATABASE},
    // Called on a control in place of a transaction, which is a transaction that is not connected.
    {"SyntaxFromSQL", RV_SyntaxFromSQL,
     [](VmContext* f) {
         vmFramePushString(f, "select id from t");
         vmFramePushString(f, "");
         vmFramePushRef(f, textVariable());
     },
     VM_TYPE_STRING, 0},
    {"CrosstabDialog", RV_CrosstabDialog, none, VM_TYPE_INT, -1},
    {"GenerateHTMLForm", RV_GenerateHTMLForm,
     [](VmContext* f) {
         vmFramePushRef(f, textVariable());
         // The second of the two text variables, so that the style sheet doesn't land in the
         // variable that receives the form.
         vmFramePushRef(f, textVariable(1));
         vmFramePushString(f, "post.cgi");
     },
     VM_TYPE_INT, -1},
    {"SaveAsAscii", RV_SaveAsAscii, [](VmContext* f) { vmFramePushString(f, "shown.txt"); }, VM_TYPE_INT, -1, false, 0,
     true},
    {"GenerateResultSet", RV_GenerateResultSet, none, VM_TYPE_INT, -1},
    {"SetPosition", RV_SetPosition,
     [](VmContext* f) {
         vmFramePushString(f, "name");
         vmFramePushString(f, "detail");
         vmFramePushBoolean(f, TRUE);
     },
     VM_TYPE_INT, -1},
    {"OleActivate", RV_OleActivate,
     [](VmContext* f) {
         row1(f);
         column1(f);
         vmFramePushInt(f, 0);
     },
     VM_TYPE_INT, -1, true},
    // A target control without a window: nothing moves, yet every argument is there.
    {"RowsMove", RV_RowsMove,
     rowsToAControlWithoutAWindow,
     VM_TYPE_INT, -1},
    {"ShareData", RV_ShareData, [](VmContext* f) { vmFramePushObject(f, vmObjectCreate(f, kControlClass, nullptr)); },
     VM_TYPE_INT, -1},
    {"GetChild", RV_GetChild,
     [](VmContext* f) {
         // No child has this name, so the call answers -1 on the live view as well and the object
         // variable stays without an object.
         vmFramePushString(f, "nothing");
         vmFramePushRef(f, objectVariable());
     },
     VM_TYPE_INT, -1},
    {"GetUpdateStatus", RV_GetUpdateStatus,
     [](VmContext* f) {
         vmFramePushRef(f, longVariable());
         vmFramePushRef(f, intVariable());
     },
     VM_TYPE_INT, -1},
    // An empty clipboard, so that nothing earlier in the table is imported.
    {"ImportClipboard", RV_ImportClipboard, [](VmContext*) { emptyClipboard(); }, VM_TYPE_LONG, -1, true},
    {"FindRequired", RV_FindRequired,
     [](VmContext* f) {
         vmFramePushEnum(f, 16401, 0);
         vmFramePushRef(f, longVariable());
         vmFramePushRef(f, intVariable());
         vmFramePushRef(f, textVariable());
         vmFramePushBoolean(f, FALSE);
     },
     VM_TYPE_INT, -1},
    {"RowsCopy", RV_RowsCopy,
     rowsToAControlWithoutAWindow,
     VM_TYPE_INT, -1},
};

class ScriptFunctions : public testing::Test {
protected:
    // The members are destroyed in reverse order: first the frame, then the view, then the
    // database. The view is bound to the database's transaction, so the database has to be
    // declared before it.
    const Database db{
        "create table t(id integer primary key, name varchar(10));"
        "insert into t values (1, 'one'), (2, 'two'), (3, 'three')"};
    View view{kIdAndName};
    Frame frame;

    // Each test begins with the three rows in the view. With ASSERT the test body is skipped when
    // that fails, so later numbers can be read as results of the calls and not of a bad start.
    void SetUp() override { ASSERT_EQ(retrieveThrough(view, db), 3); }

    LONG resultOf(const Row& row) {
        // Gives one number to compare with Row::fallback, whatever the type. A double is cut to a
        // whole number, so -1.0 compares as -1. The data of a text is an address and means nothing
        // as a number, hence 0.
        return row.type == VM_TYPE_DOUBLE   ? static_cast<LONG>(frame.real())
               : row.type == VM_TYPE_STRING ? 0
                                            : frame.number();
    }

    // RV_FindRequired from the first row, its answers written back through the three references.
    LONG findRequired(const View& on, VmValue& row, VmValue& column, VmValue& name) {
        // The variables are input as well as output: their values say where the search starts, and
        // the answer replaces them. Starting from row 1 and column 1, a test whose second row
        // lacks its name gets back row 2, column 2 and "name".
        frame.call(RV_FindRequired, frame.control(on), [&](VmContext* f) {
            vmFramePushEnum(f, 16401, 0);
            vmFramePushRef(f, &row);
            vmFramePushRef(f, &column);
            vmFramePushRef(f, &name);
            vmFramePushBoolean(f, FALSE);
        });
        return frame.number();
    }
};

// A script can call a function on a variable that refers to no object. Even then the call answers
// 1 and leaves a result of the type it always has, so that the script's expression can go on with
// a null of the right type.
TEST_F(ScriptFunctions, NullControlGivesANullResultOfItsType) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(frame.call(row.function, nullptr, row.push), 1);
        EXPECT_EQ(frame.result().type, row.type);
        EXPECT_TRUE(frame.isNull());
    }
}

TEST_F(ScriptFunctions, NoWindowGivesTheDefault) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(frame.call(row.function, frame.control(nullptr), row.push), 1);
        EXPECT_EQ(frame.result().type, row.type);
        // Only the functions that take a column make their default null here, and the others give
        // a plain value. Both kinds leave no error behind, so a script isn't stopped by a control
        // that has no window yet.
        EXPECT_EQ(frame.isNull(), row.nullWithoutWindow);
        EXPECT_EQ(resultOf(row), row.fallback);
        if (row.type == VM_TYPE_STRING) {
            EXPECT_EQ(frame.text(), "");
        }
        EXPECT_EQ(vmFrameError(frame), 0);
    }
}

TEST_F(ScriptFunctions, RestrictionsRefuseBeforeAnyArgumentIsFetched) {
    for (const uint32_t restriction : {VM_RESTRICT_DATABASE, VM_RESTRICT_PRINT_CANCEL, kAnyRestriction}) {
        // Set once for a whole pass over the table. The resets inside Frame::call must leave it
        // standing, or the rows after the first would no longer be refused.
        vmFrameSetRestrictions(frame, restriction);
        for (const Row& row : kRows) {
            SCOPED_TRACE(std::string{row.name} + " under " + std::to_string(restriction));
            // Bound again in every round, because the table itself has rows that replace the
            // transaction or let go of it, and these run whenever the current restriction doesn't
            // concern them.
            ASSERT_EQ(rvSetTrans(view, db.transaction()), 0);
            // Either the row's own bits meet those of the frame, or the function gives way to any
            // restriction. SaveAs, for example, has no bits of its own and is refused in all three
            // passes.
            const bool refused = (row.restriction & restriction) || row.refusedByAny;
            EXPECT_EQ(frame.call(row.function, frame.control(view), row.push), refused ? 0 : 1);
            EXPECT_EQ(vmFrameResult(frame) == nullptr, refused);
            // A call that is allowed may still end with some error of its own, such as a getter of
            // the wrong type, and that isn't checked here. It must not report a restriction that
            // doesn't apply to it, though: then 0 is expected and the test fails.
            if (refused || vmFrameError(frame) == VM_ERROR_RESTRICTED) {
                EXPECT_EQ(vmFrameError(frame), refused ? VM_ERROR_RESTRICTED : 0);
            }
            if (refused) {
                EXPECT_STREQ(vmFrameErrorName(frame), row.name);
                // As many arguments left as were pushed means that not one was fetched. The
                // refusal has to come first, since fetching could already have effects.
                EXPECT_EQ(vmFrameArgumentsLeft(frame), vmFrameArgumentCount(frame));
            }
        }
    }
}

TEST_F(ScriptFunctions, LiveWindowDoesTheWork) {
    for (const Row& row : kRows) {
        // ResetTransObject is among those skipped because every round retrieves again, and a
        // retrieve after it would have no transaction to work with.
        if (row.function == RV_Print || row.function == RV_SaveAs || row.function == RV_ImportFile ||
            row.function == RV_ResetTransObject)
            continue;  // These need a printer or files; they are tried below.
        SCOPED_TRACE(row.name);
        // The filter goes first because it also holds for later retrieves. An expression that is
        // true for each row undoes whatever filter an earlier row of the table set, and only then
        // does the retrieve give three rows.
        ASSERT_GE(view.filter("1 = 1"), 0);
        ASSERT_EQ(rvRetrieve(view, nullptr, FALSE), 3);
        ASSERT_EQ(frame.call(row.function, frame.control(view), row.push), 1);
        EXPECT_EQ(frame.result().type, row.type);
        EXPECT_FALSE(frame.isNull());
        // The fixture has no date or time column, so those getters report the wrong type.
        const bool dateGetter =
            row.function == RV_GetItemDate || row.function == RV_GetItemDateTime || row.function == RV_GetItemTime;
        // A wrong type is an error but not a null result, so the checks above hold for the date
        // getters too.
        EXPECT_EQ(vmFrameError(frame), dateGetter ? VM_ERROR_WRONG_TYPE : 0);
    }
}

TEST_F(ScriptFunctions, PrintAnswersOneForAPrintedJobAndMinusOneForACancelledOne) {
    const TestPrinter printer;
    VmObject* control = frame.control(view);
    const auto print = [](VmContext* f) { vmFramePushBoolean(f, FALSE); };
    frame.call(RV_Print, control, print);
    EXPECT_EQ(frame.number(), 1);
    EXPECT_EQ(printer.pageCount(), 1);

    // The script of the page event cancels the job.
    LONG cancelled = 0;
    view.on(RVN_PRINT_PAGE, [&](const Event&) {
        // The outer frame is still in the middle of RV_Print when this event comes. A call through
        // it would reset it and lose that call's arguments, so the script of the event gets its
        // own.
        Frame inner;
        inner.call(RV_PrintCancel, inner.control(view));
        cancelled = inner.number();
        return 0L;
    });
    frame.call(RV_Print, control, print);
    EXPECT_EQ(frame.number(), -1);
    // A cancelled job is an ordinary answer of -1 that a script can compare with, not a null.
    EXPECT_FALSE(frame.isNull());
    EXPECT_EQ(cancelled, 1);
}

TEST_F(ScriptFunctions, ItemsAreReadAndWritten) {
    VmObject* control = frame.control(view);
    frame.call(RV_GetItemString, control, [](VmContext* f) {
        vmFramePushLong(f, 2);
        vmFramePushString(f, "name");
    });
    EXPECT_EQ(frame.text(), "two");
    frame.call(RV_GetItemNumber, control, [](VmContext* f) {
        vmFramePushLong(f, 3);
        vmFramePushInt(f, 1);
    });
    EXPECT_EQ(frame.real(), 3.0);

    frame.call(RV_SetItem, control, [](VmContext* f) {
        vmFramePushLong(f, 1);
        vmFramePushString(f, "id");
        // The value arrives as a double although the column holds whole numbers. It is stored as
        // the column's own kind, so the item reads "10" and not "10.0".
        vmFramePushDouble(f, 10.0);
    });
    EXPECT_EQ(frame.number(), 1);
    EXPECT_EQ(view.item(1, "id"), "10");

    // A text does not go into a number column, and no setter is called.
    frame.call(RV_SetItem, control, [](VmContext* f) {
        vmFramePushLong(f, 1);
        vmFramePushString(f, "id");
        vmFramePushString(f, "12");
    });
    EXPECT_EQ(frame.number(), -1);
    EXPECT_EQ(view.item(1, "id"), "10");

    frame.call(RV_SetItem, control, [](VmContext* f) {
        vmFramePushLong(f, 1);
        vmFramePushString(f, "name");
        // A null of the column's type is a value like any other: the item becomes null, and the
        // answer is a plain 1 that is not null itself.
        vmFramePushNull(f, VM_TYPE_STRING);
    });
    EXPECT_EQ(frame.number(), 1);
    EXPECT_FALSE(frame.isNull());
    EXPECT_EQ(view.item(1, "name"), "null");

    // An item without a value is null, and no error.
    frame.call(RV_GetItemString, control, [](VmContext* f) {
        vmFramePushLong(f, 1);
        vmFramePushInt(f, 2);
    });
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(vmFrameError(frame), 0);
}

TEST_F(ScriptFunctions, SetItemConvertsTheValueToTheColumnsOwnKind) {
    // One column for each kind of number and one date, with a single row of data. Every item has a
    // known value at first, so a refused value can be told from a stored one.
    const View kinds{R"rv(release 6; recordview(units=1) detail(height=20)
table(column=(type=decimal(2) name=amount dbname="amount") column=(type=real name=ratio dbname="ratio")
    column=(type=ulong name=big dbname="big") column=(type=long name=whole dbname="whole")
    column=(type=number name=price dbname="price") column=(type=date name=day dbname="day"))
data(1, 1, 1, 1, 1, 2001-02-03)
column(band=detail id=1 x="0" y="0" width="50" height="18"))rv"};
    // The case below holds only the address of this decimal, as the data field has 32 bits. It has
    // to live until the loop is over, and so does `seven`.
    VmDecimal amount;
    ASSERT_GE(vmDecimalFromText(&amount, "12345678901234.56", 2), 0);
    const double seven = 7;
    float ratio = 2.5F;
    uint32_t ratioBits = 0;
    // A real fits in 32 bits and travels as its bit pattern inside the data field. Converting 2.5F
    // to an integer instead would give 2, so the bytes are copied unchanged. A double travels by
    // address.
    std::memcpy(&ratioBits, &ratio, sizeof ratioBits);
    struct Case {
        const char* column;
        VmValue value;
        const char* stored;
        LONG result = 1;
    };
    // The cases run in order on the same row. "day" is refused first and must still read
    // 2001-02-03, and only then is it set to null. In "big", 3000000000 is more than a signed
    // 32-bit number holds, so it shows that the sign bit is taken as part of the value.
    const Case cases[] = {
        {"amount",
         {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&amount)), 0, VM_TYPE_DECIMAL},
         "12345678901234.56"},
        {"amount", {3, 0, VM_TYPE_LONG}, "3"},
        {"ratio", {ratioBits, 0, VM_TYPE_REAL}, "2.5"},
        {"big", {3'000'000'000U, 0, VM_TYPE_ULONG}, "3000000000"},
        {"whole", {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&seven)), 0, VM_TYPE_DOUBLE}, "7"},
        {"price", {static_cast<uint32_t>(-5), 0, VM_TYPE_LONG}, "-5"},
        // A null value stores null only when its type suits the column; a null text is no date.
        {"day", {0, VM_VALUE_NULL, VM_TYPE_STRING}, "2001-02-03", -1},
        {"day", {0, VM_VALUE_NULL, VM_TYPE_DATE}, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        frame.call(RV_SetItem, frame.control(kinds), [&](VmContext* f) {
            vmFramePushLong(f, 1);
            vmFramePushString(f, c.column);
            vmFramePushValue(f, &c.value);
        });
        EXPECT_EQ(frame.number(), c.result);
        EXPECT_EQ(kinds.item(1, c.column), c.stored);
    }

    // A null row makes the result null, and the value is still taken.
    frame.call(RV_SetItem, frame.control(kinds), [](VmContext* f) {
        vmFramePushNull(f, VM_TYPE_LONG);
        vmFramePushString(f, "whole");
        vmFramePushLong(f, 9);
    });
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(vmFrameArgumentsLeft(frame), 0);
    EXPECT_EQ(kinds.item(1, "whole"), "7");
}

TEST_F(ScriptFunctions, ItemErrorsAreSignalled) {
    VmObject* control = frame.control(view);
    struct Case {
        Frame::Function function;
        std::function<void(VmContext*)> push;
        LONG error;
        bool isNull;
    };
    // The comma in these lambdas runs the pushes from left to right, so the row comes before the
    // column. The cases tell two kinds of bad argument apart: an unknown column also makes the
    // result null, while row 9 of 3 is reported as an error with a result that is not null.
    const Case cases[] = {
        {RV_GetItemString, [](VmContext* f) { row1(f), column1(f); }, VM_ERROR_WRONG_TYPE, false},
        {RV_GetItemNumber, [](VmContext* f) { row1(f), vmFramePushString(f, "name"); }, VM_ERROR_WRONG_TYPE, false},
        {RV_GetItemNumber, [](VmContext* f) { row1(f), vmFramePushString(f, "nothing"); }, VM_ERROR_BAD_ARGUMENT, true},
        {RV_GetItemString, [](VmContext* f) { vmFramePushLong(f, 9), vmFramePushString(f, "name"); },
         VM_ERROR_BAD_ARGUMENT, false},
    };
    for (const Case& c : cases) {
        frame.call(c.function, control, c.push);
        EXPECT_EQ(vmFrameError(frame), c.error);
        EXPECT_EQ(frame.isNull(), c.isNull);
    }
    // The same wrong-typed call as in the table, made again for its number: the default of a
    // numeric getter is -1.0.
    frame.call(RV_GetItemNumber, control, [](VmContext* f) { row1(f), vmFramePushString(f, "name"); });
    EXPECT_EQ(frame.real(), -1.0);
}

TEST_F(ScriptFunctions, RowsAreFoundSelectedFilteredAndWrittenBack) {
    VmObject* control = frame.control(view);
    frame.call(RV_Find, control, [](VmContext* f) {
        vmFramePushString(f, "name = 'three'");
        vmFramePushLong(f, 1);
        vmFramePushLong(f, 3);
    });
    EXPECT_EQ(frame.number(), 3);

    frame.call(RV_SelectRow, control, [](VmContext* f) {
        vmFramePushLong(f, 2);
        vmFramePushBoolean(f, TRUE);
    });
    frame.call(RV_IsSelected, control, [](VmContext* f) { vmFramePushLong(f, 2); });
    EXPECT_EQ(frame.number(), 1);
    frame.call(RV_GetSelectedRow, control, [](VmContext* f) { vmFramePushLong(f, 0); });
    EXPECT_EQ(frame.number(), 2);

    // Setting a filter only stores it. The rows change with the call of Filter after it, which
    // moves "two" into the filter buffer.
    frame.call(RV_SetFilter, control, [](VmContext* f) { vmFramePushString(f, "id <> 2"); });
    EXPECT_EQ(frame.number(), 1);
    frame.call(RV_Filter, control);
    frame.call(RV_FilteredCount, control);
    EXPECT_EQ(frame.number(), 1);
    EXPECT_EQ(view.column("name"), (std::vector<std::string>{"one", "three"}));

    // Row 1 counts among the rows that the filter left, so this is "one". The row goes to the
    // delete buffer and stays in the database until the update, after which the ids 2 and 3 remain
    // there.
    frame.call(RV_DeleteRow, control, [](VmContext* f) { vmFramePushLong(f, 1); });
    frame.call(RV_DeletedCount, control);
    EXPECT_EQ(frame.number(), 1);
    frame.call(RV_Update, control);
    EXPECT_EQ(frame.number(), 1);
    EXPECT_EQ(db.rows("select id from t order by id"), (std::vector<std::string>{"2", "3"}));

    // The filter still holds after a retrieve.
    frame.call(RV_Retrieve, control);
    // The database still has two rows, but id 2 goes to the filter buffer, so the answer counts
    // only the row that the view shows.
    EXPECT_EQ(frame.number(), 1);
    EXPECT_EQ(view.column("id"), (std::vector<std::string>{"3"}));
}

TEST_F(ScriptFunctions, DefinitionIsDescribedAndModified) {
    VmObject* control = frame.control(view);
    frame.call(RV_Modify, control, [](VmContext* f) { vmFramePushString(f, "name.color=255"); });
    // An empty text means success for Modify, and an error comes back as a message in the text. So
    // the failed change further down is recognised by a text that isn't empty, not by a null or a
    // number.
    EXPECT_EQ(frame.text(), "");
    frame.call(RV_Describe, control, [](VmContext* f) { vmFramePushString(f, "name.color"); });
    EXPECT_EQ(frame.text(), "255");
    frame.call(RV_Modify, control, [](VmContext* f) { vmFramePushString(f, "nothing.x=1"); });
    EXPECT_NE(frame.text(), "");
    EXPECT_FALSE(frame.isNull());
}

TEST_F(ScriptFunctions, ByReferenceArgumentsAreReadAndWrittenBack) {
    // The null name in row 2 is what the search has to find. It is stored before the column is
    // made required, and rows 1 and 3 keep their names.
    ASSERT_EQ(rvSetItemString(view, 2, 2, nullptr), 0);
    VmValue row{1, 0, VM_TYPE_LONG};
    VmValue column{1, 0, VM_TYPE_INT};
    VmValue name{0, 0, VM_TYPE_STRING};
    ASSERT_EQ(view.modify("name.edit.required=yes"), "");
    EXPECT_EQ(findRequired(view, row, column, name), 1);
    EXPECT_EQ(static_cast<LONG>(row.data), 2);
    EXPECT_EQ(static_cast<int16_t>(column.data), 2);
    EXPECT_EQ(name.type, VM_TYPE_STRING);
    EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(name.data)), "name");

    // A null reference writes nothing back.
    VmValue nothing{0, VM_VALUE_NULL, VM_TYPE_LONG};
    row = {1, 0, VM_TYPE_LONG};
    // The column's variable holds null, which makes the whole call null. The row is put back to 1
    // beforehand, and it has to be 1 afterwards, as nothing may be written into the other
    // variables either.
    findRequired(view, row, nothing, name);
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(row.data, 1u);
}

TEST_F(ScriptFunctions, NamesOfObjectsAreCutToTheirBuffers) {
    const std::string longName(300, 'n');
    // Both names are longer than their buffers: the column's has 50 letters and the text object's
    // 300. The name of row 2 is null and required, so findRequired has something to report.
    const View named{R"rv(release 6; recordview(units=1) detail(height=20)
table(column=(type=long name=id dbname="id") column=(type=char(10) name=note dbname="note")) data(1, "x", 2, null)
column(band=detail id=1 x="0" y="0" width="50" height="18" tabsequence=10)
column(band=detail id=2 x="60" y="0" width="90" height="18" tabsequence=20 edit.required=yes name=)rv" +
                     longName.substr(0, 50) + R"rv()
text(band=detail x="160" y="0" width="90" height="18" text="hi" name=)rv" +
                     longName + ")"};

    // The required column's name fills the 44 bytes of its buffer.
    VmValue row{1, 0, VM_TYPE_LONG}, column{1, 0, VM_TYPE_INT}, name{0, 0, VM_TYPE_STRING};
    EXPECT_EQ(findRequired(named, row, column, name), 1);
    EXPECT_EQ(row.data, 2u);
    EXPECT_EQ(static_cast<int16_t>(column.data), 2);
    // One byte goes to the closing zero, so 43 of the 50 letters remain.
    EXPECT_EQ(textIn(name), longName.substr(0, RV_REQUIRED_NAME_SIZE - 1));

    // The object under the pointer gives way to its row within 256 bytes.
    UpdateWindow(named);
    // A client point inside the text object, which covers x from 160 to 250, in the first row of
    // 20 units. The pointer is placed in screen coordinates, so the point is converted first.
    POINT screen{170, 5};
    ClientToScreen(named, &screen);
    ASSERT_TRUE(SetCursorPos(screen.x, screen.y));
    frame.call(RV_GetObjectAtPointer, frame.control(named));
    // The tab, the row number and the closing zero take three bytes, which leaves 253 letters of
    // the name. Cutting the joined text at its end instead would lose the row, and a script needs
    // that to know where the pointer is.
    EXPECT_EQ(frame.text(), longName.substr(0, RV_UNDER_MOUSE_SIZE - 3) + "\t1");
    frame.call(RV_GetBandAtPointer, frame.control(named));
    EXPECT_EQ(frame.text(), "detail\t1");
}

TEST_F(ScriptFunctions, SetPositionMovesAnObjectIntoABand) {
    // Answers what the call gives for moving an object into a band. The band is read back through
    // describe after each call, so a failed move also shows that it left the other object where it
    // was.
    const auto position = [&](const char* object, const char* band) {
        frame.call(RV_SetPosition, frame.control(view), [&](VmContext* f) {
            vmFramePushString(f, object);
            vmFramePushString(f, band);
            vmFramePushBoolean(f, TRUE);
        });
        return frame.number();
    };
    EXPECT_EQ(view.describe("name.band"), "detail");
    EXPECT_EQ(position("name", "header"), 1);
    EXPECT_EQ(view.describe("name.band"), "header");
    EXPECT_EQ(position("nothing", "detail"), -1);
    EXPECT_EQ(view.describe("name.band"), "header");
}

TEST_F(ScriptFunctions, ImportClipboardTakesTheRowsOfItsRange) {
    ASSERT_TRUE(setClipboardText(nullptr, "10\tten\r\n11\televen\r\n12\ttwelve\r\n"));
    // Emptied when the test ends, even through a failed ASSERT, so that no later test finds these
    // lines on the clipboard.
    ScopeExit empty{emptyClipboard};
    frame.call(RV_ImportClipboard, frame.control(view), [](VmContext* f) {
        vmFramePushLong(f, 2);
        vmFramePushLong(f, 3);
    });
    EXPECT_EQ(frame.number(), 2);
    EXPECT_EQ(view.column("name"), (std::vector<std::string>{"one", "two", "three", "eleven", "twelve"}));
    EXPECT_EQ(view.column("id"), (std::vector<std::string>{"1", "2", "3", "11", "12"}));
}

TEST_F(ScriptFunctions, UpdateStatusTellsTheRowThatIsBeingWritten) {
    // The buffer starts at 9 and the row at 0, so the values expected below can only come from the
    // call.
    VmValue row{0, 0, VM_TYPE_LONG}, buffer{9, 0, VM_TYPE_INT};
    // The frame is a parameter because the same question is asked twice: by the script of the
    // event, in a frame of its own, and by the test itself when no update is running.
    const auto updateStatus = [&](Frame& on) {
        on.call(RV_GetUpdateStatus, on.control(view), [&](VmContext* f) {
            vmFramePushRef(f, &row);
            vmFramePushRef(f, &buffer);
        });
        return on.number();
    };
    LONG during = 0;
    view.on(RVN_SQL_PREVIEW, [&](const Event&) {
        Frame inner;  // A script that the event runs has a frame of its own.
        during = updateStatus(inner);
        return 0L;
    });
    ASSERT_EQ(view.deleteRow(2), 1);
    frame.call(RV_Update, frame.control(view));
    EXPECT_EQ(frame.number(), 1);
    EXPECT_EQ(during, 1);
    EXPECT_EQ(row.data, 1u);
    // Row 2 of the view was deleted, so the statement being shown is for row 1 of the delete
    // buffer. The pair tells a script both the number and the buffer to look it up in.
    EXPECT_EQ(static_cast<int16_t>(buffer.data), RV_BUFFER_DELETE);

    // Outside an update there is no such row, and the variables keep what they hold.
    EXPECT_EQ(updateStatus(frame), -1);
    EXPECT_FALSE(frame.isNull());
    EXPECT_EQ(row.data, 1u);
    EXPECT_EQ(db.rows("select id from t order by id"), (std::vector<std::string>{"1", "3"}));
}

TEST_F(ScriptFunctions, GetChildBindsTheVariablesObjectToTheChildsWindow) {
    const auto part = rvCompileQuietly(R"rv(release 6; recordview(units=1) detail(height=16)
table(column=(type=long name=n dbname="n")) column(band=detail id=1 x="0" y="0" height="16" width="60"))rv")
                          .view;
    // The part is saved to a library file because the report names it only as "part". Without the
    // file the composite would have no child to give.
    ASSERT_TRUE(part && rvSaveToLibrary(*part, "children.kfd", "part"));
    ScopeExit remove{[] { DeleteFileA("children.kfd"); }};
    const auto whole = rvCompileQuietly(R"rv(release 6; recordview(units=1 processing=5) detail(height=200)
table(column=(type=long name=id dbname="id"))
report(band=detail dataobject="part" x="0" y="0" width="300" height="100" name=r))rv")
                           .view;
    ASSERT_TRUE(whole);
    // The libraries are set before the view is made from this definition, so the name "part" can
    // be found by the time a child is asked for.
    whole->libraries = {"children.kfd"};
    const View composite{whole, {.style = WS_CHILD}};

    // The object begins without a window. The variable below holds its address, and GetChild has
    // to give the window to this object and not put another object into the variable.
    VmObject* child = frame.control(nullptr);
    VmValue variable{static_cast<uint32_t>(reinterpret_cast<uintptr_t>(child)), 0, kControlClass};
    const auto getChild = [&](const char* name) {
        frame.call(RV_GetChild, frame.control(composite), [&](VmContext* f) {
            vmFramePushString(f, name);
            vmFramePushRef(f, &variable);
        });
        return frame.number();
    };
    EXPECT_EQ(getChild("nothing"), -1);
    // A name that isn't found must leave the object as it was, still without a window.
    EXPECT_EQ(vmObjectGetHwnd(frame, child), nullptr);
    EXPECT_EQ(getChild("r"), 1);
    HWND window = vmObjectGetHwnd(frame, child);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window, reinterpret_cast<HWND>(composite.send(RVM_GETCHILD, 0, "r")));
    EXPECT_EQ(variable.data, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(child)))
        << "the variable is not written";

    // The script works on the child through the object from now on.
    const auto rows = static_cast<LONG>(rvSendMessage(window, RVM_ROWCOUNT, 0, 0));
    frame.call(RV_InsertRow, child, [](VmContext* f) { vmFramePushLong(f, 0); });
    EXPECT_GT(frame.number(), 0);
    EXPECT_EQ(rvSendMessage(window, RVM_ROWCOUNT, 0, 0), rows + 1);
}

TEST_F(ScriptFunctions, OleActivateStartsTheCellsObjectWithTheVerb) {
    constexpr CLSID kServer = {0x6f1d2a10, 0x3b5c, 0x4e21, {0x9a, 0x41, 0x10, 0x22, 0x33, 0x44, 0x55, 0x13}};
    // Declared before the view, so it is destroyed after it and is still there while the view lets
    // go of the object it activated.
    OleTestServer server{kServer};
    // The blob is null, so there is no stored object to load. The server is expected to be asked
    // for a new one, which is the InitNew below.
    const Database cells{"create table c(id integer primary key, b blob); insert into c values (1, null)"};
    const std::string text = fmt::format(R"rv(release 6; recordview(units=1) detail(height=40)
table(column=(type=long key=yes name=id dbname="c.id") column=(type=blob name=b dbname="c.b")
    retrieve="select id from c order by id" update="c" updatewhere=0)
column(band=detail id=1 x="0" y="0" height="16" width="40")
tableblob(band=detail name=picture id=2 x="50" y="0" height="30" width="60" table="c" keyclause="id = :id"
    oleclass="{}" clientname="'c'"))rv",
                                         server.classText());
    View withCells{text};
    ASSERT_EQ(rvSetTrans(withCells, cells.transaction()), 0);
    ASSERT_EQ(rvRetrieve(withCells, nullptr, FALSE), 1);
    const auto activate = [&](const char* column) {
        frame.call(RV_OleActivate, frame.control(withCells), [&](VmContext* f) {
            vmFramePushLong(f, 1);
            vmFramePushString(f, column);
            vmFramePushInt(f, 0);
        });
        return frame.number();
    };
    EXPECT_EQ(activate("id"), -1);
    // Column "id" is no OLE object. The call fails without the server hearing anything of it.
    EXPECT_TRUE(server.calls.empty());
    EXPECT_EQ(activate("b"), 1);
    EXPECT_EQ(server.callsOf("InitNew").size(), 1u);
    EXPECT_EQ(server.callsOf("DoVerb"), (std::vector<std::string>{"DoVerb 0 in its window"}));
    // Gives messages that the activation left in the queue their turn while the view and the
    // server still exist.
    pumpMessages();
}

// The number that a call on the view answers; none of these is null.
class ScriptCalls : public ScriptFunctions {
protected:
    // Also checks that the result isn't null, so a test can compare the number alone. Calls that
    // are expected to give null go through frame.call directly.
    LONG number(Frame::Function function, const std::function<void(VmContext*)>& push = {}) {
        frame.call(function, frame.control(view), push);
        EXPECT_FALSE(frame.isNull());
        return frame.number();
    }
    std::string text(Frame::Function function, const std::function<void(VmContext*)>& push = {}) {
        frame.call(function, frame.control(view), push);
        EXPECT_FALSE(frame.isNull());
        return frame.text();
    }
    // What a script that an event of the view runs gets from a call, in a frame of its own.
    static LONG numberDuring(const View& on, Frame::Function function,
                             const std::function<void(VmContext*)>& push = {}) {
        // The frame lives for this one call. The outer frame is in use while an event runs, and
        // resetting it would disturb the call that caused the event.
        Frame inner;
        inner.call(function, inner.control(on), push);
        return inner.number();
    }
    static std::string textDuring(const View& on, Frame::Function function) {
        Frame inner;
        inner.call(function, inner.control(on));
        // Returned as a copy, since the text itself is in the pool of `inner`, which goes away at
        // the end of this function.
        return inner.text();
    }
};

void pushLongs(VmContext* frame, std::initializer_list<LONG> values) {
    // Pushed in the order in which they are written, so {2, 3, 40} arrives as first row, last row
    // and height.
    for (const LONG value : values)
        vmFramePushLong(frame, value);
}

TEST_F(ScriptCalls, CurrentCellAndRowsAreReadAndChanged) {
    EXPECT_EQ(number(RV_RowCount), 3);
    // Both halves of the current cell are moved away from their first values, so that a setter
    // that put one of them back to 1 would be noticed.
    ASSERT_EQ(rvSetCurrentRowCol(view, 2, 2), 0);
    EXPECT_EQ(number(RV_GetRow), 2);
    EXPECT_EQ(number(RV_GetColumn), 2);
    EXPECT_EQ(text(RV_GetColumnName), "name");
    // Each setter keeps the other half of the cell.
    EXPECT_EQ(number(RV_SetRow, [](VmContext* f) { pushLongs(f, {3}); }), 1);
    EXPECT_EQ(number(RV_GetRow), 3);
    EXPECT_EQ(number(RV_GetColumn), 2);
    EXPECT_EQ(number(RV_SetColumn, [](VmContext* f) { vmFramePushString(f, "id"); }), 1);
    EXPECT_EQ(number(RV_GetRow), 3);
    EXPECT_EQ(number(RV_GetColumn), 1);
    // A move that the row's event refuses still answers 1, and the cell stays.
    view.on(RVN_ROW_FOCUS_CHANGING, [](const Event&) { return 1L; });
    EXPECT_EQ(number(RV_SetRow, [](VmContext* f) { pushLongs(f, {1}); }), 1);
    EXPECT_EQ(number(RV_GetRow), 3);
    // Allows moves again. The handler before it would refuse every later change of row in this
    // test.
    view.on(RVN_ROW_FOCUS_CHANGING, [](const Event&) { return 0L; });

    const auto nextModified = [](VmContext* f) {
        // The search begins after the given row, so 0 looks from the first row on. Row 2 is the
        // only changed one; after ResetUpdate the same call gives 0.
        pushLongs(f, {0});
        vmFramePushEnum(f, 16401, RV_BUFFER_PRIMARY);
    };
    EXPECT_EQ(number(RV_ModifiedCount), 0);
    ASSERT_EQ(rvSetItemString(view, 2, 2, "deux"), 0);
    EXPECT_EQ(number(RV_ModifiedCount), 1);
    EXPECT_EQ(number(RV_GetNextModified, nextModified), 2);
    EXPECT_EQ(number(RV_ResetUpdate), 1);
    EXPECT_EQ(number(RV_ModifiedCount), 0);
    EXPECT_EQ(number(RV_GetNextModified, nextModified), 0) << "no row";

    const LONG id = number(RV_GetRowId, [](VmContext* f) { pushLongs(f, {3}); });
    EXPECT_GT(id, 0);
    // The id is turned back into the row it was asked for. Ids are compared only through this
    // round trip, as their values aren't fixed.
    EXPECT_EQ(number(RV_GetRowFromId, [id](VmContext* f) { pushLongs(f, {id}); }), 3);

    // Discarded rows go nowhere, not even into the delete buffer.
    EXPECT_EQ(number(RV_RowsDiscard,
                     [](VmContext* f) {
                         pushLongs(f, {1, 2});
                         vmFramePushEnum(f, 16401, RV_BUFFER_PRIMARY);
                     }),
              1);
    EXPECT_EQ(view.column("name"), (std::vector<std::string>{"three"}));
    EXPECT_EQ(number(RV_DeletedCount), 0);
    EXPECT_EQ(number(RV_Reset), 1);
    EXPECT_EQ(number(RV_RowCount), 0);
}

TEST_F(ScriptCalls, SortSelectAndReselectChangeTheRows) {
    EXPECT_EQ(number(RV_SetSort, [](VmContext* f) { vmFramePushString(f, "name A"); }), 1);
    // Like a filter, a sort order is only stored until it is applied. By name the rows become one,
    // three, two.
    EXPECT_EQ(number(RV_Sort), 1);
    EXPECT_EQ(view.column("name"), (std::vector<std::string>{"one", "three", "two"}));

    const char* select = "select id, name from t where id > 1 order by id";
    EXPECT_EQ(number(RV_SetSQLSelect, [&](VmContext* f) { vmFramePushString(f, select); }), 1);
    EXPECT_EQ(text(RV_GetSQLSelect), select);
    EXPECT_EQ(number(RV_Retrieve), 2);
    // The statement orders by id, which would put "two" before "three". The sort order set above
    // still holds after a retrieve, so the names decide.
    EXPECT_EQ(view.column("name"), (std::vector<std::string>{"three", "two"}));

    db.run("update t set name = 'zwei' where id = 2");
    // Only the row's values are read again. "zwei" stays in row 2, since reselecting doesn't sort
    // or retrieve the other rows.
    EXPECT_EQ(number(RV_ReselectRow, [](VmContext* f) { pushLongs(f, {2}); }), 1);
    EXPECT_EQ(view.column("name"), (std::vector<std::string>{"three", "zwei"}));
}

TEST_F(ScriptCalls, ColumnRulesLooksValuesAndHeightsChange) {
    const auto onColumn = [](const char* column, const std::function<void(VmContext*)>& more = {}) {
        // Both captures are copies. The function in `more` is often a temporary that is gone
        // before the call runs, while the column names are literals, whose pointers stay good.
        return [column, more](VmContext* f) {
            vmFramePushString(f, column);
            if (more)
                more(f);
        };
    };
    EXPECT_EQ(number(RV_SetValidate, onColumn("id", [](VmContext* f) { vmFramePushString(f, "id < 100"); })), 1);
    EXPECT_EQ(text(RV_GetValidate, onColumn("id")), "id < 100");

    EXPECT_EQ(number(RV_SetBorderStyle, onColumn("name", [](VmContext* f) { vmFramePushEnum(f, 16388, 2); })), 1);
    EXPECT_EQ(number(RV_GetBorderStyle, onColumn("name")), 2);
    EXPECT_EQ(frame.result().type, VM_ENUM_BORDER_STYLE);

    EXPECT_GE(number(RV_SetTabOrder, onColumn("name", [](VmContext* f) { vmFramePushInt(f, 5); })), 0);
    EXPECT_EQ(view.describe("name.tabsequence"), "5");

    // Kept in a variable because entry 1 is read twice: it has the text that was set, and is empty
    // after ClearValues.
    const auto entry = onColumn("name", [](VmContext* f) { vmFramePushInt(f, 1); });
    EXPECT_EQ(number(RV_SetValue, onColumn("name",
                                           [](VmContext* f) {
                                               vmFramePushInt(f, 1);
                                               vmFramePushString(f, "One\t1");
                                           })),
              1);
    EXPECT_EQ(text(RV_GetValue, entry), "One\t1");
    EXPECT_EQ(number(RV_ClearValues, onColumn("name")), 1);
    EXPECT_EQ(text(RV_GetValue, entry), "");

    EXPECT_EQ(number(RV_SetDetailHeight, [](VmContext* f) { pushLongs(f, {2, 3, 40}); }), 1);
    const RvTableDesc& table = view.instance().table();
    // Rows are counted from 0 here and from 1 in scripts. The range from 2 to 3 is therefore
    // row(1) and row(2), and row(0) must not have been given a height of its own.
    EXPECT_FALSE(table.rows->row(0).layout(0).hasOwnHeight);
    EXPECT_EQ(table.rows->row(1).layout(0).ownHeight, 40);
    EXPECT_EQ(table.rows->row(2).layout(0).ownHeight, 40);
}

TEST_F(ScriptCalls, EditControlCutsCopiesPastesAndUndoes) {
    // The edit control stands over the current cell, so the view gets the focus and the cell is
    // chosen before the window is asked for.
    SetFocus(view);
    ASSERT_EQ(rvSetCurrentRowCol(view, 1, 2), 0);
    auto* edit = reinterpret_cast<HWND>(view.send(RVM_GETEDITWINDOW));
    ASSERT_NE(edit, nullptr);
    ScopeExit empty{emptyClipboard};
    EXPECT_EQ(number(RV_SetText, [](VmContext* f) { vmFramePushString(f, "abcdef"); }), 1);
    EXPECT_EQ(windowText(edit), "abcdef");

    SendMessageA(edit, EM_SETSEL, 0, 2);
    EXPECT_EQ(number(RV_Copy), 2);
    EXPECT_EQ(clipboardText(nullptr), "ab");
    SendMessageA(edit, EM_SETSEL, 2, 4);
    EXPECT_EQ(number(RV_Cut), 2);
    EXPECT_EQ(windowText(edit), "abef");
    EXPECT_EQ(clipboardText(nullptr), "cd");
    // The caret goes to the start with nothing selected, so pasting inserts and doesn't replace:
    // "cd" before "abef" gives "cdabef". Undo then takes exactly this step back.
    SendMessageA(edit, EM_SETSEL, 0, 0);
    EXPECT_EQ(number(RV_Paste), 2);
    EXPECT_EQ(windowText(edit), "cdabef");
    EXPECT_EQ(number(RV_CanUndo), 1);
    EXPECT_EQ(number(RV_Undo), 1);
    EXPECT_EQ(windowText(edit), "abef");
    // Selects the "b" of "abef". Clear removes it without the clipboard and answers the one
    // character removed.
    SendMessageA(edit, EM_SETSEL, 1, 2);
    EXPECT_EQ(number(RV_Clear), 1);
    EXPECT_EQ(windowText(edit), "aef");
    // Positions count from 1 for a script. The caret stands behind the "a", at 1 for the edit
    // control and so at 2 here.
    EXPECT_EQ(number(RV_SelectedStart), 2);
    EXPECT_EQ(number(RV_SelectedLine), 1);

    // Until now only the edit control has changed. Accepting moves its text into the item, which
    // the next line reads.
    EXPECT_EQ(number(RV_AcceptText), 1);
    EXPECT_EQ(view.item(1, "name"), "aef");

    // The field shows one line of three.
    ASSERT_EQ(GetWindowLongA(edit, GWL_STYLE) & ES_MULTILINE, ES_MULTILINE);
    SetWindowTextA(edit, "l1\r\nl2\r\nl3");
    EXPECT_EQ(number(RV_Scroll, [](VmContext* f) { vmFramePushInt(f, 1); }), 1);
    // The edit control counts lines from 0, so 1 is the second line: the text moved up by the one
    // line asked for.
    EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
}

TEST_F(ScriptCalls, PreviewsErrorsAndCancelsReachTheScriptsOfEvents) {
    // The statement that a preview shows is the script's to read and to replace.
    std::string previewed;
    view.on(RVN_SQL_PREVIEW, [&](const Event&) {
        // The text is kept in a variable outside the handler, because the expectation about it can
        // only be checked once the retrieve is over.
        previewed = textDuring(view, RV_GetSQLPreview);
        EXPECT_EQ(numberDuring(view, RV_SetSQLPreview,
                               [](VmContext* f) { vmFramePushString(f, "select id, name from t where id = 3"); }),
                  1);
        return 0L;
    });
    // The replaced statement asks for id 3 alone, so one row instead of three shows that the new
    // text was the one carried out.
    EXPECT_EQ(number(RV_Retrieve), 1);
    EXPECT_NE(previewed.find("from t"), std::string::npos) << previewed;
    EXPECT_EQ(view.column("name"), (std::vector<std::string>{"three"}));
    // From here on the statements must run as they are. The old handler would put its select in
    // place of the insert below.
    view.on(RVN_SQL_PREVIEW, [](const Event&) { return 0L; });

    // A row that the database refuses: its error event's script reads the code and the message.
    LONG code = 0;
    std::string message;
    view.on(RVN_DB_ERROR, [&](const Event&) {
        code = numberDuring(view, RV_DBErrorCode);
        message = textDuring(view, RV_DBErrorMessage);
        return 1L;
    });
    const LONG taken = 1;
    // One row is left from the retrieve, and an insert before row 0 adds to the end, so the new
    // row is number 2. It gets the id 1, which the table's primary key already has, and the update
    // fails on it.
    ASSERT_EQ(number(RV_InsertRow, [](VmContext* f) { pushLongs(f, {0}); }), 2);
    ASSERT_EQ(rvSetItemLong(view, 2, 1, &taken), 0);
    EXPECT_EQ(number(RV_Update), -1);
    EXPECT_NE(code, 0);
    EXPECT_FALSE(message.empty());

    // A cancel from the script of the first retrieved row ends the retrieve there.
    LONG cancelled = -2;
    view.on(RVN_RETRIEVE_ROW, [&](const Event& event) {
        if (event.args[0] == 1)
            cancelled = numberDuring(view, RV_DBCancel);
        return 0L;
    });
    // With TRUE the event for each row is sent, which the script that cancels depends on. Fewer
    // than three rows afterwards means that the retrieve stopped early.
    rvRetrieve(view, nullptr, TRUE);
    EXPECT_GE(cancelled, 0);
    EXPECT_LT(view.rowCount(), 3);
}

TEST_F(ScriptCalls, ScrollingMovesTheCurrentRowAndAnswersTheFirstRowShown) {
    std::string rows;
    // Ids 4 to 200 are 197 lines, which with the three retrieved rows make 200. That is enough for
    // several pages, so that paging has somewhere to go.
    for (int id = 4; id <= 200; ++id)
        rows += std::to_string(id) + "\tn\r\n";
    ASSERT_EQ(number(RV_ImportString, [&](VmContext* f) { vmFramePushString(f, rows.c_str()); }), 197);
    // Asks the view itself which row is at the top, as a second source beside the answers of the
    // scroll functions.
    const auto first = [&] { return std::stol(view.describe("recordview.firstrowonpage")); };
    EXPECT_EQ(number(RV_ScrollToRow, [](VmContext* f) { pushLongs(f, {9999}); }), 1) << "whatever the row";
    EXPECT_EQ(number(RV_ScrollToRow, [](VmContext* f) { pushLongs(f, {100}); }), 1);
    // The current row follows the scroll. Row 100 then has to lie between the first and last row
    // shown, wherever on the page it ends up.
    EXPECT_EQ(number(RV_GetRow), 100);
    const long shown = first();
    EXPECT_LE(shown, 100);
    EXPECT_LE(100, std::stol(view.describe("recordview.lastrowonpage")));
    // Each answers the first row that it leaves shown.
    const auto scroll = [&](Frame::Function function) {
        const LONG answer = number(function);
        EXPECT_EQ(answer, first());
        return answer;
    };
    scroll(RV_ScrollNextRow);
    EXPECT_EQ(number(RV_GetRow), 101);
    scroll(RV_ScrollPriorRow);
    EXPECT_EQ(number(RV_GetRow), 100);
    const LONG nextPage = scroll(RV_ScrollNextPage);
    EXPECT_GT(nextPage, shown);
    scroll(RV_ScrollPriorPage);
    EXPECT_LT(first(), nextPage);
}

TEST_F(ScriptCalls, TheClickedRowAndColumnAreToldToTheClicksScript) {
    // Painted first, so that the view has its rows laid out before the click has to be matched
    // with one of them.
    UpdateWindow(view);
    LONG row = 0, column = 0;
    view.on(RVN_CLICKED, [&](const Event&) {
        row = numberDuring(view, RV_GetClickedRow);
        column = numberDuring(view, RV_GetClickedColumn);
        return 0L;
    });
    // This point lies in the name column of the second row of kIdAndName. A change to that layout
    // changes the numbers expected here.
    User{view}.click({70, 25});
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 2);
}

TEST_F(ScriptCalls, RowsAreSavedAndImportedThroughFilesAndTheTransactionLetGo) {
    const auto saveAs = [](const char* file, short type, BOOL headings) {
        // Captures by value, because the lambda is used after this function has returned.
        return [=](VmContext* f) {
            vmFramePushString(f, file);
            vmFramePushEnum(f, 16410, type);
            vmFramePushBoolean(f, headings);
        };
    };
    // File type 2 is the third format, comma-separated values.
    EXPECT_EQ(number(RV_SaveAs, saveAs("plain.csv", 2, FALSE)), 1);
    // Without headings the file begins with the first row's id. With them it begins with the
    // quoted name of the column, so the first few characters tell the two apart.
    EXPECT_EQ(readTestFile("plain.csv").substr(0, 2), "1,");
    EXPECT_EQ(number(RV_SaveAs, saveAs("headed.csv", 2, TRUE)), 1);
    EXPECT_EQ(readTestFile("headed.csv").substr(0, 5), "\"id\",");
    EXPECT_EQ(number(RV_SaveAs, saveAs("no such folder\\rows.csv", 2, FALSE)), -1);
    {
        // Without arguments the user is asked for the file; a cancel is no success.
        const DialogScripts scripts{[](HWND dialog) { clickButton(dialog, IDCANCEL); }};
        EXPECT_EQ(number(RV_SaveAs), -1);
        // The script that clicks is used up when a dialog appears. If none were waiting for it but
        // the call simply failed, it would still be pending here.
        EXPECT_FALSE(DialogScripts::areWaiting());
    }

    writeTestFile("more.txt", "20\ttwenty\r\n21\ttwenty-one\r\n");
    EXPECT_EQ(number(RV_ImportFile, [](VmContext* f) { vmFramePushString(f, "more.txt"); }), 2);
    EXPECT_EQ(view.column("name"), (std::vector<std::string>{"one", "two", "three", "twenty", "twenty-one"}));
    {
        // A null file name lets the user pick one.
        const DialogScripts scripts{[](HWND dialog) { clickButton(dialog, IDCANCEL); }};
        frame.call(RV_ImportFile, frame.control(view), [](VmContext* f) { vmFramePushNull(f, VM_TYPE_STRING); });
        EXPECT_FALSE(frame.isNull());
        EXPECT_FALSE(DialogScripts::areWaiting());
        // The three retrieved rows and the two from more.txt: the cancelled dialog added nothing.
        EXPECT_EQ(view.rowCount(), 5);
    }

    EXPECT_EQ(number(RV_ResetTransObject), 1);
    // Has to exist before the retrieve, so that the box it brings up is caught and its text can be
    // read instead of the test waiting for a user.
    const MessageBoxes boxes;
    EXPECT_EQ(number(RV_Retrieve), -1);
    EXPECT_NE(boxes.lastText().find("transaction information not available"), std::string::npos) << boxes.lastText();
}

TEST_F(ScriptCalls, UpdateKeepsTheChangesMarkedWhenAskedTo) {
    ASSERT_EQ(rvSetItemString(view, 2, 2, "deux"), 0);
    EXPECT_EQ(number(RV_Update,
                     [](VmContext* f) {
                         // The arguments are given here so that the changes are written but stay
                         // marked. The later call without arguments resets them. Both answer 1, so
                         // only ModifiedCount tells them apart.
                         vmFramePushBoolean(f, TRUE);
                         vmFramePushBoolean(f, FALSE);
                     }),
              1);
    EXPECT_EQ(db.scalar("select name from t where id = 2"), "deux");
    EXPECT_EQ(number(RV_ModifiedCount), 1) << "the statuses were not to be reset";
    EXPECT_EQ(number(RV_Update), 1);
    EXPECT_EQ(number(RV_ModifiedCount), 0);
}

TEST_F(ScriptCalls, AFormIsGeneratedForARangeOfRowsAndColumns) {
    VmValue syntax{0, 0, VM_TYPE_STRING}, style{0, 0, VM_TYPE_STRING};
    EXPECT_EQ(number(RV_GenerateHTMLForm,
                     [&](VmContext* f) {
                         vmFramePushRef(f, &syntax);
                         vmFramePushRef(f, &style);
                         vmFramePushString(f, "post.cgi");
                         // Rows 2 to 2, followed by columns 2 to 2. The form must therefore have
                         // "two" and neither of its neighbours.
                         pushLongs(f, {2, 2});
                         vmFramePushInt(f, 2);
                         vmFramePushInt(f, 2);
                     }),
              1);
    const std::string form = textIn(syntax);
    EXPECT_NE(form.find("two"), std::string::npos) << form;
    EXPECT_EQ(form.find("three"), std::string::npos) << form;
    EXPECT_EQ(form.find("one"), std::string::npos) << form;
}

// A range without an end names no rows and answers two empty texts; a range that ends before it starts leaves them.
TEST_F(ScriptCalls, AFormOfABadRangeOfRowsIsRefused) {
    VmValue syntax{0, 0, VM_TYPE_STRING}, style{0, 0, VM_TYPE_STRING};
    // Every call writes to the same two variables, so each expectation below sees what the last
    // call did to them. The two -1 for the columns stay the same and only the rows vary.
    const auto generate = [&](long firstRow, long lastRow) {
        return number(RV_GenerateHTMLForm, [&](VmContext* f) {
            vmFramePushRef(f, &syntax);
            vmFramePushRef(f, &style);
            vmFramePushString(f, "act");
            pushLongs(f, {firstRow, lastRow});
            vmFramePushInt(f, -1);
            vmFramePushInt(f, -1);
        });
    };
    ASSERT_EQ(generate(1, 3), 1);
    // Copied, so that the texts of the good range can be compared after the failed one. The range
    // from 3 to 2 must leave both variables with exactly these.
    const std::string form = textIn(syntax), sheet = textIn(style);
    ASSERT_NE(form, "");
    EXPECT_EQ(generate(3, 2), -1);
    EXPECT_EQ(textIn(syntax), form);
    EXPECT_EQ(textIn(style), sheet);
    // Also answers -1, but unlike the reversed range it has emptied both variables, so a script
    // can't go by the number alone to know what they hold.
    EXPECT_EQ(generate(2, -1), -1);
    EXPECT_STREQ(textIn(syntax), "");
    EXPECT_STREQ(textIn(style), "");
}

TEST_F(ScriptCalls, ATransactionReferenceToNothingIsAnError) {
    // Marked as an object of the transaction class, yet with no object behind it. This isn't the
    // same as a null argument: the number is -1 and not null, and the error says that there is no
    // object.
    const VmValue nothing{0, VM_VALUE_OBJECT, static_cast<uint16_t>(VM_TYPE_CLASS | kTransactionClass)};
    for (const Frame::Function function : {RV_SetTrans, RV_SetTransObject}) {
        EXPECT_EQ(number(function, [&](VmContext* f) { vmFramePushValue(f, &nothing); }), -1);
        EXPECT_EQ(vmFrameError(frame), VM_ERROR_NO_OBJECT);
    }
}

TEST_F(ScriptCalls, GroupsAreCalculatedAndTheirChangesFound) {
    // The data is deliberately out of order by region. Groups are runs of neighbouring rows with
    // the same region, so the sort below has to come before GroupCalc or "north" and "south" would
    // each fall apart in two.
    const View grouped{R"rv(release 6; recordview(units=1) detail(height=16)
table(column=(type=long name=id dbname="id") column=(type=char(10) name=region dbname="region")
    column=(type=number name=amount dbname="amount"))
group(level=1 header.height=0 trailer.height=16 by=("region"))
column(band=detail id=1 x="0" y="0" height="16" width="30")
compute(band=trailer.1 name=subtotal x="0" y="0" height="16" width="40" expression="sum(amount for group 1)")
data(1, "north", 10, 2, "south", 5, 3, "north", 1, 4, "east", 7, 5, "south", 5))rv"};
    ASSERT_EQ(grouped.sort("region A, id A"), 1);
    VmObject* control = frame.control(grouped);
    frame.call(RV_GroupCalc, control);
    EXPECT_EQ(frame.number(), 1);
    EXPECT_EQ(grouped.column("id"), (std::vector<std::string>{"4", "1", "3", "2", "5"}));
    // Row 2 after the sort is id 1 in "north", together with id 3. Their amounts are 10 and 1,
    // which makes 11.
    EXPECT_EQ(grouped.describe("evaluate('subtotal', 2)"), "11");
    const auto change = [&](LONG from) {
        frame.call(RV_FindGroupChange, control, [from](VmContext* f) {
            pushLongs(f, {from});
            vmFramePushInt(f, 1);
        });
        return frame.number();
    };
    // The regions are now east, north, north, south, south. A search from row 2 stops there at
    // once, as "north" begins in it; from row 3, inside "north", it goes on to row 4, where
    // "south" begins.
    EXPECT_EQ(change(2), 2);
    EXPECT_EQ(change(3), 4);
}

TEST_F(ScriptCalls, DecimalsAreReadWhole) {
    const View amounts{R"rv(release 6; recordview(units=1) detail(height=20)
table(column=(type=decimal(2) name=amount dbname="amount") column=(type=char(4) name=note dbname="note"))
data(12345678901234.56, "x", null, "y")
column(band=detail id=1 x="0" y="0" width="50" height="18"))rv"};
    const auto read = [&](LONG row) {
        frame.call(RV_GetItemDecimal, frame.control(amounts), [row](VmContext* f) {
            pushLongs(f, {row});
            vmFramePushString(f, "amount");
        });
        VmDecimal value;
        // True for the null of the second row as well: the result is still a decimal, and only its
        // flag says that it has no value. That is why the caller looks at isNull after read(2).
        EXPECT_TRUE(vmFrameResultDecimal(frame, &value));
        char text[64] = "";
        vmDecimalToText(text, sizeof text, &value);
        return std::string{text};
    };
    // The sixteen digits come back unchanged. The row with null below is no error, only a null.
    EXPECT_EQ(read(1), "12345678901234.56");
    EXPECT_FALSE(frame.isNull());
    read(2);
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(vmFrameError(frame), 0);
}

TEST_F(ScriptCalls, CrosstabDialogAndItsProgressTexts) {
    const Database sales{
        "create table sales(region varchar(10), yr integer, amount integer);"
        "insert into sales values ('North', 1998, 10), ('North', 1999, 5), ('South', 1998, 20)"};
    View crosstab{R"rv(release 6;
recordview(units=1 processing=4 crosstab.dynamic=yes)
header(height=20) detail(height=20) summary(height=20) footer(height=0)
table(column=(type=char(10) name=region dbname="region") column=(type=number name=amount dbname="amount")
      retrieve="select region, yr, amount from sales")
column(band=detail id=1 x="0" y="0" width="80" height="18" name=region)
column(band=detail id=2 x="82" y="0" width="60" height="18" name=amount)
crosstab(band=foreground crosstabonly=yes columns="yr" rows="region" values="sum(amount for crosstab)"
         sourcenames="region, yr, amount"))rv"};
    // Bound by hand because this view has its own database, not the one of the fixture. The
    // crosstab is built from the retrieved rows, so there must be some before the dialog is
    // opened.
    ASSERT_EQ(rvSetTrans(crosstab, sales.transaction()), 0);
    ASSERT_GT(crosstab.send(RVM_RETRIEVE), 0);
    std::vector<std::string> texts;
    crosstab.on(RVN_MESSAGE_TEXT, [&](const Event&) {
        // Read while the event runs, since the text belongs to the step in progress. An inner
        // frame is needed as RV_CrosstabDialog still uses the outer one.
        texts.push_back(textDuring(crosstab, RV_GetMessageText));
        return 0L;
    });
    // Cancel comes first, so the second round starts from a crosstab that the first one didn't
    // change. Only OK answers 1.
    for (const int button : {IDCANCEL, IDOK}) {
        const DialogScripts scripts{[button](HWND dialog) { clickButton(dialog, button); }};
        frame.call(RV_CrosstabDialog, frame.control(crosstab));
        EXPECT_EQ(frame.number(), button == IDOK ? 1 : -1);
        EXPECT_FALSE(DialogScripts::areWaiting());
    }
    // At least one progress text must have come by now. The ASSERT also keeps front() from being
    // used on an empty vector.
    ASSERT_FALSE(texts.empty()) << "the crosstab was not built again";
    EXPECT_NE(texts.front(), "");
}

TEST_F(ScriptFunctions, CodeTableEntriesAreReadWholeAndAMissingOneIsEmpty) {
    VmObject* control = frame.control(view);
    // 305 characters, the tab included. An entry cut to a buffer of a usual size would not compare
    // equal to this one.
    const std::string entry = std::string(300, 'x') + "\tlong";
    frame.call(RV_SetValue, control, [&](VmContext* f) {
        vmFramePushString(f, "name");
        vmFramePushInt(f, 1);
        vmFramePushString(f, entry.c_str());
    });
    ASSERT_EQ(frame.number(), 1);
    const auto valueAt = [&](short index) {
        frame.call(RV_GetValue, control, [&](VmContext* f) {
            vmFramePushString(f, "name");
            vmFramePushInt(f, index);
        });
        EXPECT_FALSE(frame.isNull());
        return frame.text();
    };
    EXPECT_EQ(valueAt(1), entry);
    // Entry 9 doesn't exist. It reads as an empty text and not as null, just as a cleared entry
    // does.
    EXPECT_EQ(valueAt(9), "");
}

TEST_F(ScriptFunctions, ColumnAttributesAndStatusesChange) {
    VmObject* control = frame.control(view);
    frame.call(RV_SetFormat, control, [](VmContext* f) {
        vmFramePushString(f, "id");
        vmFramePushString(f, "0.00");
    });
    EXPECT_EQ(frame.number(), 1);
    frame.call(RV_GetFormat, control, [](VmContext* f) { vmFramePushString(f, "id"); });
    EXPECT_EQ(frame.text(), "0.00");

    frame.call(RV_SetItemStatus, control, [](VmContext* f) {
        vmFramePushLong(f, 1);
        // Column 0 stands for the row as a whole, so this sets and then reads the status of row 1
        // and not of one item.
        vmFramePushInt(f, 0);
        vmFramePushEnum(f, 16401, 0);
        vmFramePushEnum(f, VM_ENUM_ITEM_STATUS, RV_STATUS_NEW_MODIFIED);
    });
    frame.call(RV_GetItemStatus, control, [](VmContext* f) {
        vmFramePushLong(f, 1);
        vmFramePushInt(f, 0);
        vmFramePushEnum(f, 16401, 0);
    });
    EXPECT_EQ(frame.number(), RV_STATUS_NEW_MODIFIED);
    // Compared as a whole and not bit by bit: the result is marked as an enumeration and carries
    // no other flag, so it isn't null either.
    EXPECT_EQ(frame.result().flags, VM_RESULT_ENUMERATED);
}

TEST_F(ScriptFunctions, RowsAreCopiedToAnotherControl) {
    View target{kIdAndName};
    VmObject* other = frame.control(target);
    // Rows 2 and 3 go before row 1 of an empty target and simply become its rows 1 and 2. The
    // source keeps them, which the move below relies on.
    frame.call(RV_RowsCopy, frame.control(view), [other](VmContext* f) { pushRowTransfer(f, 2, 3, other, 1); });
    EXPECT_EQ(frame.number(), 1);
    EXPECT_EQ(target.column("name"), (std::vector<std::string>{"two", "three"}));

    // "one" leaves the source and lands before the target's first row. The copy above changed only
    // the target, the move changes both.
    frame.call(RV_RowsMove, frame.control(view), [other](VmContext* f) { pushRowTransfer(f, 1, 1, other, 1); });
    EXPECT_EQ(frame.number(), 1);
    EXPECT_EQ(view.column("name"), (std::vector<std::string>{"two", "three"}));
    EXPECT_EQ(target.column("name"), (std::vector<std::string>{"one", "two", "three"}));

    View sharer{kIdAndName};
    frame.call(RV_ShareData, frame.control(view), [&](VmContext* f) { vmFramePushObject(f, frame.control(sharer)); });
    EXPECT_EQ(frame.number(), 1);
    // The sharer has no rows of its own. It shows those that the view still has after the move,
    // without any retrieve.
    EXPECT_EQ(sharer.column("name"), (std::vector<std::string>{"two", "three"}));
    frame.call(RV_ShareDataOff, frame.control(sharer));
    EXPECT_EQ(frame.number(), 1);
}

TEST_F(ScriptFunctions, EditControlTextIsSelectedAndReplaced) {
    VmObject* control = frame.control(view);
    SetFocus(view);
    ASSERT_EQ(rvSetCurrentRowCol(view, 1, 2), 0);
    auto* edit = reinterpret_cast<HWND>(view.send(RVM_GETEDITWINDOW));
    ASSERT_NE(edit, nullptr);
    SetWindowTextA(edit, "abcdef");

    frame.call(RV_SelectText, control, [](VmContext* f) {
        // Position 3 for a length of 2 selects "cd" in "abcdef", as positions count from 1.
        vmFramePushInt(f, 3);
        vmFramePushInt(f, 2);
    });
    EXPECT_EQ(frame.number(), 2);
    frame.call(RV_SelectedText, control);
    EXPECT_EQ(frame.text(), "cd");
    frame.call(RV_Position, control);
    EXPECT_EQ(frame.number(), 3);
    frame.call(RV_SelectedLength, control);
    EXPECT_EQ(frame.number(), 2);
    frame.call(RV_TextLine, control);
    EXPECT_EQ(frame.text(), "abcdef");
    // Reading the line has taken the selection away and left the caret before the "c". That is why
    // the replacement below inserts "XY" there and removes nothing: "abXYcdef".
    frame.call(RV_SelectedLength, control);
    EXPECT_EQ(frame.number(), 0);
    frame.call(RV_LineCount, control);
    EXPECT_EQ(frame.number(), 1);
    frame.call(RV_ReplaceText, control, [](VmContext* f) { vmFramePushString(f, "XY"); });
    EXPECT_EQ(frame.number(), 2);
    char text[16] = "";
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "abXYcdef");
    frame.call(RV_ReplaceText, control, [](VmContext* f) { vmFramePushNull(f, VM_TYPE_STRING); });
    EXPECT_TRUE(frame.isNull());
    // The null result carries -1 all the same. The edit control isn't read again here; only the
    // answer to a null text matters.
    EXPECT_EQ(frame.number(), -1);
}

TEST_F(ScriptFunctions, EditControlCountsBeyondAnIntStopAtTheLargestOne) {
    VmObject* control = frame.control(view);
    SetFocus(view);
    ASSERT_EQ(rvSetCurrentRowCol(view, 1, 2), 0);
    auto* edit = reinterpret_cast<HWND>(view.send(RVM_GETEDITWINDOW));
    ASSERT_NE(edit, nullptr);
    SendMessageA(edit, EM_SETLIMITTEXT, 0, 0);
    std::string longText;
    // Each line has nine digits and the two line-end characters, so 3000 lines make 33000
    // characters, 233 more than the 32767 that an int result can give.
    for (int line = 0; line < 3000; ++line)
        longText += "123456789\r\n";
    SetWindowTextA(edit, longText.c_str());
    ASSERT_EQ(GetWindowTextLengthA(edit), 33000);

    SendMessageA(edit, EM_SETSEL, 0, -1);
    // All 33000 characters are selected. Taken as 16 bits the count would turn negative, so the
    // answer stops at 0x7FFF instead.
    frame.call(RV_SelectedLength, control);
    EXPECT_EQ(frame.number(), 0x7FFF);
    // A caret without a selection, behind the largest position an int can tell. Position has to
    // stop at the same limit as the length.
    SendMessageA(edit, EM_SETSEL, 32900, 32900);
    frame.call(RV_Position, control);
    EXPECT_EQ(frame.number(), 0x7FFF);
    frame.call(RV_GetText, control);
    EXPECT_EQ(frame.text().size(), 0x7FFFu) << "as much as a length that stopped at the largest int holds";
    EXPECT_TRUE(longText.starts_with(frame.text()));
}

TEST_F(ScriptFunctions, RetrieveTakesArrays) {
    View listed{R"rv(release 6;
recordview(units=1)
detail(height=20)
table(
    column=(type=long key=yes name=id dbname="t.id")
    retrieve="select id from t where id in (:ids) order by id" arguments=(("ids", numberlist)))
column(band=detail id=1 x="0" y="0" width="50" height="18")
)rv"};
    ASSERT_EQ(rvSetTrans(listed, db.transaction()), 0);
    VmObject* control = frame.control(listed);
    // The array is declared as long, but its second element is an int. Elements of another
    // whole-number type are taken too, and the ids 1 and 3 are found.
    const VmValue numbers[] = {{1, 0, VM_TYPE_LONG}, {3, 0, VM_TYPE_INT}};
    frame.call(RV_Retrieve, control, [&](VmContext* f) { vmFramePushArray(f, VM_TYPE_LONG, numbers, 2); });
    EXPECT_EQ(frame.number(), 2);
    EXPECT_EQ(listed.column("id"), (std::vector<std::string>{"1", "3"}));

    // Elements of an array of any type must all be of one kind.
    const VmValue mixed[] = {{2, 0, VM_TYPE_LONG}, {0, VM_VALUE_NULL, VM_TYPE_STRING}};
    frame.call(RV_Retrieve, control, [&](VmContext* f) { vmFramePushArray(f, VM_TYPE_ANY, mixed, 2); });
    EXPECT_EQ(frame.number(), -1);
    // The refused call leaves the rows of the last good retrieve. The same check follows each
    // refusal below, against the rows 2 and 3 then.
    EXPECT_EQ(listed.column("id"), (std::vector<std::string>{"1", "3"}));
    // A long and an int count as one kind even in an array of any type. What the array before it
    // was refused for is the text among the numbers.
    const VmValue same[] = {{2, 0, VM_TYPE_LONG}, {3, 0, VM_TYPE_INT}};
    frame.call(RV_Retrieve, control, [&](VmContext* f) { vmFramePushArray(f, VM_TYPE_ANY, same, 2); });
    EXPECT_EQ(frame.number(), 2);
    EXPECT_EQ(listed.column("id"), (std::vector<std::string>{"2", "3"}));

    // An array longer than an argument block counts is refused, never taken for a single value.
    for (const int length : {0x8000, 0xFFFF}) {
        const std::vector<VmValue> many(static_cast<size_t>(length), VmValue{1, 0, VM_TYPE_LONG});
        frame.call(RV_Retrieve, control, [&](VmContext* f) { vmFramePushArray(f, VM_TYPE_LONG, many.data(), length); });
        EXPECT_EQ(frame.number(), -1) << length;
        EXPECT_EQ(listed.column("id"), (std::vector<std::string>{"2", "3"})) << length;
    }
}

TEST_F(ScriptFunctions, ColumnNamedByNothingIsAnErrorAndANullResult) {
    frame.call(RV_GetBorderStyle, frame.control(view), [](VmContext* f) { vmFramePushString(f, "nothing"); });
    // The other functions that take a column report a wrong name likewise, as an error and a null
    // together. Without a window the same function gives the null but no error.
    EXPECT_EQ(vmFrameError(frame), VM_ERROR_BAD_ARGUMENT);
    EXPECT_TRUE(frame.isNull());
}

const VmBlob* blobIn(const VmValue& variable) {
    EXPECT_EQ(variable.type, VM_TYPE_BLOB);
    // Null when the variable has no blob. An empty blob is a different thing: a pointer to a
    // record whose length is 0. The record is in the pool of the frame that wrote it, so it is
    // good only while that Frame lives.
    return reinterpret_cast<const VmBlob*>(static_cast<uintptr_t>(variable.data));
}

TEST_F(ScriptFunctions, ChangesTravelAsBlobsBetweenCopies) {
    // The copy is a full state of the view in the place of another control.
    VmValue state{0, 0, VM_TYPE_BLOB};
    frame.call(RV_GetFullState, frame.control(view), [&](VmContext* f) { vmFramePushRef(f, &state); });
    View target{kIdAndName};
    VmObject* copy = frame.control(target);
    // The blob is handed on as bytes and length, the way a script would pass the variable. It can
    // be read here because what a call wrote into a variable outlives the reset for the next call.
    frame.call(RV_SetFullState, copy,
               [&](VmContext* f) { vmFramePushBlob(f, blobIn(state)->bytes, blobIn(state)->length); });
    ASSERT_EQ(frame.number(), 1);
    // The control now has a new window, which isn't the one that `target` made. No View owns it,
    // so the test destroys it itself through the line below.
    HWND copied = vmObjectGetHwnd(frame, copy);
    ScopeExit destroy{[copied] { DestroyWindow(copied); }};

    VmValue changes{0, 0, VM_TYPE_BLOB};
    const auto getChanges = [&] {
        return frame.call(RV_GetChanges, copy, [&](VmContext* f) { vmFramePushRef(f, &changes); });
    };
    // Nothing changed: an empty blob and no rows.
    getChanges();
    EXPECT_EQ(frame.number(), 0);
    ASSERT_NE(blobIn(changes), nullptr);
    EXPECT_EQ(blobIn(changes)->length, 0u);

    // Changed in the copy only. The blob then has one changed row, and applying it to the first
    // view gives that one the same value.
    ASSERT_EQ(rvSetItemString(copied, 2, 2, "deux"), 0);
    getChanges();
    EXPECT_EQ(frame.number(), 1);
    const VmBlob* blob = blobIn(changes);
    ASSERT_GT(blob->length, 0u);
    frame.call(RV_SetChanges, frame.control(view), [&](VmContext* f) {
        vmFramePushBlob(f, blob->bytes, blob->length);
        vmFramePushNull(f, 16401);  // A null merge mode is the default one.
    });
    EXPECT_EQ(frame.number(), 1);
    EXPECT_EQ(view.item(2, "name"), "deux");

    // A blob of other columns is refused with the reader's own code.
    View narrow{R"rv(release 6; recordview(units=1) detail(height=20)
table(column=(type=long key=yes name=id dbname="t.id") retrieve="select id from t")
column(band=detail id=1 x="0" y="0" width="50" height="18"))rv"};
    frame.call(RV_SetChanges, frame.control(narrow),
               [&](VmContext* f) { vmFramePushBlob(f, blob->bytes, blob->length); });
    // Not the -1 of a control without a window: a script can tell from the number why the blob
    // didn't fit.
    EXPECT_EQ(frame.number(), -3);

    // A null reference is left alone.
    VmValue nothing{0, VM_VALUE_NULL, VM_TYPE_BLOB};
    // Here the variable itself is null. The result becomes null, and no blob is put into the
    // variable.
    frame.call(RV_GetChanges, frame.control(view), [&](VmContext* f) { vmFramePushRef(f, &nothing); });
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(nothing.data, 0u);

    VmValue status{0, 0, VM_TYPE_BLOB};
    frame.call(RV_GetStateStatus, frame.control(view), [&](VmContext* f) { vmFramePushRef(f, &status); });
    EXPECT_EQ(frame.number(), 1);
    ASSERT_NE(blobIn(status), nullptr);
    EXPECT_GT(blobIn(status)->length, 0u);
}

TEST_F(ScriptFunctions, ARowCountBeyondAnIntStopsAtTheLargestOne) {
    std::string rows;
    // 32768 new rows, one more than an int result can tell. The ids start at 10 to stay clear of
    // the three that are there.
    for (int i = 0; i < 0x8000; ++i)
        rows += std::to_string(i + 10) + "\tn\r\n";
    frame.call(RV_ImportString, frame.control(view), [&](VmContext* f) { vmFramePushString(f, rows.c_str()); });
    // The import answers with a long and can give the full number. GetChanges answers with an int
    // and has to stop at 32767, although its blob has every row.
    ASSERT_EQ(frame.number(), 0x8000);
    VmValue changes{0, 0, VM_TYPE_BLOB};
    frame.call(RV_GetChanges, frame.control(view), [&](VmContext* f) { vmFramePushRef(f, &changes); });
    EXPECT_EQ(frame.number(), 0x7FFF);
    EXPECT_GT(blobIn(changes)->length, 0x8000u);
}

// Keeps the system from making RecordView windows while it is hooked in.
LRESULT CALLBACK refuseRecordViewWindows(int code, WPARAM window, LPARAM creation) {
    // A CBT hook hears of several window events, and only a creation is of interest. For this code
    // an answer other than 0 stops the window from being made, and CreateWindow gives null.
    if (code == HCBT_CREATEWND) {
        const char* className = reinterpret_cast<const CBT_CREATEWNDA*>(creation)->lpcs->lpszClass;
        // A class can also be given as an atom, a small number in place of the pointer. Comparing
        // that as a text would read from a bad address, so it is sorted out first.
        if (!IS_INTRESOURCE(className) && std::strcmp(className, "kfrv60") == 0)
            return 1;
    }
    // Everything else goes on to the next hook, so other windows are made as usual.
    return CallNextHookEx(nullptr, code, window, creation);
}

TEST_F(ScriptFunctions, AFullStateTakesTheControlsPlaceInANewWindow) {
    VmValue state{0, 0, VM_TYPE_BLOB};
    frame.call(RV_GetFullState, frame.control(view), [&](VmContext* f) { vmFramePushRef(f, &state); });
    EXPECT_EQ(frame.number(), 3);
    const VmBlob* blob = blobIn(state);
    ASSERT_NE(blob, nullptr);

    View target{kIdAndName};
    // A place and size unlike the ones it was made with, so that the new window can only have them
    // by taking them over.
    SetWindowPos(target, nullptr, 12, 34, 200, 100, SWP_NOZORDER);
    VmObject* control = frame.control(target);
    frame.call(RV_SetFullState, control, [&](VmContext* f) { vmFramePushNull(f, VM_TYPE_BLOB); });
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(frame.number(), -1);
    // A null state makes the result null, and the control keeps the window that it had.
    EXPECT_EQ(vmObjectGetHwnd(frame, control), target.window());

    frame.call(RV_SetFullState, control, [&](VmContext* f) { vmFramePushBlob(f, blob->bytes, blob->length); });
    EXPECT_EQ(frame.number(), 1);
    HWND created = vmObjectGetHwnd(frame, control);
    ASSERT_NE(created, nullptr);
    ASSERT_NE(created, target.window());
    RECT place{};
    GetWindowRect(created, &place);
    // GetWindowRect answers in screen coordinates, but the place was set relative to the parent.
    // Both corners are converted, as two points, before they are compared.
    MapWindowPoints(nullptr, GetParent(created), reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.left, 12);
    EXPECT_EQ(place.top, 34);
    EXPECT_EQ(place.right - place.left, 200);
    EXPECT_EQ(GetDlgCtrlID(created), View::kControlId);
    // Besides its place, the new window takes over the control's id, style and parent, so the code
    // of the parent finds it as it found the old one.
    EXPECT_EQ(GetWindowLongA(created, GWL_STYLE), GetWindowLongA(target, GWL_STYLE));
    EXPECT_EQ(GetParent(created), target.parent());
    char name[16] = "";
    // Read from the window itself by row 3 and column 2, to show that the rows came along with the
    // state.
    EXPECT_EQ(rvGetItemString(created, 3, 2, name, sizeof name, 0, FALSE), 0);
    EXPECT_STREQ(name, "three");
    DestroyWindow(created);

    // A damaged state makes no window.
    frame.call(RV_SetFullState, frame.control(view), [&](VmContext* f) { vmFramePushBlob(f, blob->bytes, 40); });
    EXPECT_EQ(frame.number(), -1);
    EXPECT_EQ(vmObjectGetHwnd(frame, frame.control(view)), view.window());

    // Nor is it a success when the system makes no window for a good state; the control keeps its own.
    HHOOK hook = SetWindowsHookExA(WH_CBT, refuseRecordViewWindows, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    // Taken out at the end of the test in any case. Left in place, it would keep every later test
    // from making a view.
    ScopeExit unhook{[hook] { UnhookWindowsHookEx(hook); }};
    VmObject* kept = frame.control(view);
    frame.call(RV_SetFullState, kept, [&](VmContext* f) { vmFramePushBlob(f, blob->bytes, blob->length); });
    EXPECT_EQ(frame.number(), -1);
    EXPECT_FALSE(frame.isNull());
    EXPECT_EQ(vmObjectGetHwnd(frame, kept), view.window());
}

TEST_F(ScriptFunctions, TransactionObjectsBindAndCarryTheSettings) {
    View unbound{kIdAndName};
    VmObject* transaction = vmObjectCreate(frame, kTransactionClass, nullptr);
    // The object gets a live connection, and SetTransObject lets the view use that very
    // connection. The retrieve below works without any settings being passed.
    vmObjectSetConnection(frame, transaction, db.transaction());
    frame.call(RV_SetTransObject, frame.control(unbound), [&](VmContext* f) { vmFramePushObject(f, transaction); });
    EXPECT_EQ(frame.number(), 1);
    frame.call(RV_Retrieve, frame.control(unbound));
    EXPECT_EQ(frame.number(), 3);

    // The settings go from one transaction object through the RecordView into another.
    char texts[][16] = {"ODBC", "orders", "ann", "secret", "db1", "dbpass", "user", "host", "Parm=1"};
    // The slot at an index takes the text at the same index, so "ODBC" goes into slot 1 and "host"
    // into slot 14. Slot 1 is also what rvGetDBvendor reads back from the view.
    const int slots[] = {1, 2, 3, 4, 5, 6, 7, 14};
    VmObject* given = vmObjectCreate(frame, kTransactionClass, nullptr);
    for (size_t i = 0; i < std::size(slots); ++i)
        vmObjectSetNative(frame, given, slots[i], texts[i]);
    frame.call(RV_SetTrans, frame.control(view), [&](VmContext* f) { vmFramePushObject(f, given); });
    EXPECT_EQ(frame.number(), 1);
    char vendor[16] = "";
    rvGetDBvendor(view, vendor, sizeof vendor);
    EXPECT_STREQ(vendor, "ODBC");

    VmObject* taken = vmObjectCreate(frame, kTransactionClass, nullptr);
    frame.call(RV_GetTrans, frame.control(view), [&](VmContext* f) { vmFramePushObject(f, taken); });
    EXPECT_EQ(frame.number(), 1);
    for (size_t i = 0; i < std::size(slots); ++i) {
        const auto* text = static_cast<const char*>(vmObjectGetNative(frame, taken, slots[i]));
        // Stops at an empty slot, because EXPECT_STREQ alone would only say that the texts differ
        // and the next line needs something to compare.
        ASSERT_NE(text, nullptr) << slots[i];
        EXPECT_STREQ(text, texts[i]) << slots[i];
    }

    // A RecordView whose data is not a select refuses the settings, and that is no success.
    View external{R"(release 6; recordview(units=1) detail(height=20)
table(column=(type=long name=id dbname="id")) data(1,)
column(band=detail id=1 x="0" y="0" width="50" height="18" name=id))"};
    frame.call(RV_SetTrans, frame.control(external), [&](VmContext* f) { vmFramePushObject(f, given); });
    EXPECT_EQ(frame.number(), -1);
    VmObject* untouched = vmObjectCreate(frame, kTransactionClass, nullptr);
    frame.call(RV_GetTrans, frame.control(external), [&](VmContext* f) { vmFramePushObject(f, untouched); });
    EXPECT_EQ(frame.number(), -1);
    // Asking a view that took no settings leaves the object as it was, with slot 1 still unset.
    EXPECT_EQ(vmObjectGetNative(frame, untouched, 1), nullptr);
}

TEST_F(ScriptFunctions, SyntaxIsGeneratedThroughAConnectedTransaction) {
    VmObject* transaction = vmObjectCreate(frame, kTransactionClass, nullptr);
    // Begins as a null text, and the call still writes its message into it. This differs from
    // FindRequired and GetChanges, where a null variable is left alone and makes the result null.
    VmValue error{0, VM_VALUE_NULL, VM_TYPE_STRING};
    const auto generate = [&] {
        frame.call(RV_SyntaxFromSQL, transaction, [&](VmContext* f) {
            vmFramePushString(f, "select id, name from t");
            vmFramePushString(f, "style(type=form)");
            vmFramePushRef(f, &error);
        });
    };
    generate();
    // The failure is told by an empty syntax and a message in the variable. With a connection it
    // is the reverse: a syntax that begins with "release" and an empty message.
    EXPECT_EQ(frame.text(), "");
    EXPECT_FALSE(frame.isNull());
    EXPECT_STREQ(textIn(error), "Transaction not connected");

    vmObjectSetConnection(frame, transaction, db.transaction());
    generate();
    EXPECT_EQ(frame.text().rfind("release", 0), 0u) << frame.text();
    EXPECT_NE(frame.text().find("name"), std::string::npos);
    EXPECT_STREQ(textIn(error), "");
}

TEST_F(ScriptFunctions, FormsAndDisplayedTextAreWritten) {
    VmValue syntax{0, 0, VM_TYPE_STRING}, style{0, 0, VM_TYPE_STRING};
    // Used once with a window and once without, with the same two variables, so the second call
    // can show that it leaves the texts of the first.
    const auto form = [&](VmObject* control) {
        frame.call(RV_GenerateHTMLForm, control, [&](VmContext* f) {
            vmFramePushRef(f, &syntax);
            vmFramePushRef(f, &style);
            vmFramePushString(f, "post.cgi");
        });
    };
    form(frame.control(view));
    EXPECT_EQ(frame.number(), 1);
    const std::string made = textIn(syntax);
    EXPECT_NE(made.find("post.cgi"), std::string::npos);
    EXPECT_NE(made.find("three"), std::string::npos);
    EXPECT_STRNE(textIn(style), "");

    // Without a window the variables keep their own texts.
    form(frame.control(nullptr));
    EXPECT_EQ(frame.number(), -1);
    EXPECT_EQ(textIn(syntax), made);

    frame.call(RV_SaveAsAscii, frame.control(view), [](VmContext* f) {
        vmFramePushString(f, "shown.txt");
        // A null separator means the default one, which is the tab looked for in the file below.
        // The empty text after it is given as such.
        vmFramePushNull(f, VM_TYPE_STRING);
        vmFramePushString(f, "");
    });
    EXPECT_EQ(frame.number(), 1);
    EXPECT_NE(readTestFile("shown.txt").find("2\ttwo\t"), std::string::npos) << readTestFile("shown.txt");
    frame.call(RV_SaveAsAscii, frame.control(view), [](VmContext* f) { vmFramePushNull(f, VM_TYPE_STRING); });
    // A file name can't be left to a default: null is a failure here, yet the result is a plain -1
    // and not null.
    EXPECT_EQ(frame.number(), -1);
    EXPECT_FALSE(frame.isNull());
}

TEST_F(ScriptFunctions, RetrieveIsInteractiveForAControlWhoseClassHasItsEntry) {
    constexpr uint16_t kDialogControlClass = 16493;
    struct Case {
        uint16_t classNumber;
        uint16_t entry;
        bool interactive;
    };
    // Each class is tried with its own entry and with that of the other, so neither the class nor
    // the entry alone can make the retrieve interactive.
    for (const Case c : {Case{kControlClass, 57, true}, Case{kControlClass, 30, false},
                         Case{kDialogControlClass, 30, true}, Case{kDialogControlClass, 57, false}}) {
        SCOPED_TRACE(std::to_string(c.classNumber) + " with " + std::to_string(c.entry));
        Frame own;  // The host names the entries of its classes for each frame.
        vmClassSetEntry(own, c.classNumber, c.entry);
        // The view has sent events for SetUp and for the cases before. They are dropped so that
        // the count below is for this retrieve alone.
        view.events.clear();
        own.call(RV_Retrieve, vmObjectCreate(own, c.classNumber, view));
        EXPECT_EQ(own.number(), 3);
        // An interactive retrieve sends an event for each of the three rows, any other sends none.
        // The rows come in both cases.
        EXPECT_EQ(view.eventsOf(RVN_RETRIEVE_ROW).size(), c.interactive ? 3u : 0u);
    }
}

TEST_F(ScriptFunctions, RetrieveTakesItsArgumentsAndARecordViewInPlaceOfTheControl) {
    View other{R"rv(release 6;
recordview(units=1)
detail(height=20)
table(
    column=(type=long key=yes name=id dbname="t.id")
    retrieve="select id from t where id >= :low order by id" arguments=(("low", number)))
column(band=detail id=1 x="0" y="0" width="50" height="18")
)rv"};
    ASSERT_EQ(rvSetTrans(other, db.transaction()), 0);
    // An object of another class than the control's. Given as the first argument, it takes the
    // place of the control, which has no window here, and isn't counted as an argument of the
    // select.
    VmObject* target = vmObjectCreate(frame, 16509, other);
    frame.call(RV_Retrieve, frame.control(nullptr), [target](VmContext* f) {
        vmFramePushObject(f, target);
        vmFramePushInt(f, 2);
    });
    EXPECT_EQ(frame.number(), 2);
    EXPECT_EQ(other.column("id"), (std::vector<std::string>{"2", "3"}));

    // A null argument travels as such and does not make the result null.
    frame.call(RV_Retrieve, frame.control(other), [](VmContext* f) { vmFramePushNull(f, VM_TYPE_LONG); });
    // The null reaches the select, where no id is greater than or equal to null. No rows is
    // therefore the right answer, and it is the plain number 0.
    EXPECT_EQ(frame.number(), 0);
    EXPECT_FALSE(frame.isNull());
}

}  // namespace

namespace {

// Each name is a series and each id a category, with the id as the value. The rows (1, 'a'), (2,
// 'a') and (3, 'b') thus give two series and three categories, on which the numbers in the tests
// rest.
constexpr const char* kGraphDefinition = R"rv(release 6; recordview(units=1) detail(height=20)
table(column=(type=long name=id dbname="t.id") column=(type=char(10) name=name dbname="t.name")
      retrieve="select id, name from t order by id")
graph(band=foreground name=chart x="0" y="0" width="380" height="280" category="id" graphtype="9" series="name"
      values="sum(id for graph)"))rv";

// Calls a graph function with the arguments that follow the graph's name, where the control needs one.
using GraphCaller = std::function<void(Frame::Function, const std::function<void(VmContext*)>&)>;

// Sets the line style, its width and the symbol of the first item of a series and of the series itself, and reads each
// back: from the graph, and through the getters into variables of the enumerations.
void expectLinesAndSymbolsToBeKept(Frame& frame, const GraphCaller& call, BgrGraphHandle graph, const char* series) {
    constexpr uint16_t kSymbol = 16421, kLineStyle = 16431;
    // Items are addressed by the number of their series, while the style functions of a series
    // take its name. The number is looked up once and used for both the items and the direct
    // reads.
    const int number = BGR_GetSeriesByName(graph, series);
    ASSERT_GT(number, 0);
    const auto item = [number](VmContext* f) {
        vmFramePushInt(f, static_cast<short>(number));
        vmFramePushInt(f, 1);
    };
    const auto named = [series](VmContext* f) { vmFramePushString(f, series); };
    // Pushes the place first, then the enumeration, and the width only when there is one. The type
    // of the enumeration tells the function whether a line style or a symbol is meant, so the same
    // function serves both.
    const auto set = [&](Frame::Function function, const std::function<void(VmContext*)>& place, uint16_t type,
                         short value, std::optional<short> width) {
        call(function, [&](VmContext* f) {
            place(f);
            vmFramePushEnum(f, type, value);
            if (width)
                vmFramePushInt(f, *width);
        });
        EXPECT_EQ(frame.number(), 1);
    };
    set(fngrSetDataStyle, item, kLineStyle, BGR_LINE_DOT, 3);
    set(fngrSetDataStyle, item, kSymbol, BGR_SYMBOL_HOLLOW_UP_ARROW, std::nullopt);
    set(fngrSetSeriesStyle, named, kLineStyle, BGR_LINE_DASH, 5);
    set(fngrSetSeriesStyle, named, kSymbol, BGR_SYMBOL_HOLLOW_CIRCLE, std::nullopt);

    // The item was set before its series, and to other values. Reading DOT and 3 for the item but
    // DASH and 5 for the series shows that the later call for the series left the item's own style
    // alone.
    int type = 0, symbol = 0;
    short width = 0;
    ASSERT_GE(BGR_GetItemLineTypeEx(graph, number, 1, &type, &width), 0);
    EXPECT_EQ(type, BGR_LINE_DOT);
    EXPECT_EQ(width, 3);
    ASSERT_GE(BGR_GetSeriesLineTypeEx(graph, number, &type, &width), 0);
    EXPECT_EQ(type, BGR_LINE_DASH);
    EXPECT_EQ(width, 5);
    ASSERT_GE(BGR_GetSeriesBitmapEnum(graph, number, &symbol), 0);
    EXPECT_EQ(symbol, BGR_SYMBOL_HOLLOW_CIRCLE);

    struct Read {
        Frame::Function function;
        std::function<void(VmContext*)> place;
        bool withWidth;
        LONG style;
        short width;  // Left as it was without the width's variable.
    };
    const Read lines[] = {
        {fngrDataStyleLine, item, true, BGR_LINE_DOT, 3},
        {fngrDataStyleLine, item, false, BGR_LINE_DOT, -9},
        {fngrSeriesStyleLine, named, true, BGR_LINE_DASH, 5},
        {fngrSeriesStyleLine, named, false, BGR_LINE_DASH, -9},
    };
    for (const Read& read : lines) {
        SCOPED_TRACE(read.withWidth ? "with a width" : "without a width");
        // The width starts as -9, kept as 0xFFF7 in the low 16 bits and read back as -9 through
        // the int16_t below. Reads without a width have to find exactly that again.
        VmValue style{0, 0, kLineStyle}, lineWidth{static_cast<uint16_t>(-9), 0, VM_TYPE_INT};
        call(read.function, [&](VmContext* f) {
            read.place(f);
            vmFramePushRef(f, &style);
            if (read.withWidth)
                vmFramePushRef(f, &lineWidth);
        });
        EXPECT_EQ(frame.number(), 1);
        EXPECT_EQ(style.type, kLineStyle);
        EXPECT_EQ(static_cast<int16_t>(style.data), read.style);
        EXPECT_EQ(static_cast<int16_t>(lineWidth.data), read.width);
    }
    const Read symbols[] = {
        {fngrDataStyleSymType, item, false, BGR_SYMBOL_HOLLOW_UP_ARROW, 0},
        {fngrSeriesStyleSymType, named, false, BGR_SYMBOL_HOLLOW_CIRCLE, 0},
    };
    for (const Read& read : symbols) {
        VmValue value{0, 0, kSymbol};
        call(read.function, [&](VmContext* f) {
            read.place(f);
            vmFramePushRef(f, &value);
        });
        EXPECT_EQ(frame.number(), 1);
        EXPECT_EQ(value.type, kSymbol);
        EXPECT_EQ(static_cast<int16_t>(value.data), read.style);
    }

    // A series that the graph does not have is no success, and its variable is left alone.
    VmValue untouched{7, 0, kSymbol};
    call(fngrSeriesStyleSymType, [&](VmContext* f) {
        vmFramePushString(f, "none");
        vmFramePushRef(f, &untouched);
    });
    EXPECT_EQ(frame.number(), -1);
    EXPECT_EQ(untouched.data, 7u);
}

// Imports the clipboard's text into the graph of a control: a series, and a range whose fourth number goes nowhere.
void expectClipboardToBeImported(Frame& frame, VmObject* control, BgrGraphHandle graph) {
    // Each line gives a series, a category and a value. The first names another series than the
    // rest, so that it shows whether the range was kept to.
    ASSERT_TRUE(setClipboardText(nullptr, "first\t1\t1\r\nclipped\t7\t70\r\nclipped\t8\t80\r\n"));
    ScopeExit empty{emptyClipboard};
    const int categories = BGR_GetCategoryCount(graph);
    // From the second line on; a fifth argument is never fetched.
    frame.call(fngrImportClipboard, control, [](VmContext* f) {
        // Start line, end line with -1 for no end, and then two numbers that this import makes no
        // use of here. The fifth one is left in the frame, which is the 1 expected from
        // vmFrameArgumentsLeft.
        vmFramePushLong(f, 2);
        vmFramePushLong(f, -1);
        vmFramePushInt(f, -1);
        vmFramePushInt(f, 5);
        vmFramePushInt(f, 6);
    });
    EXPECT_GT(frame.number(), 0);
    EXPECT_EQ(vmFrameArgumentsLeft(frame), 1);
    const int series = BGR_GetSeriesByName(graph, "clipped");
    ASSERT_GT(series, 0);
    EXPECT_EQ(BGR_GetSeriesByName(graph, "first"), -1);
    // Categories 7 and 8 are new. If the first line had been read, its series would exist as well,
    // which the line above rules out.
    EXPECT_EQ(BGR_GetCategoryCount(graph), categories + 2);
}

class GraphFunctions : public testing::Test {
protected:
    const Database db{
        "create table t(id integer primary key, name varchar(10));"
        "insert into t values (1, 'a'), (2, 'a'), (3, 'b')"};
    View view{kGraphDefinition};
    Frame frame;

    void SetUp() override {
        ASSERT_EQ(retrieveThrough(view, db), 3);
        // Painted at once, because looking for what lies under a point goes by the last drawing of
        // the graph.
        UpdateWindow(view);
    }

    // By name on the RecordView control.
    int byName(Frame::Function function, const std::function<void(VmContext*)>& more = {}) {
        return frame.call(function, frame.control(view), [&](VmContext* f) {
            // The graph's name is the first argument, since a RecordView can have several graphs.
            // Everything in `more` follows it.
            vmFramePushString(f, "chart");
            if (more)
                more(f);
        });
    }
};

TEST_F(GraphFunctions, AreFoundByNameOnARecordView) {
    byName(fngrSeriesCount);
    EXPECT_EQ(frame.number(), 2);
    byName(fngrCategoryCount);
    EXPECT_EQ(frame.number(), 3);
    byName(fngrSeriesName, [](VmContext* f) { vmFramePushInt(f, 2); });
    EXPECT_EQ(frame.text(), "b");
    byName(fngrFindSeries, [](VmContext* f) { vmFramePushString(f, "b"); });
    EXPECT_EQ(frame.number(), 2);
    byName(fngrGetData, [](VmContext* f) {
        vmFramePushInt(f, 1);
        vmFramePushInt(f, 2);
    });
    // Item 2 of series "a" is the row with id 2, and its value is the sum of that one id.
    EXPECT_EQ(frame.real(), 2.0);

    // An object that is not a graph gives the default, not null.
    frame.call(fngrCategoryCount, frame.control(view), [](VmContext* f) { vmFramePushString(f, "id"); });
    EXPECT_EQ(frame.number(), -1);
    EXPECT_FALSE(frame.isNull());
    frame.call(fngrCategoryCount, nullptr, [](VmContext* f) { vmFramePushString(f, "chart"); });
    EXPECT_TRUE(frame.isNull());
}

TEST_F(GraphFunctions, ChangeTheGraphOfAControl) {
    auto* graph = reinterpret_cast<BgrGraphHandle>(view.send(RVM_GETGRAPH, 0, "chart"));
    ASSERT_NE(graph, nullptr);
    // An object of the graph control's class on a RecordView's window, with the graph attached by
    // hand. The functions then work on the attached graph and fetch no name.
    VmObject* control = vmObjectCreate(frame, 16430, view);
    vmObjectSetGraph(frame, control, graph);

    // The series name is the first argument even though the control's window is a RecordView's.
    frame.call(fngrAddSeries, control, [](VmContext* f) { vmFramePushString(f, "c"); });
    EXPECT_EQ(frame.number(), 3);
    EXPECT_EQ(BGR_GetSeriesCount(graph), 3);
    frame.call(fngrDeleteSeries, control, [](VmContext* f) { vmFramePushString(f, "c"); });
    EXPECT_EQ(frame.number(), 1);
    EXPECT_EQ(BGR_GetSeriesCount(graph), 2);
    frame.call(fngrDeleteSeries, control, [](VmContext* f) { vmFramePushString(f, "none"); });
    EXPECT_EQ(frame.number(), -1);

    frame.call(fngrAddCategory, control, [](VmContext* f) { vmFramePushLong(f, 9); });
    EXPECT_GT(frame.number(), 0);
    // 9 is a new category beside the three ids. The category's value is given as a number here, as
    // the categories of this graph come from a numeric column.
    EXPECT_EQ(BGR_GetCategoryCount(graph), 4);
}

TEST_F(GraphFunctions, FileFunctionsAreRefusedUnderAnyRestriction) {
    vmFrameSetRestrictions(frame, kAnyRestriction);
    for (Frame::Function function : {fngrImportFile, fngrSaveAs}) {
        EXPECT_EQ(byName(function, [](VmContext* f) { vmFramePushString(f, "x.txt"); }), 0);
        EXPECT_EQ(vmFrameError(frame), VM_ERROR_RESTRICTED);
        EXPECT_EQ(vmFrameResult(frame), nullptr);
        // Both arguments are still there, the graph's name and the file's. The refusal comes
        // before even the graph is looked up.
        EXPECT_EQ(vmFrameArgumentsLeft(frame), 2);
    }
    EXPECT_EQ(byName(fngrSeriesCount), 1);
}

TEST_F(GraphFunctions, ImportIntoAGraphControlAndReadBack) {
    auto* graph = reinterpret_cast<BgrGraphHandle>(view.send(RVM_GETGRAPH, 0, "chart"));
    VmObject* control = vmObjectCreate(frame, 16430, view);
    vmObjectSetGraph(frame, control, graph);

    frame.call(fngrImportFile, control, [](VmContext* f) { vmFramePushString(f, ""); });
    // An empty file name has its own failure number, and the null text below makes the result
    // null. The two are thus different for a script.
    EXPECT_EQ(frame.number(), -3);
    EXPECT_FALSE(frame.isNull());
    frame.call(fngrImportString, control, [](VmContext* f) { vmFramePushNull(f, VM_TYPE_STRING); });
    EXPECT_TRUE(frame.isNull());

    frame.call(fngrImportString, control, [](VmContext* f) { vmFramePushString(f, "c\t7\t5\r\n"); });
    EXPECT_GT(frame.number(), 0);
    const int series = BGR_GetSeriesByName(graph, "c");
    ASSERT_GT(series, 0);

    // The name is pushed by hand, which is the same as byName does. The graph is reached by name
    // for setting and for reading, not through the control object above.
    frame.call(fngrSetDataPieExplode, frame.control(view), [](VmContext* f) {
        vmFramePushString(f, "chart");
        vmFramePushInt(f, 1);
        vmFramePushInt(f, 1);
        vmFramePushInt(f, 40);
    });
    EXPECT_EQ(frame.number(), 1);
    VmValue percent{0, 0, VM_TYPE_INT};
    byName(fngrGetDataPieExplode, [&](VmContext* f) {
        vmFramePushInt(f, 1);
        vmFramePushInt(f, 1);
        vmFramePushRef(f, &percent);
    });
    EXPECT_EQ(frame.number(), 1);
    EXPECT_EQ(percent.data, 40u);
}

TEST_F(GraphFunctions, StylesAreSetAndReadBack) {
    constexpr uint16_t kFillPattern = 16405, kColourKind = 16411;
    byName(fngrSetDataStyle, [](VmContext* f) {
        vmFramePushInt(f, 1);
        vmFramePushInt(f, 1);
        // The type of this argument decides which part of the style is set. Below, the same
        // function is given a colour kind with a colour instead.
        vmFramePushEnum(f, kFillPattern, 3);
    });
    EXPECT_EQ(frame.number(), 1);
    VmValue pattern{0, 0, kFillPattern};
    byName(fngrDataStyleFillPat, [&](VmContext* f) {
        vmFramePushInt(f, 1);
        vmFramePushInt(f, 1);
        vmFramePushRef(f, &pattern);
    });
    EXPECT_EQ(frame.number(), 1);
    EXPECT_EQ(pattern.data, 3u);

    byName(fngrSetSeriesStyle, [](VmContext* f) {
        vmFramePushString(f, "b");
        vmFramePushEnum(f, kColourKind, 1);
        vmFramePushLong(f, RGB(1, 2, 3));
    });
    EXPECT_EQ(frame.number(), 1);
    VmValue colour{0, 0, VM_TYPE_LONG};
    byName(fngrSeriesStyleColor, [&](VmContext* f) {
        vmFramePushString(f, "b");
        vmFramePushEnum(f, kColourKind, 1);
        // The variable is a long and takes the whole colour, where the variables of the
        // enumerations hold 16-bit values.
        vmFramePushRef(f, &colour);
    });
    EXPECT_EQ(colour.data, RGB(1, 2, 3));

    // A boolean sets the overlay alone.
    VmValue fill{0, 0, kFillPattern};
    // Used before and after the overlay is set, so that both reads ask exactly the same question
    // and only the overlay can make a difference.
    const auto seriesFill = [&](VmContext* f) {
        vmFramePushString(f, "a");
        vmFramePushRef(f, &fill);
    };
    byName(fngrSeriesStyleFillPat, seriesFill);
    const uint32_t before = fill.data;
    byName(fngrSetSeriesStyle, [](VmContext* f) {
        vmFramePushString(f, "a");
        vmFramePushBoolean(f, TRUE);
    });
    EXPECT_EQ(frame.number(), 1);
    VmValue overlay{0, 0, VM_TYPE_BOOLEAN};
    byName(fngrSeriesStyleBool, [&](VmContext* f) {
        vmFramePushString(f, "a");
        vmFramePushRef(f, &overlay);
    });
    EXPECT_EQ(overlay.data, 1u);
    byName(fngrSeriesStyleFillPat, seriesFill);
    EXPECT_EQ(fill.data, before);

    byName(fngrSeriesStyleColor, [&](VmContext* f) {
        vmFramePushString(f, "none");
        vmFramePushEnum(f, kColourKind, 1);
        vmFramePushRef(f, &colour);
    });
    EXPECT_EQ(frame.number(), -1);

    // An item's own colour goes when the item's colours are reset.
    const auto itemColour = [&] {
        VmValue value{0, 0, VM_TYPE_LONG};
        byName(fngrDataStyleColor, [&](VmContext* f) {
            vmFramePushInt(f, 1);
            vmFramePushInt(f, 1);
            vmFramePushEnum(f, kColourKind, 1);
            vmFramePushRef(f, &value);
        });
        EXPECT_EQ(frame.number(), 1);
        return value.data;
    };
    byName(fngrSetDataStyle, [](VmContext* f) {
        vmFramePushInt(f, 1);
        vmFramePushInt(f, 1);
        vmFramePushEnum(f, kColourKind, 1);
        vmFramePushLong(f, RGB(9, 8, 7));
    });
    EXPECT_EQ(frame.number(), 1);
    EXPECT_EQ(itemColour(), RGB(9, 8, 7));
    byName(fngrResetDataColors, [](VmContext* f) {
        vmFramePushInt(f, 1);
        vmFramePushInt(f, 1);
    });
    EXPECT_EQ(frame.number(), 1);
    // Only says that the item's own colour is gone. Which colour it falls back to isn't fixed
    // here.
    EXPECT_NE(itemColour(), RGB(9, 8, 7));
}

TEST_F(GraphFunctions, LinesAndSymbolsAreSetAndReadBack) {
    auto* chart = reinterpret_cast<BgrGraphHandle>(view.send(RVM_GETGRAPH, 0, "chart"));
    ASSERT_NE(chart, nullptr);
    // The lambda adds the name "chart" through byName, so the shared check needn't know how the
    // graph is reached.
    expectLinesAndSymbolsToBeKept(
        frame, [&](Frame::Function function, const std::function<void(VmContext*)>& more) { byName(function, more); },
        chart, "a");
}

TEST_F(GraphFunctions, ClipboardIsImportedIntoTheGraphOfARecordView) {
    auto* chart = reinterpret_cast<BgrGraphHandle>(view.send(RVM_GETGRAPH, 0, "chart"));
    ASSERT_NE(chart, nullptr);
    VmObject* control = vmObjectCreate(frame, 16430, view);
    // With the graph attached, the import takes its range as the first arguments.
    // expectClipboardToBeImported relies on that, as it pushes no name.
    vmObjectSetGraph(frame, control, chart);
    expectClipboardToBeImported(frame, control, chart);
}

TEST_F(GraphFunctions, DataValuesGoIntoVariablesOfTheirType) {
    const auto read = [&](VmValue& variable, short item) {
        byName(fngrGetDataValue, [&](VmContext* f) {
            vmFramePushInt(f, 1);
            vmFramePushInt(f, item);
            vmFramePushRef(f, &variable);
        });
        return frame.number();
    };
    VmValue number{0, 0, VM_TYPE_DOUBLE};
    EXPECT_EQ(read(number, 2), 1);
    // A double variable receives an address, as its data has only 32 bits, and the number itself
    // is in the frame.
    EXPECT_EQ(*reinterpret_cast<const double*>(static_cast<uintptr_t>(number.data)), 2.0);
    VmValue missing{0, 0, VM_TYPE_DOUBLE};
    // Series "a" has no item 9. The call fails and the variable keeps its 0, so there is no
    // address to follow. A boolean variable fails likewise, as a value can't go into it.
    EXPECT_EQ(read(missing, 9), -1);
    EXPECT_EQ(missing.data, 0u);
    VmValue flag{0, 0, VM_TYPE_BOOLEAN};
    EXPECT_EQ(read(flag, 1), -1);
    EXPECT_EQ(flag.data, 0u);
}

}  // namespace

namespace {

// The first point of the last drawing, in steps of four pixels, that shows an item.
std::optional<POINT> pointOnAnItem(BgrGraphHandle graph, SIZE size) {
    // Starts two pixels in and takes steps of four, so an item has to be at least that large to be
    // found for certain. The points count from the graph's own corner.
    for (int y = 2; y < size.cy; y += 4)
        for (int x = 2; x < size.cx; x += 4) {
            const POINT point{x, y};
            int kind = -1, series = 0, item = 0;
            // Both parts are needed: a point can be refused, or it can hit something other than an
            // item, such as an axis or the background.
            if (BGR_GetClickedObject(graph, &point, &kind, &series, &item) >= 0 && kind == BGR_OBJECT_ITEM)
                return point;
        }
    return std::nullopt;
}

class GraphControl : public testing::Test {
protected:
    static constexpr uint16_t kGraphControlClass = 16430;
    static constexpr SIZE kSize{300, 200};

    // The parent must come before the window that is made inside it, and the members are
    // initialised in this order.
    EventParent parent;
    HWND window = CreateWindowA(BGR_CLASS_CONTROL, "", WS_CHILD | WS_VISIBLE, 0, 0, kSize.cx, kSize.cy, parent.parent(),
                                nullptr, nullptr, nullptr);
    Frame frame;
    VmObject* control = nullptr;

    void SetUp() override {
        ASSERT_NE(window, nullptr);
        control = vmObjectCreate(frame, kGraphControlClass, window);
        // The window has its graph by itself, but the script's object has to be given it. The last
        // check of TellsWhatLiesUnderThePointer shows what an object without it answers.
        vmObjectSetGraph(frame, control, BGR_GetControlGraph(window));
    }
    // Runs before the members are destroyed, so the child window goes while its parent and the
    // frame still exist.
    void TearDown() override { DestroyWindow(window); }

    BgrGraphHandle graph() const { return BGR_GetControlGraph(window); }
    int call(Frame::Function function, const std::function<void(VmContext*)>& push = {}) {
        return frame.call(function, control, push);
    }
};

TEST_F(GraphControl, CountsAndPositionsBeyondAnIntStopAtTheLargestOne) {
    // The categories are put in through the library directly, as 32768 script calls would each
    // check more than this needs. One more than the largest int is enough to tell a limit from a
    // number cut to 16 bits.
    for (int category = 1; category <= 0x8000; ++category)
        ASSERT_GT(BGR_InsertCategory(graph(), 0, std::to_string(category).c_str()), 0);
    call(fngrCategoryCount);
    EXPECT_EQ(frame.number(), 0x7FFF);
    call(fngrAddCategory, [](VmContext* f) { vmFramePushString(f, "one more"); });
    EXPECT_EQ(frame.number(), 0x7FFF);
    // The graph has counted on to 32769. Only the answers to the script stop at the limit, and no
    // category is lost.
    EXPECT_EQ(BGR_GetCategoryCount(graph()), 0x8001);
}

TEST_F(GraphControl, SaveAsWithoutAFileAsksForOneAndACancelIsNoSuccess) {
    // Gives the graph something to save, so the failure below comes from the cancel and not from
    // an empty graph.
    BGR_CreateTestData(graph());
    const DialogScripts scripts{[](HWND dialog) { clickButton(dialog, IDCANCEL); }};
    call(fngrSaveAs);
    EXPECT_EQ(frame.number(), -1);
    EXPECT_FALSE(frame.isNull());
    EXPECT_FALSE(DialogScripts::areWaiting());
}

TEST_F(GraphControl, InsertsDataNamesAndFindsCategoriesAndCopiesThePicture) {
    ASSERT_GE(BGR_SetGraphType(graph(), BGR_TYPE_COLUMN), 0);
    call(fngrAddSeries, [](VmContext* f) { vmFramePushString(f, "sales"); });
    for (const char* category : {"north", "south"})
        call(fngrAddCategory, [category](VmContext* f) { vmFramePushString(f, category); });
    call(fngrAddData, [](VmContext* f) {
        vmFramePushInt(f, 1);
        vmFramePushString(f, "north");
        vmFramePushDouble(f, 40);
    });
    // Inserting before item 1 of series 1 moves the 40 to item 2. Item 1 is then the 5 that is
    // read back.
    call(fngrInsertData, [](VmContext* f) {
        vmFramePushInt(f, 1);
        vmFramePushInt(f, 1);
        vmFramePushDouble(f, 5);
    });
    EXPECT_GT(frame.number(), 0);
    EXPECT_EQ(BGR_GetItemCount(graph(), 1), 2);
    call(fngrGetData, [](VmContext* f) {
        vmFramePushInt(f, 1);
        vmFramePushInt(f, 1);
    });
    EXPECT_EQ(frame.real(), 5.0);

    call(fngrCategoryName, [](VmContext* f) { vmFramePushInt(f, 2); });
    EXPECT_EQ(frame.text(), "south");
    call(fngrFindCategory, [](VmContext* f) { vmFramePushString(f, "south"); });
    EXPECT_EQ(frame.number(), 2);

    // Emptied just before, so the bitmap that is found afterwards can only come from this call. It
    // is emptied again to leave nothing for other tests.
    emptyClipboard();
    call(fngrClipboard);
    EXPECT_EQ(frame.number(), 1);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    emptyClipboard();
}

TEST_F(GraphControl, OwnsAGraphThatTheScriptsBuildAndRead) {
    ASSERT_NE(graph(), nullptr);
    // A window that is not a graph control has no graph, and asking it for one gives null.
    EXPECT_EQ(BGR_GetControlGraph(parent.parent()), nullptr);
    ASSERT_GE(BGR_SetGraphType(graph(), BGR_TYPE_COLUMN), 0);

    call(fngrAddSeries, [](VmContext* f) { vmFramePushString(f, "sales"); });
    EXPECT_EQ(frame.number(), 1);
    // "costs" goes in before series 1, which makes "sales" the second. All the data below is
    // therefore added to series 2.
    call(fngrInsertSeries, [](VmContext* f) {
        vmFramePushString(f, "costs");
        vmFramePushInt(f, 1);
    });
    EXPECT_EQ(frame.number(), 1);
    for (const char* category : {"north", "south"})
        call(fngrAddCategory, [category](VmContext* f) { vmFramePushString(f, category); });
    call(fngrInsertCategory, [](VmContext* f) {
        vmFramePushString(f, "east");
        vmFramePushInt(f, 1);
    });
    EXPECT_GT(frame.number(), 0);
    // On a graph control the by-name functions take no name.
    call(fngrCategoryCount);
    EXPECT_EQ(frame.number(), 3);
    call(fngrSeriesName, [](VmContext* f) { vmFramePushInt(f, 1); });
    EXPECT_EQ(frame.text(), "costs");

    const auto addData = [&](const char* category, double value) {
        call(fngrAddData, [&](VmContext* f) {
            // The category is given by name here. "north" and "south" are there already, so no new
            // ones appear.
            vmFramePushInt(f, 2);
            vmFramePushString(f, category);
            vmFramePushDouble(f, value);
        });
        return frame.number();
    };
    EXPECT_GT(addData("north", 40), 0);
    EXPECT_GT(addData("south", 90), 0);
    call(fngrDataCount, [](VmContext* f) { vmFramePushString(f, "sales"); });
    EXPECT_EQ(frame.number(), BGR_GetItemCount(graph(), 2));
    EXPECT_GE(frame.number(), 2);
    call(fngrModifyData, [](VmContext* f) {
        vmFramePushInt(f, 2);
        vmFramePushInt(f, 1);
        // Item 1 of "sales" is "north", which goes from 40 to 45.
        vmFramePushDouble(f, 45);
    });
    EXPECT_EQ(frame.number(), 1);
    call(fngrGetData, [](VmContext* f) {
        vmFramePushInt(f, 2);
        vmFramePushInt(f, 1);
    });
    EXPECT_EQ(frame.real(), 45.0);

    call(fngrDeleteData, [](VmContext* f) {
        vmFramePushInt(f, 2);
        vmFramePushInt(f, 2);
    });
    EXPECT_EQ(frame.number(), 1);
    call(fngrDeleteCategory, [](VmContext* f) { vmFramePushString(f, "east"); });
    EXPECT_EQ(frame.number(), 1);
    call(fngrDeleteSeries, [](VmContext* f) { vmFramePushString(f, "costs"); });
    EXPECT_EQ(frame.number(), 1);
    EXPECT_EQ(BGR_GetSeriesCount(graph()), 1);
    // "north" and "south" are left. "east" was put in as the first category and has been deleted
    // again.
    EXPECT_EQ(BGR_GetCategoryCount(graph()), 2);

    // The series in this line exists, so only the category "west" is new and the count goes from 2
    // to 3.
    call(fngrImportString, [](VmContext* f) { vmFramePushString(f, "sales\twest\t7\r\n"); });
    EXPECT_GT(frame.number(), 0);
    EXPECT_EQ(BGR_GetCategoryCount(graph()), 3);
    // Resetting the series takes the data and the series away. The later count of 0 is for the
    // series only.
    call(fngrReset, [](VmContext* f) { vmFramePushEnum(f, 16417, BGR_RESET_SERIES); });
    EXPECT_EQ(frame.number(), 1);
    EXPECT_EQ(BGR_GetSeriesCount(graph()), 0);
}

TEST_F(GraphControl, KeepsTheLinesAndSymbolsThatTheScriptsSet) {
    const int series = BGR_CreateSeries(graph(), "only", 0);
    ASSERT_GT(series, 0);
    // The shared check works on item 1 of the series, so there must be one before it is called.
    ASSERT_GT(BGR_InsertItem(graph(), series, 0, 100, "one"), 0);
    expectLinesAndSymbolsToBeKept(
        frame, [&](Frame::Function function, const std::function<void(VmContext*)>& more) { call(function, more); },
        graph(), "only");
}

TEST_F(GraphControl, ImportsTheClipboard) {
    expectClipboardToBeImported(frame, control, graph());
}

TEST_F(GraphControl, ItemPartsGoIntoTextAndDateVariables) {
    // Set before the import, because it decides how the category's text is read. As a date it
    // becomes a record, which the day variable below can take.
    ASSERT_EQ(BGR_SetCategoryDataType(graph(), BGR_DATA_DATE), BGR_OK);
    call(fngrImportString, [](VmContext* f) { vmFramePushString(f, "s\t2001-02-03\t1\r\n"); });
    ASSERT_EQ(frame.number(), 1);
    const auto read = [&](VmValue& variable, short part) {
        call(fngrGetDataValue, [&](VmContext* f) {
            vmFramePushInt(f, 1);
            vmFramePushInt(f, 1);
            vmFramePushRef(f, &variable);
            // This further argument chooses which part of the item is wanted: its category, its
            // series or its value. GraphFunctions leaves it out and gets the value.
            vmFramePushEnum(f, 16420, part);
        });
        return frame.number();
    };
    // The graph's own record is copied into the frame, so that the variable outlives any change of the graph.
    VmValue day{0, 0, VM_TYPE_DATE};
    EXPECT_EQ(read(day, BGR_ITEM_CATEGORY), 1);
    ASSERT_NE(day.data, 0u);
    const auto* record = reinterpret_cast<const VmDateTime*>(static_cast<uintptr_t>(day.data));
    const VmDateTime* own = nullptr;
    ASSERT_EQ(BGR_GetItemDateTime(graph(), 1, 1, BGR_ITEM_CATEGORY, &own), BGR_OK);
    EXPECT_NE(record, own);
    // The year is kept as a distance from VM_BASE_YEAR and the month counts from 0, while the day
    // counts from 1. So February is stored as 1 and reads as 2 after the addition.
    EXPECT_EQ(record->year + VM_BASE_YEAR, 2001);
    EXPECT_EQ(record->month + 1, 2);
    EXPECT_EQ(record->day, 3);
    EXPECT_EQ(day.type, VM_TYPE_DATE);

    VmValue series{0, 0, VM_TYPE_STRING};
    EXPECT_EQ(read(series, BGR_ITEM_SERIES), 1);
    EXPECT_STREQ(textIn(series), "s");
    // A value is no date.
    VmValue none{0, 0, VM_TYPE_DATETIME};
    EXPECT_EQ(read(none, BGR_ITEM_VALUE), -1);
    EXPECT_EQ(none.data, 0u);
}

TEST_F(GraphControl, TellsWhatLiesUnderThePointer) {
    ASSERT_GE(BGR_SetGraphType(graph(), BGR_TYPE_COLUMN), 0);
    const int series = BGR_CreateSeries(graph(), "only", 0);
    ASSERT_GT(series, 0);
    ASSERT_GT(BGR_InsertItem(graph(), series, 0, 100, "one"), 0);
    // The drawing has to be current before a point is looked for in it. Invalidating and updating
    // paints the control at once, without waiting for the message loop.
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    const std::optional<POINT> onItem = pointOnAnItem(graph(), kSize);
    ASSERT_TRUE(onItem) << "the control drew no item";

    // The graph fills the control from its corner, so a point of the graph is also a client point.
    // Only the step to screen coordinates is left, as SetCursorPos needs them.
    POINT screen = *onItem;
    ClientToScreen(window, &screen);
    ASSERT_TRUE(SetCursorPos(screen.x, screen.y));
    VmValue hitSeries{0, 0, VM_TYPE_INT}, hitItem{0, 0, VM_TYPE_INT};
    call(fngrObjectAtPointer, [&](VmContext* f) {
        vmFramePushRef(f, &hitSeries);
        vmFramePushRef(f, &hitItem);
    });
    EXPECT_EQ(frame.result().type, 16415);
    EXPECT_EQ(frame.number(), BGR_OBJECT_ITEM);
    EXPECT_EQ(static_cast<int16_t>(hitSeries.data), series);
    EXPECT_EQ(static_cast<int16_t>(hitItem.data), 1);

    // A control without a graph answers 0 and writes nothing.
    VmObject* empty = vmObjectCreate(frame, kGraphControlClass, window);
    hitSeries = {9, 0, VM_TYPE_INT};
    frame.call(fngrObjectAtPointer, empty, [&](VmContext* f) {
        vmFramePushRef(f, &hitSeries);
        vmFramePushRef(f, &hitItem);
    });
    EXPECT_EQ(frame.number(), 0);
    EXPECT_EQ(hitSeries.data, 9u);
}

TEST_F(GraphFunctions, ObjectAtPointerFindsTheNamedGraphOfARecordView) {
    auto* chart = reinterpret_cast<BgrGraphHandle>(view.send(RVM_GETGRAPH, 0, "chart"));
    ASSERT_NE(chart, nullptr);
    // The size is the width and height of the chart in kGraphDefinition, so the search covers the
    // graph and nothing beside it.
    const std::optional<POINT> onItem = pointOnAnItem(chart, {380, 280});
    ASSERT_TRUE(onItem);
    POINT client = *onItem;
    POINT origin{0, 0};
    ASSERT_GE(rvClientToObject(view, "chart", &origin, 0), 0);
    // If the object's corner were at (30, 40), the client point (0, 0) would become (-30, -40). An
    // item at (10, 10) of the graph is then at (40, 50) in the window.
    client.x -= origin.x;  // The object's corner, as a client point, is minus what the origin became.
    client.y -= origin.y;
    POINT screen = client;
    ClientToScreen(view, &screen);
    ASSERT_TRUE(SetCursorPos(screen.x, screen.y));
    VmValue series{0, 0, VM_TYPE_INT}, item{0, 0, VM_TYPE_INT};
    byName(fngrObjectAtPointer, [&](VmContext* f) {
        vmFramePushRef(f, &series);
        vmFramePushRef(f, &item);
    });
    EXPECT_EQ(frame.number(), BGR_OBJECT_ITEM);
    EXPECT_GT(static_cast<int16_t>(series.data), 0);
    EXPECT_GT(static_cast<int16_t>(item.data), 0);

    // A column isn't a graph, so the answer is the same 0 that a control without a graph gives.
    // The other graph functions answer -1 in this case.
    frame.call(fngrObjectAtPointer, frame.control(view), [&](VmContext* f) {
        vmFramePushString(f, "id");
        vmFramePushRef(f, &series);
        vmFramePushRef(f, &item);
    });
    EXPECT_EQ(frame.number(), 0);
}

}  // namespace
