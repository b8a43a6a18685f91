/*
 * Hosts a compiled definition in a real window and lets a test drive and inspect it. A View first
 * makes its EventParent, then creates the RecordView window inside it or owned by it. Events
 * arrive at the parent as WM_COMMAND and pass through procedure to take, which records them, runs
 * the test's handler and sets the reply. Other functions read items through the instance, paint
 * the report into a metafile and take its texts apart, or connect a view to a database.
 */
#include "support/view.h"

#include <gtest/gtest.h>
#include <recordview/connection.h>
#include <recordview/database.h>
#include <recordview/exchange.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "compiler/compile.h"
#include "data/values/value_text.h"
#include "model/instance.h"
#include "services/enter.h"
#include "services/props.h"
#include "support/database.h"
#include "window/page/output.h"
#include "window/paint/context.h"
#include "window/paint/paint.h"

namespace {

constexpr const char* kParentClass = "TestParent";

// The positions of the arguments that hold a pointer to text. Only these may be read as one: take
// casts each listed LONG to a char pointer, and the rest are kept as numbers.
std::vector<int> textArgumentsOf(RvEventCode code) {
    switch (code) {
    case RVN_ITEM_CHANGED:
    case RVN_ITEM_ERROR:
    case RVN_EDIT_CHANGED:
    case RVN_SQL_PREVIEW: return {2};
    case RVN_DB_ERROR: return {1, 2};
    case RVN_MESSAGE_TEXT: return {0};
    default: return {};
    }
}

// The View constructor calls this for its delegate's argument, so a definition that fails throws
// before any window exists.
std::shared_ptr<RvInstance> compile(std::string_view definition, void* ownerContext) {
    RvCompiled compiled = rvCompileQuietly(definition, ownerContext);
    if (!compiled.view)
        throw std::runtime_error{"the definition does not compile: " + compiled.error};
    return compiled.view;
}

template <class Body>
std::string textFrom(HWND window, Body body) {
    return rvEnter(window, {RvWhenNested::Leave, "(no RecordView)", "(failed)"}, body);
}

}  // namespace

EventParent::EventParent(SIZE client) {
    // The window class is registered once in a process; later parents reuse its atom.
    static const ATOM registered = [] {
        const WNDCLASSA description{.lpfnWndProc = procedure, .lpszClassName = kParentClass};
        return RegisterClassA(&description);
    }();
    // Away from the middle of the screen, where the mouse pointer rests.
    parent_ = CreateWindowA(MAKEINTATOM(registered), "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, client.cx,
                            client.cy, nullptr, nullptr, nullptr, nullptr);
    // Until this is set, procedure finds null and leaves every message of the creation to the
    // default handling. The cast to LONG needs pointers of 32 bits.
    SetWindowLongA(parent_, GWL_USERDATA, reinterpret_cast<LONG>(this));
}

EventParent::~EventParent() {
    // Cleared first, so that a command sent while the windows go down no longer reaches an object
    // that is ending.
    SetWindowLongA(parent_, GWL_USERDATA, 0);
    DestroyWindow(parent_);
}

// Takes the place of any handler set for the code, so a second reply for it overrides the first.
void EventParent::reply(RvEventCode code, long value) {
    on(code, [value](const Event&) { return value; });
}

std::vector<Event> EventParent::eventsOf(RvEventCode code) const {
    std::vector<Event> found;
    std::ranges::copy_if(events, std::back_inserter(found), [&](const Event& event) { return event.code == code; });
    return found;
}

std::vector<RvEventCode> EventParent::codes(std::initializer_list<RvEventCode> only) const {
    std::vector<RvEventCode> found;
    for (const Event& event : events) {
        if (only.size() == 0 || std::ranges::count(only, event.code))
            found.push_back(event.code);
    }
    return found;
}

LRESULT CALLBACK EventParent::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<EventParent*>(GetWindowLongA(window, GWL_USERDATA));
    if (message != WM_COMMAND || !self)
        return DefWindowProcA(window, message, wParam, lParam);
    // The parent may run out of memory too, when a test makes allocations fail.
    return rvGuarded(0, [&] {
        self->take(static_cast<RvEventCode>(HIWORD(wParam)), reinterpret_cast<HWND>(lParam), LOWORD(wParam));
        return 0;
    });
}

