// The graph script functions: each finds its graph, makes one or two calls of the graph interface, repaints the
// control after a change and hands back a typed result.
#include <recordview/graph.h>
#include <recordview/messages.h>
#include <recordview/objects.h>
#include <recordview/script.h>
#include <recordview/window.h>

#include <utility>

#include "api/script/call.h"

namespace {

// The call and the graph it found; the control's null flag and every argument's are noted as they are fetched.
class GraphCall {
public:
    // The host hands out the control first and then the script's arguments, so it is fetched here,
    // before any method can ask for an argument. The null state is kept in this class; call_
    // serves only to hand back the result.
    GraphCall(VmContext* frame, int argc) : call_(frame, argc), frame_(frame), argc_(argc) {
        BOOL isNull = FALSE;
        vmArgGetThisObject(frame, &control_, &isNull);
        // A control that is missing counts as null even when the host did not set the flag.
        null_ = isNull || !control_;
    }

    // A RecordView control names its graph in the next argument; any other control is a graph itself.
    void findByName() {
        if (control_ && vmIsRecordViewControl(frame_, control_)) {
            BOOL isNull = FALSE;
            char* name = vmArgGetString(frame_, &isNull);
            null_ = null_ || isNull;
            // The graph name no longer counts, so tests on argc() mean the same for both sorts of
            // control. Name, series, item and kind make 4 arguments, which become 3.
            --argc_;
            HWND window = vmControlGetHwnd(frame_, control_);
            // Without a window or a name graph_ stays null; the call is then not ready.
            if (window && name)
                graphNamed(window, name);
            // The name is needed only for the lookup, so it goes back to the pool once the message
            // has been answered.
            if (name)
                vmPoolFree(frame_->pool, name);
        } else {
            findOfControl();
        }
    }
    void graphNamed(HWND window, const char* name) {
        graph_ =
            reinterpret_cast<BgrGraphHandle>(rvSendMessage(window, RVM_GETGRAPH, 0, reinterpret_cast<LPARAM>(name)));
    }
    void findOfControl() {
        graph_ = control_ ? static_cast<BgrGraphHandle>(vmGraphOfControl(frame_, control_)) : nullptr;
    }

    short argInt() { return fetch(vmArgGetInt); }
    // The caller owns the text and has to free it to the frame's pool; it can be a null pointer.
    char* argText() {
        BOOL isNull = FALSE;
        char* text = vmArgGetString(frame_, &isNull);
        null_ = null_ || isNull;
        return text;
    }
    // Enumerated values and yes/no flags both come through the host's Boolean getter, which hands
    // back a short.
    short argEnum() { return fetch(vmArgGetBoolean); }
    LONG argLong() {
        BOOL isNull = FALSE;
        const LONG value = vmArgGetLong(frame_, &isNull);
        null_ = null_ || isNull;
        return value;
    }
    // A series by its name; -1 for a name that no series has.
    int argSeries() {
        // The name is fetched even when there is no graph, so that the next fetch gets the right
        // argument and a null is noted. Only the number leaves this method; the text is freed
        // here.
        BOOL isNull = FALSE;
        char* name = vmArgGetString(frame_, &isNull);
        null_ = null_ || isNull;
        const int series = graph_ && name ? BGR_GetSeriesByName(graph_, name) : -1;
        if (name)
            vmPoolFree(frame_->pool, name);
        return series;
    }
    // The host's value is seen through the graph interface's own type without conversion, so the
    // two layouts have to agree. The pointer is not a copy; callers that reorder or collect values
    // copy them first.
    const BgrObjectData* argValue() {
        const VmValue* value = vmArgGetValue(frame_);
        null_ = null_ || (value->flags & VM_VALUE_NULL);
        return reinterpret_cast<const BgrObjectData*>(value);
    }

    int argc() const { return argc_; }
    // Two separate conditions: a null argument also makes the script result null, while a missing
    // graph alone gives just the function's failure value. Ask only after the last fetch, because
    // each fetch can still turn this false.
    bool ready() const { return !null_ && graph_; }
    bool isNull() const { return null_; }
    BgrGraphHandle graph() const { return graph_; }
    RvScriptCall& call() { return call_; }
    VmContext* frame() const { return frame_; }
    VmObject* control() const { return control_; }

