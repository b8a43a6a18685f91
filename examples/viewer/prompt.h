// A small dialog that asks for one line of text.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

// Empty when the user cancels.
std::optional<std::string> askForText(HWND owner, const std::string& title, const std::string& label,
                                      const std::string& initial);
