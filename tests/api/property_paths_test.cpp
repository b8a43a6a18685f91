// Property paths walked as a host's script walks them: one call per step, each on a host object that it consumes.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <recordview/database.h>
#include <recordview/exchange.h>
#include <recordview/items.h>
#include <recordview/messages.h>
#include <recordview/properties.h>
#include <recordview/rows.h>
#include <recordview/storage.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "api/properties/handle.h"
#include "api/properties/step.h"
#include "common/handles.h"
#include "compiler/compile.h"
#include "composite/nested/children.h"
#include "composite/ole/live_object.h"
#include "data/rows/buffer.h"
#include "model/column_object.h"
#include "model/composite_objects.h"
#include "model/instance.h"
#include "persist/image/library_images.h"
#include "services/persist.h"
#include "services/script.h"
#include "support/database.h"
#include "support/definitions.h"
#include "support/ole_server.h"
#include "support/view.h"

namespace {

// bind() uses this number twice, to register the storage destructor and to create the control
// object. The two must agree, or destroying the control would not run rvDestroyObjectStorage on
// its storage.
constexpr uint16_t kControlClass = 16492;

// Three rows that the tests quote by their printed form: show() cuts a double to a whole number
// and prints a date by its day, so row 1 reads [1,Ann,10,5] and row 3 ends in null. Several tests
// insert text before the first "data(" or before tag="plain", so both marks must stay in the
// definition, and "data(" must not appear any earlier.
constexpr char kPeople[] = R"rv(release 6;
recordview(units=1)
detail(height=20)
table(
    column=(type=long name=id dbname="id")
    column=(type=char(10) name=name dbname="name" initial="new")
    column=(type=number name=price dbname="price")
    column=(type=date name=born dbname="born")
    retrieve="select id, name, price, born from t")
column(band=detail id=1 x="0" y="0" width="40" height="18")
column(band=detail id=2 x="40" y="0" width="60" height="18" tag="plain")
column(band=detail id=3 x="100" y="0" width="40" height="18")
compute(band=detail name=twice x="140" y="0" width="40" height="18" expression="price * 2")
data(1, "Ann", 10.5, 2001-03-05, 2, "Bob", 20, 2002-04-06, 3, "Cy", 30, null)
)rv";

