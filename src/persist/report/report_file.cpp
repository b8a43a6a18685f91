/*
 * Saves and loads a report's definition, its children's definitions, its rows and its ole data as
 * elements of one compound storage. The exported functions check their arguments, open the file
 * where one is named and hand over to functions that work on an open storage. Children's
 * definitions of every depth lie in one flat list, found by name through a lookup stream, while
 * the rows of drop-down children have streams named after their owner's place. Saves into an
 * existing file go through one transacted wrapper. Loading rows reads those of the root and its
 * drop-down children first and replaces what the view holds afterwards.
 */
#include "persist/report/report_file.h"

#include <recordview/results.h>
#include <recordview/storage.h>

#include <cstring>
#include <new>

#include "base/byte_reader.h"
#include "common/bytes.h"
#include "common/files.h"
#include "common/scope.h"
#include "common/text.h"
#include "common/wide.h"
#include "compiler/compile.h"
#include "data/order/groups.h"
#include "data/rows/refresh.h"
#include "data/rows/share.h"
#include "data/sql/retrieve.h"
#include "model/column_object.h"
#include "model/composite_objects.h"
#include "model/instance.h"
#include "model/nesting.h"
#include "model/objects.h"
#include "persist/data/data_stream.h"
#include "persist/image/image_codec.h"
#include "persist/report/elements.h"
#include "persist/report/nested_rows.h"
#include "persist/report/ole_data.h"
#include "persist/storage/own_storage.h"
#include "services/enter.h"
#include "services/nesting.h"
#include "services/persist.h"
#include "services/props.h"
#include "services/window.h"
#include "window/edit/editors.h"

using namespace rv_elements;

namespace {

constexpr short kStorageFailed = -8;
// An entry is 42 bytes of zero-terminated name and a 16-bit number, 42 + 2 = 44, so the longest
// name that fits has 41 bytes. Reader and writer share these sizes.
constexpr size_t kLookupNameSize = 42, kLookupEntrySize = 44;

std::string syntaxOf(RvInstance& view) {
    return rvDescribeText(view, "recordview.syntax");
}

// The drop-down RecordView columns of the detail band, with the children that their editors hold.
template <class Visit>
void forEachDropChild(RvInstance& view, Visit&& visit) {
    for (const auto& object : view.detail->objects) {
        const RvColumn* column = object->as<RvColumn>();
        if (!column || column->style.kind != RvEditKind::DropDownView || column->style.ddrv.name.empty())
            continue;
        const std::shared_ptr<RvEditor> editor = rvEditorOf(*column);
        if (RvInstance* child = editor ? editor->child() : nullptr)
            visit(*column, *child);
    }
}

// "dataddrv_<depth>_<column>_<row in the detail band>", and for a nested owner "_" and the numbers of its parent rows.
std::wstring dropChildStream(const RvColumn& column, const RvInstance& owner, RvNestedRowsSide side) {
    // A root owner has depth 0. With rows numbered by place, column 5 in detail row 1 of a root
    // gives "dataddrv_0_5_1"; the same column in a report nested in the root's third row gives
    // "dataddrv_1_5_1_3".
    int depth = 0;
    for (const RvInstance* level = &owner; level->isNested() && rvNestParent(*level); level = rvNestParent(*level))
        ++depth;
    std::wstring name = L"dataddrv_" + std::to_wstring(depth) + L"_" + std::to_wstring(column.column) + L"_" +
                        std::to_wstring(column.rowInDetail);
    if (owner.isNested())
        name += L"_" + toWide(rvNestNameLong(owner, side));
    // Compound file element names hold at most 31 characters, and deep nesting can pass that.
    // Saving and loading both take the name from here, so they agree on its fitted form.
    return rvFitElementName(name);
}

struct LookupEntry {
    std::string name;
    int index = 0;
};

// Gives an empty list when the stream is missing or a check fails at any entry, so entries read
// before the damage are dropped too.
std::vector<LookupEntry> readLookup(IStorage& children) {
    std::vector<LookupEntry> entries;
    const std::optional<std::string> stream = rvReadStream(children, kChildLookup);
    if (!stream)
        return entries;
    try {
        RvByteReader reader{*stream};
        const auto count = reader.read<uint32_t>();
        // Dividing keeps the check from overflowing, as a product could with a 32-bit size. With
        // 88 bytes left, a count of 2 passes and 3 is refused before any entry is read.
        rvRequireSound(count <= reader.remaining() / kLookupEntrySize);
        for (uint32_t i = 0; i < count; ++i) {
            RvByteReader entry{reader.bytes(kLookupEntrySize)};
            const std::string_view name = entry.bytes(kLookupNameSize);
            // Without a zero inside the 42 bytes the name has no end, and the whole field would be
            // taken for it.
            rvRequireSound(name.find('\0') != std::string_view::npos);
            entries.push_back({std::string{name.substr(0, name.find('\0'))}, entry.read<uint16_t>()});
        }
    } catch (const RvDamagedData&) {
        return {};
    }
    return entries;
}

// The image is tried first, and the text is compiled when the image is missing or damaged. The
// result is null when there is no text or it does not compile, so callers must check it.
std::shared_ptr<RvInstance> fromImageOrText(const std::optional<std::string>& image,
                                            const std::optional<std::string>& text, void* ownerContext) {
    if (image) {
        try {
            return rvReadImage(*image, RvImageForm::Stream, ownerContext);
        } catch (const RvDamagedData&) {
        }
    }
    return text ? rvCompileQuietly(*text, ownerContext).view : nullptr;
}

// Brings a view in line with rows that were just appended, so it must run after them.
void refreshAfterLoad(RvInstance& view) {
    rvArrangeLoadedRows(view);
    rvResetRowPictures(view);
    rvShareRefreshAll(view);
    rvUpdateVisibleRows(view);
    rvAdjustScrollBars(view);
    rvRepaintNow(view);
}

std::wstring wideOf(const WCHAR* name) {
    return name ? std::wstring{name} : std::wstring{};
}

// A definition without its objects' data is still a definition.
void loadOleDataOf(IStorage& storage, RvInstance& view, std::optional<int> child = std::nullopt) {
    // When the view has no ole objects or the storage is missing, nothing changes and nothing is
    // reported.
    if (!view.modeFlags.has(RvMode::HasOle))
        return;
    if (const ComPtr<IStorage> ole = rvOpenSubStorage(storage, kOleStorage, kReadMode))
        rvLoadOleData(*ole.Get(), view, child);
}

// The definitions of a view's drop-down and nested children at every depth, each name once, numbered from 1 in the
// order met.
class ChildDefinitions {
public:
    // Holds a reference, so the storage must outlive this object. Once failed_ is set it stays set
    // and add() refuses further names, so one check after collect() covers the whole walk.
    explicit ChildDefinitions(IStorage& children) : children_{children} {}

