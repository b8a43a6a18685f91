/*
 * Puts the system's IStorage and IStream interfaces over a tree held in memory. Storage and Stream
 * objects are thin wrappers that share the tree's elements and one TreeState, so what is written
 * through one is seen by others on the same element. Root adds the link to a file: load fills the
 * tree once, and flush encodes it whole and replaces the file, on commit, on rvFlushStorage or
 * when the root is destroyed. A child wrapper keeps its element alive but not the root, so what is
 * written after the root is gone stays in memory.
 */
#include "persist/storage/own_storage.h"

#include <recordview/storage.h>

#include <algorithm>
#include <vector>

#include "base/byte_reader.h"
#include "common/files.h"
#include "common/wide.h"
#include "persist/storage/compound_file.h"
#include "persist/storage/flat_image.h"

namespace {

// Asks a storage whether it is one of our roots.
constexpr IID kOwnRootId{0x6f1d5a42, 0x83b7, 0x4c0e, {0x9a, 0x35, 0x1e, 0x72, 0xc4, 0x58, 0xd0, 0x6b}};

// What all elements of one tree share.
struct TreeState {
    // Set by writes, creations and removals, and cleared when a flush succeeds; without it flush
    // leaves the file alone.
    bool changed = false;
    // A tree kept as a compound file answers as compound files do: it lists and removes its elements, and its root
    // commits.
    bool compound = false;
};

HRESULT describe(STATSTG* status, DWORD flags, const std::string& name, STATSTG own) {
    if (!status)
        return STG_E_INVALIDPOINTER;
    return comResultOf([&] {
        // The answer is built apart and copied at the end, so a failure leaves the caller's
        // structure as it was. With STATFLAG_NONAME, pwcsName keeps the caller's value.
        own.pwcsName = status->pwcsName;
        own.reserved = status->reserved;
        if (!(flags & STATFLAG_NONAME)) {
            const std::wstring wide = toWide(name);
            // The caller owns this copy and frees it with CoTaskMemFree, as ElementList::Next does
            // when it fails halfway.
            own.pwcsName = static_cast<WCHAR*>(CoTaskMemAlloc((wide.size() + 1) * sizeof(WCHAR)));
            if (!own.pwcsName)
                return STG_E_INSUFFICIENTMEMORY;
            std::copy_n(wide.c_str(), wide.size() + 1, own.pwcsName);
        }
        *status = own;
        return S_OK;
    });
}

// An element that it does not hand out leaves the caller's pointer null, so that a caller may release whatever it got.
template <class Interface>
HRESULT refuse(Interface** result, HRESULT reason) {
    if (result)
        *result = nullptr;
    return reason;
}

// Every storage and stream refuses an interface other than its own with E_NOTIMPL and a null out pointer.
template <class Interface>
class Element : public ComObject<Interface> {
public:
    STDMETHODIMP QueryInterface(REFIID id, void** result) override {
        const HRESULT found = ComObject<Interface>::QueryInterface(id, result);
        return found == E_NOINTERFACE ? E_NOTIMPL : found;
    }
    STDMETHODIMP Commit(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Revert() override { return E_NOTIMPL; }
};

struct Listed {
    std::string name;
    STATSTG status;
};

// The elements of a storage as they were when it was asked for them.
class ElementList final : public ComObject<IEnumSTATSTG> {
public:
    // The list is shared and constant, so a clone costs no copy and differs from its original just
    // in position.
    explicit ElementList(std::shared_ptr<const std::vector<Listed>> elements, size_t next = 0)
        : elements_{std::move(elements)}, next_{next} {}

    STDMETHODIMP Next(ULONG count, STATSTG* out, ULONG* fetched) override {
        // fetched may be null when at most one element is asked for: S_OK or S_FALSE then says
        // whether it came.
        if (!out || (count > 1 && !fetched))
            return STG_E_INVALIDPOINTER;
        ULONG given = 0;
        for (; given < count && next_ < elements_->size(); ++given, ++next_) {
            const Listed& element = (*elements_)[next_];
            if (const HRESULT result = describe(&out[given], STATFLAG_DEFAULT, element.name, element.status);
                FAILED(result)) {
                // The names already given out are freed and the position goes back to where the
                // call began, so a failed call can be repeated without losing elements.
                for (ULONG i = 0; i < given; ++i)
                    CoTaskMemFree(out[i].pwcsName);
                next_ -= given;
                return result;
            }
        }
        if (fetched)
            *fetched = given;
        // With three elements left and five asked for, three are given with S_FALSE.
        return given == count ? S_OK : S_FALSE;
    }

