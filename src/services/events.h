// Telling the host what happens.
#pragma once

#include <recordview/events.h>
#include <windows.h>

#include <initializer_list>
#include <variant>

struct RvInstance;
struct RvObject;

// Reaches the handler as a host object that stands for the object, or for the RecordView itself when that is null.
struct RvEventObject {
    RvObject* object = nullptr;
    int column = 0;
};

// A text must stay valid until the event returns.
using RvEventArgument = std::variant<int, long, const char*, RvEventObject>;

// Who listens, and to what. It is a state of the instance: view.state<RvEventSettings>().
struct RvEventSettings {
    WNDPROC callback = nullptr;
    DWORD firstMask = ~DWORD{0};
    DWORD secondMask = ~DWORD{0};
};

// False when the host has masked the event out; worth asking only to spare the making of arguments.
bool rvEventEnabled(const RvInstance& view, RvEventCode code);

// Answers the host's reply: 0 when the event is masked out or nobody listens. Throws RvInstanceGone when the handler
// has ended the instance. The handler may have changed anything else, rows and objects included.
long rvFireEvent(RvInstance& view, RvEventCode code, std::initializer_list<RvEventArgument> arguments = {});
// The same whatever the host's masks say, for a caller that only passes on an event that another module chose to fire.
long rvFireEventUnmasked(RvInstance& view, RvEventCode code, std::initializer_list<RvEventArgument> arguments = {});

// Rows count from 0. Fires RVN_ROW_FOCUS_CHANGING; true when the host keeps the current row.
bool rvRowFocusChanging(RvInstance& view, int currentRow, int newRow);
// Moves the current row, its selection and its indicator, and fires RVN_ROW_FOCUS_CHANGED.
void rvSetCurrentRow(RvInstance& view, int newRow, int oldRow);
