#include "typed_path.h"

#include <windows.h>

#include <optional>
#include <string_view>

namespace {

// Wine's kernel32 names the machine's file for a Windows path; the answer is the caller's to free from the process
// heap. Windows has no such function.
using UnixFileName = char*(CDECL*)(const wchar_t*);

std::wstring widened(const std::string& text, UINT codePage = CP_ACP, DWORD flags = 0) {
    std::wstring wide(text.size() + 1, L'\0');
    const int length =
        MultiByteToWideChar(codePage, flags, text.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    wide.resize(length > 0 ? static_cast<size_t>(length - 1) : 0);
    return wide;
}

// The machine names its files in UTF-8, and the viewer shows its texts in the Windows code page. None for a name that
// the code page cannot hold.
std::optional<std::string> inCodePage(const std::string& unixText) {
    const std::wstring wide = widened(unixText, CP_UTF8, MB_ERR_INVALID_CHARS);
    if (wide.empty())
        return std::nullopt;
    std::string text(wide.size() * 2 + 1, '\0');
    BOOL lossy = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, text.data(),
                                           static_cast<int>(text.size()), nullptr, &lossy);
    if (length <= 0 || lossy)
        return std::nullopt;
    text.resize(static_cast<size_t>(length - 1));
    return text;
}

std::string unixName(UnixFileName convert, const std::wstring& path) {
    char* name = convert(path.c_str());
    if (!name)
        return {};
    std::string text = name;
    HeapFree(GetProcessHeap(), 0, name);
    return text;
}

}  // namespace

bool underWine() {
    const HMODULE system = GetModuleHandleA("ntdll.dll");
    return system && GetProcAddress(system, "wine_get_version");
}

std::string pathAsTyped(const std::string& path) {
    const HMODULE kernel = GetModuleHandleA("kernel32.dll");
    const auto convert =
        kernel
            ? reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")))
            : nullptr;
    if (!convert || path.empty())
        return path;
    const std::string file = unixName(convert, widened(path));
    if (file.empty())
        return path;
    std::wstring current(MAX_PATH, L'\0');
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data());
    current.resize(length < current.size() ? length : 0);
    std::string folder = current.empty() ? std::string{} : unixName(convert, current);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const std::string typed =
        folder.size() > 1 && std::string_view{file}.starts_with(folder) ? file.substr(folder.size()) : file;
    return inCodePage(typed).value_or(path);
}
