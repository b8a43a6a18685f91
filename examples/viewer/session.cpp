// The end of the Windows session, as logging off or shutting down brings it, is asked about as closing the window is.
#include <cstdio>
#include <string>

#include "viewer.h"

bool Viewer::mayEndSession(LPARAM how) {
    sessionAsked_ = false;
    // One question at a time: the session that is already being asked about waits for its answer.
    if (askingSession_)
        return false;
    // A retrieve threw away the changes before it began, with the user's leave, and the rows that it brings have none.
    if (retrieving_) {
        rvDBCancel(view_);
        return true;
    }
    // A session that ends whatever the programs answer leaves no time to ask, and nothing is written unasked.
    if ((how & ENDSESSION_CRITICAL) || unattended() || !view_)
        return true;
    askingSession_ = true;
    const bool may = mayDiscardChanges("The Windows session is ending.");
    askingSession_ = false;
    sessionAsked_ = true;
    return may;
}

void Viewer::endSession() {
    // The process ends once this returns. What the user was not asked about is lost, and is said to be.
    if (view_ && !sessionAsked_ && !unattended()) {
        if (const long pending = changedRows() + static_cast<long>(send(RVM_DELETEDCOUNT)); pending > 0) {
            std::fprintf(stderr,
                         "rvview: The Windows session ended without asking, and the changes of %s were not written "
                         "to the database.\n",
                         counted(pending, "row").c_str());
            std::fflush(stderr);
        }
    }
    if (frame_)
        DestroyWindow(frame_);
}
