#include "persist/report/elements.h"

std::wstring rvNumberedElement(std::wstring_view name, int number) {
    return std::wstring{name} + L"_" + std::to_wstring(number);
}

std::optional<std::string> rvReadStream(IStorage& storage, const wchar_t* name) {
    ComPtr<IStream> stream;
    if (storage.OpenStream(name, nullptr, rv_elements::kReadMode, 0, &stream) != S_OK)
        return std::nullopt;
    std::string bytes;
    char buffer[64000];
    for (;;) {
        ULONG read = 0;
        if (FAILED(stream->Read(buffer, sizeof buffer, &read)))
            return std::nullopt;
        if (read == 0)
            return bytes;
        bytes.append(buffer, read);
    }
}

bool rvWriteStream(IStorage& storage, const wchar_t* name, std::string_view bytes) {
    ComPtr<IStream> stream;
    if (storage.CreateStream(name, rv_elements::kCreateMode, 0, 0, &stream) != S_OK)
        return false;
    ULONG written = 0;
    return bytes.empty() || (stream->Write(bytes.data(), bytes.size(), &written) == S_OK && written == bytes.size());
}

ComPtr<IStorage> rvOpenSubStorage(IStorage& storage, const wchar_t* name, DWORD mode) {
    ComPtr<IStorage> child;
    return storage.OpenStorage(name, nullptr, mode, nullptr, 0, &child) == S_OK ? child : nullptr;
}

ComPtr<IStorage> rvCreateSubStorage(IStorage& storage, const wchar_t* name) {
    ComPtr<IStorage> child;
    return storage.CreateStorage(name, rv_elements::kCreateMode, 0, 0, &child) == S_OK ? child : nullptr;
}