    void repaint() const {
        if (HWND window = vmControlGetHwnd(frame_, control_)) {
            // FALSE leaves the background unerased, and UpdateWindow paints at once instead of
            // waiting for the message queue.
            InvalidateRect(window, nullptr, FALSE);
            UpdateWindow(window);
        }
    }

private:
    short fetch(short(VM_API* get)(VmContext*, BOOL*)) {
        BOOL isNull = FALSE;
        const short value = get(frame_, &isNull);
        null_ = null_ || isNull;
        return value;
    }

    RvScriptCall call_;
    VmContext* frame_;
    int argc_;
    VmObject* control_ = nullptr;
    BgrGraphHandle graph_ = nullptr;
    // Once true it stays true: later fetches only add to it.
    bool null_ = false;
};

// Runs the given graph call only when the graph was found and nothing was null; otherwise the
// count is -1.
int countResult(GraphCall& g, int (*work)(BgrGraphHandle)) {
    const int value = g.ready() ? work(g.graph()) : -1;
    return g.call().returnInt(rvScriptSaturate(value), g.isNull());
}

// The text is not freed here. The functions pass a null pointer when the call is not ready.
int textResult(GraphCall& g, const char* text) {
    return g.call().returnString(text, g.isNull(), g.frame()->resultHeap);
}

}  // namespace

int RV_API fngrCategoryCount(VmContext* frame, int argc) {
    GraphCall g{frame, argc};
    g.findByName();
    // A lambda without captures converts to the plain function pointer that countResult takes,
    // whatever calling convention the graph call itself has.
    return countResult(g, [](BgrGraphHandle graph) { return BGR_GetCategoryCount(graph); });
}

int RV_API fngrSeriesCount(VmContext* frame, int argc) {
    GraphCall g{frame, argc};
    g.findByName();
    return countResult(g, [](BgrGraphHandle graph) { return BGR_GetSeriesCount(graph); });
}

int RV_API fngrCategoryName(VmContext* frame, int argc) {
    GraphCall g{frame, argc};
    g.findByName();
    // Arguments are fetched before ready() is asked, here and in the functions below, so that a
    // null among them stops the graph call.
    const short category = g.argInt();
    return textResult(g, g.ready() ? BGR_GetCategoryLabel(g.graph(), category) : nullptr);
}

int RV_API fngrSeriesName(VmContext* frame, int argc) {
    GraphCall g{frame, argc};
    g.findByName();
    const short series = g.argInt();
    return textResult(g, g.ready() ? BGR_GetSeriesName(g.graph(), series) : nullptr);
}

int RV_API fngrFindSeries(VmContext* frame, int argc) {
    GraphCall g{frame, argc};
    g.findByName();
    const int series = g.argSeries();
    // The series may have been found already, but a null noted on the way still turns the answer
    // into -1.
    return g.call().returnInt(rvScriptSaturate(g.ready() ? series : -1), g.isNull());
}

int RV_API fngrDataCount(VmContext* frame, int argc) {
    GraphCall g{frame, argc};
    g.findByName();
    const int series = g.argSeries();
    const int count = g.ready() ? BGR_GetItemCount(g.graph(), series) : -1;
    return g.call().returnLong(count, g.isNull());
}

int RV_API fngrGetData(VmContext* frame, int argc) {
    GraphCall g{frame, argc};
    g.findByName();
    const short series = g.argInt();
    const short item = g.argInt();
    // The kind is the third argument after the graph name, which findByName has already taken out
    // of the count. Without it the kind is 1.
    const short kind = g.argc() > 2 ? g.argEnum() : short{1};
    const double value = g.ready() ? BGR_GetItemNumber(g.graph(), series, item, kind) : -1.0;
    return g.call().returnDouble(value, g.isNull());
}

int RV_API fngrClipboard(VmContext* frame, int argc) {
    GraphCall g{frame, argc};
    g.findByName();
    const int status = g.ready() ? BGR_Clipboard(g.graph()) : -1;
    return g.call().returnInt(status >= 0 ? 1 : -1, g.isNull());
}