    // Walks the drop-down children first, then the nested reports row by row. A drop-down child is
    // followed just when its name is new, which also ends the walk where drop-down definitions
    // refer to each other in a circle.
    void collect(RvInstance& view) {
        forEachDropChild(view, [&](const RvColumn& column, RvInstance& child) {
            if (add(column.style.ddrv.name, child))
                collect(child);
        });
        if (!view.modeFlags.has(RvMode::HasNestedReports))
            return;
        // A report's child is one instance for all rows, but what it nests in turn is made for its rows.
        const RvPin pin{view};
        const std::vector<RvReport*> reports = view.objectsOf<RvReport>();
        // A failure ends the walk, and a view with no rows contributes no nested reports.
        for (int row = 0; !failed_ && row < view.table().rowCount(); ++row) {
            for (RvReport* report : reports) {
                // Reports of the detail band get their child made for the row here; those of other
                // bands take part where the attachment yields a child.
                if (report->band == view.detail.get()) {
                    rvNestCreateChild(view, *report, row, true);
                    view.checkAlive();
                }
                const RvNestAttachment attachment{view, *report, row};
                if (RvInstance* child = attachment.child(); child && !failed_) {
                    // The result is not tested, unlike for drop-down children: when a later row
                    // brings the same name, add() returns false, yet that row's own nested
                    // children still have to be collected. A report without a name gets no
                    // definition but is walked too.
                    add(report->dataObject.value_or(""), *child);
                    collect(*child);
                }
            }
        }
    }

