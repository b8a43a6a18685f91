// A definition's own buttons act as the viewer's commands do: the text typed into the current cell is taken first, and
// a button that reads the rows again asks about the changes that it would throw away.
#include <kfvm/script.h>
#include <recordview/properties.h>

#include <cstdlib>

#include "viewer.h"

namespace {

enum Action { kRetrieveYielding = 1, kRetrieve = 2 };

}  // namespace

// The event's object stands for the button; one step of a property path reads its action, in a frame of the viewer's
// own, as docs/c-interface.md shows.
int Viewer::buttonAction(LONG button) {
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
    const char* action = vmValueGetString(scriptFrame_, vmFrameResult(scriptFrame_));
    return action ? std::atoi(action) : 0;
}

bool Viewer::mayButtonAct(LONG button) {
    const int action = buttonAction(button);
    // In query mode a retrieve button does nothing; leaving query mode comes first.
    if ((action == kRetrieveYielding || action == kRetrieve) && describe("recordview.querymode") != "yes")
        return mayRetrieve();
    return acceptText();
}