int RV_API fngrResetDataColors(VmContext* frame, int argc) {
    GraphCall g{frame, argc};
    g.findByName();
    const short series = g.argInt();
    const short item = g.argInt();
    // Success is exactly 0 for this call, whereas the pie setter below accepts any status that is
    // not negative. The two tests are not interchangeable.
    const bool done = g.ready() && BGR_ResetItemColors(g.graph(), series, item) == 0;
    if (done)
        g.repaint();
    return g.call().returnInt(done ? 1 : -1, g.isNull());
}

int RV_API fngrSetDataPieExplode(VmContext* frame, int argc) {
    GraphCall g{frame, argc};
    g.findByName();
    const short series = g.argInt();
    const short item = g.argInt();
    const short percent = g.argInt();
    const bool done = g.ready() && BGR_SetItemPieExplodePercent(g.graph(), series, item, percent) >= 0;
    if (done)
        g.repaint();
    return g.call().returnInt(done ? 1 : -1, g.isNull());
}

int RV_API fngrFindCategory(VmContext* frame, int argc) {
    GraphCall g{frame, argc};
    g.findByName();
    const BgrObjectData* value = g.argValue();
    const short found = g.ready() ? BGR_FindCategoryObData(g.graph(), value) : short{-1};
    return g.call().returnInt(found, g.isNull());
}

int RV_API fngrAddSeries(VmContext* frame, int argc) {
    GraphCall g{frame, argc};
    // No graph name is fetched here, so the first script argument is already the function's own
    // and argc still counts them all.
    g.findOfControl();
    BOOL isNull = FALSE;
    char* name = vmArgGetString(frame, &isNull);
    int series = -1;
    // The name's null flag is held outside g, so ready() does not know of it and it is tested
    // separately, here and in the result.
    if (g.ready() && !isNull) {
        series = BGR_CreateSeries(g.graph(), name, 0);
        if (series != 0)
            g.repaint();
    }
    // The name is freed whether or not a series was created.
    if (name)
        vmPoolFree(frame->pool, name);
    return g.call().returnInt(rvScriptSaturate(series), g.isNull() || isNull);
}

int RV_API fngrDeleteSeries(VmContext* frame, int argc) {
    GraphCall g{frame, argc};
    g.findOfControl();
    const int series = g.argSeries();
    const bool done = g.ready() && BGR_DestroySeries(g.graph(), series) == 0;
    if (done)
        g.repaint();
    return g.call().returnInt(done ? 1 : -1, g.isNull());
}

int RV_API fngrAddCategory(VmContext* frame, int argc) {
    GraphCall g{frame, argc};
    g.findOfControl();
    const BgrObjectData* value = g.argValue();
    // Adding is an insert with position 0; fngrInsertCategory makes the same call with the
    // script's position.
    const int result = g.ready() ? BGR_InsertCategoryObData(g.graph(), 0, value) : -1;
    // Only a positive result counts as a change worth painting.
    if (result > 0)
        g.repaint();
    return g.call().returnInt(rvScriptSaturate(result), g.isNull());
}

int RV_API fngrAddData(VmContext* frame, int argc) {
    GraphCall g{frame, argc};
    g.findOfControl();
    const short series = g.argInt();
    // The value is copied because the graph call wants its values side by side in one array, and
    // because the pair may be swapped below.
    BgrObjectData values[2] = {*g.argValue(), {}};
    int count = 1;
    // Series and value make two arguments, so a third one is the second value. With 5 and 7 the
    // array holds 5, 7, or 7, 5 when vmGraphGetData returns zero.
    if (argc > 2) {
        values[1] = *g.argValue();
        count = 2;
        if (!vmGraphGetData(frame, g.control()))
            std::swap(values[0], values[1]);
    }
    // The count tells the graph how many of the two entries are filled.
    const int result = g.ready() ? BGR_InsertItemObData(g.graph(), series, 0, values, count) : -1;
    if (result != -1)
        g.repaint();
    return g.call().returnLong(result, g.isNull());
}

int RV_API fngrDeleteData(VmContext* frame, int argc) {
    GraphCall g{frame, argc};
    g.findOfControl();
    const short series = g.argInt();
    const short item = g.argInt();
    const bool done = g.ready() && BGR_DeleteItem(g.graph(), series, item) == 0;
    if (done)
        g.repaint();
    return g.call().returnInt(done ? 1 : -1, g.isNull());
}

