// Rows in a stream of a chosen name, and the rows of one saved RecordView copied into another's file.
#include <recordview/results.h>
#include <recordview/storage.h>

#include "base/byte_reader.h"
#include "data/order/groups.h"
#include "data/rows/refresh.h"
#include "data/rows/share.h"
#include "data/sql/retrieve.h"
#include "model/instance.h"
#include "persist/data/data_stream.h"
#include "persist/report/elements.h"
#include "persist/report/report_file.h"
#include "persist/storage/own_storage.h"
#include "services/enter.h"
#include "services/window.h"

using namespace rv_elements;

namespace {

constexpr short kStorageFailed = -8;
// Other openers may read the file meanwhile, but not write to it.
constexpr DWORD kReadShared = STGM_READ | STGM_SHARE_DENY_WRITE;
// A compound file then keeps what it held until the copy is complete.
constexpr DWORD kWriteTransacted = kOpenMode | STGM_TRANSACTED;

ComPtr<IStorage> openFile(const WCHAR* file, DWORD mode) {
    ComPtr<IStorage> storage;
    return KFStgOpenStorage(file, nullptr, mode, nullptr, 0, &storage) == S_OK ? storage : nullptr;
}

// What can be read of a source before the destination is touched.
struct SavedRows {
    std::string data;
    // Null when the source has no nested storage that opens. It is still an open part of the
    // source, not a copy, so the source has to stay open until writeSavedRows is done.
    ComPtr<IStorage> nested;
};

// The data stream is required, while the nested storage may be missing without failing the read.
std::optional<SavedRows> readSavedRows(IStorage& source) {
    std::optional<std::string> data = rvReadStream(source, kData);
    if (!data)
        return std::nullopt;
    return SavedRows{std::move(*data), rvOpenSubStorage(source, kNestedStorage, kReadMode)};
}

bool writeSavedRows(IStorage& destination, const SavedRows& rows) {
    if (!rvWriteStream(destination, kData, rows.data))
        return false;
    if (!rows.nested)
        return true;
    const ComPtr<IStorage> nested = rvCreateSubStorage(destination, kNestedStorage);
    return nested && rvCopyStorage(*rows.nested.Get(), *nested.Get());
}

// 0 or -8. Nothing of the destination changes unless the whole copy succeeds.
short copyRows(IStorage& destination, IStorage& source, bool wholeState) {
    const std::optional<SavedRows> rows = readSavedRows(source);
    if (!rows)
        return kStorageFailed;
    // The rows are written straight into the destination; rvSaveDataCopy commits or abandons them
    // by the answer given here.
    bool copied = writeSavedRows(destination, *rows);
    if (wholeState) {
        for (const wchar_t* name : {kChildStorage, kOleStorage}) {
            const ComPtr<IStorage> part = rvOpenSubStorage(source, name, kReadMode);
            // A part that the source does not have is no failure. Once a copy has failed, the
            // remaining part is not copied either.
            if (!copied || !part)
                continue;
            const ComPtr<IStorage> target = rvCreateSubStorage(destination, name);
            copied = target && rvCopyStorage(*part.Get(), *target.Get());
        }
    }
    return copied ? RV_OK : kStorageFailed;
}

}  // namespace

// The first eight characters stay as they are, underscores included, and later underscores go:
// "datanest_1_5_items" becomes "datanest15items", while "my_rows_2024" is unchanged. A name of
// eight characters or fewer comes back whole.
std::wstring rvStripUnderscores(std::wstring_view name) {
    constexpr size_t kKeptWhole = 8;
    std::wstring stripped{name.substr(0, std::min(name.size(), kKeptWhole))};
    for (size_t i = kKeptWhole; i < name.size(); ++i) {
        if (name[i] != L'_')
            stripped += name[i];
    }
    return stripped;
}

std::optional<std::string> rvReadNamedRows(IStorage& storage, std::wstring_view name) {
    if (std::optional<std::string> stream = rvReadStream(storage, rvFitElementName(name).c_str()))
        return stream;
    // Stripped before fitting, since the cut and the hash both depend on the full text: a name too
    // long with its underscores may fit without them and then carries no hash.
    return rvReadStream(storage, rvFitElementName(rvStripUnderscores(name)).c_str());
}

