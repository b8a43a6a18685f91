// The messages through which callers drive a RecordView.
#pragma once

#include <windows.h>

#include <optional>

struct RvInstance;

struct RvMessage {
    UINT id;
    WPARAM wParam;
    LPARAM lParam;
};

// Nothing for a message that is not one of them.
std::optional<LRESULT> rvOnPrivateMessage(RvInstance& view, const RvMessage& message);
