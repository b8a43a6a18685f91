// The exports that tell what lies at a point of the window.
#include <fmt/format.h>
#include <kfrtc/messages.h>
#include <recordview/objects.h>

#include <algorithm>

#include "common/text.h"
#include "model/attributes/words.h"
#include "model/objects.h"
#include "services/enter.h"
#include "services/frame.h"
#include "services/script.h"
#include "window/hit/band_hits.h"
#include "window/hit/cell_hits.h"
#include "window/layout/measure.h"
#include "window/layout/viewport.h"

namespace {

constexpr short kAnswered = 1;

// An empty name is nothing.
struct Pointed {
    std::string name;
    long row;
};

// Takes the pointer's position at the time of the call, not that of the last mouse message.
// GetCursorPos answers in screen coordinates, so the point is converted before the hit test on the
// view's window.
RvBandHit hitUnderMouse(RvInstance& view) {
    POINT point{};
    GetCursorPos(&point);
    ScreenToClient(view.window, &point);
    return rvHitTestBands(view, point);
}

// An unlisted band gives an empty name, which tell() reports as an empty buffer.
std::string_view documentBand(LRESULT band) {
    switch (band) {
    case RTC_BAND_DETAIL: return "detail";
    case RTC_BAND_HEADER: return "header";
    case RTC_BAND_FOOTER: return "footer";
    default: return {};
    }
}

Pointed bandUnderMouse(RvInstance& view) {
    // In rich text mode the hit test is skipped: band and row both come from messages, and the row
    // is passed on as received, without the + 1 used below.
    if (view.isRichText())
        return {std::string{documentBand(rvSend(view, RTC_BANDATPOINTER))}, rvSend(view, RTC_CURRENTROW)};
    const RvBandHit hit = hitUnderMouse(view);
    // A point outside the bands still gets a name, "background", so the row is told there too. Hit
    // rows count from 0: row 4 is told as 5.
    return {hit.band ? rvBandName(view, *hit.band) : "background", hit.row + 1};
}

Pointed objectUnderMouse(RvInstance& view) {
    if (view.isRichText()) {
        // The message result carries a pointer to text; the name is copied into a string of its
        // own before the next message is sent.
        const auto* field = reinterpret_cast<const char*>(rvSend(view, RTC_FIELDATPOINTER));
        return {std::string{textOf(field)}, rvSend(view, RTC_CURRENTROW)};
    }
    const RvBandHit hit = hitUnderMouse(view);
    // Unlike a missing band, a missing object gives an empty name, and the caller then gets
    // neither name nor row.
    return {hit.object ? hit.object->name : "", hit.row + 1};
}

// A name that is too long gives way, so that the row is always there.
short tell(HWND window, char* buffer, Pointed (*find)(RvInstance&)) {
    // The buffer must hold RV_UNDER_MOUSE_SIZE characters, as its real size is not passed in.
    if (!buffer)
        return RV_BAD_ARGUMENT;
    *buffer = '\0';
    // The buffer was emptied before entering, so it holds a valid empty string even if the view
    // cannot be entered.
    return rvEnter(window, [&](RvInstance& view) {
        if (const Pointed found = find(view); !found.name.empty()) {
            const std::string row = fmt::format("\t{}", found.row);
            // The row text is measured first and the name gets what remains. For row 12 that text
            // is a tab and two digits, so the name keeps at most RV_UNDER_MOUSE_SIZE - 4
            // characters, one place being left for the terminator.
            copyText(buffer, RV_UNDER_MOUSE_SIZE, found.name.substr(0, RV_UNDER_MOUSE_SIZE - 1 - row.size()) + row);
        }
        // Also the answer when nothing was found; the empty buffer tells the difference.
        return kAnswered;
    });
}

}  // namespace

short RV_API rvGetBandUnderMouse(HWND window, char* buffer) {
    return tell(window, buffer, bandUnderMouse);
}

short RV_API rvGetObjectUnderMouse(HWND window, char* buffer) {
    return tell(window, buffer, objectUnderMouse);
}

// Changes the point in place, from client coordinates to an offset from the object's top left
// corner in the given row.
short RV_API rvClientToObject(HWND window, const char* name, POINT* point, LONG row) {
    if (!name || !point)
        return RV_BAD_ARGUMENT;
    return rvEnter(window, [&](RvInstance& view) -> short {
        const RvObject* object = view.findObject(name);
        if (!object || !object->band)
            return RV_NO_OBJECT;
        // The row is clamped, not refused: with 5 rows, 0 becomes index 0 and 9 becomes index 4.
        // Taking the maximum last gives index 0 for an empty table, too.
        const int index = std::max<int>(std::min<int>(row, view.table().rowCount()), 1) - 1;
        const RECT rect = rvGetObjectRect(view, *object, index);
        // The pane is chosen by the point's x while that is still a client coordinate. If the
        // object starts at client x 120, a point at 150 becomes 30.
        point->x -= rvObjXToClient(view, rvIsInRightPane(view, point->x), rect.left);
        point->y -= rvBandYToClient(view, *object->band, rect.top);
        return RV_OK;
    });
}

short RV_API rvDragObjectCreate(HWND window, int x, int y, void** object, LONG* row) {
    if (!object || !row)
        return RV_BAD_ARGUMENT;
    return rvEnter(window, [&](RvInstance& view) -> short {
        rvSetClickedRowObject(view, {x, y});
        RvClick& click = rvClick(view);
        // The hit is left in the view's click record, so it is taken out and the record reset,
        // with -1 for the row; a later reader does not find this call's hit. Without a hit object
        // the handle is made with column 0.
        RvObject* clicked = std::exchange(click.object, {}).get();
        *row = std::exchange(click.row, -1);
        *object = rvObjectHandleCreate(view, clicked, clicked ? rvColumnNumberOf(*clicked) : 0);
        return RV_OK;
    });
}

short RV_API rvDragObjectDestroy(HWND window, void* object) {
    return rvEnter(window, {RvWhenNested::Leave}, [object](RvInstance& view) -> short {
        if (object)
            rvObjectHandleFree(view, object);
        return RV_OK;
    });
}
