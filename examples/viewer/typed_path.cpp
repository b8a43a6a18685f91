#include "typed_path.h"

#include <windows.h>

#include <string_view>

namespace {

// Wine's kernel32 names the machine's file for a Windows path; the answer is the caller's to free from the process
// heap. Windows has no such function.
using UnixFileName = char*(CDECL*)(const wchar_t*);

std::wstring widened(const std::string& text) {
    std::wstring wide(text.size() + 1, L'\0');
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    wide.resize(length > 0 ? static_cast<size_t>(length - 1) : 0);
    return wide;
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
    return folder.size() > 1 && std::string_view{file}.starts_with(folder) ? file.substr(folder.size()) : file;
}