    STDMETHODIMP Skip(ULONG count) override {
        const size_t skipped = std::min<size_t>(count, elements_->size() - next_);
        next_ += skipped;
        return skipped == count ? S_OK : S_FALSE;
    }

    STDMETHODIMP Reset() override {
        next_ = 0;
        return S_OK;
    }

    STDMETHODIMP Clone(IEnumSTATSTG** copy) override {
        if (!copy)
            return STG_E_INVALIDPOINTER;
        *copy = nullptr;
        return comResultOf([&] {
            *copy = makeComObject<ElementList>(elements_, next_).Detach();
            return S_OK;
        });
    }

private:
    std::shared_ptr<const std::vector<Listed>> elements_;
    size_t next_;
};

// Reading moves a position of the wrapper's own, while writing appends at the end and leaves that
// position alone. Two wrappers on one stream thus share its bytes but read independently.
class Stream final : public Element<IStream> {
public:
    Stream(std::shared_ptr<RvFlatStream> stream, std::shared_ptr<TreeState> tree)
        : stream_{std::move(stream)}, tree_{std::move(tree)} {}

    STDMETHODIMP Read(void* buffer, ULONG count, ULONG* read) override {
        if (!buffer)
            return STG_E_INVALIDPOINTER;
        // copy would throw for a position past the end. It cannot get there, since it advances by
        // what was copied and the bytes only grow. At the end 0 bytes are copied and the result is
        // still S_OK, so a reader must look at *read.
        const size_t copied = stream_->bytes.copy(static_cast<char*>(buffer), count, position_);
        position_ += copied;
        if (read)
            *read = copied;
        return S_OK;
    }

    STDMETHODIMP Write(const void* buffer, ULONG count, ULONG* written) override {
        if (!buffer && count > 0)
            return STG_E_INVALIDPOINTER;
        return comResultOf([&] {
            stream_->bytes.append(static_cast<const char*>(buffer), count);
            tree_->changed = true;
            if (written)
                *written = count;
            return S_OK;
        });
    }

    // Only makes room: the size is what has been written.
    STDMETHODIMP SetSize(ULARGE_INTEGER size) override {
        return comResultOf([&] {
            stream_->bytes.reserve(size.LowPart);
            return S_OK;
        });
    }

    STDMETHODIMP CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override {
        if (!target)
            return STG_E_INVALIDPOINTER;
        // The copy starts at the first byte whatever the read position, and a count beyond the
        // size is cut to it. The total is fixed before the loop, so a target on this same stream
        // does not prolong it.
        const auto total = static_cast<ULONG>(std::min<ULONGLONG>(count.QuadPart, stream_->bytes.size()));
        for (ULONG done = 0, accepted = 0; done < total; done += accepted) {
            const HRESULT result = target->Write(stream_->bytes.data() + done, total - done, &accepted);
            // A target may take a part: if it takes 400 of 1000 bytes, the next pass offers 600
            // from offset 400. One that takes none would keep the loop going for ever, so it ends
            // the copy.
            if (FAILED(result) || accepted == 0)
                return FAILED(result) ? result : STG_E_MEDIUMFULL;
        }
        if (read)
            read->QuadPart = total;
        if (written)
            written->QuadPart = total;
        return S_OK;
    }

    STDMETHODIMP Stat(STATSTG* status, DWORD flags) override {
        return describe(status, flags, stream_->name,
                        {.type = STGTY_STREAM, .cbSize = {.QuadPart = stream_->bytes.size()}});
    }

    STDMETHODIMP Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP Clone(IStream** copy) override { return refuse(copy, E_NOTIMPL); }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

private:
    std::shared_ptr<RvFlatStream> stream_;
    std::shared_ptr<TreeState> tree_;
    size_t position_ = 0;
};

// Works through the target's interface, so the target may be a storage of another implementation.
// It stops at the first failure and leaves in the target what was copied so far.
HRESULT copyTree(const RvFlatStorage& source, IStorage& target) {
    constexpr DWORD kCreate = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE;
    for (const auto& stream : source.streams.elements()) {
        ComPtr<IStream> copy;
        HRESULT result = target.CreateStream(toWide(stream->name).c_str(), kCreate, 0, 0, &copy);
        if (SUCCEEDED(result))
            result = copy->Write(stream->bytes.data(), stream->bytes.size(), nullptr);
        if (FAILED(result))
            return result;
    }
    for (const auto& child : source.storages.elements()) {
        ComPtr<IStorage> copy;
        HRESULT result = target.CreateStorage(toWide(child->name).c_str(), kCreate, 0, 0, &copy);
        if (SUCCEEDED(result))
            result = copyTree(*child, *copy.Get());
        if (FAILED(result))
            return result;
    }
    return S_OK;
}

class Storage : public Element<IStorage> {
public:
    Storage(std::shared_ptr<RvFlatStorage> storage, std::shared_ptr<TreeState> tree)
        : storage_{std::move(storage)}, tree_{std::move(tree)} {}

