// Dialog help. No help topics are installed with the library, so the user is told which topic was asked for.
#include <kfsys/help.h>

#include <string>

BOOL VM_API KF_HelpForDialogEx(void*, int helpId) {
    if (helpId <= 0)
        return FALSE;
    const std::string text = "No help is installed for this dialog (topic " + std::to_string(helpId) + ").";
    MessageBoxA(nullptr, text.c_str(), "Help", MB_OK | MB_ICONINFORMATION);
    return TRUE;
}
