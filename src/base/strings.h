// The library's string resources, and the messages made from them.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <string_view>

enum class RvString : unsigned {
#define RV_STRING(name, id, text) name = (id),
#include "base/strings.inc"
#undef RV_STRING
};

// The module that holds this code and its resources.
HINSTANCE rvModule();

// What fills one "%s", "%d" or "%ld" of a message.
struct RvMessageArgument {
    RvMessageArgument(std::string_view value) : text{value} {}
    RvMessageArgument(const std::string& value) : text{value} {}
    RvMessageArgument(const char* value) : text{value ? value : ""} {}
    RvMessageArgument(int value) : text{std::to_string(value)} {}
    RvMessageArgument(long value) : text{std::to_string(value)} {}

    std::string text;
};

std::string rvMessageLoad(RvString id, std::initializer_list<RvMessageArgument> arguments = {});