// VmValue::data holds 32 bits, so a pointer travels in it as a number and pointed() turns it back.
// The round trip keeps the pointer whole when its address fits into 32 bits.
uint32_t address(const void* pointer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

// There is no check here: T has to match the value's type, and a null value, whose data is 0 in
// these tests, would give a null pointer. show() therefore looks at the null flag and the type
// before it calls this.
template <class T>
const T* pointed(const VmValue& value) {
    return reinterpret_cast<const T*>(static_cast<uintptr_t>(value.data));
}

// A host session over one RecordView: its control object carries the storage that every path starts from.
class Host {
public:
    // The members are initialized in the order in which the class declares them: pool, heap,
    // frame, then view. The view takes the frame as its owner context and the heap and frame are
    // made from the pool, so none of the four can be declared earlier than what it uses.
    explicit Host(std::string_view definition = kPeople)
        : pool_{vmPoolCreate(0)},
          heap_{vmHeapCreate(pool_)},
          frame_{vmFrameCreate(pool_, heap_)},
          view{definition, {.ownerContext = frame_}} {
        // This waits for the constructor's body because it needs both the frame and the window of
        // the finished view.
        bind();
    }
    // A definition that the test has compiled, with the session as its owner.
    explicit Host(const std::function<std::shared_ptr<RvInstance>(VmContext*)>& make,
                  const ViewOptions& options = {.style = WS_CHILD})
        : pool_{vmPoolCreate(0)},
          heap_{vmHeapCreate(pool_)},
          frame_{vmFrameCreate(pool_, heap_)},
          view{make(frame_), options} {
        // make() has received the frame before the view was built from its result, so the compiled
        // definition and the control object share one session.
        bind();
    }
    // The body runs before the members are destroyed, so the frame and the pool go first and the
    // view goes last.
    ~Host() {
        vmFrameDestroy(frame_);
        vmPoolDestroy(pool_);
    }

    // Sets up the root of the paths. The destructors are registered for both classes before the
    // control exists, then the storage is made for the view and hung on the control as its native
    // data. Making the storage also records the control as the view's hostObject, which the
    // storage test relies on.
    void bind() {
        vmClassSetDestroy(frame_, kControlClass, rvDestroyObjectStorage);
        vmClassSetDestroy(frame_, RV_CLASS_OBJECT_HANDLE, rvDestroyObjectStorage);
        control = vmObjectCreate(frame_, kControlClass, view);
        vmObjectSetNative(frame_, control, 1, rvCreateObjectStorage(view, control, frame_));
    }

    VmContext* frame() const { return frame_; }

    // The storage, with the reference that the next step takes.
    VmObject* storage() const {
        // A step gives up one reference of the object it is called on. The control starts with
        // one, so this raises it to two and the step brings it back to one. Without it the first
        // step would destroy the control and its storage, and a second path could not start.
        vmObjectAddRef(frame_, control);
        return control;
    }

    using Push = std::function<void(VmContext*)>;
    // Runs one step as a script call would: empty the frame, set the object, push the arguments,
    // then pass the number of arguments that were really pushed. The reset comes first so that
    // nothing from the previous call is counted. result() and error() speak of the latest call, so
    // a test reads them before it makes another.
    int call(VmObjectFunction step, VmObject* on, const Push& push) const {
        vmFrameReset(frame_);
        vmFrameSetThis(frame_, on);
        push(frame_);
        return step(frame_, vmFrameArgumentCount(frame_));
    }

    // A step that does not end the path: the sub-object, or null.
    VmObject* get(VmObject* on, const char* word) const {
        // The false after the word says that the path goes on. The status goes into ok, which
        // resultObject() tests, so a failed step yields null and not an old object.
        ok = call(rvGetProperty, on, [&](VmContext* f) { words(f, word, false); });
        return resultObject();
    }
    // The subscripts reach the step as a count and an array of longs, as in readItem(); just the
    // last flag differs.
    VmObject* getItem(VmObject* on, const char* word, std::vector<LONG> subscripts) const {
        ok = call(rvGetPropertyItem, on, [&](VmContext* f) { item(f, word, subscripts, false); });
        return resultObject();
    }
    // The last step of a path: its value.
    VmValue read(VmObject* on, const char* word) const {
        // The true marks the last word of the path, so the caller gets a value. A word that names
        // a column still answers a sub-object here, which is why tests read a column's rows with
        // "primary" as a further step.
        ok = call(rvGetProperty, on, [&](VmContext* f) { words(f, word, true); });
        return result();
    }
    VmValue readItem(VmObject* on, const char* word, std::vector<LONG> subscripts) const {
        ok = call(rvGetPropertyItem, on, [&](VmContext* f) { item(f, word, subscripts, true); });
        return result();
    }
    // An assignment has no flag for the last word: the value follows the word directly. The value
    // callback may push more than one argument, which one test uses to make a call with three.
    int set(VmObject* on, const char* word, const Push& value) const {
        return call(setProperty, on, [&](VmContext* f) {
            vmFramePushString(f, word);
            value(f);
        });
    }
    // The arguments are the word, the count of subscripts, their array and then the value. The
    // status is returned, and ok keeps what the last reading step left in it.
    int setItem(VmObject* on, const char* word, std::vector<LONG> subscripts, const Push& value) const {
        return call(setPropertyItem, on, [&](VmContext* f) {
            pushSubscripts(f, word, subscripts);
            value(f);
        });
    }

    VmValue result() const {
        const VmValue* value = vmFrameResult(frame_);
        return value ? *value : VmValue{0, VM_VALUE_NULL, 0};
    }
    LONG error() const { return vmFrameError(frame_); }

    // The elements of an array result.
    std::vector<VmValue> elements(const VmValue& array) const {
        std::vector<VmValue> found;
        // A value without an array gives no handle, and the loop then ends at once with an empty
        // list.
        void* handle = vmValueGetArray(frame_, &array, nullptr);
        for (int i = 0; handle && i < vmArrayCount(frame_, handle); ++i)
            found.push_back(*vmArrayGetElement(frame_, handle, i));
        return found;
    }
    // An element as text: "null", a text, a whole number, or "[...]" for a row array.
    std::string show(const VmValue& value) const {
        // The array flag is tested first so that an array prints in brackets, with its elements
        // shown by the same method. Text of size 1 is the bare opening bracket, so the first
        // element gets no comma: a block with the one cell Bob becomes [[Bob]].
        if (value.flags & VM_VALUE_ARRAY) {
            std::string text = "[";
            for (const VmValue& element : elements(value))
                text += (text.size() > 1 ? "," : "") + show(element);
            return text + "]";
        }
        // This has to come before the switch: a null text or date has no data to point to, and the
        // cases below would read through a null pointer.
        if (value.flags & VM_VALUE_NULL)
            return "null";
        switch (value.type) {
        case VM_TYPE_STRING: return pointed<char>(value);
        // The cast cuts toward zero, so 10.5 prints as 10 and -5.25 as -5. A test that needs the
        // fraction has to read the double itself.
        case VM_TYPE_DOUBLE: return std::to_string(static_cast<long>(*pointed<double>(value)));
        case VM_TYPE_LONG: return std::to_string(static_cast<int32_t>(value.data));
        case VM_TYPE_DATE:
        // The day of the month is enough to tell the dates of these tests apart: 2001-03-05 prints
        // as 5 and 2002-04-06 as 6.
        case VM_TYPE_DATETIME: return std::to_string(pointed<VmDateTime>(value)->day);
        default: return "type " + std::to_string(value.type);
        }
    }
    std::string shown() const { return show(result()); }

    VmObject* control = nullptr;
    // The status of the last get, getItem, read or readItem. It is mutable because those methods
    // are const so that tests can hold a const Host.
    mutable int ok = 0;

private:
    static int VM_API setProperty(VmContext* f, int argc) { return rvSetProperty(f, argc); }
    static int VM_API setPropertyItem(VmContext* f, int argc) { return rvSetPropertyItem(f, argc); }
    // The order of the two pushes is the order in which rvGetProperty takes its arguments.
    static void words(VmContext* f, const char* word, bool final) {
        vmFramePushString(f, word);
        vmFramePushBoolean(f, final);
    }
    // Shared by reading and assigning, which both begin with the word, the count of subscripts and
    // the array of them. The caller pushes what follows: the flag for the last word, or the value.
    static void pushSubscripts(VmContext* f, const char* word, const std::vector<LONG>& subscripts) {
        vmFramePushString(f, word);
        vmFramePushInt(f, static_cast<short>(subscripts.size()));
        std::vector<VmValue> values;
        values.reserve(subscripts.size());
        // The long is stored as its 32 bits with the type beside it, so a negative subscript keeps
        // its sign by its type alone. Unsigned subscripts need another type and are pushed by
        // their own code in the reading test.
        for (const LONG subscript : subscripts)
            values.push_back({static_cast<uint32_t>(subscript), 0, VM_TYPE_LONG});
        vmFramePushArray(f, VM_TYPE_LONG, values.data(), static_cast<int>(values.size()));
    }
    static void item(VmContext* f, const char* word, const std::vector<LONG>& subscripts, bool final) {
        pushSubscripts(f, word, subscripts);
        vmFramePushBoolean(f, final);
    }
    VmObject* resultObject() const {
        const VmValue value = result();
        // Three things make this null: the step failed, it left no result, or its result is a
        // plain value and not a sub-object. A test that goes on with the path should know which
        // step it expects to succeed.
        return ok && value.type == RV_CLASS_OBJECT_HANDLE ? vmValueGetObject(frame_, &value) : nullptr;
    }

    VmPool* pool_;
    VmHeap* heap_;
    VmContext* frame_;

public:
    // Declared after the frame although it is public, since the constructors hand the frame to it.
    View view;
};

// The callback keeps the pointer and not a copy of the text, so the characters must live until the
// step has run. The tests pass literals or texts that outlast the call.
Host::Push text(const char* value) {
    return [value](VmContext* f) { vmFramePushString(f, value); };
}

Host::Push number(LONG value) {
    return [value](VmContext* f) { vmFramePushLong(f, value); };
}

// An array of texts, or of row arrays made from lists of texts.
Host::Push texts(const std::vector<const char*>& values) {
    // The list is captured by value, but its elements are pointers to the callers' characters.
    // Those are copied into the frame's pool when the step's arguments are pushed, because the
    // local vector is gone again before the step itself runs.
    return [values](VmContext* f) {
        std::vector<VmValue> elements;
        elements.reserve(values.size());
        for (const char* value : values)
            elements.push_back({address(vmPoolStrDup(f->pool, value, nullptr)), 0, VM_TYPE_STRING});
        vmFramePushArray(f, VM_TYPE_ANY, elements.data(), static_cast<int>(elements.size()));
    };
}

// A row array with a long and a text, which are the first two columns of kPeople. It is typed
// VM_TYPE_ANY because its cells differ in type. The text is copied into the frame's pool, since
// the value holds just its address.
VmValue mixedRow(VmContext* f, LONG id, const char* name) {
    const VmValue cells[] = {{static_cast<uint32_t>(id), 0, VM_TYPE_LONG},
                             {address(vmPoolStrDup(f->pool, name, nullptr)), 0, VM_TYPE_STRING}};
    VmValue row;
    vmFrameMakeArray(f, VM_TYPE_ANY, cells, 2, 1, &row);
    return row;
}

// Makes an array whose elements are arrays themselves: rows({{7, "Gus"}}) is one row of two cells,
// [[7,Gus]], and not the flat row [7,Gus]. The assigning steps treat these two shapes differently.
Host::Push rows(const std::vector<std::pair<LONG, const char*>>& values) {
    return [values](VmContext* f) {
        std::vector<VmValue> elements;
        elements.reserve(values.size());
        for (const auto& [id, name] : values)
            elements.push_back(mixedRow(f, id, name));
        vmFramePushArray(f, VM_TYPE_ANY, elements.data(), static_cast<int>(elements.size()));
    };
}

// A failed read gives its code in parentheses, so that a comparison with the expected text fails
// and prints the code. The tests use buffer 0 for the primary rows, 1 for the deleted and 2 for
// the filtered ones. The text is cut at the size of the local array.
std::string itemText(HWND view, LONG row, short column, short buffer = 0, BOOL original = FALSE) {
    char text[64] = "";
    const short result = rvGetItemString(view, row, column, text, sizeof text, buffer, original);
    return result == 0 ? text : "(" + std::to_string(result) + ")";
}

TEST(ObjectHandles, AreNamedForTheirObjectForGoodOrForTheNumberTheyWereAddressedWith) {
    const Host host;
    vmClassSetDestroy(host.frame(), RV_CLASS_OBJECT_HANDLE, nullptr);  // Freed all the same, as the leak count shows.
    RvInstance& view = host.view.instance();
    RvObject* twice = view.findObject("twice");
    const auto nameOf = [&](void* object) {
        const RvObjectHandle* handle = rvHandleOf(host.frame(), static_cast<VmObject*>(object));
        EXPECT_NE(handle, nullptr);
        std::string name = handle && handle->name ? *handle->name : "<none>";
        rvObjectHandleFree(view, object);
        return name;
    };
    EXPECT_EQ(nameOf(rvObjectHandleCreate(view, twice, 0)), "twice");
    EXPECT_EQ(nameOf(rvObjectHandleCreate(view, nullptr, 0)), "recordview");
    EXPECT_EQ(nameOf(rvObjectHandleCreate(view, nullptr, 3)), "#3");

    // The columns are indexed by their number, so this is the object of column 1, id.
    RvObject* unnamed = view.table().columns[1].object.get();
    ASSERT_NE(unnamed, nullptr);
    unnamed->name.clear();
    // The order of the two calls matters. With a number the handle is called #5 and the object
    // stays without a name; with 0 the object itself receives a made-up name that begins with
    // obj_, and can be found by it from then on.
    EXPECT_EQ(nameOf(rvObjectHandleCreate(view, unnamed, 5)), "#5");
    EXPECT_TRUE(unnamed->name.empty());
    const std::string given = nameOf(rvObjectHandleCreate(view, unnamed, 0));
    EXPECT_EQ(given.rfind("obj_", 0), 0u) << given;
    EXPECT_EQ(unnamed->name, given);
    EXPECT_EQ(view.findObject(given), unnamed);
}

TEST(ObjectHandles, StorageIsMadeOnlyForARecordViewAndEachStepConsumesOneReference) {
    const Host host;
    // A plain button has a window but no RecordView behind it, so no storage is made for it.
    const UniqueWindow button{CreateWindowA("button", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr)};
    EXPECT_EQ(rvCreateObjectStorage(button.get(), host.control, host.frame()), nullptr);
    EXPECT_EQ(host.view.instance().hostObject, host.control);
    // The address of this int serves as a second identity for the host object, to be compared and
    // nothing more. The handles made for it and again for the control hang on no object, so they
    // are deleted by hand. The last call puts the real control back, which the end of the test
    // needs.
    int other = 0;
    delete static_cast<RvObjectHandle*>(rvCreateObjectStorage(host.view, reinterpret_cast<VmObject*>(&other), nullptr));
    EXPECT_EQ(host.view.instance().hostObject, reinterpret_cast<VmObject*>(&other)) << "the later object replaces it";
    delete static_cast<RvObjectHandle*>(rvCreateObjectStorage(host.view, host.control, host.frame()));

    VmObject* column = host.get(host.storage(), "name");
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(vmObjectReferences(host.frame(), host.control), 1u) << "the step took the reference it was given";
    EXPECT_EQ(vmObjectReferences(host.frame(), column), 1u);
    // The column comes with one reference and this makes two. The first read leaves one, so the
    // column is alive, and the second read takes the last and destroys it.
    vmObjectAddRef(host.frame(), column);
    EXPECT_EQ(host.read(column, "tag").type, VM_TYPE_STRING);
    EXPECT_EQ(host.shown(), "plain");
    EXPECT_TRUE(vmObjectIsAlive(host.frame(), column));
    host.read(column, "tag");
    EXPECT_FALSE(vmObjectIsAlive(host.frame(), column)) << "the last reference went with the step";
    VmObject* failing = host.get(host.storage(), "name");
    host.read(failing, "blah");
    EXPECT_EQ(host.error(), RV_ERROR_PROPERTY);
    EXPECT_FALSE(vmObjectIsAlive(host.frame(), failing)) << "a failed step takes its reference too";

    // With no object set on the frame the destructor has nothing to free and must answer 0.
    vmFrameSetThis(host.frame(), nullptr);
    EXPECT_EQ(rvDestroyObjectStorage(host.frame(), 0), 0);
    vmObjectDestroy(host.frame(), host.control);
    EXPECT_EQ(host.view.instance().hostObject, nullptr) << "the control's storage went with it";
}

// Checks which words may follow each other on one handle. "selected" is refused after "primary"
// and "filter" but accepted after "delete"; a column or computed field refuses "data"; a computed
// field takes "original" but not "delete"; case does not matter. Just the answer to the last word
// of a list is compared.
TEST(BufferWords, StandOnlyWhereTheEarlierWordsAllowThem) {
    struct Case {
        std::vector<const char*> words;
        RvHandleFlag start;
        bool lastAccepted;
    };
    const Case cases[] = {
        {{"data", "delete", "original"}, RvHandleFlag::Data, true},
        {{"data", "current", "primary"}, RvHandleFlag::Data, false},
        {{"data", "primary", "selected"}, RvHandleFlag::Data, false},
        {{"data", "filter", "selected"}, RvHandleFlag::Data, false},
        {{"data", "delete", "selected"}, RvHandleFlag::Data, true},
        {{"data"}, RvHandleFlag::Column, false},
        {{"data"}, RvHandleFlag::Compute, false},
        {{"delete"}, RvHandleFlag::Compute, false},
        {{"original"}, RvHandleFlag::Compute, true},
        {{"DATA", "Primary"}, RvHandleFlag::Ole, true},
        {{"data", "rows"}, RvHandleFlag::Ole, false},
    };
    for (const Case& c : cases) {
        RvObjectHandle handle;
        handle.flags.set(c.start);
        // A start of Data stands for a handle without flags, so that the first word "data" is what
        // sets the flag. The other starts keep theirs.
        if (c.start == RvHandleFlag::Data)
            handle.flags.clear(RvHandleFlag::Data);
        bool accepted = true;
        for (const char* word : c.words) {
            // A refused word must leave the flags as they were, so the state from before the word
            // is kept for comparison, also for words in the middle of a list.
            const auto before = handle.flags;
            accepted = rvApplyBufferWord(handle, word);
            if (!accepted) {
                EXPECT_EQ(handle.flags, before);
            }
        }
        EXPECT_EQ(accepted, c.lastAccepted) << c.words.back() << " after " << c.words.size() - 1;
    }
}

TEST(ReadingPaths, DataAnswersRowsBlocksFlatRowsAndItems) {
    const Host host;
    // Without subscripts the whole primary buffer comes back as an array of row arrays. The shapes
    // checked below differ: one subscript gives a flat row, four give a block, two give a single
    // item.
    EXPECT_EQ(host.show(host.read(host.storage(), "data")), "[[1,Ann,10,5],[2,Bob,20,6],[3,Cy,30,null]]");
    EXPECT_EQ(host.show(host.readItem(host.storage(), "data", {2})), "[2,Bob,20,6]") << "one row, flat";
    // The four subscripts are first row, first column, last row, last column. Rows 5 to 1 are
    // turned round to 1 to 5 and cut to 3, and columns 4 to 2 become 2 to 4, so id is left out.
    EXPECT_EQ(host.show(host.readItem(host.storage(), "data", {5, 4, 1, 2})), "[[Ann,10,5],[Bob,20,6],[Cy,30,null]]")
        << "reversed subscripts, cut to the last row and column";
    EXPECT_EQ(host.show(host.readItem(host.storage(), "data", {2, 2, 2, 2})), "[[Bob]]") << "a block stays a block";
    // Unsigned subscripts beyond every row are cut to the last row like any other.
    const auto readBeyond = [&](const char* word, std::vector<ULONG> subscripts) {
        host.call(rvGetPropertyItem, host.storage(), [&](VmContext* f) {
            vmFramePushString(f, word);
            vmFramePushInt(f, static_cast<short>(subscripts.size()));
            std::vector<VmValue> values;
            values.reserve(subscripts.size());
            for (const ULONG subscript : subscripts)
                values.push_back({subscript, 0, VM_TYPE_ULONG});
            vmFramePushArray(f, VM_TYPE_ULONG, values.data(), static_cast<int>(values.size()));
            vmFramePushBoolean(f, TRUE);
        });
        return host.shown();
    };
    EXPECT_EQ(readBeyond("data", {3, 2, 0x80000000u, 2}), "[[Cy]]");
    EXPECT_EQ(readBeyond("data", {3, 2, 0xFFFFFFFFu, 2}), "[[Cy]]");
    EXPECT_EQ(readBeyond("name", {0x80000000u, 3}), "[Cy]");
    EXPECT_EQ(host.show(host.readItem(host.storage(), "data", {1, 2})), "Ann");
    double price = 0;
    // The price is fetched as a double because show() would cut a fraction off and could hide a
    // wrong value.
    host.readItem(host.storage(), "data", {3, 3});
    EXPECT_TRUE(vmFrameResultDouble(host.frame(), &price));
    EXPECT_EQ(price, 30);

    // After a separate data step the same single subscript gives an array with one row in it,
    // [[2,Bob,20,6]], where the one-step path gives the flat row.
    VmObject* data = host.get(host.storage(), "data");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(host.show(host.readItem(data, "primary", {2})), "[[2,Bob,20,6]]") << "after a data step, rows";
}

TEST(ReadingPaths, BadSubscriptsAndWordsFailWithTheirErrors) {
    const Host host;
    struct Case {
        const char* name;
        std::function<void()> step;
        LONG error;
    };
    // A read of the item in row 0 reports RV_ERROR_PROPERTY, while a whole row 0 reports
    // RV_ERROR_BAD_ROW. Writing the same item gives the bad row error, as the test of bad places
    // shows, so the two directions cannot share one table.
    const Case cases[] = {
        {"row 0", [&] { host.readItem(host.storage(), "data", {0}); }, RV_ERROR_BAD_ROW},
        {"row 4", [&] { host.readItem(host.storage(), "data", {4}); }, RV_ERROR_BAD_ROW},
        {"a later row 0",
         [&] {
             host.readItem(host.storage(), "data", {2, 1, 0, 2});
         },
         RV_ERROR_BAD_ROW},
        {"column 9",
         [&] {
             host.readItem(host.storage(), "data", {1, 9, 2, 9});
         },
         RV_ERROR_BAD_COLUMN},
        {"three subscripts",
         [&] {
             host.readItem(host.storage(), "data", {1, 1, 1});
         },
         RV_ERROR_BAD_SUBSCRIPTS},
        {"item of row 0",
         [&] {
             host.readItem(host.storage(), "data", {0, 1});
         },
         RV_ERROR_PROPERTY},
        {"column item, three",
         [&] {
             host.readItem(host.storage(), "name", {1, 1, 1});
         },
         RV_ERROR_BAD_SUBSCRIPTS},
        {"no such word", [&] { host.read(host.storage(), "nothing"); }, RV_ERROR_NO_PROPERTY},
        {"word after data", [&] { host.read(host.get(host.storage(), "data"), "visible"); }, RV_ERROR_PROPERTY},
        {"attribute Describe rejects", [&] { host.read(host.get(host.storage(), "name"), "blah"); }, RV_ERROR_PROPERTY},
        {"method on a column",
         [&] {
             host.call(rvInvokeMethod, host.get(host.storage(), "name"),
                       [](VmContext* f) { vmFramePushString(f, "show"); });
         },
         RV_ERROR_PROPERTY},
    };
    for (const Case& c : cases) {
        c.step();
        EXPECT_EQ(host.error(), c.error) << c.name;
    }
    // The name comes from the last case that ran, the method "show" on a column. A case added
    // after it would change what is expected here.
    EXPECT_STREQ(vmFrameErrorName(host.frame()), "show");
}

TEST(ReadingPaths, ABlobItemIsNullAndARangeWithABlobIsRefused) {
    const Host host{R"rv(release 6; recordview(units=1) detail(height=20)
table(column=(type=long name=id dbname="id") column=(type=blob name=photo dbname="photo") retrieve="select id from t")
column(band=detail id=1 x="0" y="0" width="40" height="18")
data(1, null))rv"};
    // Asking for the blob alone succeeds, with the type of the column and the null flag but no
    // contents. Reading the whole row fails because it takes in column 2, and the block of column
    // 1 alone works again.
    const VmValue blob = host.readItem(host.storage(), "data", {1, 2});
    EXPECT_EQ(host.ok, 1);
    EXPECT_EQ(blob.type, VM_TYPE_BLOB);
    EXPECT_TRUE(blob.flags & VM_VALUE_NULL);
    host.readItem(host.storage(), "data", {1});
    EXPECT_EQ(host.error(), RV_ERROR_PROPERTY);
    EXPECT_EQ(host.show(host.readItem(host.storage(), "data", {1, 1, 1, 1})), "[[1]]");
}

TEST(ReadingPaths, ColumnsComputedFieldsAndAttributes) {
    const Host host;
    VmObject* name = host.get(host.storage(), "name");
    ASSERT_NE(name, nullptr) << "a column word, even as the last one, answers a sub-object";
    // The column is used for two reads below, "primary" and "x", and each takes a reference.
    // Without this one the second read would run on a destroyed object.
    vmObjectAddRef(host.frame(), name);
    EXPECT_EQ(host.show(host.read(name, "primary")), "[Ann,Bob,Cy]");
    EXPECT_EQ(host.show(host.readItem(host.storage(), "name", {2})), "Bob");
    EXPECT_EQ(host.show(host.readItem(host.storage(), "name", {3, 2})), "[Bob,Cy]");
    EXPECT_EQ(host.show(host.read(host.get(host.storage(), "twice"), "primary")), "[21,40,60]");
    EXPECT_EQ(host.show(host.read(name, "x")), "40");

    VmObject* table = host.get(host.get(host.storage(), "RecordView"), "table");
    ASSERT_NE(table, nullptr);
    // The result is still the table's sub-object, which show() prints as its type number.
    EXPECT_NE(host.shown().size(), 0u);
    EXPECT_EQ(host.show(host.read(table, "select")), "select id, name, price, born from t");
}

TEST(ReadingPaths, NullsAreNullValuesOfTheirColumnsTypes) {
    std::string definition{kPeople};
    // The computed fields go in front of the data statement. ratio is price / (id - 3): row 1
    // gives 10.5 / -2 = -5.25, shown as -5, row 2 gives 20 / -1 = -20, and row 3 divides by 0 and
    // gives null.
    definition.insert(
        definition.find("data("),
        "compute(band=detail name=ratio x=\"0\" y=\"20\" width=\"40\" height=\"18\" "
        "expression=\"price / (id - 3)\")\n"
        "compute(band=detail name=day x=\"40\" y=\"20\" width=\"40\" height=\"18\" expression=\"born\")\n");
    const Host host{definition};
    ASSERT_EQ(host.setItem(host.storage(), "data", {2, 2},
                           [](VmContext* f) {
                               const VmValue none{0, VM_VALUE_NULL, VM_TYPE_STRING};
                               vmFramePushValue(f, &none);
                           }),
              1);
    const VmValue name = host.readItem(host.storage(), "data", {2, 2});
    EXPECT_EQ(name.data, 0u);
    // The whole flag word is compared and not just the null bit, so a change in any of the flags a
    // null result carries is noticed.
    EXPECT_EQ(name.flags, 0x0D01);
    EXPECT_EQ(name.type, VM_TYPE_STRING);
    const VmValue born = host.readItem(host.storage(), "data", {3, 4});
    EXPECT_TRUE(born.flags & VM_VALUE_NULL);
    EXPECT_EQ(born.type, VM_TYPE_DATE);
    EXPECT_EQ(host.show(host.read(host.get(host.storage(), "ratio"), "primary")), "[-5,-20,null]") << "a division by 0";
    EXPECT_EQ(host.show(host.read(host.get(host.storage(), "day"), "primary")), "[5,6,null]");
    const VmValue day = host.readItem(host.storage(), "day", {3});
    EXPECT_TRUE(day.flags & VM_VALUE_NULL);
}

TEST(ReadingPaths, AColumnOfMoreRowsThanAnIntCountsIsReadWhole) {
    const Host host;
    std::string rows;
    // 0x8000 is 32768, one more than a signed 16-bit count can hold. With the three rows of
    // kPeople there are 32771, which is 0x8003, the subscript of the last row read below.
    for (int i = 0; i < 0x8000; ++i)
        rows += fmt::format("{}\tn\r\n", i + 10);
    ASSERT_EQ(rvImportText(host.view.instance(), rows), 0x8000);
    const std::string names = host.show(host.read(host.get(host.storage(), "name"), "primary"));
    // The names hold no commas, so the commas count the separators: 32771 elements have 32770 of
    // them.
    EXPECT_EQ(std::ranges::count(names, ','), 0x8000 + 3 - 1);
    EXPECT_TRUE(names.starts_with("[Ann,Bob,Cy,n,n")) << names.substr(0, 40);
    EXPECT_EQ(host.show(host.readItem(host.storage(), "name", {0x8003})), "n");
}

TEST(ReadingPaths, SelectedReadsTheSelectedRowsOnly) {
    const Host host;
    // With nothing selected the answer is an empty array, not a null and not an error.
    EXPECT_EQ(host.show(host.read(host.get(host.storage(), "name"), "selected")), "[]");
    rvSelectRow(host.view, 2, TRUE, FALSE);
    EXPECT_EQ(host.show(host.read(host.get(host.storage(), "name"), "selected")), "[Bob]");
    EXPECT_EQ(host.show(host.read(host.get(host.storage(), "twice"), "selected")), "[40]");
    EXPECT_EQ(host.show(host.read(host.get(host.storage(), "data"), "selected")), "[[2,Bob,20,6]]");
}

TEST(AssigningPaths, AttributesGoThroughModifyWithTheirValueQuotedOnce) {
    const Host host;
    // Walks name, edit, name and reads the attribute back through Describe. The value must arrive
    // as it was given, whatever quotes it holds.
    const auto tagAfter = [&](const char* value) {
        EXPECT_EQ(host.set(host.get(host.get(host.storage(), "name"), "edit"), "name", text(value)), 1) << value;
        return host.view.describe("name.edit.name");
    };
    EXPECT_EQ(tagAfter("Hello"), "Hello");
    // Put into a statement without care, this text would end its own literal and go on to set
    // visible to 0. The check of name.visible after the list shows that the column is still
    // visible.
    EXPECT_EQ(tagAfter(R"(a" visible="0)"), R"(a" visible="0)");
    EXPECT_EQ(tagAfter(R"("x" visible="0)"), R"("x" visible="0)");
    EXPECT_EQ(tagAfter(R"(a~" visible="0)"), R"(a~" visible="0)");
    EXPECT_EQ(tagAfter("ends~"), "ends~");
    // A text that is one complete literal is taken as such: its outer quotes go and ~" inside
    // becomes a quote. The earlier text "x" visible="0 also starts and ends near quotes but is not
    // one literal, so it is kept letter by letter.
    EXPECT_EQ(tagAfter(R"("lit~"eral")"), R"(lit"eral)") << "one literal passes as it stands";
    EXPECT_EQ(tagAfter("a~tb"), "a\tb");
    EXPECT_EQ(host.view.describe("name.visible"), "1");

    EXPECT_EQ(host.set(host.get(host.storage(), "name"), "x", number(-3)), 1);
    EXPECT_EQ(host.view.describe("name.x"), "-3");
}

TEST(AssigningPaths, RefusesValuesAndPlacesThatHaveNoStatement) {
    const Host host;
    // A date value whose hour field is 255. It is used where a date has no place: in an attribute
    // and in a number column.
    const VmDateTime day{0, 100, 0, 1, 255, 0, 0, 0};
    host.set(host.get(host.storage(), "name"), "x", [&](VmContext* f) { vmFramePushDateTime(f, VM_TYPE_DATE, &day); });
    EXPECT_EQ(host.error(), RV_ERROR_BAD_VALUE_TYPE);
    host.set(host.storage(), "title", text("x"));
    EXPECT_EQ(host.error(), RV_ERROR_PROPERTY) << "the storage has no name";
    // Word and two values make three arguments, which an assignment refuses.
    host.set(host.get(host.storage(), "name"), "x", [](VmContext* f) {
        vmFramePushLong(f, 1);
        vmFramePushLong(f, 2);
    });
    EXPECT_EQ(host.error(), RV_ERROR_PROPERTY) << "three arguments";
    host.setItem(host.storage(), "data", {1, 1, 1}, text("x"));
    EXPECT_EQ(host.error(), RV_ERROR_BAD_SUBSCRIPTS);
    host.setItem(host.storage(), "name", {1, 1, 1}, text("x"));
    EXPECT_EQ(host.error(), RV_ERROR_BAD_SUBSCRIPTS);
    host.setItem(host.storage(), "data", {1, 3}, [&](VmContext* f) { vmFramePushDateTime(f, VM_TYPE_DATE, &day); });
    EXPECT_EQ(host.error(), RV_ERROR_BAD_VALUE_TYPE) << "a date into a number column";
    host.setItem(host.storage(), "data", {1, 2}, texts({"a"}));
    EXPECT_EQ(host.error(), RV_ERROR_BAD_VALUE_TYPE) << "an array into one item";
    // After all the refused assignments the item that one of them aimed at still has its first
    // text.
    EXPECT_EQ(itemText(host.view, 1, 2), "Ann");
}

TEST(AssigningPaths, ValuesTakeTheirColumnsTypeOrAreRefused) {
    const Host host{R"rv(release 6; recordview(units=1) detail(height=20)
table(column=(type=decimal(2) name=d dbname="d") column=(type=real name=r dbname="r")
    column=(type=ulong name=u dbname="u") column=(type=timestamp name=ts dbname="ts") column=(type=time name=t dbname="t")
    retrieve="select d, r, u, ts, t from x")
column(band=detail id=1 x="0" y="0" width="40" height="18")
data(1, 1, 1, "2001", null))rv"};
    const VmDateTime noon{0, -32767, 0, 1, 12, 0, 0, 0};
    const VmDateTime day{0, 100, 0, 1, 255, 0, 0, 0};
    const VmDateTime hour200{0, -32767, 0, 1, 200, 0, 0, 0}, month200{0, 100, 200, 1, 13, 0, 0, 0};
    // The callback keeps a reference to the moment and its address goes into the argument, so the
    // moments are locals of the test that outlive the table of cases.
    const auto moment = [](const VmDateTime& value, uint16_t type) {
        return [&value, type](VmContext* f) { vmFramePushDateTime(f, type, &value); };
    };
    struct Case {
        const char* name;
        LONG column;
        Host::Push value;
        LONG error;
    };
    // The cases run in order on one row, and the checks after the loop depend on it. Each accepted
    // value must survive the refused ones for the same column: the decimal stays 7 after the
    // boolean and the real stays -2 after the text.
    const Case cases[] = {
        {"a long into a decimal", 1, number(7), 0},
        {"a long into a real", 2, number(-2), 0},
        {"a long into an unsigned long", 3, number(5), 0},
        {"a text into a timestamp", 4, text("2002"), RV_ERROR_BAD_VALUE_TYPE},
        {"a date into a time", 5, moment(day, VM_TYPE_DATE), RV_ERROR_BAD_VALUE_TYPE},
        {"a time into a time", 5, moment(noon, VM_TYPE_TIME), 0},
        {"hour 200 into a time", 5, moment(hour200, VM_TYPE_TIME), RV_ERROR_PROPERTY},
        {"a time of month 200 into a time", 5, moment(month200, VM_TYPE_TIME), 0},
        {"a boolean into a decimal", 1, [](VmContext* f) { vmFramePushBoolean(f, TRUE); }, RV_ERROR_BAD_VALUE_TYPE},
        {"a text into a real", 2, text("3"), RV_ERROR_BAD_VALUE_TYPE},
    };
    for (const Case& c : cases) {
        // A case without an error expects the step to answer 1, any other expects 0.
        EXPECT_EQ(host.setItem(host.storage(), "data", {1, c.column}, c.value), c.error ? 0 : 1) << c.name;
        EXPECT_EQ(host.error(), c.error) << c.name;
    }
    const auto numberAt = [&](short column) {
        double value = 0;
        EXPECT_EQ(rvGetItemDouble(host.view, 1, column, &value, 0, FALSE), 0);
        return value;
    };
    EXPECT_EQ(numberAt(1), 7);
    EXPECT_EQ(numberAt(2), -2);
    EXPECT_EQ(numberAt(3), 5);
    EXPECT_EQ(itemText(host.view, 1, 4), "2001");
    // noon wrote hour 12, hour 200 was refused, and the time with month 200 wrote hour 13. Reading
    // 13 shows that a time is judged by its time fields alone and that the odd month did not stop
    // it.
    EXPECT_EQ(pointed<VmDateTime>(host.readItem(host.storage(), "data", {1, 5}))->hour, 13);
}

TEST(AssigningPaths, ItemsAndRowsGoIntoTheBufferAndRowsBeyondItAreAppended) {
    const Host host;
    EXPECT_EQ(host.setItem(host.storage(), "data", {2, 2}, text("Zed")), 1);
    EXPECT_EQ(itemText(host.view, 2, 2), "Zed");
    EXPECT_EQ(rvGetItemStatus(host.view, 2, 0, 0), RV_STATUS_MODIFIED);

    // lastVisibleRow counts from 0, so 2 stands for the third row. After the write to row 5 of a
    // buffer with three rows, rows 4 and 5 exist and it becomes 4.
    EXPECT_EQ(host.view.instance().table().lastVisibleRow, 2);
    EXPECT_EQ(host.setItem(host.storage(), "data", {5, 2}, text("Eve")), 1);
    EXPECT_EQ(host.view.rowCount(), 5);
    EXPECT_EQ(host.view.instance().table().lastVisibleRow, 4) << "the appended rows are laid out";
    EXPECT_EQ(itemText(host.view, 4, 2), "new") << "an appended row has the initial values";
    EXPECT_EQ(itemText(host.view, 5, 2), "Eve");
    EXPECT_EQ(rvGetItemStatus(host.view, 4, 0, 0), RV_STATUS_NEW);

    // The block runs from row 1, column 1 to row 1, column 2, so an array with a single row array
    // of two cells fits it exactly.
    EXPECT_EQ(host.setItem(host.storage(), "data", {1, 1, 1, 2}, rows({{7, "Gus"}})), 1);
    EXPECT_EQ(itemText(host.view, 1, 1) + itemText(host.view, 1, 2), "7Gus");
    EXPECT_EQ(host.setItem(host.storage(), "data", {1, 1, 3, 2}, rows({{8, "Hal"}, {9, "Ivy"}, {10, "Jo"}})), 1);
    EXPECT_EQ(host.view.column("name"), (std::vector<std::string>{"Hal", "Ivy", "Jo", "new", "Eve"}));

    EXPECT_EQ(host.setItem(host.storage(), "name", {2}, text("Kit")), 1);
    EXPECT_EQ(itemText(host.view, 2, 2), "Kit");
    // There are five rows at this point, so row 7 makes the step append rows 6 and 7 before it
    // writes the name.
    EXPECT_EQ(host.setItem(host.storage(), "name", {7}, text("Lu")), 1);
    EXPECT_EQ(host.view.instance().table().lastVisibleRow, 6);
}

TEST(AssigningPaths, AFailedTransferKeepsWhatItHadWrittenAndAFailedReplacementKeepsEveryRow) {
    const Host host;
    // The range asks for three rows of two columns, but the third row array has one cell. The step
    // writes Hal and Ivy, fails at the third with a bad column, and leaves the first two in place,
    // so Cy remains behind them.
    host.setItem(host.storage(), "data", {1, 1, 3, 2}, [](VmContext* f) {
        VmValue elements[] = {mixedRow(f, 8, "Hal"), mixedRow(f, 9, "Ivy"), {}};
        const VmValue shortRow{1, 0, VM_TYPE_LONG};
        vmFrameMakeArray(f, VM_TYPE_ANY, &shortRow, 1, 1, &elements[2]);
        vmFramePushArray(f, VM_TYPE_ANY, elements, 3);
    });
    EXPECT_EQ(host.error(), RV_ERROR_BAD_COLUMN);
    EXPECT_EQ(host.view.column("name"), (std::vector<std::string>{"Hal", "Ivy", "Cy"}));

    const VmDateTime day{0, 100, 0, 1, 255, 0, 0, 0};
    // Replacing a buffer works the other way from filling a range: rows that do not fill the four
    // columns are refused and the three rows there stay.
    EXPECT_EQ(host.set(host.storage(), "data",
                       [&](VmContext* f) {
                           const VmValue second[] = {{2, 0, VM_TYPE_LONG},
                                                     {address(vmPoolStrDup(f->pool, "x", nullptr)), 0, VM_TYPE_STRING},
                                                     {address(&day), 0, VM_TYPE_DATE}};
                           VmValue elements[2] = {mixedRow(f, 1, "y"), {}};
                           vmFrameMakeArray(f, VM_TYPE_ANY, second, 3, 1, &elements[1]);
                           vmFramePushArray(f, VM_TYPE_ANY, elements, 2);
                       }),
              0);
    EXPECT_EQ(host.error(), RV_ERROR_PROPERTY);
    EXPECT_EQ(host.view.rowCount(), 3) << "the old rows stay when a new one does not fit";
    // The first new row fits, the second does not: not one old row changes.
    EXPECT_EQ(host.set(host.storage(), "data",
                       [&](VmContext* f) {
                           VmValue elements[2];
                           for (int i = 0; i < 2; ++i) {
                               const VmValue cells[] = {
                                   {static_cast<uint32_t>(5 + i), 0, VM_TYPE_LONG},
                                   {address(vmPoolStrDup(f->pool, "Max", nullptr)), 0, VM_TYPE_STRING},
                                   {0, VM_VALUE_NULL, VM_TYPE_DOUBLE},
                                   {address(&day), 0, static_cast<uint16_t>(i ? VM_TYPE_TIME : VM_TYPE_DATE)}};
                               vmFrameMakeArray(f, VM_TYPE_ANY, cells, 4, 1, &elements[i]);
                           }
                           vmFramePushArray(f, VM_TYPE_ANY, elements, 2);
                       }),
              0);
    EXPECT_EQ(host.error(), RV_ERROR_BAD_VALUE_TYPE) << "a time into a date column";
    EXPECT_EQ(host.show(host.read(host.storage(), "data")), "[[8,Hal,10,5],[9,Ivy,20,6],[3,Cy,30,null]]");

    // An empty array is an error in both forms, but a different one: a property error for the
    // whole buffer and a bad row for a single row.
    host.set(host.storage(), "data", texts({}));
    EXPECT_EQ(host.error(), RV_ERROR_PROPERTY);
    host.setItem(host.storage(), "data", {1}, texts({}));
    EXPECT_EQ(host.error(), RV_ERROR_BAD_ROW) << "an empty array";
    host.setItem(host.storage(), "data", {1}, [](VmContext* f) {
        VmValue square;
        const VmValue cell{1, 0, VM_TYPE_LONG};
        // One cell with two dimensions: the shape is refused although the cell would fit the first
        // column.
        vmFrameMakeArray(f, VM_TYPE_ANY, &cell, 1, 2, &square);
        vmFramePushValue(f, &square);
    });
    EXPECT_EQ(host.error(), RV_ERROR_BAD_SUBSCRIPTS) << "two dimensions";
    host.setItem(host.storage(), "data", {1}, texts({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(host.error(), RV_ERROR_BAD_COLUMN) << "a flat row longer than the columns";
    EXPECT_EQ(host.view.rowCount(), 3);
}

TEST(AssigningPaths, AWholeBufferIsReplacedByRowsOrByOneFlatRow) {
    const Host host;
    // Two cells for a table of four columns. As a row array inside an array this is refused, while
    // the flat row of two cells at the end of the test is accepted and becomes the only row.
    host.set(host.storage(), "data", rows({{5, "Max"}}));
    EXPECT_EQ(host.error(), RV_ERROR_PROPERTY) << "a row array must fill every column";
    EXPECT_EQ(host.set(host.storage(), "data",
                       [](VmContext* f) {
                           VmValue elements[2];
                           for (int i = 0; i < 2; ++i) {
                               const VmValue cells[] = {
                                   {static_cast<uint32_t>(5 + i), 0, VM_TYPE_LONG},
                                   {address(vmPoolStrDup(f->pool, i ? "Ned" : "Max", nullptr)), 0, VM_TYPE_STRING},
                                   {0, VM_VALUE_NULL, VM_TYPE_DOUBLE},
                                   {0, VM_VALUE_NULL, VM_TYPE_DATE}};
                               vmFrameMakeArray(f, VM_TYPE_ANY, cells, 4, 1, &elements[i]);
                           }
                           vmFramePushArray(f, VM_TYPE_ANY, elements, 2);
                       }),
              1);
    EXPECT_EQ(host.view.column("name"), (std::vector<std::string>{"Max", "Ned"}));
    // Replaced rows count as new ones, not as changes to the rows that stood there.
    EXPECT_EQ(rvGetItemStatus(host.view, 1, 0, 0), RV_STATUS_NEW);

    EXPECT_EQ(host.set(host.get(host.storage(), "data"), "primary",
                       [](VmContext* f) {
                           const VmValue cells[] = {{4, 0, VM_TYPE_LONG},
                                                    {address(vmPoolStrDup(f->pool, "Oz", nullptr)), 0, VM_TYPE_STRING}};
                           vmFramePushArray(f, VM_TYPE_ANY, cells, 2);
                       }),
              1);
    EXPECT_EQ(host.view.column("name"), (std::vector<std::string>{"Oz"}));
}

TEST(AssigningPaths, ATransferThatFailsPartWayRefreshesWhatDependsOnTheRowsItChanged) {
    std::string definition{kPeople};
    definition.insert(definition.find("data("),
                      "compute(band=summary name=total x=\"0\" y=\"0\" width=\"40\" height=\"18\" "
                      "expression=\"sum(price for all)\")\n");
    const Host host{definition};
    const auto total = [&] { return host.show(host.readItem(host.storage(), "total", {1})); };
    // The sum is 10.5 + 20 + 30 = 60.5, which show() cuts to 60. Reading it first also makes sure
    // that a total exists before the rows change.
    EXPECT_EQ(total(), "60");
    host.set(host.get(host.storage(), "price"), "primary", [](VmContext* f) {
        // The first two prices fit and the boolean does not, so the step fails after rows 1 and 2
        // are written. The sum then has to be 1 + 2 + 30 = 33; a total left from before would
        // still read 60.
        const VmValue prices[] = {{1, 0, VM_TYPE_LONG}, {2, 0, VM_TYPE_LONG}, {0, 0, VM_TYPE_BOOLEAN}};
        vmFramePushArray(f, VM_TYPE_ANY, prices, 3);
    });
    EXPECT_EQ(host.error(), RV_ERROR_BAD_VALUE_TYPE);
    EXPECT_EQ(host.show(host.read(host.get(host.storage(), "price"), "primary")), "[1,2,30]");
    EXPECT_EQ(total(), "33") << "the totals follow the rows that were written";
}

TEST(AssigningPaths, BadPlacesFailWithTheirStatusAndChangeNoRow) {
    const Host host;
    struct Case {
        const char* name;
        const char* word;
        std::vector<LONG> subscripts;
        LONG error;
    };
    // The column checks come before the value matters, so the one text "x" serves for every case,
    // also where the range takes in number columns.
    const Case cases[] = {
        {"item of row 0", "data", {0, 1}, RV_ERROR_BAD_ROW},
        {"item of column 9", "data", {1, 9}, RV_ERROR_BAD_COLUMN},
        {"item of column 0", "data", {1, 0}, RV_ERROR_BAD_COLUMN},
        {"row 0", "data", {0}, RV_ERROR_BAD_ROW},
        {"a later row 0", "data", {2, 1, 0, 2}, RV_ERROR_BAD_ROW},
        {"a later column 0", "data", {1, 2, 2, 0}, RV_ERROR_BAD_COLUMN},
        {"first column 9", "data", {1, 9, 2, 12}, RV_ERROR_BAD_COLUMN},
        {"column item of row 0", "name", {0}, RV_ERROR_BAD_ROW},
        {"column range to row 0", "name", {2, 0}, RV_ERROR_BAD_ROW},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host.setItem(host.storage(), c.word, c.subscripts, text("x")), 0) << c.name;
        EXPECT_EQ(host.error(), c.error) << c.name;
    }
    // Reading beyond the last row is an error, whereas writing there appends rows. This is why no
    // case above assigns to a row after the last.
    host.readItem(host.storage(), "name", {4});
    EXPECT_EQ(host.error(), RV_ERROR_BAD_ROW) << "a column item read beyond the last row";
    EXPECT_EQ(host.show(host.read(host.storage(), "data")), "[[1,Ann,10,5],[2,Bob,20,6],[3,Cy,30,null]]");

    const Host blobs{R"rv(release 6; recordview(units=1) detail(height=20)
table(column=(type=long name=id dbname="id") column=(type=blob name=photo dbname="photo") retrieve="select id from t")
column(band=detail id=1 x="0" y="0" width="40" height="18")
data(1, null))rv"};
    // The flat row starts at column 1 and reaches the blob in column 2. The step is refused as a
    // whole, so id keeps 1 although its own cell would fit.
    blobs.setItem(blobs.storage(), "data", {1}, [](VmContext* f) {
        const VmValue cells[] = {{7, 0, VM_TYPE_LONG}, {0, VM_VALUE_NULL, VM_TYPE_STRING}};
        vmFramePushArray(f, VM_TYPE_ANY, cells, 2);
    });
    EXPECT_EQ(blobs.error(), RV_ERROR_PROPERTY) << "a range with a blob column";
    EXPECT_EQ(itemText(blobs.view, 1, 1), "1");
}

TEST(AssigningPaths, RowsWrittenAboveTheCurrentRowMoveItDownByTheRowsOfTheRange) {
    std::string definition{kPeople};
    // The tab sequence lets the name column take the focus, which the second half of the test
    // needs for its editor.
    definition.insert(definition.find("tag=\"plain\""), "tabsequence=10 ");
    const Host host{definition};
    // Writing row 8 appends rows 4 to 8, so the buffer has eight rows. The numbers below are
    // worked out against that last row.
    ASSERT_EQ(host.setItem(host.storage(), "data", {8, 1}, number(8)), 1);
    ASSERT_EQ(rvSetCurrentRowCol(host.view, 4, 0), RV_OK);
    const auto current = [&] {
        LONG row = 0;
        WORD column = 0;
        rvGetCurrentRowCol(host.view, &row, &column);
        return row;
    };
    // The range starts above row 4 and has two rows, so the current row goes from 4 to 6, even
    // though the rows are overwritten and none is inserted.
    EXPECT_EQ(host.setItem(host.storage(), "data", {1, 1, 2, 2}, rows({{1, "a"}, {2, "b"}})), 1);
    EXPECT_EQ(current(), 6) << "a block above it";
    EXPECT_EQ(host.setItem(host.storage(), "data", {6},
                           [](VmContext* f) {
                               const VmValue row = mixedRow(f, 6, "f");
                               vmFramePushValue(f, &row);
                           }),
              1);
    EXPECT_EQ(current(), 6) << "the data's own row does not move it";
    EXPECT_EQ(host.setItem(host.storage(), "data", {1, 2}, text("c")), 1);
    EXPECT_EQ(current(), 6) << "nor does one item";
    // The range starts at row 4, above the current row 6, and has three rows. 6 + 3 would be 9,
    // which is cut to the last row, 8. The next range of two rows would lead to 10 and is cut to 8
    // as well.
    EXPECT_EQ(host.setItem(host.storage(), "name", {4, 6}, texts({"d", "e", "f"})), 1);
    EXPECT_EQ(current(), 8) << "a column's rows up to the current one, cut at the last row";
    EXPECT_EQ(host.setItem(host.storage(), "name", {1, 2}, texts({"g", "h"})), 1);
    EXPECT_EQ(current(), 8);
    EXPECT_EQ(host.view.column("name"), (std::vector<std::string>{"g", "h", "Cy", "d", "e", "f", "new", "new"}));

    ASSERT_EQ(rvSetCurrentRowCol(host.view, 2, 2), RV_OK);
    char shown[32] = "";
    // This block starts at the current row and not above it, so the row stays 2, and the open
    // editor must take over the new text.
    EXPECT_EQ(host.setItem(host.storage(), "data", {2, 1, 3, 2}, rows({{2, "Ivy"}, {3, "Jo"}})), 1);
    EXPECT_EQ(current(), 2);
    rvGetCurrentText(host.view, shown, sizeof shown);
    EXPECT_STREQ(shown, "Ivy") << "the editor shows what was written into the current cell";
    // One text for the whole column is written to row 1, a range of one row above the current row
    // 2, which therefore becomes 3.
    EXPECT_EQ(host.set(host.get(host.storage(), "name"), "primary", texts({"Kim"})), 1);
    EXPECT_EQ(current(), 3) << "a whole column starts at the first row";
    rvGetCurrentText(host.view, shown, sizeof shown);
    EXPECT_STREQ(shown, "Jo");
}

TEST(AssigningPaths, SelectedRowsTakeASingleValueOrAStructure) {
    const Host host;
    // A structure object with one field for each column of the table. It is built inside the
    // callback because its texts belong to the pool of the frame that runs the step.
    const auto structure = [](VmContext* f) {
        const VmValue fields[] = {{9, 0, VM_TYPE_LONG},
                                  {address(vmPoolStrDup(f->pool, "St", nullptr)), 0, VM_TYPE_STRING},
                                  {0, VM_VALUE_NULL, VM_TYPE_DOUBLE},
                                  {0, VM_VALUE_NULL, VM_TYPE_DATE}};
        vmFramePushObject(f, vmStructCreate(f, 300, fields, 4));
    };
    // Assigning to no selected rows succeeds and writes nothing; the names checked after the next
    // step still begin with Ann.
    EXPECT_EQ(host.set(host.get(host.storage(), "data"), "selected", structure), 1) << "no row selected";
    // The range is turned round to rows 2 to 3, and a single text does not fill it: it goes into
    // row 2 and Cy stays.
    EXPECT_EQ(host.setItem(host.storage(), "name", {3, 2}, text("One")), 1);
    EXPECT_EQ(host.view.column("name"), (std::vector<std::string>{"Ann", "One", "Cy"})) << "the range's first row only";

    const auto flatRow = [](VmContext* f) {
        const VmValue row = mixedRow(f, 6, "Flat");
        vmFramePushValue(f, &row);
    };
    EXPECT_EQ(host.set(host.get(host.storage(), "data"), "selected", flatRow), 1) << "no row selected";
    rvSelectRow(host.view, 3, TRUE, FALSE);
    EXPECT_EQ(host.set(host.get(host.storage(), "data"), "selected", flatRow), 1);
    EXPECT_EQ(host.view.column("name"), (std::vector<std::string>{"Ann", "One", "Flat"})) << "the selected row only";
    EXPECT_EQ(itemText(host.view, 3, 1), "6");

    // Row 3 is still selected from before, so from here on two rows, 1 and 3, take each value and
    // row 2 must stay as it is.
    rvSelectRow(host.view, 1, TRUE, FALSE);
    EXPECT_EQ(host.set(host.get(host.storage(), "name"), "selected", text("Sel")), 1);
    EXPECT_EQ(host.view.column("name"), (std::vector<std::string>{"Sel", "One", "Sel"}));
    EXPECT_EQ(host.set(host.get(host.storage(), "data"), "selected", structure), 1);
    EXPECT_EQ(host.view.column("name"), (std::vector<std::string>{"St", "One", "St"}));
    EXPECT_EQ(itemText(host.view, 3, 1), "9");
}

TEST(AssigningPaths, OriginalsAndOtherBuffersAreWrittenWithoutTouchingTheCurrentValue) {
    const Host host;
    VmObject* data = host.get(host.storage(), "data");
    EXPECT_EQ(host.setItem(data, "original", {1, 2}, text("Was")), 1);
    EXPECT_EQ(itemText(host.view, 1, 2), "Ann");
    EXPECT_EQ(itemText(host.view, 1, 2, 0, TRUE), "Was");

    // The delete buffer is empty at first, so writing its row 2 appends two rows there, and the
    // primary rows keep their count of 3.
    EXPECT_EQ(host.setItem(host.get(host.storage(), "data"), "delete", {2, 2}, text("Gone")), 1);
    EXPECT_EQ(host.view.instance().table().rows->count(RvBuffer::Delete), 2);
    EXPECT_EQ(itemText(host.view, 2, 2, 1), "Gone");
    EXPECT_EQ(host.view.rowCount(), 3);
    // Row 1 is marked in the primary buffer. If the delete rows shared those marks, the read below
    // would find one of them.
    rvSelectRow(host.view, 1, TRUE, FALSE);
    VmObject* deleted = host.get(host.get(host.storage(), "data"), "delete");
    EXPECT_EQ(host.show(host.read(deleted, "selected")), "[]") << "delete rows carry their own marks";
}

// A path writes a row that a filter hides as loading does, keeping no original; an item that shows stand-ins still
// keeps the database's characters where the new text kept them, as an edit does, so that no stand-in is ever written.
TEST(AssigningPaths, AHiddenRowKeepsTheDatabasesCharactersOfAStandInThatItWrites) {
    // Character 937, the Greek capital omega, is not in code page 1252, so the host sees a
    // question mark in its place. In another code page the texts assigned below might not match
    // what the items show.
    ASSERT_EQ(GetACP(), 1252u) << "the texts of this test are in code page 1252";
    const Database db{
        "create table notes(id integer primary key, note varchar(40));"
        "insert into notes values (1, char(937) || 'mega City'), (2, char(937) || 'mega Port')"};
    const Host host{R"rv(release 6; recordview(units=1) detail(height=20)
table(column=(type=long key=yes update=yes name=id dbname="notes.id")
    column=(type=char(40) update=yes name=note dbname="notes.note")
    retrieve="select id, note from notes order by id" update="notes" updatewhere=0)
column(band=detail id=2 x="0" y="0" height="18" width="300"))rv"};
    connectByItself(host.view, db);
    ASSERT_EQ(rvRetrieve(host.view, nullptr, FALSE), 2);
    // Row 1 is edited before the filter hides it, row 2 after the filter shows it again.
    ASSERT_EQ(rvSetItemString(host.view, 1, 2, "?mega Town"), 0);
    ASSERT_GE(host.view.send(RVM_SETFILTER, 0, "id = 0"), 0);
    ASSERT_GE(host.view.send(RVM_FILTER), 0);
    // The order of the hidden rows is not taken for granted: column 1 of the filter buffer is read
    // to see which row has id 1, and the text is chosen by that.
    for (const LONG row : {1, 2}) {
        const char* note = itemText(host.view, row, 1, 2) == "1" ? "?mega Village" : "?mega Bay";
        EXPECT_EQ(host.setItem(host.get(host.storage(), "data"), "filter", {row, 2}, text(note)), 1);
    }
    ASSERT_GE(host.view.send(RVM_SETFILTER, 0, ""), 0);
    ASSERT_GE(host.view.send(RVM_FILTER), 0);
    ASSERT_EQ(host.view.rowCount(), 2);
    // The same care after the rows are shown again: the row with id 2 is looked up before it is
    // edited.
    const int second = host.view.item(1, "id") == "2" ? 1 : 2;
    ASSERT_EQ(rvSetItemString(host.view, second, 2, "?mega Bay!"), 0);

    EXPECT_EQ(host.view.send(RVM_UPDATE), 0);
    EXPECT_EQ(db.clientQuery("select group_concat(note, '|') from (select note from notes order by id)"),
              "\xCE\xA9mega Village|\xCE\xA9mega Bay!\n");
}

TEST(AssigningPaths, WorkTheSameOnRowsKeptOnDisk) {
    // The same steps run in both modes and must give the same texts. The mode is compared at the
    // end, so that a step which quietly moved the rows back into memory would be noticed.
    for (const RvStorageMode mode : {RvStorageMode::Memory, RvStorageMode::Disk}) {
        const Host host;
        rvSetStorageMode(host.view.instance(), mode);
        EXPECT_EQ(host.setItem(host.storage(), "data", {1, 1, 3, 2}, rows({{8, "Hal"}, {9, "Ivy"}, {10, "Jo"}})), 1);
        EXPECT_EQ(host.show(host.readItem(host.storage(), "data", {1, 1, 3, 2})), "[[8,Hal],[9,Ivy],[10,Jo]]");
        // The block changed ids and names, and the originals still show the values the rows were
        // loaded with. The later write to "original" changes just row 3's original, which gives
        // JoWas: the current text, then the original.
        EXPECT_EQ(host.show(host.read(host.get(host.storage(), "data"), "original")),
                  "[[1,Ann,10,5],[2,Bob,20,6],[3,Cy,30,null]]");
        EXPECT_EQ(host.setItem(host.get(host.storage(), "data"), "original", {3, 2}, text("Was")), 1);
        EXPECT_EQ(itemText(host.view, 3, 2) + itemText(host.view, 3, 2, 0, TRUE), "JoWas");
        EXPECT_EQ(host.setItem(host.get(host.storage(), "data"), "delete", {1, 2}, text("Gone")), 1);
        EXPECT_EQ(itemText(host.view, 1, 2, 1), "Gone");
        EXPECT_EQ(host.show(host.readItem(host.get(host.storage(), "data"), "delete", {1, 2})), "Gone");
        EXPECT_EQ(host.show(host.readItem(host.get(host.storage(), "name"), "original", {3})), "Was");
        rvSelectRow(host.view, 2, TRUE, FALSE);
        EXPECT_EQ(host.set(host.get(host.storage(), "name"), "selected", texts({"Sel"})), 1);
        EXPECT_EQ(host.view.column("name"), (std::vector<std::string>{"Hal", "Sel", "Jo"}));
        EXPECT_EQ(host.show(host.read(host.get(host.storage(), "name"), "selected")), "[Sel]");
        EXPECT_EQ(host.view.instance().table().rows->storageMode(), mode);
    }
}

TEST(AssigningPaths, ASecondaryWritesAndReadsTheRowsItShares) {
    const Host host;
    const View primary{kPeople};
    // The host's view takes part as the secondary here, so what its paths write has to show in the
    // primary's rows.
    ASSERT_EQ(rvShareData(primary, host.view), RV_OK);
    EXPECT_EQ(host.setItem(host.storage(), "data", {1, 1, 2, 2}, rows({{8, "Hal"}, {9, "Ivy"}})), 1);
    EXPECT_EQ(host.setItem(host.storage(), "name", {3}, text("Jo")), 1);
    EXPECT_EQ(primary.column("name"), (std::vector<std::string>{"Hal", "Ivy", "Jo"}));
    EXPECT_EQ(host.show(host.readItem(host.storage(), "data", {2})), "[9,Ivy,20,6]");
    // primary is declared after host and is destroyed first. The sharing is ended before that,
    // while both views still exist.
    rvShareDataOff(host.view);
}

TEST(AssigningPaths, ABlockWrittenWhileRedrawingIsOffLeavesTheLayoutForLater) {
    const Host host;
    RvInstance& view = host.view.instance();
    // While redrawing is off, the written rows are kept but their layout is put off, which the
    // LayoutDeferred flag records. Turning redrawing on again does the layout and clears the flag.
    SendMessageA(host.view, WM_SETREDRAW, FALSE, 0);
    EXPECT_EQ(host.setItem(host.storage(), "data", {1, 1, 2, 2}, rows({{8, "Hal"}, {9, "Ivy"}})), 1);
    EXPECT_TRUE(view.stateFlags.has(RvState::LayoutDeferred));
    SendMessageA(host.view, WM_SETREDRAW, TRUE, 0);
    EXPECT_FALSE(view.stateFlags.has(RvState::LayoutDeferred));

    // Shown again, it draws again with the layout still left for later: an item of the data lays it out.
    SendMessageA(host.view, WM_SETREDRAW, FALSE, 0);
    EXPECT_EQ(host.setItem(host.storage(), "data", {1, 1, 2, 2}, rows({{7, "Gus"}, {8, "Hal"}})), 1);
    // Hiding and showing the window ends the RedrawOff state without the message that would also
    // do the layout. That leaves the mixed state the two assertions check, and the next written
    // item has to clear it.
    ShowWindow(host.view, SW_HIDE);
    ShowWindow(host.view, SW_SHOW);
    ASSERT_FALSE(view.stateFlags.has(RvState::RedrawOff));
    ASSERT_TRUE(view.stateFlags.has(RvState::LayoutDeferred));
    EXPECT_EQ(host.setItem(host.storage(), "data", {1, 2}, text("Ike")), 1);
    EXPECT_FALSE(view.stateFlags.has(RvState::LayoutDeferred));
}

TEST(AssigningPaths, SurviveAHandlerThatDestroysTheRecordView) {
    std::string empty{kPeople};
    // Cuts out the data statement from "data(" up to and including the last closing parenthesis,
    // so the view starts with no rows and the first write has to append one.
    const size_t data = empty.find("data(");
    empty.erase(data, empty.rfind(')') + 1 - data);
    Host host{empty};
    ASSERT_EQ(host.view.rowCount(), 0);
    // Appending the first row makes it current, which raises this event in the middle of the step.
    // The window is gone when control returns, so the step must answer with an error and not go on
    // with the view.
    host.view.on(RVN_ROW_FOCUS_CHANGED, [&](const Event&) {
        DestroyWindow(host.view);
        return 0L;
    });
    EXPECT_EQ(host.setItem(host.storage(), "data", {1, 2}, text("Ann")), 0);
    EXPECT_EQ(host.error(), RV_ERROR_PROPERTY);
    EXPECT_FALSE(IsWindow(host.view));
    // The control object outlives the window, so a new path can still start from it; it has to
    // fail with a property error.
    host.read(host.storage(), "data");
    EXPECT_EQ(host.error(), RV_ERROR_PROPERTY) << "the storage of a RecordView that has gone";

    // The same when the handler runs as rows written above the current cell move it down.
    std::string editable{kPeople};
    editable.insert(editable.find("tag=\"plain\""), "tabsequence=10 ");
    Host moved{editable};
    // Appends rows up to 6, so that the current row 4 has room to move to 6 when two rows are
    // written above it. That move raises the event and destroys the window.
    ASSERT_EQ(moved.setItem(moved.storage(), "data", {6, 1}, number(6)), 1);
    ASSERT_EQ(rvSetCurrentRowCol(moved.view, 4, 2), RV_OK);
    moved.view.on(RVN_ROW_FOCUS_CHANGED, [&](const Event&) {
        DestroyWindow(moved.view);
        return 0L;
    });
    EXPECT_EQ(moved.setItem(moved.storage(), "data", {1, 1, 2, 2}, rows({{8, "Hal"}, {9, "Ivy"}})), 0);
    EXPECT_EQ(moved.error(), RV_ERROR_PROPERTY);
    EXPECT_FALSE(IsWindow(moved.view));
}

TEST(ReadingPaths, ADropDownWithoutItsWindowIsNotEntered) {
    std::string definition{kPeople};
    definition.insert(definition.find("tag=\"plain\""),
                      R"(ddrv.name=nowhere ddrv.datacolumn=id ddrv.displaycolumn=id )");
    const Host host{definition};
    // The columns are indexed by number, so 2 is name, the column that received the drop-down
    // attributes. The assertion makes sure that the failure tested below comes from the missing
    // window and not from a column that is no drop-down at all.
    const auto* column = host.view.instance().table().columns[2].object.as<RvColumn>();
    ASSERT_TRUE(column && column->style.kind == RvEditKind::DropDownView);
    host.read(host.get(host.storage(), "name"), "object");
    EXPECT_EQ(host.error(), RV_ERROR_PROPERTY);
}

TEST(ReadingPaths, ADropDownIsEnteredThroughItsColumnsObject) {
    ASSERT_TRUE(rvSaveToLibrary(*rvCompileQuietly(kDepartments).view, "dropdown.kfd", "depts"));
    {
        // The inner block destroys the host before the library file is deleted. The library is set
        // on the compiled view before the window is made from it, so that the drop-down can be
        // found by name.
        const Host host{[&](VmContext* session) {
            auto view = rvCompileQuietly(kStaffByDepartment, session).view;
            view->libraries = {"dropdown.kfd"};
            return view;
        }};
        ASSERT_EQ(rvSetCurrentRowCol(host.view, 1, 2), RV_OK);
        // A function and not a stored object, because each path uses up the sub-object it gets.
        // Every use walks from the storage through the column to the drop-down again.
        const auto departments = [&] { return host.get(host.get(host.storage(), "dept"), "object"); };
        EXPECT_EQ(host.show(host.read(departments(), "data")), "[[7,Sales],[8,Works],[9,null]]");
        EXPECT_EQ(host.setItem(departments(), "data", {3, 2}, text("Misc")), 1);
        EXPECT_EQ(host.show(host.readItem(departments(), "data", {3, 2})), "Misc");
        EXPECT_EQ(host.show(host.read(host.storage(), "data")), "[[Ann,7]]") << "the parent's rows are its own";
    }
    DeleteFileA("dropdown.kfd");
}

// Customers 1 and 2 have one order each and customer 3 has two, so the row counts tell which
// parent row a nested path has reached.
constexpr char kSales[] =
    "create table customers(id integer primary key, name varchar(20));"
    "create table orders(id integer primary key, customer_id integer);"
    "insert into customers values (1, 'Ann'), (2, 'Bob'), (3, 'Cy');"
    "insert into orders values (10, 1), (20, 2), (30, 3), (31, 3)";

// The report passes the id of the parent row as its argument, and kOrders receives it as
// :customer. Parent row 3 therefore retrieves orders 30 and 31.
constexpr char kCustomers[] = R"rv(release 6; recordview(units=1) detail(height=80)
table(column=(type=long name=id dbname="customers.id" key=yes) column=(type=char(20) name=name dbname="customers.name")
    retrieve="select id, name from customers order by id")
column(band=detail id=2 x="0" y="0" height="16" width="60")
report(band=detail dataobject="orders" x="0" y="20" width="300" height="60" name=r nest_arguments=(("id"))))rv";

constexpr char kOrders[] = R"rv(release 6; recordview(units=1) detail(height=20)
table(column=(type=long name=id dbname="orders.id" key=yes)
    retrieve="select id from orders where customer_id = :customer order by id" arguments=(("customer", number)))
column(band=detail id=1 x="0" y="0" height="16" width="60"))rv";

TEST(NestedReports, AreEnteredAtTheParentRowTheirSubscriptNamesWhereverTheirRowsAreKept) {
    const Database db{kSales};
    ASSERT_TRUE(rvSaveToLibrary(*rvCompileQuietly(kOrders).view, "nested.kfd", "orders"));
    for (const RvStorageMode mode : {RvStorageMode::Memory, RvStorageMode::Disk}) {
        SCOPED_TRACE(mode == RvStorageMode::Disk ? "on disk" : "in memory");
        const Host host{[](VmContext* session) {
            auto view = rvCompileQuietly(kCustomers, session).view;
            view->libraries = {"nested.kfd"};
            return view;
        }};
        ASSERT_EQ(rvSetTrans(host.view, db.transaction()), 0);
        ASSERT_EQ(rvRetrieve(host.view, nullptr, FALSE), 3);

        // Parent rows count from 1, and 0 is reported as a bad subscript, not as a bad row.
        host.getItem(host.storage(), "r", {0});
        EXPECT_EQ(host.error(), RV_ERROR_BAD_SUBSCRIPTS);
        const auto ofRow = [&](LONG row) { return host.get(host.getItem(host.storage(), "r", {row}), "object"); };
        EXPECT_EQ(host.show(host.read(ofRow(3), "data")), "[[30],[31]]");
        EXPECT_EQ(host.show(host.read(ofRow(1), "data")), "[[10]]");
        // The rows that each parent row keeps for the report, while no path has the report attached.
        RvInstance& parent = host.view.instance();
        const RvReport& report = *parent.objectsOf<RvReport>()[0];
        // The rows here count from 0 while the paths count from 1: keptFor(2) belongs to the
        // report that ofRow(3) enters. Without an entry the answer is null, which the assertion
        // below rules out before the mode is set.
        const auto keptFor = [&](int row) {
            const std::shared_ptr<RvNestEntry> entry = rvNestFindEntry(parent, report, row);
            return entry ? entry->rows : nullptr;
        };
        ASSERT_NE(keptFor(2), nullptr);
        keptFor(2)->setStorageMode(mode);

        // Each of these steps enters the report anew, so a value that reads back has been kept
        // with parent row 3 and not just in a report that happened to be attached. Order 31
        // becomes 32, and row 3 is appended with 33.
        EXPECT_EQ(host.setItem(ofRow(3), "data", {2, 1}, number(32)), 1);
        EXPECT_EQ(host.setItem(ofRow(3), "data", {3, 1}, number(33)), 1) << "appended to the report's rows";
        EXPECT_EQ(host.show(host.read(ofRow(3), "data")), "[[30],[32],[33]]") << "kept for the parent row";
        EXPECT_EQ(host.show(host.readItem(ofRow(3), "data", {2, 1})), "32");
        // The changed row still has 31 as its original, while the appended row shows 33 in both.
        EXPECT_EQ(host.show(host.read(host.get(ofRow(3), "data"), "original")), "[[30],[31],[33]]");
        EXPECT_EQ(host.show(host.read(ofRow(2), "data")), "[[20]]");
        EXPECT_EQ(keptFor(2)->count(), 3) << "the report is detached again after each step";
        EXPECT_EQ(keptFor(2)->storageMode(), mode);

        host.read(ofRow(3), "nothing");
        EXPECT_EQ(host.error(), RV_ERROR_NO_PROPERTY);
        EXPECT_EQ(keptFor(2)->count(), 3) << "and after a step that failed";

        // Kept in a report file, each parent row's report comes back to the paths without a database.
        EXPECT_EQ(host.view.send(RVM_SAVEAS, RV_SAVE_REPORT, "paths.rvr"), 3);
        // This host gets no transaction. Its orders can thus come from the file alone: the
        // definition is loaded first, and rvLoadData then brings the rows.
        const Host loaded{[](VmContext* session) {
            return RvInstance::fromHandle(rvLoadFile(L"paths.rvr", session))->shared_from_this();
        }};
        ASSERT_EQ(rvLoadData(L"paths.rvr", loaded.view), 0);
        const auto loadedRow = [&](LONG row) {
            return loaded.get(loaded.getItem(loaded.storage(), "r", {row}), "object");
        };
        EXPECT_EQ(loaded.show(loaded.read(loadedRow(3), "data")), "[[30],[32],[33]]");
        EXPECT_EQ(loaded.show(loaded.read(loadedRow(2), "data")), "[[20]]");
        EXPECT_EQ(loaded.setItem(loadedRow(3), "data", {1, 1}, number(29)), 1);
        EXPECT_EQ(loaded.show(loaded.read(loadedRow(3), "data")), "[[29],[32],[33]]");
        // The file is removed within the loop, so that the second mode writes its own and cannot
        // read the one from the first.
        DeleteFileA("paths.rvr");
    }
    DeleteFileA("nested.kfd");
}

constexpr CLSID kSheetServer = {0x6f1d2a10, 0x3b5c, 0x4e21, {0x9a, 0x41, 0x10, 0x22, 0x33, 0x44, 0x55, 0x21}};

TEST(OleObjectSteps, ReachTheServerForTheObjectItsPropertiesAndItsMethods) {
    OleTestServer server{kSheetServer};
    std::string definition{kPeople};
    definition.insert(definition.find("data("), R"(ole(band=foreground name=sheet x="200" y="0" height="60" width="90"
    clientname="sheet")
)");
    const Host host{definition};
    RvOle& sheet = *host.view.instance().objectsOf<RvOle>()[0];
    // The contents name the test server's object. Painting the view is what starts the server, so
    // the window is invalidated and its messages are pumped before the live state is looked up.
    sheet.contents = std::make_shared<const std::string>(server.storedObject("x"));
    InvalidateRect(host.view, nullptr, TRUE);
    pumpMessages();
    const RvOleLive* live = sheet.findState<RvOleLive>();
    ASSERT_TRUE(live && live->host) << "the server object is running";

    EXPECT_EQ(host.read(host.get(host.storage(), "sheet"), "object").type, VM_TYPE_AUTOMATION);
    // Starting the object has made calls of its own. They are dropped here so that the list
    // compared below holds just the property and the method.
    server.calls.clear();
    EXPECT_EQ(host.read(host.get(host.storage(), "sheet"), "ActiveSheet").type, VM_TYPE_AUTOMATION)
        << "an attribute that Describe does not know";
    // The method's name is pushed first and its arguments after it, in the order of the call: 3
    // and 2 reach the server as Cells(3,2).
    EXPECT_EQ(host.call(rvInvokeMethod, host.get(host.storage(), "sheet"),
                        [](VmContext* f) {
                            vmFramePushString(f, "Cells");
                            vmFramePushLong(f, 3);
                            vmFramePushInt(f, 2);
                        }),
              1);
    EXPECT_EQ(server.callsOf(""), (std::vector<std::string>{"ActiveSheet", "Cells(3,2)"}));
    // This method fails, and the name of the failed word is kept with the error as it is for a
    // property.
    host.call(rvInvokeMethod, host.get(host.storage(), "sheet"), [](VmContext* f) { vmFramePushString(f, "Rows"); });
    EXPECT_EQ(host.error(), RV_ERROR_PROPERTY);
    EXPECT_STREQ(vmFrameErrorName(host.frame()), "Rows");
    host.setItem(host.storage(), "sheet", {1}, text("x"));
    EXPECT_EQ(host.error(), RV_ERROR_NO_PROPERTY) << "an item is assigned only to a column or a computed field";
}

// An error handler that asks for the failure to be ignored. The first argument is the error
// number, handed to the test through data; the seventh is passed by reference and takes the
// action. The positions are those of kErrorEvent.
int VM_API ignoring(VmContext* frame, VmValue* arguments, int, void* data) {
    *static_cast<LONG*>(data) = static_cast<uint16_t>(arguments[0].data);
    auto* action = reinterpret_cast<VmRefDescriptor*>(static_cast<uintptr_t>(arguments[6].data));
    vmRefSetEnum(frame, action, RV_ENUM_ERROR_ACTION, RV_ERROR_ACTION_IGNORE, 0);
    return 0;
}

// Asks for a substitute: the action goes into the seventh argument and the value 42 into the
// eighth. Both are references, so the step reads them after the handler has returned.
int VM_API substituting(VmContext* frame, VmValue* arguments, int, void*) {
    auto* action = reinterpret_cast<VmRefDescriptor*>(static_cast<uintptr_t>(arguments[6].data));
    vmRefSetEnum(frame, action, RV_ENUM_ERROR_ACTION, RV_ERROR_ACTION_SUBSTITUTE, 0);
    vmRefSetLong(frame, reinterpret_cast<VmRefDescriptor*>(static_cast<uintptr_t>(arguments[7].data)), 42, 0);
    return 0;
}

// The types of the handler's eight arguments. The handlers reach into the list by position, number
// at 0, action at 6 and substitute at 7, so a change of the order here has to be made there too.
constexpr uint16_t kErrorEvent[] = {VM_TYPE_UINT,   VM_TYPE_STRING, VM_TYPE_STRING,       VM_TYPE_STRING,
                                    VM_TYPE_STRING, VM_TYPE_UINT,   RV_ENUM_ERROR_ACTION, VM_TYPE_ANY};

TEST(ErrorEvent, CanIgnoreAFailureOrGiveTheResultInstead) {
    const Host host;
    LONG number = 0;
    vmObjectSetEvent(host.frame(), host.control, "Error", kErrorEvent, 8, ignoring, &number);
    // Row 9 is beyond the three rows, which would raise a bad row error. The handler still
    // receives that number, but the step answers 1, raises nothing and gives a null of type any as
    // its result.
    EXPECT_EQ(host.call(rvGetPropertyItem, host.storage(),
                        [](VmContext* f) {
                            vmFramePushString(f, "data");
                            vmFramePushInt(f, 1);
                            const VmValue row{9, 0, VM_TYPE_LONG};
                            vmFramePushArray(f, VM_TYPE_LONG, &row, 1);
                            vmFramePushBoolean(f, TRUE);
                        }),
              1);
    EXPECT_EQ(number, RV_ERROR_BAD_ROW);
    EXPECT_EQ(host.error(), 0) << "nothing raised";
    EXPECT_EQ(host.result().type, VM_TYPE_ANY);
    EXPECT_TRUE(host.result().flags & VM_VALUE_NULL);
    EXPECT_EQ(host.set(host.storage(), "title", text("x")), 1) << "an assignment is ignored too";
    EXPECT_EQ(vmFrameResult(host.frame()), nullptr) << "but gets no result";

    const Host other;
    // The event is given in lower case here and with a capital above, and both reach the handler.
    vmObjectSetEvent(other.frame(), other.control, "error", kErrorEvent, 8, substituting, nullptr);
    EXPECT_EQ(other.read(other.storage(), "nothing").data, 42u);
    // A substitute can replace a value that was to be read. An assignment has no result to
    // replace, so the same answer from the handler leaves its error standing.
    EXPECT_EQ(other.set(other.storage(), "title", text("x")), 0) << "no substitute for an assignment";
    EXPECT_EQ(other.error(), RV_ERROR_PROPERTY);
}

}  // namespace
