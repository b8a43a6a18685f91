// request_driver WINDOW COMMAND: sends the request-file message to the window (a number in hexadecimal) with the
// command, and exits with its answer, or 100 when the window does not answer within ten seconds.
#include <windows.h>

#include <cstdlib>

#include <recordview/messages.h>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    auto* window = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoul(argv[1], nullptr, 16)));
    const auto command = static_cast<WPARAM>(std::atoi(argv[2]));
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(window, RVM_QAHOOK, command, 0, SMTO_NORMAL, 10000, &answer))
        return 100;
    return static_cast<int>(static_cast<LRESULT>(answer));
}