    size_t count() const { return names_.size(); }
    const std::string& lookup() const { return lookup_; }
    bool failed() const { return failed_; }

private:
    // True for a name met for the first time.
    bool add(const std::string& name, RvInstance& child) {
        // Names are compared without case, as in rvLoadSavedChild, so "D_Dept" and "d_dept" share
        // one definition.
        if (failed_ || name.empty() ||
            std::ranges::any_of(names_, [&](const std::string& known) { return equalsNoCase(known, name); }))
            return false;
        names_.push_back(name);
        // The name is already in the list, so its size is the new definition's number: the first
        // gets 1.
        const int index = static_cast<int>(names_.size());
        const std::string syntax = syntaxOf(child);
        // The image is made from a fresh instance compiled from the text, not from the live child,
        // so both streams describe the same definition. Text that does not compile fails the save
        // here rather than at loading.
        const RvCompiled fresh = rvCompileQuietly(syntax, child.ownerContext);
        // A name that the lookup entry cannot hold is refused rather than cut.
        failed_ = name.size() >= kLookupNameSize || !fresh.view ||
                  !rvWriteStream(children_, rvNumberedElement(kSource, index).c_str(), syntax) ||
                  !rvWriteStream(children_, rvNumberedElement(kObject, index).c_str(),
                                 rvWriteImage(*fresh.view, RvImageForm::Stream));
        // The zero fill ends the name and pads it. For "d_dept" as definition 2, bytes 0 to 5 hold
        // the name, 6 to 41 are zero, and 42 and 43 hold the number.
        std::string entry(kLookupEntrySize, '\0');
        name.copy(entry.data(), std::min(name.size(), kLookupNameSize - 1));
        const auto number = static_cast<uint16_t>(index);
        std::memcpy(entry.data() + kLookupNameSize, &number, sizeof number);
        lookup_ += entry;
        return !failed_;
    }

    IStorage& children_;
    std::vector<std::string> names_;
    std::string lookup_;
    bool failed_ = false;
};

// Saves into a file that keeps what it held unless the whole save succeeds, even when the save throws: a compound
// file is opened transacted, and one of ours is written only when it is flushed.
template <class Save>
short saveWhole(const WCHAR* file, Save&& save) {
    ComPtr<IStorage> storage;
    if (KFStgOpenStorage(file, nullptr, kOpenMode | STGM_TRANSACTED, nullptr, 0, &storage) != S_OK)
        return kStorageFailed;
    // Stays false when the save throws, so the scope exit abandons the changes on the way out.
    bool saved = false;
    const ScopeExit abandonUnlessSaved{[&] {
        if (!saved)
            rvAbandonStorage(*storage.Get());
    }};
    // The callback must return RV_OK for its changes to be kept; another code abandons them and
    // reaches the caller as kStorageFailed. The flush counts as part of the save, so one that
    // fails is abandoned as well.
    saved = save(*storage.Get()) == RV_OK && rvFlushStorage(*storage.Get());
    return saved ? RV_OK : kStorageFailed;
}

}  // namespace

// The image stream must be present: without it the result is null even when the text is there. The
// text serves for an image that turns out damaged.
std::shared_ptr<RvInstance> rvLoadDefinition(IStorage& storage, void* ownerContext) {
    const std::optional<std::string> image = rvReadStream(storage, kObject);
    std::shared_ptr<RvInstance> view =
        image ? fromImageOrText(image, rvReadStream(storage, kSource), ownerContext) : nullptr;
    if (view)
        loadOleDataOf(storage, *view);
    return view;
}

// Uses the open storage when the source has one, else opens the source's file for this call. Null
// means that the file, the children's storage, the name or a usable definition was not found, and
// rvLoadChild then turns to the libraries.
std::shared_ptr<RvInstance> rvLoadSavedChild(const RvReportSource& source, std::string_view name, void* ownerContext) {
    ComPtr<IStorage> root = source.storage;
    if (!root && KFStgOpenStorage(source.fileName.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                                  &root) != S_OK) {
        return nullptr;
    }
    const ComPtr<IStorage> children = rvOpenSubStorage(*root.Get(), kChildStorage, kReadMode);
    if (!children)
        return nullptr;
    for (const LookupEntry& entry : readLookup(*children.Get())) {
        if (!equalsNoCase(entry.name, name))
            continue;
        std::shared_ptr<RvInstance> child = fromImageOrText(
            rvReadStream(*children.Get(), rvNumberedElement(kObject, entry.index).c_str()),
            rvReadStream(*children.Get(), rvNumberedElement(kSource, entry.index).c_str()), ownerContext);
        if (child) {
            // Children of every depth lie in the same list, so the child gets the same source and
            // finds its own children there through rvLoadChild.
            child->state<RvReportSource>() = source;
            // Child definitions share the root's ole storage and are told apart by number: object
            // 1 of definition 2 is "ole_1_2".
            loadOleDataOf(*root.Get(), *child, entry.index);
        }
        // The first match decides: if neither of its streams can be used, null is returned without
        // trying later entries.
        return child;
    }
    return nullptr;
}

