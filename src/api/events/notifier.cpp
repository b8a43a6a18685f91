/*
 * Delivers the events of a view to its parent or owner window, or to a callback, and returns the
 * handler's reply to the firing code. rvFireEvent tests the event masks first, while
 * rvFireEventUnmasked skips them and does the delivery. For the length of one delivery the
 * argument words and the reply lie in the view's EventState, where rvGetNotifyArgs and rvSetRC
 * find them through the window handle. A handler therefore has to read its arguments and set its
 * reply before it returns, because the previous exchange is then put back.
 */
#include <recordview/window.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <string>
#include <type_traits>
#include <utility>

#include "services/enter.h"
#include "services/events.h"
#include "services/script.h"
#include "services/window.h"

namespace {

constexpr int kPopupControlId = 10;  // A pop-up window has no id of its own.

// The bit of an event lies in one of the two masks. The other member stays 0, so testing it can
// never enable the event.
struct MaskBit {
    RvEventCode code;
    DWORD first, second;
};

// An event without a row here cannot be switched off, since rvEventEnabled answers true for a code
// it does not find.
constexpr MaskBit kMaskBits[] = {
    {RVN_ITEM_CHANGED, RVE1_ITEM_CHANGED},
    {RVN_ITEM_ERROR, RVE1_ITEM_ERROR},
    {RVN_RETRIEVE_START, RVE1_RETRIEVE_START},
    {RVN_RETRIEVE_END, RVE1_RETRIEVE_END},
    {RVN_RETRIEVE_ROW, RVE1_RETRIEVE_ROW},
    {RVN_UPDATE_START, 0, RVE2_UPDATE_START},
    {RVN_UPDATE_END, 0, RVE2_UPDATE_END},
    {RVN_DOUBLE_CLICKED, RVE1_DOUBLE_CLICKED},
    {RVN_CLICKED, RVE1_CLICKED},
    {RVN_RIGHT_DOUBLE_CLICKED, RVE1_RIGHT_DOUBLE_CLICKED},
    {RVN_DB_ERROR, RVE1_DB_ERROR},
    {RVN_ITEM_FOCUS_CHANGED, RVE1_ITEM_FOCUS_CHANGED},
    {RVN_ROW_FOCUS_CHANGED, 0, RVE2_ROW_FOCUS_CHANGED},
    {RVN_ROW_FOCUS_CHANGING, 0, RVE2_ROW_FOCUS_CHANGING},
    {RVN_TAB_OUT, 0, RVE2_TAB_OUT},
    {RVN_BACK_TAB_OUT, RVE1_BACK_TAB_OUT},
    {RVN_TAB_UP_OUT, 0, RVE2_TAB_UP_OUT},
    {RVN_TAB_DOWN_OUT, 0, RVE2_TAB_DOWN_OUT},
    {RVN_ENTER_KEY, RVE1_ENTER_KEY},
    {RVN_KILL_FOCUS, RVE1_KILL_FOCUS},
    {RVN_SET_FOCUS, 0, RVE2_SET_FOCUS},
    {RVN_MOUSE_MOVE, RVE1_MOUSE_MOVE},
    {RVN_LEFT_BUTTON_UP, RVE1_LEFT_BUTTON_UP},
    {RVN_RIGHT_BUTTON_DOWN, RVE1_RIGHT_BUTTON_DOWN},
    {RVN_RIGHT_BUTTON_UP, RVE1_RIGHT_BUTTON_UP},
    {RVN_EDIT_CHANGED, RVE1_EDIT_CHANGED},
    {RVN_HSCROLL, RVE1_HSCROLL},
    {RVN_VSCROLL, 0, RVE2_VSCROLL},
    {RVN_SQL_PREVIEW, 0, RVE2_SQL_PREVIEW},
    {RVN_RESIZED, RVE1_RESIZED},
    {RVN_PRINT_START, RVE1_PRINT_START},
    {RVN_PRINT_PAGE, RVE1_PRINT_PAGE},
    {RVN_PRINT_END, RVE1_PRINT_END},
    {RVN_KEY_DOWN, RVE1_KEY_DOWN},
    {RVN_DROP_DOWN, RVE1_DROP_DOWN},
    {RVN_GRAPH_CREATED, RVE1_GRAPH_CREATED},
    {RVN_MARGIN_CHANGED, RVE1_MARGIN_CHANGED},
    {RVN_MESSAGE_TEXT, RVE1_MESSAGE_TEXT},
};

// What passes between the notifier and the handler.
struct Exchange {
    // An event with fewer arguments than the array holds leaves the remaining words 0 when it is
    // delivered.
    std::array<LONG, RV_EVENT_ARGUMENTS> arguments{};
    // Stays 0 unless the handler calls rvSetRC, so firing code cannot tell a reply of 0 from none.
    LONG reply = 0;
};

struct EventState {
    Exchange exchange;
    // Copies of the texts of an event that nobody heard, which its words point to until they are filled again.
    std::array<std::string, RV_EVENT_ARGUMENTS> unheardTexts;
    // Counts the deliveries in progress. Above 0, the current exchange belongs to a handler that
    // is still running.
    int depth = 0;

