#include "persist/storage/own_storage.h"

#include <gtest/gtest.h>
#include <recordview/storage.h>

#include "common/files.h"

namespace {

void put(IStorage& storage, const wchar_t* name, std::string_view bytes) {
    ComPtr<IStream> stream;
    ASSERT_EQ(storage.CreateStream(name, STGM_WRITE, 0, 0, &stream), S_OK);
    ASSERT_EQ(stream->Write(bytes.data(), bytes.size(), nullptr), S_OK);
}

std::string get(IStorage& storage, const wchar_t* name) {
    ComPtr<IStream> stream;
    if (storage.OpenStream(name, nullptr, STGM_SHARE_EXCLUSIVE, 0, &stream) != S_OK)
        return "(missing)";
    std::string bytes(100, '\0');
    ULONG count = 0;
    stream->Read(bytes.data(), bytes.size(), &count);
    return bytes.substr(0, count);
}

void writeSample(const wchar_t* file) {
    ComPtr<IStorage> root, empty, child;
    ASSERT_EQ(KFStgCreateDocfile(file, 0, 0, &root), S_OK);
    put(*root.Get(), L"a", "replaced");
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
    EXPECT_EQ(get(*flat.Get(), L"A"), "(missing)");

    StgCreateDocfile(L"compound", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &compound);
    ASSERT_EQ(flat->CopyTo(0, nullptr, nullptr, compound.Get()), S_OK);
    compound.Reset();
    ASSERT_EQ(KFStgOpenStorage(L"compound", nullptr, STGM_SHARE_EXCLUSIVE, nullptr, 0, &compound), S_OK);
    ASSERT_EQ(compound->OpenStorage(L"child", nullptr, STGM_SHARE_EXCLUSIVE, nullptr, 0, &child), S_OK);
    EXPECT_EQ(get(*child.Get(), L"b"), "second");
}

TEST(OwnStorage, WritesOnlyAChangedWritableTree) {
    writeSample(L"flat");
    const auto before = readWholeFile("flat");
    rvOpenFileStorage(".\\flat", true);
    put(*rvOpenFileStorage("flat", false).Get(), L"c", "third");
    EXPECT_EQ(readWholeFile("flat"), before);

    put(*rvOpenFileStorage("flat", true).Get(), L"c", "third");
    EXPECT_EQ(get(*rvOpenFileStorage("flat", false).Get(), L"c"), "third");
    EXPECT_FALSE(rvCreateFileStorage("no such folder\\flat"));
}

TEST(OwnStorage, RefusesEveryTruncatedImage) {
    writeSample(L"flat");
    const std::string image = readWholeFile("flat").value();
    EXPECT_TRUE(rvOpenMemoryStorage(image));
    for (size_t size = 0; size < image.size(); ++size)
        EXPECT_FALSE(rvOpenMemoryStorage(image.substr(0, size))) << size;

    // A flipped byte is refused, or gives a tree whose elements read as any other.
    for (size_t at = 0; at < image.size(); ++at) {
        for (const char flip : {'\x01', '\x80', '\xFF'}) {
            std::string damaged = image;
            damaged[at] ^= flip;
            if (const ComPtr<IStorage> root = rvOpenMemoryStorage(damaged)) {
                get(*root.Get(), L"a");
                ComPtr<IStorage> child;
                if (root->OpenStorage(L"child", nullptr, STGM_SHARE_EXCLUSIVE, nullptr, 0, &child) == S_OK)
                    get(*child.Get(), L"b");
                EXPECT_TRUE(rvStorageImage(*root.Get()));
            }
        }
    }
}

TEST(OwnStorage, HandsOutOnlyItsOwnInterfaces) {
    ComPtr<IStorage> root, child;
    ComPtr<IStream> stream;
    ASSERT_EQ(KFStgCreateDocfile(L"interfaces", 0, 0, &root), S_OK);
    ASSERT_EQ(root->CreateStorage(L"child", 0, 0, 0, &child), S_OK);
    ASSERT_EQ(root->CreateStream(L"s", STGM_WRITE, 0, 0, &stream), S_OK);
    struct Case {
        IUnknown* element;
        IID own;
    };
    for (const auto [element, own] :
         {Case{root.Get(), IID_IStorage}, Case{child.Get(), IID_IStorage}, Case{stream.Get(), IID_IStream}}) {
        for (const IID& other : {IID_IDispatch, IID_IStorage == own ? IID_IStream : IID_IStorage}) {
            void* out = &out;
            EXPECT_EQ(element->QueryInterface(other, &out), E_NOTIMPL);
            EXPECT_EQ(out, nullptr);
        }
        for (const IID& id : {IID_IUnknown, own}) {
            void* out = nullptr;
            ASSERT_EQ(element->QueryInterface(id, &out), S_OK);
            EXPECT_EQ(out, element);
            static_cast<IUnknown*>(out)->Release();
        }
    }
}

}  // namespace