// Returns 1 when both streams are written, 0 when one is not, and kStorageFailed when the ole
// storage cannot be made. That storage is needed even with nothing in it, because rvSaveOle opens
// it rather than creating it, and rvLoadData fails without it for a view with ole objects.
short rvSaveDefinition(IStorage& storage, const RvInstance& definition, std::string_view syntax) {
    const std::string image = rvWriteImage(definition, RvImageForm::Stream);
    if (!rvCreateSubStorage(storage, kOleStorage))
        return kStorageFailed;
    return rvWriteStream(storage, kSource, syntax) && rvWriteStream(storage, kObject, image) ? 1 : 0;
}

// The lookup is written last, since its count and entries are known only after the walk. A view
// without children gets a lookup with a count of 0.
short rvSaveChildDefinitions(IStorage& storage, RvInstance& view) {
    const ComPtr<IStorage> children = rvCreateSubStorage(storage, kChildStorage);
    if (!children)
        return kStorageFailed;
    ChildDefinitions definitions{*children.Get()};
    definitions.collect(view);
    std::string stream;
    appendBytes(stream, static_cast<uint32_t>(definitions.count()));
    stream += definitions.lookup();
    return !definitions.failed() && rvWriteStream(*children.Get(), kChildLookup, stream) ? RV_OK : kStorageFailed;
}

// Without a view it writes a row stream of four zero bytes and creates both storages, so the
// elements that loading opens are there.
short rvSaveRows(IStorage& storage, RvInstance* view, RvRowStatusMode mode) {
    if (!view) {
        const bool emptied = rvWriteStream(storage, kData, std::string(4, '\0')) &&
                             rvCreateSubStorage(storage, kNestedStorage) && rvCreateSubStorage(storage, kOleStorage);
        return emptied ? RV_OK : kStorageFailed;
    }
    try {
        const ComPtr<IStorage> nested = rvCreateSubStorage(storage, kNestedStorage);
        bool written = nested && rvWriteStream(storage, kData, rvEncodeDataStream(*view, mode));
        // With status on, streams for the root's rows are numbered by row id: a row with id 7 that
        // now stands in place 0 is numbered 6, not 0. Loading numbers rows by id as well, so the
        // two must agree.
        const auto side = mode == RvRowStatusMode::On ? RvNestedRowsSide::SavingWithStatus : RvNestedRowsSide::Saving;
        // The order of the && matters: nested may be null, and then written is false and keeps it
        // from being dereferenced here and below.
        written = written && rvSaveDropChildRows(*nested.Get(), *view, side);
        return written && rvSaveNestedRows(*nested.Get(), *view, side) ? RV_OK : kStorageFailed;
    } catch (const RvDamagedData&) {
        return kStorageFailed;
    }
}

// Throws RvDamagedData when a stream is unsound, which callers must catch. By then no row has
// changed, because the reads come before the reset. Missing root rows or a failed copy of the
// nested rows give kStorageFailed, also before any change.
short rvLoadRows(IStorage& storage, RvInstance& view, RvRowStatusMode mode) {
    const std::optional<std::string> data = rvReadStream(storage, kData);
    if (!data)
        return kStorageFailed;
    const ComPtr<IStorage> nested = rvOpenSubStorage(storage, kNestedStorage, kReadMode);
    // Everything is read and checked before any row goes.
    RvStoredRows rows = rvReadDataStream(view, *data, mode);
    std::vector<std::pair<RvInstance*, RvStoredRows>> childRows;
    forEachDropChild(view, [&](const RvColumn& column, RvInstance& child) {
        const std::optional<std::string> stream =
            nested ? rvReadStream(*nested.Get(), dropChildStream(column, view, RvNestedRowsSide::Loading).c_str())
                   : std::nullopt;
        // Here a drop-down child without a stream counts as damage and stops the whole load,
        // whereas rvLoadDropChildRows passes it by.
        rvRequireSound(stream.has_value());
        childRows.emplace_back(&child, rvReadDataStream(child, *stream, RvRowStatusMode::Off));
    });
    // The rows of nested reports are read when their children are made for the rows.
    const bool nests = view.modeFlags.has(RvMode::HasNestedReports) && !view.isNested();
    // The copy lets the file be closed after loading while nested children can still be made from
    // it later. A nested view makes none, because rvLoadSavedNestedRows looks for it on the root.
    const ComPtr<IStorage> nestedRows = nests && nested ? rvCopySavedNestedRows(*nested.Get()) : nullptr;
    if (nests && nested && !nestedRows)
        return kStorageFailed;
    try {
        rvReset(view);
        if (nestedRows)
            view.state<RvSavedNestedRows>().storage = nestedRows;
        // The saved nested rows are in place by now, so a child made for one of these rows takes
        // its rows from there instead of being retrieved.
        rvAppendStoredRows(view, std::move(rows), mode);
        // Children are filled and refreshed before the view, so the view's own refresh and repaint
        // run with their rows in place.
        for (auto& [child, stored] : childRows) {
            rvReset(*child);
            rvAppendStoredRows(*child, std::move(stored), RvRowStatusMode::Off);
            refreshAfterLoad(*child);
        }
        refreshAfterLoad(view);
    } catch (const std::bad_alloc&) {
        // Running out of memory while the rows go in leaves none rather than some.
        for (const auto& [child, stored] : childRows)
            rvReset(*child);
        rvReset(view);
        throw;
    }
    return RV_OK;
}