    // The firing code's words stay behind for the host to read later. A host object would be released by then, so
    // its word is 0.
    void keepUnheard(std::initializer_list<RvEventArgument> arguments) {
        size_t index = 0;
        for (const RvEventArgument& argument : arguments) {
            exchange.arguments[index] = std::visit(
                [&]<class Value>(const Value& value) -> LONG {
                    // The text is copied because the word outlives the firing call, and with it
                    // perhaps the caller's string. A null text gives 0.
                    if constexpr (std::is_same_v<Value, const char*>)
                        return value ? reinterpret_cast<LONG>((unheardTexts[index] = value).c_str()) : 0;
                    else if constexpr (std::is_same_v<Value, RvEventObject>)
                        return 0;
                    else
                        return value;
                },
                argument);
            ++index;
        }
    }
};

// The words of one event, and the host objects that some of them stand for.
class ArgumentWords : NonCopyable {
public:
    explicit ArgumentWords(RvInstance& view) : view_{view} {}
    // Runs after the handler has returned, so handles passed to it are valid only during the
    // event.
    ~ArgumentWords() {
        for (void* object : hostObjects_) {
            if (object)
                rvObjectHandleFree(view_, object);
        }
    }

    void add(const RvEventArgument& argument) {
        assert(count_ < RV_EVENT_ARGUMENTS);
        // wordOf stores a host object under count_, so the count may go up only after the word is
        // made.
        words[count_] = std::visit([&](const auto& value) { return wordOf(value); }, argument);
        ++count_;
    }

    std::array<LONG, RV_EVENT_ARGUMENTS> words{};

private:
    static LONG wordOf(long number) { return number; }
    // The cast compiles only where a pointer fits in a LONG, which means a 32-bit build.
    static LONG wordOf(const char* text) { return reinterpret_cast<LONG>(text); }
    LONG wordOf(const RvEventObject& subject) {
        hostObjects_[count_] = rvObjectHandleCreate(view_, subject.object, subject.column);
        return reinterpret_cast<LONG>(hostObjects_[count_]);
    }

    RvInstance& view_;
    std::array<void*, RV_EVENT_ARGUMENTS> hostObjects_{};
    size_t count_ = 0;
};

struct Listener {
    HWND window = nullptr;
    int controlId = 0;
};

// While QuerySwitching is set no window is named, which leaves the callback as the only possible
// listener. A pop-up reports to the owner kept in its window property, and other views report to
// their parent.
Listener listenerOf(const RvInstance& view) {
    if (view.stateFlags.has(RvState::QuerySwitching))
        return {nullptr, GetDlgCtrlID(view.window)};
    if (view.hasStyle(WS_POPUP))
        return {static_cast<HWND>(GetPropA(view.window, RV_PROP_OWNER)), kPopupControlId};
    return {GetParent(view.window), GetWindowLongA(view.window, GWL_ID)};
}

}  // namespace

