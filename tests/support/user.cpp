/*
 * Plays keys and mouse actions into windows of the calling thread by sending them messages. Keys
 * go through stroke to the window with the focus, mouse actions through User::mouse to the window
 * under the point. HeldKey and stroke share the thread's keyboard state: a held Alt turns the
 * strokes that follow into system keys.
 */
#include "support/user.h"

#include <array>

#include "support/view.h"

namespace {

// The high bit, 0x80, marks a key as down, which GetKeyState reports as a negative value.
void setKey(int key, bool down) {
    std::array<BYTE, 256> keys{};
    GetKeyboardState(keys.data());
    keys[key] = down ? 0x80 : 0;
    SetKeyboardState(keys.data());
}

// The character follows the key to whichever window had the focus when the key went down. A key pressed with Alt held
// is a system key.
LRESULT stroke(int key, char character, bool extended = false) {
    constexpr LPARAM kAltDown = LPARAM{1} << 29;
    constexpr LPARAM kExtended = LPARAM{KF_EXTENDED} << 16;
    const bool alt = GetKeyState(VK_MENU) < 0;
    const LPARAM keyData = (alt ? 1 | kAltDown : 1) | (extended ? kExtended : 0);
    const HWND target = GetFocus();
    // Posted before the key is sent, the character waits in the queue until pumpMessages, so the
    // key's handler runs first even though the target was settled beforehand.
    if (character)
        PostMessageA(target, alt ? WM_SYSCHAR : WM_CHAR, static_cast<unsigned char>(character), keyData);
    const LRESULT answer = SendMessageA(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, keyData);
    pumpMessages();
    // The focus is asked for again, since the key going down may have moved it.
    SendMessageA(GetFocus(), alt ? WM_SYSKEYUP : WM_KEYUP, key, keyData);
    return answer;
}

}  // namespace

HeldKey::HeldKey(int key) : key_{key} {
    setKey(key, true);
}

HeldKey::~HeldKey() {
    setKey(key_, false);
}

User::User(HWND window) : window_{window} {
    pumpMessages();
    SetFocus(window);
    pumpMessages();
}

LRESULT User::press(int key) const {
    // The virtual-key codes of these keys equal their character codes: VK_RETURN is 13, as is
    // '\r'.
    const bool makesCharacter =
        key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || key == VK_BACK || key == VK_SPACE;
    return stroke(key, makesCharacter ? static_cast<char>(key) : '\0');
}

LRESULT User::pressExtended(int key) const {
    return stroke(key, key == VK_RETURN ? '\r' : '\0', true);
}

// LOBYTE drops the shift state that VkKeyScanA reports, so 'a' and 'A' press the same key and
// differ in their character only.
void User::type(std::string_view text) const {
    for (const char c : text)
        stroke(LOBYTE(VkKeyScanA(c)), c);
}

LRESULT User::mouse(UINT message, POINT point) const {
    HWND target = GetCapture();
    if (!target)
        target = ChildWindowFromPointEx(window_, point, CWP_SKIPINVISIBLE);
    // ChildWindowFromPointEx gives null for a point outside the window, as when a drag leaves it.
    if (!target)
        target = window_;
    MapWindowPoints(window_, target, &point, 1);
    return SendMessageA(target, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(point.x, point.y));
}

// Nothing is dispatched while the button is down: the real pointer, whose button is up, would end a drag.
LRESULT User::click(POINT point) const {
    const LRESULT answer = mouse(WM_LBUTTONDOWN, point);
    mouse(WM_LBUTTONUP, point);
    pumpMessages();
    return answer;
}

void User::drag(POINT from, POINT to) const {
    mouse(WM_LBUTTONDOWN, from);
    mouse(WM_MOUSEMOVE, {(from.x + to.x) / 2, (from.y + to.y) / 2});
    mouse(WM_MOUSEMOVE, to);
    mouse(WM_LBUTTONUP, to);
    pumpMessages();
}