// After a failed write the remaining children are still visited, but written keeps them from being
// encoded or written.
bool rvSaveDropChildRows(IStorage& nested, RvInstance& view, RvNestedRowsSide side) {
    bool written = true;
    forEachDropChild(view, [&](const RvColumn& column, RvInstance& child) {
        written = written && rvWriteStream(nested, dropChildStream(column, view, side).c_str(),
                                           rvEncodeDataStream(child, RvRowStatusMode::Off));
    });
    return written;
}

// A missing or damaged stream leaves that child's rows as they were, because the stream is read
// before the reset, and the other children are still loaded.
void rvLoadDropChildRows(IStorage& nested, RvInstance& view) {
    forEachDropChild(view, [&](const RvColumn& column, RvInstance& child) {
        const std::optional<std::string> stream =
            rvReadStream(nested, dropChildStream(column, view, RvNestedRowsSide::Loading).c_str());
        if (!stream)
            return;
        try {
            RvStoredRows rows = rvReadDataStream(child, *stream, RvRowStatusMode::Off);
            rvReset(child);
            rvAppendStoredRows(child, std::move(rows), RvRowStatusMode::Off);
            refreshAfterLoad(child);
        } catch (const RvDamagedData&) {
        }
    });
}

// The saved report comes first, so a child stored with it wins over one of the same name in the
// libraries. Null when neither yields it.
std::shared_ptr<RvInstance> rvLoadChild(RvInstance& owner, std::string_view name) {
    if (const RvReportSource* source = owner.findState<RvReportSource>()) {
        if (std::shared_ptr<RvInstance> child = rvLoadSavedChild(*source, name, owner.ownerContext))
            return child;
    }
    return owner.libraries.empty() ? nullptr : rvLoadFromLibraries(owner.libraries, name, owner.ownerContext);
}

short RV_API rvSaveFile(const WCHAR* file, const char* syntax, RvHandle definition, DWORD, DWORD) {
    return rvEnter(RvInstance::fromHandle(definition), {.nested = RvWhenNested::Leave, .refused = 0, .failed = 0},
                   [&](RvInstance& view) -> short {
                       if (!file)
                           return 0;
                       short result = 0;
                       const bool saved =
                           rvSaveNewCompoundFile(toAnsi(file), [&](IStorage& storage) {
                               result = rvSaveDefinition(storage, view, syntax ? std::string{syntax} : syntaxOf(view));
                               return result == 1;
                           }).written;
                       // The result is 1 once the definition is written, but the file itself can
                       // still fail, and then 0 is returned. An earlier failure such as
                       // kStorageFailed passes through unchanged.
                       return saved || result != 1 ? result : 0;
                   });
}

// A null syntax is described from the view, and a null storage gives 0. The definition goes
// straight into the caller's storage, without the saveWhole step.
short RV_API rvSaveStorage(IStorage* storage, const char* syntax, RvHandle definition, DWORD, DWORD) {
    return rvEnter(RvInstance::fromHandle(definition), {.nested = RvWhenNested::Leave, .refused = 0, .failed = 0},
                   [&](RvInstance& view) -> short {
                       return storage ? rvSaveDefinition(*storage, view, syntax ? std::string{syntax} : syntaxOf(view))
                                      : 0;
                   });
}

