// Between the ANSI texts that we keep and the wide texts that COM wants.
#pragma once

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

inline std::wstring toWide(std::string_view text, UINT codePage = CP_ACP) {
    std::wstring wide(text.size(), L'\0');
    wide.resize(MultiByteToWideChar(codePage, 0, text.data(), text.size(), wide.data(), wide.size()));
    return wide;
}

// Nothing where a byte is not of the code page, such as a UTF-8 text that is cut or damaged.
inline std::optional<std::wstring> toWideStrictly(std::string_view text, UINT codePage) {
    if (text.empty())
        return std::wstring{};
    std::wstring wide(text.size(), L'\0');
    const int units =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), text.size(), wide.data(), wide.size());
    if (units <= 0)
        return std::nullopt;
    wide.resize(units);
    return wide;
}

// Empty where the text is no text of characters, such as one with half of a surrogate pair.
inline std::string toUtf8Strictly(std::wstring_view wide) {
    const int size =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), wide.size(), nullptr, 0, nullptr, nullptr);
    std::string text(std::max(size, 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), wide.size(), text.data(), size, nullptr,
                            nullptr);
    return text;
}

inline std::string toAnsi(std::wstring_view wide, UINT codePage = CP_ACP) {
    std::string text(WideCharToMultiByte(codePage, 0, wide.data(), wide.size(), nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), wide.size(), text.data(), text.size(), nullptr, nullptr);
    return text;
}
