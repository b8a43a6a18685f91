/*
 * Exercises storage trees through the COM interfaces IStorage and IStream, kept in a flat file, a
 * Windows compound file or an image in memory. Small helpers write and read single streams or
 * build a fixed tree, and the tests then reopen, copy, damage or query what was built. State
 * passes between steps through files in the current folder, so a storage has to be released before
 * its file is read or opened again. A change made through a writable storage reaches the flat file
 * by the time the last reference has gone.
 */
#include "persist/storage/own_storage.h"

#include <gtest/gtest.h>
#include <recordview/storage.h>

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "common/files.h"

namespace {

// The stream is released on return, so put holds nothing open when the caller uses the element
// next. A failed ASSERT leaves only this function, and the calling test goes on.
void put(IStorage& storage, const wchar_t* name, std::string_view bytes) {
    ComPtr<IStream> stream;
    ASSERT_EQ(storage.CreateStream(name, STGM_WRITE, 0, 0, &stream), S_OK);
    ASSERT_EQ(stream->Write(bytes.data(), bytes.size(), nullptr), S_OK);
}

std::string get(IStorage& storage, const wchar_t* name) {
    ComPtr<IStream> stream;
    // Every failure to open gives the same text, whatever its cause, so a test that expects
    // "(missing)" does not tell an absent name from a refused one.
    if (storage.OpenStream(name, nullptr, STGM_SHARE_EXCLUSIVE, 0, &stream) != S_OK)
        return "(missing)";
    // At most 100 bytes are read. The count cuts off the unused zeros: for "first" it is 5, and
    // the result is those 5 characters.
    std::string bytes(100, '\0');
    ULONG count = 0;
    stream->Read(bytes.data(), bytes.size(), &count);
    return bytes.substr(0, count);
}

void writeSample(const wchar_t* file) {
    ComPtr<IStorage> root, empty, child;
    ASSERT_EQ(KFStgCreateDocfile(file, 0, 0, &root), S_OK);
    put(*root.Get(), L"a", "replaced");
    // The name is already taken, so this replaces the stream. The new text is shorter on purpose
    // of the check: if the old bytes stayed behind it, the stream would read "firstced".
    put(*root.Get(), L"a", "first");
    root->CreateStorage(L"empty", 0, 0, 0, &empty);
    root->CreateStorage(L"child", 0, 0, 0, &child);
    put(*child.Get(), L"b", "second");
}

TEST(OwnStorage, KeepsItsTreeAndCopiesItIntoACompoundFile) {
    writeSample(L"flat");
    ComPtr<IStorage> flat, compound, child;
    ASSERT_EQ(KFStgOpenStorage(L"flat", nullptr, STGM_READ, nullptr, 0, &flat), S_OK);
    EXPECT_EQ(get(*flat.Get(), L"a"), "first");
    // Names in a flat tree differ by case, so "A" does not find the stream "a".
    EXPECT_EQ(get(*flat.Get(), L"A"), "(missing)");

    StgCreateDocfile(L"compound", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &compound);
    ASSERT_EQ(flat->CopyTo(0, nullptr, nullptr, compound.Get()), S_OK);
    // The copy has to be let go before the next line opens the same file for exclusive use. That
    // line also shows that KFStgOpenStorage reads a Windows compound file as well as a flat one.
    compound.Reset();
    ASSERT_EQ(KFStgOpenStorage(L"compound", nullptr, STGM_SHARE_EXCLUSIVE, nullptr, 0, &compound), S_OK);
    ASSERT_EQ(compound->OpenStorage(L"child", nullptr, STGM_SHARE_EXCLUSIVE, nullptr, 0, &child), S_OK);
    EXPECT_EQ(get(*child.Get(), L"b"), "second");
}

TEST(OwnStorage, WritesOnlyAChangedWritableTree) {
    writeSample(L"flat");
    const auto before = readWholeFile("flat");
    // Two ways to leave the file alone: a writable tree that is opened and dropped without a
    // change, and a tree opened read-only that takes a new stream in memory but does not save it.
    rvOpenFileStorage(".\\flat", true);
    put(*rvOpenFileStorage("flat", false).Get(), L"c", "third");
    EXPECT_EQ(readWholeFile("flat"), before);

    // The storage is a temporary that dies at the end of this statement, which is when the new
    // stream has to be in the file for the next line to find it.
    put(*rvOpenFileStorage("flat", true).Get(), L"c", "third");
    EXPECT_EQ(get(*rvOpenFileStorage("flat", false).Get(), L"c"), "third");
    EXPECT_FALSE(rvCreateFileStorage("no such folder\\flat"));
}

TEST(OwnStorage, RefusesEveryTruncatedImage) {
    writeSample(L"flat");
    const std::string image = readWholeFile("flat").value();
    EXPECT_TRUE(rvOpenMemoryStorage(image));
    // Tries every prefix, from the empty string to the image less its last byte.
    for (size_t size = 0; size < image.size(); ++size)
        EXPECT_FALSE(rvOpenMemoryStorage(image.substr(0, size))) << size;

    // A flipped byte is refused, or gives a tree whose elements read as any other.
    for (size_t at = 0; at < image.size(); ++at) {
        // The three masks change the lowest bit, the highest bit and all bits: a byte 0x41 becomes
        // 0x40, 0xC1 and 0xBE. Lengths and offsets in the image are thus made slightly wrong as
        // well as far too large.
        for (const char flip : {'\x01', '\x80', '\xFF'}) {
            std::string damaged = image;
            damaged[at] ^= flip;
            if (const ComPtr<IStorage> root = rvOpenMemoryStorage(damaged)) {
                get(*root.Get(), L"a");
                ComPtr<IStorage> child;
                if (root->OpenStorage(L"child", nullptr, STGM_SHARE_EXCLUSIVE, nullptr, 0, &child) == S_OK)
                    get(*child.Get(), L"b");
                // A damaged image that was accepted has to be a whole tree, so it can also be
                // written out as an image again.
                EXPECT_TRUE(rvStorageImage(*root.Get()));
            }
        }
    }
}

constexpr DWORD kCreateMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// One object under test with a label for failure messages and the one interface, besides IUnknown,
// that it should give out. The entry owns a reference, so it keeps its storage open until the list
// is cleared.
struct Held {
    std::string kind;
    ComPtr<IUnknown> object;
    IID own;
};

// A tree of a child storage "ops" and a stream "s" in the root and in the child: made in a new root, or opened in
// one that was read.
void addTree(std::vector<Held>& held, const std::string& kind, IStorage* root, bool create) {
    ASSERT_TRUE(root) << kind;
    ComPtr<IStorage> child;
    ComPtr<IStream> top, inner;
    if (create) {
        ASSERT_EQ(root->CreateStorage(L"ops", kCreateMode, 0, 0, &child), S_OK) << kind;
        ASSERT_EQ(root->CreateStream(L"s", kCreateMode, 0, 0, &top), S_OK) << kind;
        ASSERT_EQ(child->CreateStream(L"s", kCreateMode, 0, 0, &inner), S_OK) << kind;
    } else {
        ASSERT_EQ(root->OpenStorage(L"ops", nullptr, STGM_SHARE_EXCLUSIVE, nullptr, 0, &child), S_OK) << kind;
        ASSERT_EQ(root->OpenStream(L"s", nullptr, STGM_SHARE_EXCLUSIVE, 0, &top), S_OK) << kind;
        ASSERT_EQ(child->OpenStream(L"s", nullptr, STGM_SHARE_EXCLUSIVE, 0, &inner), S_OK) << kind;
    }
    held.push_back({kind + " root", root, IID_IStorage});
    held.push_back({kind + " child storage", child.Get(), IID_IStorage});
    held.push_back({kind + " stream", top.Get(), IID_IStream});
    held.push_back({kind + " stream of the child", inner.Get(), IID_IStream});
}

// What the object handed out for an interface answers through it.
bool answers(IUnknown* handed, const IID& id) {
    // The pointer is cast without asking the object, so a wrong interface would be called through
    // the wrong table of methods. Stat's type then tells a storage from a stream.
    STATSTG status{};
    if (id == IID_IStorage)
        return static_cast<IStorage*>(handed)->Stat(&status, STATFLAG_NONAME) == S_OK && status.type != STGTY_STREAM;
    if (id == IID_IStream)
        return static_cast<IStream*>(handed)->Stat(&status, STATFLAG_NONAME) == S_OK && status.type == STGTY_STREAM;
    if (id == IID_IEnumSTATSTG)
        return static_cast<IEnumSTATSTG*>(handed)->Reset() == S_OK;
    return true;
}

TEST(OwnStorage, HandsOutOnlyItsOwnInterfaces) {
    ComPtr<IStorage> flat, compound;
    const ComPtr<IStorage> created = rvCreateMemoryStorage();
    ASSERT_EQ(KFStgCreateDocfile(L"saved.lrf", kCreateMode, 0, &flat), S_OK);
    ASSERT_EQ(StgCreateDocfile(L"compound", kCreateMode, 0, &compound), S_OK);
    std::vector<Held> held;
    addTree(held, "saved flat file", flat.Get(), true);
    addTree(held, "saved compound file", compound.Get(), true);
    addTree(held, "memory", created.Get(), true);
    const std::optional<std::string> image = rvStorageImage(*created.Get());
    // The entries hold references to the roots and their elements. They go first, then the roots,
    // so that both files are complete and closed before they are opened again below.
    held.clear();
    flat.Reset();
    compound.Reset();

    ComPtr<IStorage> root;
    ASSERT_EQ(KFStgCreateDocfile(L"x.lrf", kCreateMode, 0, &root), S_OK);
    addTree(held, "new file", root.Get(), true);
    ASSERT_EQ(KFStgOpenStorage(L"saved.lrf", nullptr, STGM_READWRITE, nullptr, 0, &flat), S_OK);
    addTree(held, "flat file", flat.Get(), false);
    ASSERT_EQ(KFStgOpenStorage(L"compound", nullptr, STGM_READWRITE, nullptr, 0, &compound), S_OK);
    addTree(held, "compound file", compound.Get(), false);
    // This root was never released and still has its "ops" and "s" from the first round, so they
    // are opened here and not created.
    addTree(held, "new memory", created.Get(), false);
    const ComPtr<IStorage> memory = rvOpenMemoryStorage(image.value());
    addTree(held, "memory image", memory.Get(), false);
    ComPtr<IEnumSTATSTG> listed;
    ASSERT_EQ(compound->EnumElements(0, nullptr, 0, &listed), S_OK);
    held.push_back({"compound file's list of elements", listed.Get(), IID_IEnumSTATSTG});

    for (const auto& [kind, object, own] : held) {
        // A list of elements is not a storage element, and answers as other objects do.
        const HRESULT refused = own == IID_IEnumSTATSTG ? E_NOINTERFACE : E_NOTIMPL;
        for (const IID& other : {IID_IDispatch, IID_IStorage, IID_IStream, IID_IEnumSTATSTG}) {
            if (other == own)
                continue;
            // The pointer starts as a value that is not null, so finding null afterwards proves
            // that the refusal wrote it.
            void* out = reinterpret_cast<void*>(1);
            EXPECT_EQ(object->QueryInterface(other, &out), refused) << kind;
            EXPECT_EQ(out, nullptr) << kind;
        }
        EXPECT_EQ(object->QueryInterface(own, nullptr), E_POINTER) << kind;
        for (const IID& id : {IID_IUnknown, own}) {
            void* out = nullptr;
            ASSERT_EQ(object->QueryInterface(id, &out), S_OK) << kind;
            EXPECT_EQ(out, object.Get()) << kind;
            EXPECT_TRUE(answers(static_cast<IUnknown*>(out), own)) << kind;
            // A successful QueryInterface adds a reference, which is given back here; otherwise
            // the object would outlive the list.
            static_cast<IUnknown*>(out)->Release();
        }
    }
}

// Whatever an element refuses to hand out, the caller's pointer comes back null, on a flat tree and a compound one.
TEST(OwnStorage, LeavesNoStalePointerWhenItHandsOutNothing) {
    ComPtr<IStorage> flat, compound;
    ASSERT_EQ(KFStgCreateDocfile(L"saved.lrf", kCreateMode, 0, &flat), S_OK);
    ASSERT_EQ(StgCreateDocfile(L"compound", kCreateMode, 0, &compound), S_OK);
    std::vector<Held> held;
    addTree(held, "flat", flat.Get(), true);
    addTree(held, "compound", compound.Get(), true);
    held.clear();
    // Created by Windows, the file is closed and opened again through KFStgOpenStorage, so that
    // the refusals below come from the elements which that function gives out.
    compound.Reset();
    ASSERT_EQ(KFStgOpenStorage(L"compound", nullptr, STGM_READWRITE, nullptr, 0, &compound), S_OK);

    // Fills the caller's pointer with 1, an address that is not null, and passes it on, so it can
    // stand inside the call under test. The pointer is not to be used unless the call has replaced
    // it.
    const auto stale = [](auto** out) {
        *out = reinterpret_cast<std::remove_pointer_t<decltype(out)>>(1);
        return out;
    };
    const auto refusals = [&](IStorage& storage, const std::string& kind) {
        ComPtr<IStream> stream;
        IStream* streamOut = nullptr;
        IStorage* storageOut = nullptr;
        // Initializers in braces run from left to right, so each row makes its call first and then
        // copies the pointer that the call left. Changing the order of the fields would record the
        // pointer from before the call.
        const struct {
            const char* what;
            HRESULT answer;
            const void* out;
        } cases[] = {
            {"a stream without a name", storage.CreateStream(nullptr, kCreateMode, 0, 0, stale(&streamOut)), streamOut},
            {"a stream with a reserved word", storage.CreateStream(L"s", kCreateMode, 1, 0, stale(&streamOut)),
             streamOut},
            {"a missing stream", storage.OpenStream(L"none", nullptr, 0, 0, stale(&streamOut)), streamOut},
            {"a stream opened with a reserved word", storage.OpenStream(L"s", nullptr, 0, 1, stale(&streamOut)),
             streamOut},
            {"a storage without a name", storage.CreateStorage(nullptr, kCreateMode, 0, 0, stale(&storageOut)),
             storageOut},
            {"a missing storage", storage.OpenStorage(L"none", nullptr, 0, nullptr, 0, stale(&storageOut)), storageOut},
            {"a storage opened with a reserved word",
             storage.OpenStorage(L"ops", nullptr, 0, nullptr, 1, stale(&storageOut)), storageOut},
        };
        for (const auto& [what, answer, out] : cases) {
            EXPECT_TRUE(FAILED(answer)) << kind << ": " << what;
            EXPECT_EQ(out, nullptr) << kind << ": " << what;
        }
        ASSERT_EQ(storage.OpenStream(L"s", nullptr, STGM_SHARE_EXCLUSIVE, 0, &stream), S_OK) << kind;
        EXPECT_EQ(stream->Clone(stale(&streamOut)), E_NOTIMPL) << kind;
        EXPECT_EQ(streamOut, nullptr) << kind;
    };
    refusals(*flat.Get(), "flat");
    refusals(*compound.Get(), "compound");
    IEnumSTATSTG* listed = nullptr;
    // A flat tree does not list its elements, and even then it clears the pointer. The compound
    // one does list them, as the test before this one relies on.
    EXPECT_EQ(flat->EnumElements(0, nullptr, 0, stale(&listed)), E_NOTIMPL);
    EXPECT_EQ(listed, nullptr);
    IStorage* opened = nullptr;
    EXPECT_EQ(KFStgOpenStorage(nullptr, nullptr, STGM_READ, nullptr, 0, stale(&opened)), STG_E_INVALIDNAME);
    EXPECT_EQ(opened, nullptr);
    EXPECT_EQ(KFStgOpenStorage(L"no such file", nullptr, STGM_READ, nullptr, 0, stale(&opened)), E_FAIL);
    EXPECT_EQ(opened, nullptr);
}

}  // namespace