bool rvEventEnabled(const RvInstance& view, RvEventCode code) {
    const RvEventSettings& settings = view.state<RvEventSettings>();
    const auto* bit = std::ranges::find(kMaskBits, code, &MaskBit::code);
    return bit == std::end(kMaskBits) || (settings.firstMask & bit->first) || (settings.secondMask & bit->second);
}

long rvFireEvent(RvInstance& view, RvEventCode code, std::initializer_list<RvEventArgument> arguments) {
    view.checkAlive();
    return rvEventEnabled(view, code) ? rvFireEventUnmasked(view, code, arguments) : 0;
}

long rvFireEventUnmasked(RvInstance& view, RvEventCode code, std::initializer_list<RvEventArgument> arguments) {
    view.checkAlive();
    if (!view.window)
        return 0;
    const Listener listener = listenerOf(view);
    const WNDPROC callback = view.state<RvEventSettings>().callback;
    EventState& state = view.state<EventState>();
    // With no one to call, the words are kept for a later rvGetNotifyArgs and the reply is 0.
    if (!listener.window && !callback) {
        state.keepUnheard(arguments);
        return 0;
    }

    // Declared before the words, so that their destructor, which still uses the instance, runs
    // before the pin is released.
    const RvPin pin{view};
    ArgumentWords given{view};
    for (const RvEventArgument& argument : arguments)
        given.add(argument);

    // A handler that causes another event still has its own arguments and reply afterwards.
    const Exchange outer = state.depth > 0 ? state.exchange : Exchange{};
    // Raised only after the test above has read it, so an outermost delivery saves a blank
    // exchange and a nested one saves its caller's.
    const ScopedValue depth{state.depth, state.depth + 1};
    // Also sets the reply to 0, so a reply from an earlier event cannot leak into this one.
    state.exchange = {given.words};

    const RvRepaintsHandedOver handedOver{view};
    // The control id is the low word and the event code the high word, as in any WM_COMMAND
    // notification. A pop-up thus sends 10 in the low word.
    const WPARAM command = MAKEWPARAM(listener.controlId, code);
    const auto sender = reinterpret_cast<LPARAM>(view.window);
    // RVS_NO_UI passes over the window even if there is one. Without a callback nobody is then
    // called, and the reply stays 0.
    if (listener.window && !view.hasStyle(RVS_NO_UI))
        SendMessageA(listener.window, WM_COMMAND, command, sender);
    else if (callback)
        callback(view.window, WM_COMMAND, command, sender);

    // Takes the reply in the same step that restores the outer exchange. After an outermost event
    // this clears the words, which would otherwise point to released host objects.
    const LONG reply = std::exchange(state.exchange, outer).reply;
    view.checkAlive();
    return reply;
}

// Points into the live state, not to a copy, so the words seen through it change with the next
// event.
LONG* RV_API rvGetNotifyArgs(HWND window) {
    return rvEnter(window, {.nested = RvWhenNested::Leave},
                   [](RvInstance& view) { return view.state<EventState>().exchange.arguments.data(); });
}

// The last call during an event wins. A reply set outside one is lost, since the next delivery
// starts from 0.
short RV_API rvSetRC(HWND window, LONG reply) {
    return rvEnter(window, [&](RvInstance& view) -> short {
        view.state<EventState>().exchange.reply = reply;
        return RV_OK;
    });
}

// Replaces both masks whole, so a host that wants to add one event has to pass the bits it already
// uses as well.
short RV_API rvSetEventFlags(HWND window, DWORD firstMask, DWORD secondMask) {
    return rvEnter(window, {.nested = RvWhenNested::Leave}, [&](RvInstance& view) -> short {
        RvEventSettings& settings = view.state<RvEventSettings>();
        settings.firstMask = firstMask;
        settings.secondMask = secondMask;
        return RV_OK;
    });
}
