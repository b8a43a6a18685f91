// Text on the clipboard.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "common/handles.h"
#include "common/text.h"

class [[nodiscard]] OpenedClipboard : NonCopyable {
public:
    explicit OpenedClipboard(HWND owner) : open_{OpenClipboard(owner) != FALSE} {}
    ~OpenedClipboard() {
        if (open_)
            CloseClipboard();
    }
    explicit operator bool() const { return open_; }

private:
    bool open_;
};

[[nodiscard]] inline bool setClipboardText(HWND owner, std::string_view text) {
    UniqueGlobal memory{GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)};
    if (const LockedGlobal bytes{memory.get()}; bytes.data()) {
        copyText(bytes.data(), text.size() + 1, text);
    } else {
        return false;
    }
    const OpenedClipboard clipboard{owner};
    if (!clipboard || !EmptyClipboard() || !SetClipboardData(CF_TEXT, memory.get()))
        return false;
    return memory.release() != nullptr;  // It is the clipboard's now.
}

inline std::optional<std::string> clipboardText(HWND owner) {
    const OpenedClipboard clipboard{owner};
    const LockedGlobal bytes{clipboard ? GetClipboardData(CF_TEXT) : nullptr};
    if (!bytes.data())
        return std::nullopt;
    return std::string{textOf(bytes.data(), bytes.size())};
}