    // The mode is not looked at: a name in use gets a new, empty stream in the tree. A wrapper
    // opened earlier goes on with the old one, whose bytes no longer reach the file.
    STDMETHODIMP CreateStream(const OLECHAR* name, DWORD, DWORD reserved1, DWORD reserved2, IStream** stream) override {
        if (!name || reserved1 || reserved2)
            return refuse(stream, STG_E_INVALIDPARAMETER);
        return handOut<Stream>(stream, [&] { return create(storage_->streams, name); });
    }

    STDMETHODIMP OpenStream(const OLECHAR* name, void* reserved1, DWORD, DWORD reserved2, IStream** stream) override {
        if (!name || reserved1 || reserved2)
            return refuse(stream, STG_E_INVALIDPARAMETER);
        // The search is by exact name, so opening "ROWS" does not find "Rows".
        return handOut<Stream>(stream, [&] { return storage_->streams.find(toAnsi(name)); });
    }

    STDMETHODIMP CreateStorage(const OLECHAR* name, DWORD, DWORD, DWORD, IStorage** storage) override {
        if (!name)
            return refuse(storage, STG_E_INVALIDNAME);
        return handOut<Storage>(storage, [&] { return create(storage_->storages, name); });
    }

    STDMETHODIMP OpenStorage(const OLECHAR* name, IStorage* priority, DWORD, SNB excluded, DWORD reserved,
                             IStorage** storage) override {
        if (!name || priority || excluded || reserved)
            return refuse(storage, STG_E_INVALIDPARAMETER);
        return handOut<Storage>(storage, [&] { return storage_->storages.find(toAnsi(name)); });
    }

    // It copies a snapshot, since the target may lie inside this storage.
    STDMETHODIMP CopyTo(DWORD excludedCount, const IID* excludedIds, SNB excludedNames, IStorage* target) override {
        if (target == this)
            return E_FAIL;
        if (!target || excludedCount || excludedIds || excludedNames)
            return STG_E_INVALIDPARAMETER;
        return comResultOf([&] {
            // Encoding and decoding gives a deep copy; copying the RvFlatStorage itself would
            // share its elements. If A were copied straight into its child B, the new B inside B
            // would be met again one level down, and the walk would not end.
            RvFlatStorage snapshot;
            rvDecodeFlatImage(image(), snapshot);
            return copyTree(snapshot, *target);
        });
    }

    STDMETHODIMP SetClass(REFCLSID classId) override {
        storage_->classId = classId;
        return S_OK;
    }

    STDMETHODIMP Stat(STATSTG* status, DWORD flags) override {
        return describe(status, flags, storage_->name, {.type = storage_->type, .clsid = storage_->classId});
    }

    // The changes of a storage inside a compound file go out with its root.
    STDMETHODIMP Commit(DWORD) override { return tree_->compound ? S_OK : E_NOTIMPL; }

    // Streams first, each kind in the order in which it was made.
    STDMETHODIMP EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** elements) override {
        if (!tree_->compound)
            return refuse(elements, E_NOTIMPL);
        if (!elements)
            return STG_E_INVALIDPOINTER;
        *elements = nullptr;
        return comResultOf([&] {
            // Names, sizes and classes are copied now, so later creations and removals do not
            // disturb an enumeration under way.
            auto listed = std::make_shared<std::vector<Listed>>();
            for (const auto& stream : storage_->streams.elements())
                listed->push_back({stream->name, {.type = STGTY_STREAM, .cbSize = {.QuadPart = stream->bytes.size()}}});
            for (const auto& child : storage_->storages.elements())
                listed->push_back({child->name, {.type = STGTY_STORAGE, .clsid = child->classId}});
            *elements = makeComObject<ElementList>(std::move(listed)).Detach();
            return S_OK;
        });
    }

    STDMETHODIMP DestroyElement(const OLECHAR* name) override {
        if (!tree_->compound)
            return E_NOTIMPL;
        if (!name)
            return STG_E_INVALIDNAME;
        return comResultOf([&] {
            const std::string ansi = toAnsi(name);
            // Streams are tried first, so when a stream and a storage have the same name, one call
            // removes the stream and a second the storage. Wrappers still open keep the removed
            // element alive.
            if (!storage_->streams.erase(ansi) && !storage_->storages.erase(ansi))
                return STG_E_FILENOTFOUND;
            tree_->changed = true;
            return S_OK;
        });
    }

