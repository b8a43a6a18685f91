/*
 * Reads and writes whole streams over IStorage, copies storage trees, and builds the element names
 * they are kept under. The tree copy rests on the smaller helpers: a stream passes through memory
 * by one read and one write, a sub-storage by opening, creating and recursing. Failures come back
 * as an empty optional, a null pointer or false, and nothing here commits, so that a transacted
 * target stays the caller's to finish.
 */
#include "persist/report/elements.h"

#include <memory>

#include "common/wide.h"

namespace {

// A stream is read in pieces of this size.
constexpr size_t kReadPiece = 64000;

}  // namespace

std::wstring rvNumberedElement(std::wstring_view name, int number) {
    return std::wstring{name} + L"_" + std::to_wstring(number);
}

// An empty stream gives an empty string, which is not the same answer as nothing.
std::optional<std::string> rvReadStream(IStorage& storage, const wchar_t* name) {
    ComPtr<IStream> stream;
    if (storage.OpenStream(name, nullptr, rv_elements::kReadMode, 0, &stream) != S_OK)
        return std::nullopt;
    std::string bytes;
    char buffer[kReadPiece];
    for (;;) {
        ULONG read = 0;
        if (FAILED(stream->Read(buffer, sizeof buffer, &read)))
            return std::nullopt;
        // Only a read of zero bytes ends the stream; a short piece is appended and the loop asks
        // again. At 150000 bytes the pieces may be 64000, 64000 and 22000, then zero.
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
    // With no bytes, creating the stream has already done the work. Otherwise a short write counts
    // as failure even when the call itself succeeds.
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

bool rvCopyStorage(IStorage& source, IStorage& target) {
    ComPtr<IEnumSTATSTG> elements;
    // Ours on a flat image cannot be enumerated, and copies itself.
    if (source.EnumElements(0, nullptr, 0, &elements) == E_NOTIMPL)
        return source.CopyTo(0, nullptr, nullptr, &target) == S_OK;
    // An enumeration that failed for another reason has left the pointer null.
    if (!elements)
        return false;
    bool copied = true;
    for (STATSTG element{}; copied && elements->Next(1, &element, nullptr) == S_OK;) {
        // The enumerator allocates the name and leaves it to the caller to free, so it is owned
        // here on every pass.
        const std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> name{element.pwcsName, CoTaskMemFree};
        if (element.type == STGTY_STREAM) {
            const std::optional<std::string> bytes = rvReadStream(source, name.get());
            copied = bytes && rvWriteStream(target, name.get(), *bytes);
        } else if (element.type == STGTY_STORAGE) {
            const ComPtr<IStorage> from = rvOpenSubStorage(source, name.get(), rv_elements::kReadMode);
            const ComPtr<IStorage> to = from ? rvCreateSubStorage(target, name.get()) : nullptr;
            copied = to && rvCopyStorage(*from.Get(), *to.Get());
        }
    }
    // The first element that fails ends the loop; what was copied before it stays in the target.
    return copied;
}

std::wstring rvFitElementName(std::wstring_view name) {
    if (name.size() <= kRvLongestElementName)
        return std::wstring{name};
    // The hash becomes part of stored names: with another start value, multiplier or character
    // width, long names already written would no longer be found.
    uint32_t hash = 2166136261u;
    for (const wchar_t character : name) {
        hash ^= static_cast<uint16_t>(character);
        hash *= 16777619u;
    }
    constexpr size_t kDigits = 8;
    std::wstring fitted{name.substr(0, kRvLongestElementName - kDigits - 1)};
    fitted += L'~';
    // Highest digit first, with leading zeros kept: a hash of 0x2A ends the name in "~0000002a",
    // and the length is always 22 + 1 + 8 = 31.
    for (size_t shift = kDigits; shift-- > 0;)
        fitted += L"0123456789abcdef"[(hash >> (shift * 4)) & 0xF];
    return fitted;
}

std::wstring rvNestedStreamName(RvNestedStream kind, int parentRow, int bandCode, std::string_view nestName,
                                std::string_view parentName) {
    std::wstring name = kind == RvNestedStream::Rows ? L"datanest_" : L"crossnest_";
    // Widened before adding, so that the largest int does not overflow. Row 0 in band 5 with the
    // nest name "items" and no parent name gives "datanest_1_5_items".
    name += std::to_wstring(int64_t{parentRow} + 1) + L"_" + std::to_wstring(bandCode);
    for (const std::string_view part : {nestName, parentName}) {
        if (!part.empty())
            name += L"_" + toWide(std::string{part});
    }
    return name;
}