int RV_API fngrReset(VmContext* frame, int argc) {
    GraphCall g{frame, argc};
    g.findOfControl();
    const short kind = g.argEnum();
    const bool done = g.ready() && BGR_Reset(g.graph(), kind) == 0;
    if (done)
        g.repaint();
    return g.call().returnInt(done ? 1 : -1, g.isNull());
}

int RV_API fngrInsertSeries(VmContext* frame, int argc) {
    GraphCall g{frame, argc};
    g.findOfControl();
    BOOL isNull = FALSE;
    char* name = vmArgGetString(frame, &isNull);
    // Fetched before any test, since arguments must be read in script order; the name stays
    // allocated until the series call is done.
    const short position = g.argInt();
    int series = -1;
    if (g.ready() && !isNull) {
        series = BGR_CreateSeries(g.graph(), name, position);
        if (series != 0)
            g.repaint();
    }
    if (name)
        vmPoolFree(frame->pool, name);
    return g.call().returnInt(rvScriptSaturate(series), g.isNull() || isNull);
}

int RV_API fngrInsertCategory(VmContext* frame, int argc) {
    GraphCall g{frame, argc};
    g.findOfControl();
    const BgrObjectData* value = g.argValue();
    const short position = g.argInt();
    const int result = g.ready() ? BGR_InsertCategoryObData(g.graph(), position, value) : -1;
    if (result > 0)
        g.repaint();
    return g.call().returnInt(rvScriptSaturate(result), g.isNull());
}

int RV_API fngrDeleteCategory(VmContext* frame, int argc) {
    GraphCall g{frame, argc};
    g.findOfControl();
    const BgrObjectData* value = g.argValue();
    // The category is picked by its value, not by its number.
    const bool done = g.ready() && BGR_DeleteCategoryObData(g.graph(), value) == 0;
    if (done)
        g.repaint();
    return g.call().returnInt(done ? 1 : -1, g.isNull());
}

namespace {

// One value, or a pair when the count allows it: in script order unless the host asks for them swapped.
int dataValues(GraphCall& g, int pairAbove, BgrObjectData (&values)[2]) {
    // The caller must have fetched series and position already, as the value is simply the next
    // argument.
    values[0] = *g.argValue();
    // With a limit of 3, series, position and value give one entry; a fourth argument gives two.
    // The graph name would not be counted.
    if (g.argc() <= pairAbove)
        return 1;
    values[1] = *g.argValue();
    // Zero from the host means swapped order, the same rule as in fngrAddData.
    if (!vmGraphGetData(g.frame(), g.control()))
        std::swap(values[0], values[1]);
    return 2;
}

}  // namespace

int RV_API fngrInsertData(VmContext* frame, int argc) {
    GraphCall g{frame, argc};
    g.findOfControl();
    const short series = g.argInt();
    const short position = g.argInt();
    BgrObjectData values[2] = {};
    // Both entries start zeroed, so the second is well defined when only one value is given.
    const int count = dataValues(g, 3, values);
    const int result = g.ready() ? BGR_InsertItemObData(g.graph(), series, position, values, count) : -1;
    if (result != -1)
        g.repaint();
    return g.call().returnLong(result, g.isNull());
}

int RV_API fngrModifyData(VmContext* frame, int argc) {
    GraphCall g{frame, argc};
    g.findOfControl();
    const short series = g.argInt();
    const short item = g.argInt();
    BgrObjectData values[2] = {};
    const int count = dataValues(g, 3, values);
    // Any status that is not negative is a success here, unlike the delete calls, which need
    // exactly 0.
    const bool done = g.ready() && BGR_SetItemObData(g.graph(), series, item, values, count) >= 0;
    if (done)
        g.repaint();
    return g.call().returnInt(done ? 1 : -1, g.isNull());
}

int RV_API fngrGetDataPieExplode(VmContext* frame, int argc) {
    GraphCall g{frame, argc};
    g.findByName();
    const short series = g.argInt();
    const short item = g.argInt();
    // References have no fetch method in GraphCall, so the null flag is read from the value itself
    // and joined with the noted ones below.
    const VmValue* ref = vmArgGetRef(frame, nullptr);
    const bool isNull = g.isNull() || (ref->flags & VM_VALUE_NULL);
    int percent = 0;
    const bool done = !isNull && g.graph() && BGR_GetItemPieExplodePercent(g.graph(), series, item, &percent) == 0;
    // The variable is written only on success and otherwise keeps its old content. The reference's
    // data field holds the address of the descriptor that the setter needs.
    if (done)
        vmRefSetInt(frame, reinterpret_cast<VmRefDescriptor*>(static_cast<uintptr_t>(ref->data)),
                    static_cast<short>(percent), 0);
    return g.call().returnInt(done ? 1 : -1, isNull);
}

