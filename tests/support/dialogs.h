// Works the modal dialogs that a test makes the code open.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>

#include "common/scope.h"

// Runs each script on the next dialog of this thread, once it is up and idle. The script ends the dialog; one that it
// leaves open is cancelled. A script that never ran fails the test.
class DialogScripts : NonCopyable {
public:
    using Script = std::function<void(HWND dialog)>;

    DialogScripts(std::initializer_list<Script> scripts);
    ~DialogScripts();

    // Whether any script has yet to run.
    static bool areWaiting();

private:
    static void CALLBACK poll(HWND, UINT, UINT_PTR, DWORD);

    std::deque<Script> scripts_;
    HWND running_ = nullptr;
    ScopedValue<DialogScripts*> current_;
    UINT_PTR timer_;
};

std::string windowText(HWND window);
void clickButton(HWND dialog, int id);