    STDMETHODIMP SetStateBits(DWORD, DWORD) override { return S_OK; }
    STDMETHODIMP MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP RenameElement(const OLECHAR*, const OLECHAR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetElementTimes(const OLECHAR*, const FILETIME*, const FILETIME*, const FILETIME*) override {
        return E_NOTIMPL;
    }

    std::string image() const { return rvEncodeFlatImage(*storage_); }

protected:
    std::shared_ptr<RvFlatStorage> storage_;
    std::shared_ptr<TreeState> tree_;

private:
    template <class Child>
    std::shared_ptr<Child> create(RvElementList<Child>& list, const OLECHAR* name) {
        tree_->changed = true;
        return list.create(toAnsi(name));
    }

    template <class Wrapper, class Interface, class Lookup>
    HRESULT handOut(Interface** result, Lookup&& lookUp) {
        if (!result)
            return STG_E_INVALIDPOINTER;
        *result = nullptr;
        // Serves creating and opening alike: the lookup makes or finds the element, and the
        // wrapper gets the same tree_, so that its changes are noted for the whole tree. Detach
        // passes the wrapper's reference to the caller.
        return comResultOf([&] {
            auto element = lookUp();
            if (!element)
                return STG_E_FILENOTFOUND;
            *result = makeComObject<Wrapper>(std::move(element), tree_).Detach();
            return S_OK;
        });
    }
};

class Root final : public Storage {
public:
    // A root on a file is named by its path. A transacted one on a compound file is written only when committed.
    Root(const std::string& name, DWORD type, bool writesFile, RvStorageForm form = RvStorageForm::Flat,
         bool transacted = false)
        : Storage{std::make_shared<RvFlatStorage>(), std::make_shared<TreeState>()},
          writesFile_{writesFile},
          transacted_{transacted} {
        storage_->name = name;
        storage_->type = type;
        tree_->compound = form == RvStorageForm::Compound;
    }
    ~Root() override {
        // The form is asked for here because load may have changed it. A flat root is written even
        // when transacted, since its Commit answers E_NOTIMPL and could not have saved the
        // changes.
        if (!(transacted_ && tree_->compound))
            flush();
    }

    static ComPtr<Root> of(IStorage& storage) {
        ComPtr<Root> root;
        // Our child storages do not answer to this id, nor does another kind of storage, so root
        // stays null for them.
        storage.QueryInterface(kOwnRootId, reinterpret_cast<void**>(root.GetAddressOf()));
        return root;
    }

    STDMETHODIMP QueryInterface(REFIID id, void** result) override {
        if (id != kOwnRootId || !result)
            return Storage::QueryInterface(id, result);
        AddRef();
        *result = this;
        return S_OK;
    }

    // A file keeps the form that it was read in.
    bool load(std::string_view image) {
        // The decoders fill the tree directly and do not mark it changed, so a file that is opened
        // and left alone is not written again. After false the tree may be partly filled, and the
        // root must be dropped.
        try {
            if (rvIsCompoundFile(image)) {
                tree_->compound = true;
                rvDecodeCompoundFile(image, *storage_);
            } else {
                rvDecodeFlatImage(image, *storage_);
            }
            return true;
        } catch (const RvDamagedData&) {
            return false;
        }
    }

    STDMETHODIMP Commit(DWORD) override {
        if (!tree_->compound)
            return E_NOTIMPL;
        return flush() ? S_OK : STG_E_WRITEFAULT;
    }

    void markChanged() { tree_->changed = true; }
    // From here on flush writes nothing and reports success, so the destructor drops the changes.
    void abandon() { writesFile_ = false; }

