// What the RecordView's window and its editors share about the keyboard.
#pragma once

#include <windows.h>

struct RvInstance;

inline bool rvIsKeyDown(int key) {
    return GetKeyState(key) < 0;
}

// Fires RVN_KEY_DOWN; true when the host consumes the key.
bool rvFireKeyEvent(RvInstance& view, WPARAM key);
