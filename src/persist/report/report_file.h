// Saved RecordViews: the definition as text and image, its drop-down children's definitions, and the rows.
#pragma once

#include <objidl.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/com.h"
#include "persist/data/data_stream.h"
#include "persist/report/nested_rows.h"

struct RvInstance;

// Kept by an instance that was loaded from a storage file, or from a whole state in memory: its children are looked
// for there.
struct RvReportSource {
    std::wstring fileName;
    ComPtr<IStorage> storage;  // in memory, in place of the file
};

// The definition, from its image or else from its text. Null when the storage holds no "object" or neither reads.
std::shared_ptr<RvInstance> rvLoadDefinition(IStorage& storage, void* ownerContext);

// A child definition saved with the report file; null when the file holds none of that name.
std::shared_ptr<RvInstance> rvLoadSavedChild(const RvReportSource& source, std::string_view name, void* ownerContext);

// The result codes of the exports: 1 or 0 for the definition savers, 0, -5 or -8 for the others.
short rvSaveDefinition(IStorage& storage, const RvInstance& definition, std::string_view syntax);
short rvSaveChildDefinitions(IStorage& storage, RvInstance& view);
// The rows, in row-status mode those of the view itself (its children's never carry their status).
short rvSaveRows(IStorage& storage, RvInstance* view, RvRowStatusMode mode = RvRowStatusMode::Off);
// Reads and checks everything before the rows are replaced; throws RvDamagedData.
short rvLoadRows(IStorage& storage, RvInstance& view, RvRowStatusMode mode = RvRowStatusMode::Off);

// The rows of the view's drop-down children, one stream for each, named for the view's place among nested reports.
[[nodiscard]] bool rvSaveDropChildRows(IStorage& nested, RvInstance& view, RvNestedRowsSide side);
// For a nested view, whose rows are read as they are needed: a child whose stream is missing or damaged keeps its rows.
void rvLoadDropChildRows(IStorage& nested, RvInstance& view);

// The rows of one named stream, added to those in the view without a reset: 0, RV_BAD_ARGUMENT or -8. A name that is
// missing is looked for again without the underscores from its ninth character on.
short rvLoadDataStream(const WCHAR* file, HWND window, const WCHAR* streamName);
// Replaces the named stream with the view's primary rows: 0, RV_BAD_ARGUMENT or -8.
short rvSaveDataNamed(const WCHAR* file, HWND window, const WCHAR* streamName);
std::wstring rvStripUnderscores(std::wstring_view name);
// A stream of rows under its full name, or else under the name without its later underscores; both fitted.
std::optional<std::string> rvReadNamedRows(IStorage& storage, std::wstring_view name);
// The saved rows of a nested report for one parent row (counted from 0), in the stream that rvNestedStreamName names:
// 0, or -8 with the child's rows as they were when the stream is missing or does not read.
short rvLoadNestedData(IStorage& storage, RvInstance& child, std::string_view nestName, std::string_view parentName,
                       int bandCode, int parentRow);
