// Message boxes never open in a test. One that the test does not expect fails it.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/scope.h"

struct ShownMessageBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT style;
};

// While it lives, the system's message boxes and the RecordView's own are recorded and answered: from `answers` in
// turn, then with the button that declines (Cancel, No, or the only one).
class MessageBoxes : NonCopyable {
public:
    MessageBoxes(std::initializer_list<int> answers = {});

    size_t count() const { return shown.size(); }
    // Empty when none was shown.
    std::string lastText() const { return shown.empty() ? std::string{} : shown.back().text; }

    std::vector<ShownMessageBox> shown;
    std::deque<int> answers;
    // Runs while a box is "open", as the application's message handlers would.
    std::function<void(const ShownMessageBox&)> whileOpen;

    // Diverts the system's message box functions; the test runner calls it once.
    static void install();

private:
    ScopedValue<MessageBoxes*> current_;
};
