/*
 * Writes and reads object libraries through the C interface and checks what each step leaves on
 * disk. The helpers put and get each open a file, handle one entry and close it again, so what
 * they pass on goes only through the file. The last test reads entries under a DLL's name that no
 * put has written.
 */
#include <gtest/gtest.h>
#include <kfvm/library.h>

#include <memory>
#include <optional>
#include <string>

#include "common/files.h"

namespace {

struct Closer {
    void operator()(VmLibrary* library) const { vmLibClose(library); }
};
using Library = std::unique_ptr<VmLibrary, Closer>;

// The chain stops at the first call that fails, and success needs vmLibEndEntry to answer 0 as
// well. The handle is closed on return either way.
bool put(const char* file, const char* name, std::string_view bytes) {
    const Library library{vmLibOpenFile(file, VM_LIB_WRITE)};
    return library && vmLibSelectEntry(library.get(), name, VM_LIB_WRITE) == 0 &&
           vmLibWriteBytes(library.get(), bytes.data(), bytes.size()) == bytes.size() &&
           vmLibEndEntry(library.get()) == 0;
}

std::optional<std::string> get(const char* file, const char* name) {
    const Library library{vmLibOpenFile(file, VM_LIB_READ)};
    DWORD size = 0;
    if (!library || vmLibSelectEntry(library.get(), name, VM_LIB_READ) != 0 || vmLibEntryInfo(library.get(), &size))
        return std::nullopt;
    // Asks for ten bytes more than the reported size, so a read that runs past the entry would
    // show. For "first" that is 15 asked for and 5 kept by the resize.
    std::string bytes(size + 10, '\0');
    bytes.resize(vmLibReadBytes(library.get(), bytes.data(), bytes.size()));
    vmLibEndEntry(library.get());
    return bytes;
}

TEST(ObjectLibrary, ReplacesEntriesByNameInAnyCase) {
    ASSERT_TRUE(put("a.kfd", "orders.rvo", "first"));
    // The length is given because the text starts with a null, where a plain literal would end.
    ASSERT_TRUE(put("a.kfd", "orders.bin", std::string{"\0\1", 2}));
    ASSERT_TRUE(put("a.kfd", "ORDERS.rvo", "second"));
    EXPECT_EQ(get("a.kfd", "Orders.RVO"), "second");
    EXPECT_EQ(get("a.kfd", "orders.bin"), std::string("\0\1", 2));
    EXPECT_EQ(get("a.kfd", "orders"), std::nullopt);
    EXPECT_EQ(get("missing.kfd", "orders.rvo"), std::nullopt);

    const Library library{vmLibOpenFile("a.kfd", VM_LIB_READ)};
    EXPECT_TRUE(vmLibHasEntry(library.get(), "ORDERS.BIN"));
    EXPECT_NE(vmLibSelectEntry(library.get(), "new.rvo", VM_LIB_WRITE), 0) << "opened for reading";
}

TEST(ObjectLibrary, AnEntryThatIsNotEndedLeavesTheFileAlone) {
    ASSERT_TRUE(put("b.kfd", "kept.rvo", "kept"));
    const auto before = readWholeFile("b.kfd");
    {
        // The inner scope closes the library, with its entry not ended, before the file is
        // compared.
        const Library library{vmLibOpenFile("b.kfd", VM_LIB_WRITE)};
        ASSERT_EQ(vmLibSelectEntry(library.get(), "kept.rvo", VM_LIB_WRITE), 0);
        vmLibWriteBytes(library.get(), "lost", 4);
    }
    EXPECT_EQ(readWholeFile("b.kfd"), before);
    EXPECT_FALSE(put("no such folder\\c.kfd", "x.rvo", "x"));
}

TEST(ObjectLibrary, RefusesDamagedFiles) {
    ASSERT_TRUE(put("d.kfd", "one.rvo", "one"));
    ASSERT_TRUE(put("d.kfd", "two.rvo", "two"));
    const std::string file = readWholeFile("d.kfd").value();
    // Tries every shorter length, from the empty file to one byte missing.
    for (size_t size = 0; size < file.size(); ++size) {
        ASSERT_TRUE(writeWholeFile("e.kfd", file.substr(0, size)));
        EXPECT_EQ(Library{vmLibOpenFile("e.kfd", VM_LIB_READ)}, nullptr) << size;
        EXPECT_EQ(Library{vmLibOpenFile("e.kfd", VM_LIB_WRITE)}, nullptr) << size;
    }
    std::string twice = file;
    // ONE equals the other entry's name but for case, and is as long as the text it replaces, so
    // no later byte moves.
    twice.replace(twice.find("two"), 3, "ONE");
    ASSERT_TRUE(writeWholeFile("e.kfd", twice));
    EXPECT_EQ(Library{vmLibOpenFile("e.kfd", VM_LIB_READ)}, nullptr) << "two entries of one name";
}

}  // namespace

TEST(ObjectLibrary, ItsOwnNameOpensTheDefinitionsOfTheDialogLists) {
    for (const char* name : {"sort_expr.rvo", "CROSSTAB.rvo"}) {
        const std::optional<std::string> text = get("kfvm60.dll", name);
        ASSERT_TRUE(text) << name;
        EXPECT_TRUE(text->starts_with("release 6;")) << name;
    }
    EXPECT_TRUE(get("C:\\windows\\system32\\KFVM60.DLL", "sort_expr.rvo"));
    EXPECT_FALSE(get("kfvm60.dll", "missing.rvo"));
    EXPECT_EQ(Library{vmLibOpenFile("kfvm60.dll", VM_LIB_WRITE)}, nullptr);
}
