// Working the controls of a dialog as the user would.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/message_boxes.h"

// Selects the item that shows the text, as a click would, and tells the dialog. False when there is none.
bool pickListItem(HWND dialog, int id, std::string_view text);
void setText(HWND dialog, int id, std::string_view text);
std::string textOf(HWND dialog, int id);
// The selected part of an edit control's text.
std::string selectedText(HWND dialog, int id);
std::vector<std::string> listItems(HWND dialog, int id);
// Puts the text into an expression dialog and presses Verify: the message that the dialog shows.
std::string verifyExpression(HWND dialog, std::string_view text, const MessageBoxes& boxes);
