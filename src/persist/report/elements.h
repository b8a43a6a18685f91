// The elements of a saved RecordView's storage, and whole-stream reads and writes over IStorage.
#pragma once

#include <objidl.h>

#include <optional>
#include <string>
#include <string_view>

#include "common/com.h"

namespace rv_elements {

inline constexpr wchar_t kSource[] = L"source";
inline constexpr wchar_t kObject[] = L"object";
// The data of OLE presentation objects: "ole_<object>" for the definition, "ole_<object>_<n>" for child definition n.
// The savers make it empty; the OLE container writes and reads what it holds.
inline constexpr wchar_t kOleStorage[] = L"olestg";
inline constexpr wchar_t kChildStorage[] = L"rvstg";
inline constexpr wchar_t kChildLookup[] = L"rvlookup";
inline constexpr wchar_t kData[] = L"data";
inline constexpr wchar_t kNestedStorage[] = L"neststg";

inline constexpr DWORD kOpenMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
inline constexpr DWORD kReadMode = STGM_READ | STGM_SHARE_EXCLUSIVE;
inline constexpr DWORD kCreateMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

}  // namespace rv_elements

// The name of child definition n's stream: "source_3".
std::wstring rvNumberedElement(std::wstring_view name, int number);

// Nothing for a missing stream or a failed read.
std::optional<std::string> rvReadStream(IStorage& storage, const wchar_t* name);
// Replaces the stream. False when it could not be written whole.
[[nodiscard]] bool rvWriteStream(IStorage& storage, const wchar_t* name, std::string_view bytes);

ComPtr<IStorage> rvOpenSubStorage(IStorage& storage, const wchar_t* name, DWORD mode);
// Replaces a sub-storage of that name with an empty one.
ComPtr<IStorage> rvCreateSubStorage(IStorage& storage, const wchar_t* name);

// Copies every stream and sub-storage of one storage into another; false when any could not be copied. The system's
// own copy is not used into one of our storages, as it does not survive that storage running out of memory.
[[nodiscard]] bool rvCopyStorage(IStorage& source, IStorage& target);

// Compound files hold element names of at most 31 characters. A longer name keeps its first 22 and ends in "~" and
// eight hex digits of a hash of the whole, so that the writer and the reader of a deep nested report agree on it.
inline constexpr size_t kRvLongestElementName = 31;
std::wstring rvFitElementName(std::wstring_view name);

enum class RvNestedStream { Rows, CrosstabSource };
// The stream of a nested report's rows for one parent row, or of its crosstab's source rows: "datanest_", the parent
// row counted from 1, "_" and the band code of the report object, then "_" and each name that is not empty (the nested
// report's own, and for a parent that is nested itself the parent's long name). Not yet fitted: a reader that misses it
// looks again without the underscores, and fits each form.
std::wstring rvNestedStreamName(RvNestedStream kind, int parentRow, int bandCode, std::string_view nestName,
                                std::string_view parentName = {});