void EventParent::take(RvEventCode code, HWND from, int controlId) {
    const LONG* args = rvGetNotifyArgs(from);
    // A sender without arguments is only counted: nothing is recorded, no handler runs and no
    // reply is set.
    if (!args) {
        ++eventsFromTheDead;
        return;
    }
    Event event{code, from, controlId};
    std::copy_n(args, RV_EVENT_ARGUMENTS, event.args.begin());
    for (const int index : textArgumentsOf(code))
        event.texts[index] = textOf(reinterpret_cast<const char*>(args[index]));
    // Recorded before the handler runs, so a handler finds its own event in the list, and events
    // that it causes come after it. The handler is given the local copy, because such events may
    // make the vector move its elements.
    if (code != RVN_NC_HIT_TEST)
        events.push_back(event);
    if (const auto found = handlers_.find(code); found != handlers_.end()) {
        // A copy, since the handler may call on or reply for the same code and so replace the
        // function that is running.
        const Handler handler = found->second;
        rvSetRC(from, handler(event));
    }
}

View::View(std::string_view definition, const ViewOptions& options)
    : View{compile(definition, options.ownerContext), options} {}

View::View(std::shared_ptr<RvInstance> definition, const ViewOptions& options)
    : EventParent{{options.width, options.height}}, instance_{std::move(definition)} {
    // For a child window this parameter is the control's id, which comes back in the low word of
    // WM_COMMAND; for other windows it would be a menu, hence 0.
    const auto id = reinterpret_cast<HMENU>(options.style & WS_CHILD ? kControlId : 0);
    window_ = rvCreateWindow(RV_CLASS_VIEW, "", options.style, 0, 0, options.width, options.height, parent(), id,
                             nullptr, instance_->publish());
    if (!window_) {
        // ~View does not run when its constructor throws, so the instance is freed here; the base
        // class still destroys the parent window.
        rvFree(instance_->handle());
        throw std::runtime_error{"the window could not be made"};
    }
    if (options.style & WS_POPUP)
        SetPropA(window_, RV_PROP_OWNER, parent());
    events.clear();
}

// The handlers may refer to what the test has already let go of.
View::~View() {
    SetWindowLongA(parent(), GWL_USERDATA, 0);
    // The test may have destroyed the window already. instance_ is a member, so this reference to
    // the instance outlasts the window's destruction.
    if (IsWindow(window_))
        DestroyWindow(window_);
}

// A negative answer to the criteria is returned as it is, and the sort is not run.
int View::sort(const char* criteria) const {
    const int set = send(RVM_SETSORT, 0, criteria);
    return set < 0 ? set : send(RVM_SORT);
}

int View::filter(const char* condition) const {
    const int set = send(RVM_SETFILTER, 0, condition);
    return set < 0 ? set : send(RVM_FILTER);
}

std::string View::describe(std::string_view request) const {
    return textFrom(window_, [&](RvInstance& view) { return rvDescribeText(view, request); });
}

std::string View::modify(std::string_view statements) const {
    return textFrom(window_, [&](RvInstance& view) { return rvModifyText(view, statements).value_or(""); });
}

std::string View::item(int row, std::string_view column) const {
    return textFrom(window_, [&](RvInstance& view) -> std::string {
        const RvRowStore& rows = *view.table().rows;
        // Column numbers start at 1, with 0 for an unknown name, while the row store counts from
        // 0: row 1 is read at index 0.
        const int number = view.table().columnNumber(column);
        if (number == 0 || !rows.contains(row - 1))
            return "(no such item)";
        // A computed column has no stored value, so the store is not asked whether it is null.
        const bool stored = !view.table().columns[number].compute;
        return stored && rows.isNull(rows.row(row - 1), number) ? "null" : rvCellDataText(view, row - 1, number);
    });
}

