// Ole objects: the server object behind each, fed with the rows, drawn, activated in place and released.
#include <recordview/events.h>
#include <recordview/messages.h>

#include "bgraph/feed/rows.h"
#include "common/com.h"
#include "common/handles.h"
#include "composite/ole/live_object.h"
#include "composite/ole/server_data.h"
#include "model/composite_objects.h"
#include "model/instance.h"
#include "model/nesting.h"
#include "services/enter.h"
#include "services/events.h"
#include "services/ole.h"

namespace {

// Values of an object's range that are handled apart here. kAllRows lets one server object be
// reused between drawings, kPageRows needs a first visible row, and kDrawnRow stands for the one
// row being drawn.
constexpr int kAllRows = 0;
constexpr int kPageRows = -1;
constexpr int kDrawnRow = -2;

// A nested child serves every row of its parent, except under a composite report at the top, where each child is a
// report of its own.
bool servesEveryParentRow(const RvInstance& view) {
    if (!view.isNested())
        return false;
    // For a child directly under a top-level composite the answer is false. Under a composite that
    // is itself nested, under another kind of report, or with no parent found, it is true, and
    // refresh then has a bound object's server object freed after the drawing.
    const RvInstance* parent = rvNestParent(view);
    return !parent || parent->processing != RvProcessing::Composite || parent->isNested();
}

bool isBoundToData(const RvOle& object) {
    return object.target && !object.target->items.empty();
}

// Where menus and the focus go: the parent, or the top-level window when the host says so.
HWND frameWindow(const RvInstance& view) {
    const RvOleState* state = view.findState<RvOleState>();
    return state && state->shown.topLevel ? GetAncestor(view.window, GA_ROOT) : GetParent(view.window);
}

// Where an object active in place is put, and whose client area its tools share.
HWND holderWindow(const RvInstance& view) {
    return GetParent(view.window);
}

RvOleState& stateOf(RvInstance& view) {
    // Creates the state at its first use, which findState does not, and renews the window so that
    // a host reading `shown` finds the present one.
    RvOleState& state = view.state<RvOleState>();
    state.shown.window = view.window;
    return state;
}

RECT clientRectOf(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

RvOleLive* activeLive(const RvInstance& view) {
    // Goes by the object's reference and not by activeHost, so an object whose server object has
    // been freed counts as not active.
    const RvOleState* state = view.findState<RvOleState>();
    RvOle* object = state ? state->active.as<RvOle>() : nullptr;
    RvOleLive* live = object ? object->findState<RvOleLive>() : nullptr;
    return live && live->host ? live : nullptr;
}

// Whether the object's rectangles are answered in the frame's coordinates: it asks for that, and it is the one that
// is active in place now.
bool placedInFrame(const RvInstance& view, const RvOleLive& live) {
    int inPlace = 0;
    return live.inPlaceRect && activeLive(view) && vmOleControlNotify(live.host, &inPlace) == VM_OLE_OK;
}

// Whether tools of these widths fit between the frame's edges and the RecordView window.
bool bordersFit(const RvInstance& view, const RECT& widths) {
    const HWND frame = holderWindow(view);
    // With a frame of 800 by 600 and the window mapped to 10, 40, 790, 590, there is room for 10
    // at the left, 40 at the top, 10 at the right and 10 at the bottom. Tools 30 high at the top
    // fit; at 41 they do not.
    RECT inner = clientRectOf(view.window);
    MapWindowPoints(view.window, frame, reinterpret_cast<POINT*>(&inner), 2);
    const RECT outer = clientRectOf(frame);
    return widths.left <= inner.left - outer.left && widths.top <= inner.top - outer.top &&
           widths.right <= outer.right - inner.right && widths.bottom <= outer.bottom - inner.bottom;
}

long answerBorderSpace(RvInstance& view, const RECT& widths) {
    // Zero grants the space and 1 refuses it. The RecordView window is not moved for the tools, so
    // they must fit around it, unless the host has chosen the top level: then the space is
    // granted, and the host's border window, if it gave one, shrinks to what is left.
    const RvOleControlInfo& shown = stateOf(view).shown;
    if (!shown.topLevel)
        return bordersFit(view, widths) ? 0 : 1;
    const RECT frame = clientRectOf(holderWindow(view));
    if (shown.borderWindow)
        SetWindowPos(shown.borderWindow, nullptr, frame.left + widths.left, frame.top + widths.top,
                     frame.right - frame.left - widths.left - widths.right,
                     frame.bottom - frame.top - widths.top - widths.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

long answer(RvOleLive& live, VmOleNotice& notice) {
    RvInstance& view = *live.view;
    switch (notice.code) {
    case VM_OLE_DATA_CHANGED:
    case VM_OLE_VIEW_CHANGED:
    case VM_OLE_RENAMED:
    case VM_OLE_SAVED_VIEW:
    case VM_OLE_SHOWN:
    case VM_OLE_WINDOW_SHOWN:
    case VM_OLE_CLOSED:
    case VM_OLE_WINDOW_HIDDEN:
    case VM_OLE_SERVER_SAVED:
        if (IsWindowVisible(view.window) && !live.noRepaint)
            InvalidateRect(view.window, nullptr, TRUE);
        return 0;
    case VM_OLE_ACTIVATED: {
        // Recorded before the event, so that a handler which calls back in, for example to
        // deactivate, finds the object active.
        RvOleState& state = stateOf(view);
        state.active = live.object;
        state.activeHost = live.host;
        view.modeFlags.set(RvMode::OleActive);
        rvFireEvent(view, RVN_OLE_ACTIVATED);
        return 0;
    }
    case VM_OLE_DEACTIVATED:
        // From here on rectangles are answered in the window's coordinates again. The record of
        // the active object is not cleared here but in rvOleDeactivate.
        live.inPlaceRect = false;
        rvFireEvent(view, RVN_OLE_DEACTIVATED);
        return 0;
    case VM_OLE_ASK_FRAME: notice.answer.window = holderWindow(view); return 0;
    case VM_OLE_ASK_FRAME_WINDOW: notice.answer.window = frameWindow(view); return 0;
    case VM_OLE_ASK_WINDOW: notice.answer.window = view.window; return 0;
    case VM_OLE_ASK_POSITION:
    case VM_OLE_ASK_CLIP:
        // live.rect stays in the window's coordinates and just the answer is mapped, so that
        // repeated questions do not shift it twice.
        notice.answer.rect = live.rect;
        if (placedInFrame(view, live))
            MapWindowPoints(view.window, holderWindow(view), reinterpret_cast<POINT*>(&notice.answer.rect), 2);
        return 0;
    case VM_OLE_ASK_FRAME_AREA:
        notice.answer.rect = clientRectOf(holderWindow(view));
        if (placedInFrame(view, live))
            InflateRect(&notice.answer.rect, -1, -1);
        return 0;
    case VM_OLE_ASK_TOP_LEVEL: notice.answer.number = stateOf(view).shown.topLevel; return 0;
    case VM_OLE_ASK_BORDER:
    case VM_OLE_ASK_BORDER_AREA: notice.answer.rect = clientRectOf(holderWindow(view)); return 0;
    case VM_OLE_FRAME_TOOLS_FIRST:
    case VM_OLE_FRAME_TOOLS_FIRST + 1:
    case VM_OLE_FRAME_TOOLS_FIRST + 2:
    case VM_OLE_FRAME_TOOLS_LAST: return 1;
    case VM_OLE_ASK_BORDER_SPACE: return answerBorderSpace(view, notice.answer.rect);
    case VM_OLE_ASK_ACCELERATORS:
        // The host can set hostValues[0] while the event runs, so the value is read afterwards,
        // and only if the instance outlived the event.
        rvFireEvent(view, RVN_OLE_QUERY_VALUE);
        view.checkAlive();
        notice.answer.accelerators = reinterpret_cast<HACCEL>(static_cast<intptr_t>(stateOf(view).shown.hostValues[0]));
        return 0;
    case VM_OLE_ACCELERATOR:
        stateOf(view).shown.hostValues[1] = notice.value;
        rvFireEvent(view, RVN_OLE_REPORT_VALUE);
        return 0;
    case VM_OLE_ASK_DEACTIVATION: rvOleDeactivate(view, false, nullptr); return 0;
    case VM_OLE_ASK_OUT_OF_PLACE:
    case VM_OLE_ASK_OUT_OF_PLACE_TOO: notice.answer.number = live.inPlaceRect ? 0 : 1; return 0;
    case VM_OLE_ASK_IN_PLACE: notice.answer.number = 1; return 0;
    default: return 0;
    }
}

long VM_API objectNotify(VmOleNotice* notice, void* data) {
    return RV_ole_control_notify(data, notice);
}

VmOleObject* createControl(RvInstance& view, RvOle& object, RvOleLive& live) {
    const std::string name = object.clientName.value_or("");
    const std::string container = view.objectName.empty() ? "RecordView" : view.objectName;
    // The server gets the address of the live record and hands it back with its notices, so the
    // record must stay where it is until the object is freed.
    const VmOleSite site{name.c_str(), container.c_str(), objectNotify, &live, view.ownerContext};
    VmOleObject* host = nullptr;
    if (vmOleLinkQuery(&site, &host) != VM_OLE_OK)
        return nullptr;
    vmOleObjectOptionB(host, object.displayType);
    vmOleObjectOptionA(host, object.contentsAllowed);
    vmOleObjectOptionC(host, object.linkUpdateOptions);
    return host;
}

std::vector<int> rowsToSend(const RvInstance& view, const RvOle& object, int row, bool reuse) {
    const RvTableDesc& table = view.table();
    // A reused object gets all rows. Otherwise the drawn-row range gives {4} when row 4 is drawn
    // and nothing for a row outside the table, and the page range gives nothing while no first
    // visible row is known.
    if (reuse)
        return bgrRowsInRange(table, kAllRows, row);
    if (object.range == kDrawnRow)
        return table.rows->contains(row) ? std::vector<int>{row} : std::vector<int>{};
    if (object.range == kPageRows && table.firstVisibleRow < 0)
        return {};
    return bgrRowsInRange(table, object.range, row);
}

// The server object, brought up to date with the rows that the object's range selects; null when there is none.
VmOleObject* refresh(RvInstance& view, RvOle& object, int row, const RECT& rect) {
    RvOleLive& live = object.state<RvOleLive>();
    live.view = &view;
    live.object = &object;
    const bool hasTargets = isBoundToData(object);
    // True when the same server object will do for the next drawing: it has no rows to show, or it
    // shows all rows of a view that does not serve several parent rows.
    const bool reuse = !hasTargets || (object.range == kAllRows && !servesEveryParentRow(view));
    // What a shared child's server object shows belongs to the parent row just drawn.
    live.releaseAfterDrawing = hasTargets && servesEveryParentRow(view);
    // With nothing stale, a bound object is answered with what it has, even null; here it takes
    // the stale mark to get its server object made. An unbound one without a server object goes on
    // and gets it at its first drawing.
    if (reuse && !live.stale) {
        live.rect = rect;
        if (live.host || hasTargets)
            return live.host;
    }
    const std::vector<int> rows = rowsToSend(view, object, row, reuse);
    live.rect = rect;
    // With no rows there is nothing to show, and the server object is freed so that rows sent
    // earlier do not stay on display.
    if (hasTargets && rows.empty()) {
        live.release();
        return nullptr;
    }
    if (!object.contents)
        return nullptr;
    if (!live.host) {
        live.host = createControl(view, object, live);
        if (!live.host)
            return nullptr;
        vmOleObjectConnect(live.host, object.contents->data(), object.contents->size());
        view.modeFlags.set(RvMode::HasOle);
    }
    live.stale = false;
    if (!hasTargets)
        return live.host;
    void* data = nullptr;
    if (vmOleObjectUpdate(live.host, &data) == VM_OLE_OK && data) {
        const ComPtr<IDataObject> server{static_cast<IDataObject*>(data)};
        server->Release();
        // A server that refused the rows is asked again at the next drawing.
        if (rvOleSendData(view, live.host, object, rows, *server.Get()) != 0)
            live.stale = true;
    }
    return live.host;
}

}  // namespace

long RV_API RV_ole_control_notify(void* object, VmOleNotice* notice) {
    auto* live = static_cast<RvOleLive*>(object);
    // During a release the host is already null and the object is on its way out, so the server's
    // last notices are dropped. The pin then holds the instance while the answer runs event
    // handlers, and the catch keeps their exceptions from passing through the server's code.
    if (!notice || !live || live->releasing || !live->view || !live->view->isAlive())
        return 0;
    const RvPin pin{*live->view};
    try {
        return answer(*live, *notice);
    } catch (...) {
        // The instance ended in an event; the server is told nothing more.
        return 0;
    }
}

RvOleControlInfo* RV_API rvOleGetControlInfo(HWND window) {
    return rvEnter(window, {}, [](RvInstance& view) -> RvOleControlInfo* { return &stateOf(view).shown; });
}

short RV_API rvOleReset(HWND window, BOOL release) {
    return rvEnter(window, {}, [&](RvInstance& view) -> short {
        rvOleReset(view, release != FALSE);
        return 1;
    });
}

short RV_API rvOleDeactivate(HWND window, BOOL keep, HWND closeAfterwards) {
    return rvEnter(window, {}, [&](RvInstance& view) -> short {
        return rvOleDeactivate(view, keep != FALSE, closeAfterwards) ? 1 : 0;
    });
}

short RV_API rvOleIPactivate(HWND window, BOOL active) {
    return rvEnter(window, {}, [&](RvInstance& view) -> short {
        const RvOleLive* live = activeLive(view);
        return static_cast<short>(live ? vmOleInPlaceActivate(live->host, active != FALSE) : VM_OLE_NO_OBJECT);
    });
}

short RV_API rvOleIPResize(HWND window) {
    return rvEnter(window, {}, [&](RvInstance& view) -> short {
        const RvOleLive* live = activeLive(view);
        const RECT frame = clientRectOf(holderWindow(view));
        return static_cast<short>(live ? vmOleInPlaceResize(live->host, &frame) : VM_OLE_NO_OBJECT);
    });
}

short RV_API rvOleSortCmp(const RvOleSortContext* context, LONG first, LONG second) {
    if (!context || !context->object)
        return 0;
    return rvEnter(context->window, {.refused = 0, .failed = 0}, [&](RvInstance& view) -> short {
        // The context's object is looked up in the view before it is used. Row numbers count from
        // 1 here, so 1 and 3 compare the rows 0 and 2; a number outside the table, such as 0,
        // makes the two count as equal.
        const RvObject* found = view.findObject(context->object);
        const RvOle* object = found ? found->as<RvOle>() : nullptr;
        const RvRowStore& rows = *view.table().rows;
        if (!object || !rows.contains(first - 1) || !rows.contains(second - 1))
            return 0;
        return static_cast<short>(rvOleCompareRows(view, *object, first - 1, second - 1));
    });
}

RvOleLive::~RvOleLive() {
    release();
}

void RvOleLive::release() {
    if (!host)
        return;
    // The host is cleared before the call, so that code reached from it sees no server object and
    // a second release returns at once. The releasing mark makes RV_ole_control_notify drop the
    // notices that the freeing causes.
    const ScopedValue freeing{releasing, true};
    VmOleObject* leaving = host;
    host = nullptr;
    vmOleObjectFree(leaving);
}

void rvOleDrawObject(RvInstance& view, RvOle& object, int row, HDC dc, const RECT& bounds) {
    RvOleLive& live = object.state<RvOleLive>();
    {
        // What the server says of the rows it is sent and of its drawing is already being painted.
        const ScopedValue quiet{live.noRepaint, true};
        VmOleObject* host = refresh(view, object, row, bounds);
        view.checkAlive();
        int holds = 0;
        if (host && vmOleObjectCall(host, &holds) == VM_OLE_OK && holds) {
            const VmOleDrawing drawing{dc, bounds, view.window};
            vmOleObjectDraw(host, &drawing);
            view.checkAlive();
        }
    }
    // A nested child with a bound object, shown under two parent rows, thus has a server object
    // made, filled, drawn and freed for the first row, and then another for the second.
    if (live.releaseAfterDrawing && live.host)
        rvOleReleaseObjects(view, object, true);
}

bool rvOleActivateObject(RvInstance& view, RvObject& object) {
    RvOle* ole = object.as<RvOle>();
    RvOleLive* live = ole ? ole->findState<RvOleLive>() : nullptr;
    if (!live || !live->host)
        return false;
    int activated = VM_OLE_FAILED;
    {
        const WaitCursor waiting;
        rvFireEvent(view, RVN_OLE_MOUSE_ACTIVATE);
        view.checkAlive();
        // The event's handler may have released the server object, so it is tested a second time.
        if (!live->host)
            return false;
        // The object is placed in the frame, whose coordinates its rectangles are then answered in.
        const HWND frame = holderWindow(view);
        RECT rect = live->rect;
        MapWindowPoints(view.window, frame, reinterpret_cast<POINT*>(&rect), 2);
        // Set before the call, because the server can ask for its position during it; a failure
        // takes it back below.
        live->inPlaceRect = true;
        const VmOleActivation activation{VM_OLE_ACTIVATE_OBJECT, frame, rect};
        activated = vmOleObjectCreate(live->host, &activation);
    }
    view.checkAlive();
    if (activated < 0) {
        live->inPlaceRect = false;
        return false;
    }
    InvalidateRect(view.window, nullptr, TRUE);
    UpdateWindow(view.window);
    return true;
}

bool rvOleDeactivate(RvInstance& view, bool keep, HWND closeAfterwards) {
    RvOleLive* live = activeLive(view);
    if (!live) {
        // An object released while it was active leaves the mode set, so it is cleared here.
        view.modeFlags.clear(RvMode::OleActive);
        return true;
    }
    const int answer = vmOleDeactivate(live->host);
    view.checkAlive();
    // The upper sixteen bits alone tell a deferral, whatever the lower ones carry. Unless the
    // caller wants the object kept, a close message is posted to the window and carries
    // closeAfterwards along; until then the object stays recorded as active.
    if ((static_cast<unsigned>(answer) & 0xFFFF0000u) == static_cast<unsigned>(VM_OLE_DEFERRED)) {
        if (!keep)
            PostMessageA(view.window, RVM_OLECLOSE, reinterpret_cast<WPARAM>(view.window),
                         reinterpret_cast<LPARAM>(closeAfterwards));
        return false;
    }
    if (answer != VM_OLE_OK)
        return false;
    // Reached on success alone: after another failure the object stays recorded as active. Focus
    // and menu bar go back to the frame, where an object active in place may have put menus of its
    // own.
    const HWND frame = frameWindow(view);
    SetFocus(frame);
    DrawMenuBar(frame);
    RvOleState& state = stateOf(view);
    state.active = {};
    state.activeHost = nullptr;
    // What the user made of the object in place stands until the rows change again.
    live->stale = false;
    view.modeFlags.clear(RvMode::OleActive);
    return true;
}

void rvOleFrameActivate(RvInstance& view, bool active) {
    if (RvOleLive* live = activeLive(view))
        vmOleInPlaceActivate(live->host, active);
}

bool rvOlePointOutside(RvInstance& view, POINT point) {
    const RvOleLive* live = activeLive(view);
    if (!live)
        return false;
    // The hit test needs the coordinates that the object was placed by: a point at 5, 5 in a
    // window that lies at 10, 40 in the frame is tested at 15, 45.
    if (live->inPlaceRect)
        MapWindowPoints(view.window, holderWindow(view), &point, 1);
    return vmOleHitTest(live->host, point) == 0;
}

void rvOleClientNameChanged(RvInstance&, RvOle& object) {
    if (RvOleLive* live = object.findState<RvOleLive>(); live && live->host)
        vmOleObjectCommand(live->host, object.clientName.value_or("").c_str());
}

void rvOleReleaseObjects(RvInstance&, RvOle& object, bool release) {
    // The record is made when there is none, so that the stale mark also holds for an object not
    // drawn yet. A stale object keeps its server object and is sent the rows at its next drawing;
    // a released one loses it at once.
    RvOleLive& live = object.state<RvOleLive>();
    if (release)
        live.release();
    else
        live.stale = true;
}

void rvOleReset(RvInstance& view, bool release) {
    if (!view.modeFlags.has(RvMode::HasOle))
        return;
    for (RvOle* object : view.objectsOf<RvOle>())
        rvOleReleaseObjects(view, *object, release);
    // Objects that were just marked stale still have their server objects, so the mode stays set
    // for a later release.
    if (release)
        view.modeFlags.clear(RvMode::HasOle);
}

std::optional<std::string> rvOleObjectData(RvInstance&, RvOle& object) {
    // The server's data comes first, since it includes what was changed or sent while the object
    // ran; it is copied before the server's memory is freed. Failing that, the stored contents are
    // returned, or nothing when there are none.
    if (const RvOleLive* live = object.findState<RvOleLive>(); live && live->host) {
        int holds = 0;
        VmOleData data{};
        if (vmOleObjectCall(live->host, &holds) == VM_OLE_OK && holds &&
            vmOleGetObjectData(live->host, &data) == VM_OLE_OK) {
            std::string bytes{static_cast<const char*>(data.bytes), data.size};
            vmOleFreeObjectData(&data);
            return bytes;
        }
    }
    return object.contents ? std::optional{*object.contents} : std::nullopt;
}

VmOleObject* rvOleAutomationObject(RvInstance& view, RvOle& object) {
    // An object that shows only some of the rows, or a nested child's rows, holds whatever was sent last.
    if (isBoundToData(object) && (object.range != kAllRows || servesEveryParentRow(view)))
        return nullptr;
    // Null also while the object has no server object; asking for it does not make one.
    const RvOleLive* live = object.findState<RvOleLive>();
    return live ? live->host : nullptr;
}