namespace {

constexpr short kLastGraphFileType = 10;
constexpr short kDefaultGraphFormat = 2;

// The file functions are refused before anything, the control included, is fetched.
bool refused(VmContext* frame, int argc, const char* name) {
    // A temporary call makes the test, because constructing a GraphCall would already fetch the
    // control.
    return RvScriptCall{frame, argc}.refused(0, name);
}

// The shared body of the three imports: kind 1 reads the clipboard, 2 a string and 3 a file. Kinds
// 2 and 3 take their source as first argument, and the range follows in the same order for all
// three.
int import(VmContext* frame, int argc, uint16_t kind) {
    if (kind == 3 && refused(frame, argc, "ImportFile"))
        return 0;
    GraphCall g{frame, argc};
    g.findOfControl();
    BgrImportRequest request{nullptr, kind, 1, -1, -1, -1, -1};
    bool sourceMissing = false;
    int count = argc;
    char* source = nullptr;
    if (kind != 1) {
        BOOL isNull = FALSE;
        source = vmArgGetString(frame, &isNull);
        // A null and an empty source are both noted as missing, but kept out of g's null flag
        // since each kind treats them differently.
        sourceMissing = isNull || !source || !*source;
        --count;
    }
    // Left-out arguments keep the request's defaults, a first row of 1 and -1 elsewhere. A file
    // name followed by 2 and 10 leaves a count of 2 and sets rows 2 to 10.
    if (count > 0)
        request.firstRow = g.argLong();
    if (count > 1)
        request.lastRow = g.argLong();
    if (count > 2)
        request.firstColumn = g.argInt();
    if (count > 3)
        request.firstTargetColumn = g.argInt();
    request.source = source;
    LONG result = -1;
    // A string import needs a text pointer; an empty text is still passed on to the graph.
    bool isNull = g.isNull() || (kind == 2 && !source);
    // A file import without a name answers -3 and never reaches the graph.
    if (kind == 3 && sourceMissing) {
        result = -3;
    } else if (!isNull && g.graph()) {
        result = BGR_Import(g.graph(), &request);
        if (result > 0)
            g.repaint();
    }
    // The request points at this text, so it is freed only after the import.
    if (source)
        vmPoolFree(frame->pool, source);
    return g.call().returnLong(result, isNull);
}

}  // namespace

int RV_API fngrImportClipboard(VmContext* frame, int argc) {
    return import(frame, argc, 1);
}

int RV_API fngrImportString(VmContext* frame, int argc) {
    return import(frame, argc, 2);
}

int RV_API fngrImportFile(VmContext* frame, int argc) {
    return import(frame, argc, 3);
}

// A cancelled dialog is no success.
int RV_API fngrSaveAs(VmContext* frame, int argc) {
    if (refused(frame, argc, "SaveAs"))
        return 0;
    GraphCall g{frame, argc};
    g.findByName();
    char* file = nullptr;
    short code = kDefaultGraphFormat;
    bool headings = true;
    // The count leaves out the graph name. Without further arguments the file stays null, the
    // format is the default and headings are on.
    if (g.argc() >= 2) {
        file = g.argText();
        const short type = g.argEnum();
        headings = g.argEnum() != 0;
        // Types 0 to 10 become codes 1 to 11; anything else, such as 11 or -1, falls back to code
        // 2.
        code = type >= 0 && type <= kLastGraphFileType ? static_cast<short>(type + 1) : kDefaultGraphFormat;
    }
    // Headings are joined to the code in the flags, while the plain code also goes along on its
    // own. The sign is not used for this, unlike in RV_SaveAs.
    const auto flags = static_cast<unsigned short>(headings ? (code | BGR_SAVE_HEADINGS) : code);
    const int status = g.ready() ? BGR_SaveAs(g.graph(), file, code, flags) : -1;
    if (file)
        vmPoolFree(frame->pool, file);
    return g.call().returnInt(status >= 0 && status != BGR_CANCELLED ? 1 : -1, g.isNull());
}