    // It must not throw, because the destructor calls it. A root without a file, or without
    // changes, counts as written.
    bool flush() noexcept {
        if (!writesFile_ || !tree_->changed)
            return true;
        writeFailure_.clear();
        // The mark takes the outcome: after a failed write it stays set, so the next flush tries
        // again.
        tree_->changed = FAILED(comResultOf([&] {
            const std::string file = tree_->compound ? rvEncodeCompoundFile(*storage_) : image();
            FileOutcome written = writeWholeFile(storage_->name, file);
            writeFailure_ = std::move(written.reason);
            return written ? S_OK : E_FAIL;
        }));
        return !tree_->changed;
    }
    // Why the latest flush could not write the file; empty when it did, or when memory ran out.
    const std::string& writeFailure() const { return writeFailure_; }

private:
    std::string writeFailure_;
    bool writesFile_;
    bool transacted_;
};

ComPtr<Root> makeMemoryRoot() {
    return makeComObject<Root>("Temp", STGTY_LOCKBYTES, false);
}

template <class Make>
HRESULT handOutRoot(IStorage** storage, Make&& make) {
    if (!storage)
        return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    // A null from the maker becomes E_FAIL, whatever the reason for it.
    return comResultOf([&] { return (*storage = make().Detach()) ? S_OK : E_FAIL; });
}

}  // namespace

ComPtr<IStorage> rvCreateFileStorage(const std::string& path, RvStorageForm form, std::string* refusal) {
    if (path.empty())
        return nullptr;
    // Tries at once whether a file can be put in that place, so that a refusal reaches the caller
    // with its reason now and not at a later flush, perhaps the destructor's, whose result is
    // dropped.
    if (const ReplacementFile trial{path}; trial.path().empty()) {
        if (refusal)
            *refusal = trial.reason();
        return nullptr;
    }
    const ComPtr<Root> root = makeComObject<Root>(path, STGTY_STORAGE, true, form);
    // Without the mark a new storage left empty would not be written, and no file would appear.
    root->markChanged();
    return root.Get();
}

ComPtr<IStorage> rvOpenFileStorage(const std::string& path, bool writable, bool transacted) {
    // As on Windows, a read-only file does not open for writing.
    if (writable && replacementRefusal(path) != 0)
        return nullptr;
    const std::optional<std::string> image = readWholeFile(path);
    // The flat form is a starting value that load changes for a compound file. When reading or
    // load fails, the root goes away unmarked and so does not touch the file.
    const ComPtr<Root> root = makeComObject<Root>(path, STGTY_STORAGE, writable, RvStorageForm::Flat, transacted);
    return image && root->load(*image) ? root.Get() : nullptr;
}

ComPtr<IStorage> rvCreateMemoryStorage() {
    return makeMemoryRoot().Get();
}

ComPtr<IStorage> rvOpenMemoryStorage(std::string_view image) {
    const ComPtr<Root> root = makeMemoryRoot();
    return root->load(image) ? root.Get() : nullptr;
}

std::optional<std::string> rvStorageImage(IStorage& root) {
    // Gives nothing for a child or another kind of storage. The image is in the flat form even
    // when the root's file is a compound file.
    const ComPtr<Root> own = Root::of(root);
    return own ? std::optional{own->image()} : std::nullopt;
}

FileOutcome rvFlushStorage(IStorage& root) {
    if (const ComPtr<Root> own = Root::of(root)) {
        const bool written = own->flush();
        return {written, written ? std::string{} : own->writeFailure()};
    }
    // A flat child answers E_NOTIMPL and a compound one S_OK, so success here does not mean that
    // the file has been written.
    const HRESULT result = root.Commit(STGC_DEFAULT);
    return {SUCCEEDED(result) || result == E_NOTIMPL, {}};  // A child of one of our roots goes out with that root.
}

void rvAbandonStorage(IStorage& root) {
    if (const ComPtr<Root> own = Root::of(root))
        own->abandon();
}

HRESULT RV_API KFStgCreateDocfile(const WCHAR* name, DWORD, DWORD, IStorage** storage) {
    // Without a name the storage goes to a temporary file. The modes are not looked at, so an
    // existing file of that name is replaced when the root is flushed.
    return handOutRoot(storage, [&] { return rvCreateFileStorage(name ? toAnsi(name) : makeTemporaryFile("rve")); });
}

HRESULT RV_API KFStgOpenStorage(const WCHAR* name, IStorage*, DWORD mode, SNB, DWORD, IStorage** storage) {
    if (!name)
        return refuse(storage, STG_E_INVALIDNAME);
    // A compound file too is read whole by our own reader and kept in our own tree, so that a damaged one is refused
    // before anything is read from it, and a changed one is written whole beside the old one and put in its place.
    return handOutRoot(storage, [&] {
        // STGM_READ is 0 and cannot be tested for, so the file is writable when either of the
        // other two access bits is set: STGM_READWRITE | STGM_SHARE_EXCLUSIVE is 0x12, and 0x12 &
        // 3 is 2.
        return rvOpenFileStorage(toAnsi(name), (mode & (STGM_WRITE | STGM_READWRITE)) != 0,
                                 (mode & STGM_TRANSACTED) != 0);
    });
}