RvHandle RV_API rvLoadFile(const WCHAR* file, void* ownerContext) {
    return rvGuarded<RvHandle>(nullptr, [&]() -> RvHandle {
        ComPtr<IStorage> storage;
        if (!file || KFStgOpenStorage(file, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &storage) != S_OK)
            return nullptr;
        const std::shared_ptr<RvInstance> view = rvLoadDefinition(*storage.Get(), ownerContext);
        if (!view)
            return nullptr;
        // The storage is released on return, so the name is kept for rvLoadSavedChild to open the
        // file again when a child is needed.
        view->state<RvReportSource>().fileName = wideOf(file);
        return view->publish();
    });
}

// Unlike rvLoadFile it records no source, so rvLoadChild turns to the libraries for this view's
// children unless a source is set on it later.
RvHandle RV_API rvLoadStorage(IStorage* storage, void* ownerContext) {
    return rvGuarded<RvHandle>(nullptr, [&]() -> RvHandle {
        const std::shared_ptr<RvInstance> view = storage ? rvLoadDefinition(*storage, ownerContext) : nullptr;
        return view ? view->publish() : nullptr;
    });
}

short RV_API rvSaveObjects(const WCHAR* file, HWND window) {
    return rvEnter(window, {.nested = RvWhenNested::Leave, .failed = kStorageFailed}, [&](RvInstance& view) -> short {
        return file ? saveWhole(file, [&](IStorage& storage) { return rvSaveChildDefinitions(storage, view); })
                    : RV_BAD_ARGUMENT;
    });
}

// A null window is allowed and saves an empty set of rows; a window that has no view is refused.
short RV_API rvSaveData(const WCHAR* file, HWND window) {
    RvInstance* view = window ? RvInstance::fromWindow(window) : nullptr;
    if (!file || (window && !view))
        return RV_BAD_ARGUMENT;
    const auto save = [&](RvInstance* rows) {
        return saveWhole(file, [&](IStorage& storage) { return rvSaveRows(storage, rows); });
    };
    // There is no instance to enter here, so this path has just the exception guard.
    if (!view)
        return rvGuarded<short>(kStorageFailed, [&] { return save(nullptr); });
    return rvEnter(view, {.nested = RvWhenNested::Leave, .failed = kStorageFailed},
                   [&](RvInstance& rows) { return save(&rows); });
}

short RV_API rvLoadData(const WCHAR* file, HWND window) {
    if (!file)
        return RV_BAD_ARGUMENT;
    return rvEnter(window, {.nested = RvWhenNested::Leave, .failed = kStorageFailed}, [&](RvInstance& view) -> short {
        ComPtr<IStorage> storage;
        if (KFStgOpenStorage(file, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &storage) != S_OK)
            return kStorageFailed;
        // The rows of a definition with ole objects come with the objects' data.
        if (view.modeFlags.has(RvMode::HasOle)) {
            const ComPtr<IStorage> ole = rvOpenSubStorage(*storage.Get(), kOleStorage, kReadMode);
            // The storage itself must be there, but single streams in it may be missing, since
            // rvLoadOleData passes them by.
            if (!ole)
                return kStorageFailed;
            rvLoadOleData(*ole.Get(), view);
        }
        try {
            return rvLoadRows(*storage.Get(), view);
        } catch (const RvDamagedData&) {
            return kStorageFailed;
        }
    });
}

short RV_API rvSaveOle(const WCHAR* file, HWND window) {
    if (!file || !RvInstance::fromWindow(window))
        return RV_BAD_ARGUMENT;
    return rvEnter(window, {.nested = RvWhenNested::Leave, .failed = kStorageFailed}, [&](RvInstance& view) -> short {
        return saveWhole(file, [&](IStorage& storage) -> short {
            // Opened, not created: the storage comes from an earlier save such as rvSaveData, so
            // this has to run after it. It must be there even when the view has no ole objects to
            // write.
            const ComPtr<IStorage> ole = rvOpenSubStorage(storage, kOleStorage, kOpenMode);
            if (!ole)
                return kStorageFailed;
            return !view.modeFlags.has(RvMode::HasOle) || rvSaveOleData(*ole.Get(), view) ? RV_OK : kStorageFailed;
        });
    });
}

// Reports no failure: when the file cannot be opened or has no ole storage, the objects keep their
// data, and the view is invalidated either way.
void RV_API rvLoadDataOle(const WCHAR* file, HWND window) {
    if (!file)
        return;
    rvEnter(window, {.nested = RvWhenNested::Leave}, [&](RvInstance& view) -> short {
        ComPtr<IStorage> storage;
        if (KFStgOpenStorage(file, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &storage) == S_OK)
            loadOleDataOf(*storage.Get(), view);
        rvInvalidate(view);
        return RV_OK;
    });
}
