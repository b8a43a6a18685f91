// The text typed into the current cell, which counts as a change of its row until the cell takes it.
#include "viewer.h"

#include <string>

#include "commands.h"

// A text typed counts as a change of its row until the cell has taken it, or given it up for the item's value. In query
// mode it is a criterion. The counts change once the event has been answered.
void Viewer::followTyping(RvEventCode code) {
    switch (code) {
    case RVN_RETRIEVE_START: typing_ = false; break;
    case RVN_EDIT_CHANGED:
        if (!typing_ && describe("recordview.querymode") != "yes") {
            typing_ = true;
            PostMessageA(frame_, kShowCounts, 0, 0);
        }
        break;
    case RVN_ITEM_CHANGED:
    case RVN_ITEM_FOCUS_CHANGED:
    case RVN_ROW_FOCUS_CHANGED:
        typing_ = false;
        PostMessageA(frame_, kShowCounts, 0, 0);
        break;
    default: break;
    }
}

void Viewer::followKeys(const MSG& message) {
    // Escape gives the current cell its item's value again, and what was typed is gone; the view tells nobody.
    const bool inView = view_ && (message.hwnd == view_ || IsChild(view_, message.hwnd));
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE && typing_ && inView) {
        typing_ = false;
        showCounts();
    }
}

bool Viewer::acceptText() {
    if (!view_)
        return true;
    if (send(RVM_ACCEPTTEXT) < 0) {
        // The view's message box has no owner, and the window that was active need not be so again once it closes:
        // the cell takes the keys again, for the text to be mended.
        SetForegroundWindow(frame_);
        return false;
    }
    typing_ = false;
    showCounts();
    return true;
}

long Viewer::changedRows() const {
    const auto changed = static_cast<long>(send(RVM_MODIFIEDCOUNT));
    const auto row = static_cast<LONG>(send(RVM_GETROW));
    const short status = typing_ && row > 0 ? rvGetItemStatus(view_, row, 0, RV_BUFFER_PRIMARY) : RV_STATUS_MODIFIED;
    return status == RV_STATUS_NOT_MODIFIED || status == RV_STATUS_NEW ? changed + 1 : changed;
}

bool Viewer::mayDiscardChanges(const std::string& before) {
    if (unattended() || !view_)
        return true;
    if (!acceptText())
        return false;
    if (changedRows() + send(RVM_DELETEDCOUNT) == 0)
        return true;
    const std::string question = "Write the changes to the database first?";
    switch (ask(before.empty() ? question : before + "\n\n" + question, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return updateAndCommit(*this);
    case IDNO: return true;
    default: return false;
    }
}

bool Viewer::mayRetrieve() {
    return mayDiscardChanges("Retrieving reads the rows again and throws away the changes that are not written.");
}