// Reads an item into the referenced variable as the variable's own type asks.
int RV_API fngrGetDataValue(VmContext* frame, int argc) {
    GraphCall g{frame, argc};
    g.findByName();
    const short series = g.argInt();
    const short item = g.argInt();
    const VmValue* argument = vmArgGetRef(frame, nullptr);
    // The part comes after the reference in the script, so it is fetched after it. It is 1 when
    // left out.
    const short part = g.argc() > 3 ? g.argEnum() : short{1};
    const bool isNull = g.isNull() || (argument->flags & VM_VALUE_NULL);
    auto* ref = reinterpret_cast<VmRefDescriptor*>(static_cast<uintptr_t>(argument->data));
    // The variable is looked up for its type alone; writing goes through the descriptor.
    const VmValue* variable = rvScriptReferenced(frame, argument);
    bool done = false;
    // A missing item is no value: reading it as a number would give a made-up 0.
    const bool exists = g.graph() && item >= 1 && item <= BGR_GetItemCount(g.graph(), series);
    if (!isNull && exists && variable) {
        switch (variable->type) {
        case VM_TYPE_DOUBLE:
            vmRefSetDouble(frame, ref, BGR_GetItemNumber(g.graph(), series, item, part), 0);
            done = true;
            break;
        case VM_TYPE_STRING:
            if (const char* text = BGR_GetItemString(g.graph(), series, item, part)) {
                // The variable gets its own copy from the frame's pool, so it does not depend on
                // the graph's text.
                vmRefSetString(frame, ref, vmPoolStrDup(frame->pool, text, frame->resultHeap), 0);
                done = true;
            }
            break;
        case VM_TYPE_DATE:
        case VM_TYPE_TIME:
        case VM_TYPE_DATETIME: {
            // The graph hands out its own record; the host gets a copy in the frame's pool.
            const VmDateTime* record = nullptr;
            if (BGR_GetItemDateTime(g.graph(), series, item, part, &record) == 0 && record) {
                auto* block = static_cast<VmDateTime*>(vmPoolAlloc(frame->pool, sizeof(VmDateTime), nullptr));
                *block = *record;
                vmRefSetDateTime(frame, ref, block, 0);
                done = true;
            }
            break;
        }
        // A variable of another type is left unwritten and the answer is -1.
        default: break;
        }
    }
    return g.call().returnInt(done ? 1 : -1, isNull);
}

int RV_API fngrObjectAtPointer(VmContext* frame, int argc) {
    constexpr uint16_t kGraphObjectKind = 16415;
    GraphCall g{frame, argc};
    HWND window = g.control() ? vmControlGetHwnd(frame, g.control()) : nullptr;
    // The cursor's position at the time of the call is used, in screen coordinates, which must
    // become client coordinates before the object lookup.
    POINT point{};
    GetCursorPos(&point);
    if (window)
        ScreenToClient(window, &point);
    if (g.control() && vmIsRecordViewControl(frame, g.control())) {
        // findByName does not fit here: the name is also needed to relate the point to the object
        // before the graph is looked up.
        char* name = g.argText();
        // A point outside the object finds no graph.
        if (window && name && rvClientToObject(window, name, &point, 0) >= 0)
            g.graphNamed(window, name);
        if (name)
            vmPoolFree(frame->pool, name);
    } else if (window) {
        g.findOfControl();
    }
    // Both references are fetched in every case, after the name, to keep to the argument order.
    const VmValue* seriesRef = vmArgGetRef(frame, nullptr);
    const VmValue* itemRef = vmArgGetRef(frame, nullptr);
    int kind = 0, series = 0, item = 0;
    // All three numbers start at 0. Without a graph or window the variables stay untouched and the
    // kind handed back is 0.
    if (g.ready() && window) {
        BGR_GetClickedObject(g.graph(), &point, &kind, &series, &item);
        vmRefSetInt(frame, rvScriptPointer<VmRefDescriptor>(seriesRef->data), static_cast<short>(series), 0);
        vmRefSetInt(frame, rvScriptPointer<VmRefDescriptor>(itemRef->data), static_cast<short>(item), 0);
    }
    return g.call().returnEnum(kGraphObjectKind, static_cast<short>(kind), g.isNull());
}