// An unknown name gives "(no such item)" once for each row, and an empty vector only when there
// are no rows.
std::vector<std::string> View::column(std::string_view name) const {
    std::vector<std::string> items;
    for (int row = 1; row <= rowCount(); ++row)
        items.push_back(item(row, name));
    return items;
}

void pumpMessages() {
    for (MSG message; PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// The metafile is kept in memory, with the display as its reference device. The inner block
// matters: the paint context, which draws on the recorder, must end before CloseEnhMetaFile closes
// that device context.
UniqueEnhMetafile reportMetafile(const View& view) {
    const HDC recorder = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    {
        RvOutputLayout output = RvOutputLayout::forMetafile(view.instance());
        output.place(output.reportSize());
        const WindowDc screen{nullptr};
        RvPaintContext context{view.instance(), recorder, screen};
        rvPaintRegion(context);
    }
    return UniqueEnhMetafile{CloseEnhMetaFile(recorder)};
}

// A Windows callback cannot capture, so the address of each travels through the LPARAM and is cast
// back to const. Returning 1 goes on to the next record; 0 would end the enumeration.
void forEachDrawnText(HENHMETAFILE picture, const std::function<void(const EMREXTTEXTOUTW&)>& each) {
    const ENHMFENUMPROC visit = [](HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) WINAPI {
        if (record->iType == EMR_EXTTEXTOUTW)
            (*reinterpret_cast<const std::function<void(const EMREXTTEXTOUTW&)>*>(data))(
                *reinterpret_cast<const EMREXTTEXTOUTW*>(record));
        return 1;
    };
    EnumEnhMetaFile(nullptr, picture, visit, const_cast<std::function<void(const EMREXTTEXTOUTW&)>*>(&each), nullptr);
}

std::vector<MetafileText> reportTexts(const View& view) {
    std::vector<MetafileText> texts;
    // The temporary metafile lives until the end of this whole statement, and so through the
    // enumeration.
    forEachDrawnText(reportMetafile(view).get(), [&](const EMREXTTEXTOUTW& out) {
        const char* record = reinterpret_cast<const char*>(&out);
        // offString and offDx count bytes from the start of the record, so they are added to a
        // char pointer before the cast.
        const auto* first = reinterpret_cast<const wchar_t*>(record + out.emrtext.offString);
        const auto* advances = reinterpret_cast<const INT*>(record + out.emrtext.offDx);
        const RECTL& at = out.rclBounds;
        // The sum of the advances starts from this value: with left 10 and advances 6, 7 and 5,
        // right is 28. Each wide character is narrowed to one char in the text.
        const int left = out.emrtext.ptlReference.x;
        if (out.emrtext.nChars > 0)
            texts.push_back({std::string(first, first + out.emrtext.nChars),
                             {at.left, at.top, at.right, at.bottom},
                             left,
                             std::accumulate(advances, advances + out.emrtext.nChars, left)});
    });
    return texts;
}

int retrieveThrough(HWND view, const Database& db) {
    if (rvSetTrans(view, db.transaction()) != 0) {
        ADD_FAILURE() << "the view refused the transaction";
        return -1;
    }
    return rvRetrieve(view, nullptr, FALSE);
}

// A failed ASSERT returns from this function only, so the caller goes on. The separate login
// fields are emptied, leaving the connection string in DBparm to describe the connection.
void connectByItself(HWND view, const Database& db) {
    ASSERT_EQ(rvSetDBvendor(view, "ODBC"), 0);
    for (const auto set :
         {rvSetDBlogid, rvSetDBlogpass, rvSetDBserver, rvSetDBdatabase, rvSetDBuserid, rvSetDBdatabasepass})
        ASSERT_EQ(set(view, ""), 0);
    ASSERT_EQ(rvSetDBparm(view, db.connectionString().c_str()), 0);
}

std::string saveAsError(HWND view) {
    std::string reason(rvGetSaveAsErrorLength(view), '\0');
    // The size passed counts the terminator, which lands on the string's own: a reason of 12
    // characters passes 13, an empty one passes 1.
    EXPECT_EQ(rvGetSaveAsError(view, reason.data(), static_cast<short>(reason.size() + 1)), RV_OK);
    return reason;
}
