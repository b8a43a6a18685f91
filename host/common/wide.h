// Between the ANSI texts that we keep and the wide texts that COM wants.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

inline std::wstring toWide(std::string_view text, UINT codePage = CP_ACP) {
    std::wstring wide(text.size(), L'\0');
    wide.resize(MultiByteToWideChar(codePage, 0, text.data(), text.size(), wide.data(), wide.size()));
    return wide;
}

inline std::string toAnsi(std::wstring_view wide, UINT codePage = CP_ACP) {
    std::string text(WideCharToMultiByte(codePage, 0, wide.data(), wide.size(), nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), wide.size(), text.data(), text.size(), nullptr, nullptr);
    return text;
}
