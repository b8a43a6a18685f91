// What all folders ask of a RecordView's window as a whole. Whatever lets foreign code run throws RvInstanceGone when
// that has ended the instance.
#pragma once

#include <windows.h>

#include <climits>
#include <string>
#include <string_view>

struct RvInstance;

struct RvWindowSpec {
    DWORD extendedStyle = 0;
    const char* title = "";
    DWORD style = 0;
    int x = 0, y = 0, width = 0, height = 0;
    HWND parent = nullptr;
    HMENU menuOrId = nullptr;
};

// Gives a definition its window, which from then on keeps it alive. Null on failure.
HWND rvOpenWindow(RvInstance& view, const RvWindowSpec& spec);

// Destroys the window, if there is one, and ends the instance.
void rvClose(RvInstance& view) noexcept;

// Starts, or starts again, the timer that redraws what depends on the clock, if anything does.
void rvStartRefreshTimer(RvInstance& view);

// Sends the RecordView one of its private messages.
LRESULT rvSend(RvInstance& view, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Dispatches waiting messages, so that a long operation can be cancelled. False when it met WM_QUIT, which it has
// posted again.
bool rvPumpMessages(RvInstance& view, int most = INT_MAX);

// The instance's own title for message boxes, or the standard one.
std::string rvMessageTitle(const RvInstance& view);

// The RecordView's own message box, which has room for a long text. Nothing for a quiet instance.
void rvMessageBoxShow(RvInstance& view, std::string_view text);

// The system's message box, under that title. Answers the button; 0, without showing, for a quiet instance.
int rvSystemMessageBox(RvInstance& view, std::string_view text, UINT style = MB_ICONEXCLAMATION | MB_TASKMODAL);

// Opens the definition's help file, if it has one, at the dialog's topic from RvHelpSettings or else the general one.
void rvDialogHelp(const RvInstance& view, std::string_view topic = {});
