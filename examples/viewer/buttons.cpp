// A definition's own buttons act as the viewer's commands do: the text typed into the current cell is taken first, and
// a button that reads the rows again asks about the changes that it would throw away.
#include <fmt/format.h>
#include <kfvm/script.h>
#include <recordview/properties.h>

#include <cstdlib>
#include <string>

#include "viewer.h"

namespace {

enum Action { kRetrieveYielding = 1, kRetrieve = 2 };

}  // namespace

// The event's object stands for the button; one step of a property path reads its action, in a frame of the viewer's
// own, as docs/c-interface.md shows.
int Viewer::buttonAction(LONG button, LONG row) {
    auto* object = reinterpret_cast<VmObject*>(button);
    if (!object)
        return 0;
    if (!scriptFrame_) {
        scriptPool_ = vmPoolCreate(0);
        scriptFrame_ = vmFrameCreate(scriptPool_, nullptr);
    }
    vmFrameReset(scriptFrame_);
    vmObjectAddRef(scriptFrame_, object);  // the step consumes a reference, and the event keeps its own
    vmFrameSetThis(scriptFrame_, object);
    vmFramePushString(scriptFrame_, "action");
    vmFramePushBoolean(scriptFrame_, TRUE);
    if (!rvGetProperty(scriptFrame_, vmFrameArgumentCount(scriptFrame_)))
        return 0;
    const char* read = vmValueGetString(scriptFrame_, vmFrameResult(scriptFrame_));
    // An action may be a default, a tab and an expression, whose value in the pressed row is the action.
    const std::string action = unquote(read ? read : "");
    const size_t tab = action.find('\t');
    if (tab == std::string::npos)
        return std::atoi(action.c_str());
    const std::string value = describe(fmt::format("evaluate({}, {})", quoted(action.substr(tab + 1)), row).c_str());
    const std::string code = unquote(value);
    return code.empty() ? std::atoi(action.c_str()) : std::atoi(code.c_str());
}

bool Viewer::mayButtonAct(LONG button, LONG row) {
    const int action = buttonAction(button, row);
    // In query mode a retrieve button does nothing; leaving query mode comes first.
    if ((action == kRetrieveYielding || action == kRetrieve) && describe("recordview.querymode") != "yes")
        return mayRetrieve();
    return acceptText();
}
