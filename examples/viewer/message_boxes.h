// The viewer's message boxes, the library's too: each fits its text and stands over the frame of its own viewer.
#pragma once

#include <windows.h>

// A message box stands where the system puts it, in the middle of the screen, where with two viewers open nobody can
// tell whose it is. From now on each one that the thread makes is moved over the frame before it first shows, and
// grows where its text would be cut.
void placeMessageBoxesOver(HWND frame);
// Message boxes are left as the system makes them again.
void stopPlacingMessageBoxes();