short rvLoadDataStream(const WCHAR* file, HWND window, const WCHAR* streamName) {
    if (!file || !streamName)
        return RV_BAD_ARGUMENT;
    return rvEnter(window, {.nested = RvWhenNested::Leave, .failed = kStorageFailed}, [&](RvInstance& view) -> short {
        const ComPtr<IStorage> storage = openFile(file, kReadShared);
        if (!storage)
            return kStorageFailed;
        // A name found in neither form ends the load before the view is touched.
        const std::optional<std::string> stream = rvReadNamedRows(*storage.Get(), streamName);
        if (!stream)
            return kStorageFailed;
        // The stream is decoded in full as an argument, before rvAppendStoredRows is entered, so
        // damage found while decoding leaves the view's rows as they were.
        try {
            // A plain stream, whatever transfer the view is in the middle of; the rows are added to those there.
            rvAppendStoredRows(view, rvReadDataStream(view, *stream, RvRowStatusMode::Off), RvRowStatusMode::Off);
            return RV_OK;
        } catch (const RvDamagedData&) {
            return kStorageFailed;
        }
    });
}

short rvSaveDataNamed(const WCHAR* file, HWND window, const WCHAR* streamName) {
    if (!file || !streamName)
        return RV_BAD_ARGUMENT;
    return rvEnter(window, {.nested = RvWhenNested::Leave, .failed = kStorageFailed}, [&](RvInstance& view) -> short {
        const ComPtr<IStorage> storage = openFile(file, kWriteTransacted);
        if (!storage)
            return kStorageFailed;
        try {
            // Both steps have to succeed: the storage is open in transacted mode, so a stream that
            // was written but not committed is not yet in the file.
            if (rvWriteStream(*storage.Get(), rvFitElementName(streamName).c_str(),
                              rvEncodeDataStream(view, RvRowStatusMode::Off)) &&
                rvFlushStorage(*storage.Get())) {
                return RV_OK;
            }
        } catch (const RvDamagedData&) {
        }
        // A failed write, a failed flush and damage caught above all arrive here, so that the
        // pending changes are dropped.
        rvAbandonStorage(*storage.Get());
        return kStorageFailed;
    });
}

// Replaces the child's rows with those saved for one parent row, where rvLoadDataStream adds to
// them. parentRow counts from 0; the stream's name counts from 1.
short rvLoadNestedData(IStorage& storage, RvInstance& child, std::string_view nestName, std::string_view parentName,
                       int bandCode, int parentRow) {
    const std::wstring name = rvNestedStreamName(RvNestedStream::Rows, parentRow, bandCode, nestName, parentName);
    // Stays the answer for a missing stream as well as for a damaged one.
    short result = kStorageFailed;
    if (const std::optional<std::string> stream = rvReadNamedRows(storage, name)) {
        try {
            // Checked whole before the child's rows go.
            RvStoredRows rows = rvReadDataStream(child, *stream, RvRowStatusMode::Off);
            // Appending adds to what is there, so the old rows have to go first, and only after
            // the new ones were decoded.
            rvReset(child);
            rvAppendStoredRows(child, std::move(rows), RvRowStatusMode::Off);
            rvLoadDropChildRows(storage, child);
            result = RV_OK;
        } catch (const RvDamagedData&) {
        }
    }
    // Runs after a failure too, so the child's order, pictures and visible rows are brought in
    // line with whatever rows it now holds.
    rvArrangeLoadedRows(child);
    rvResetRowPictures(child);
    rvShareRefreshAll(child);
    rvUpdateVisibleRows(child);
    // A child that is itself nested gets no repaint of its own here.
    if (!child.isNested())
        rvRepaintNow(child);
    return result;
}

// Copies the data stream and the nested reports' rows only; the last two parameters are ignored.
short RV_API rvSaveDataCopy(const WCHAR* destination, const WCHAR* source, void*, void*) {
    if (!destination || !source)
        return RV_BAD_ARGUMENT;
    return rvGuarded<short>(kStorageFailed, [&]() -> short {
        const ComPtr<IStorage> from = openFile(source, kReadShared);
        // A trial read whose result is dropped: a source without readable rows is refused before
        // the destination is opened. copyRows then reads the rows again.
        if (!from || !readSavedRows(*from.Get()))
            return kStorageFailed;
        const ComPtr<IStorage> to = openFile(destination, kWriteTransacted);
        if (!to)
            return kStorageFailed;
        // The commit comes last, after every part was copied; if either step fails, the
        // destination's pending changes are abandoned.
        if (copyRows(*to.Get(), *from.Get(), false) == RV_OK && rvFlushStorage(*to.Get()))
            return RV_OK;
        rvAbandonStorage(*to.Get());
        return kStorageFailed;
    });
}

// Also copies the child and OLE storages, unlike the copy by file name. It neither flushes nor
// abandons: the destination belongs to the caller, who decides on the answer whether to commit.
short RV_API rvSaveDataCopyStorage(IStorage* destination, IStorage* source, void*, void*) {
    if (!destination || !source)
        return RV_BAD_ARGUMENT;
    return rvGuarded<short>(kStorageFailed, [&] { return copyRows(*destination, *source, true); });
}
