/*
 * Turns compiled definitions into binary images and back, directly and through object libraries,
 * and compares what comes out with what went in. Two definitions supply the variety, and their
 * syntax text is the measure of equality, because two instances cannot be compared directly.
 * Damaged images must end in RvDamagedData or, at the library level, in a null handle. The last
 * test also reads the library in a second process, which shares no memory with the one that wrote
 * it.
 */
#include <gtest/gtest.h>
#include <kfvm/library.h>
#include <recordview/storage.h>
#include <recordview/syntax.h>
#include <recordview/window.h>

#include <cstring>
#include <string>

#include "base/byte_reader.h"
#include "common/files.h"
#include "compiler/compile.h"
#include "model/instance.h"
#include "model/opcodes.h"
#include "persist/image/image_codec.h"
#include "persist/image/library_images.h"
#include "services/props.h"
#include "support/definitions.h"
#include "support/message_boxes.h"
#include "support/second_process.h"
#include "support/test_files.h"
#include "support/view.h"

namespace {

// What the shared definition lacks: nested reports, graph date limits and a crosstab.
constexpr char kMore[] = R"rv(release 6;
recordview(units=1 processing=0)
detail(height=40)
table(column=(type=number name=n dbname="t.n") column=(type=datetime name=d dbname="t.d")
    retrieve="select n, d from t where n > :low" arguments=(("low", number)))
group(level=1 by=("n") trailer.height=10)
compute(band=trailer.1 name=cnt x="0" y="0" height="10" width="10" expression="count(n for group 1 distinct d)")
compute(band=detail name=large x="0" y="0" height="10" width="10" expression="large(n, d, 2 for all)")
compute(band=detail name=choice x="0" y="0" height="10" width="10"
    expression="case(n when 1, 2 then 'a' when is > 5 then 'b' else 'c')")
report(band=detail name=nest x="0" y="20" height="10" width="50" dataobject="child" criteria="n > 1"
    nest_arguments=(("n"), ("n + 1")) newpage=yes)
graph(band=detail name=g x="0" y="0" height="10" width="10" category="n" values="sum(n for graph)"
    category.maxvaldatetime="2001-02-03 04:05:06" category.minvaldatetime="2000-01-01 00:00:00")
crosstab(band=foreground columns="n" rows="d" values="sum(n for crosstab)" sourcenames="n, d")
data(1, 2001-02-03 04:05:06, 7, null)
)rv";

// Reports the compiler's error and returns null when the text does not compile, so callers check
// the result before using it.
std::shared_ptr<RvInstance> compile(std::string_view text) {
    RvCompiled compiled = rvCompileQuietly(text);
    EXPECT_TRUE(compiled.view) << compiled.error;
    return compiled.view;
}

std::string syntaxOf(RvInstance& view) {
    return rvDescribeText(view, "recordview.syntax");
}

// Writes an image, reads it back and returns the syntax of the result. The reader is not told
// which byte order was used, so it has to work that out from the image. A refused image throws
// instead of returning.
std::string reloaded(RvInstance& view, bool otherByteOrder = false) {
    const auto loaded =
        rvReadImage(rvWriteImage(view, RvImageForm::Stream, otherByteOrder), RvImageForm::Stream, nullptr);
    return syntaxOf(*loaded);
}

// The offset of each block's bytes in an image.
std::vector<size_t> blockOffsets(std::string_view image) {
    RvByteReader reader{image};
    // Passes over the 8 opening bytes. After them come a 32-bit count and then the blocks, each
    // with its 32-bit length in front.
    reader.bytes(8);
    std::vector<size_t> offsets;
    for (uint32_t count = reader.read<uint32_t>(); count > 0; --count) {
        const auto length = reader.read<uint32_t>();
        // Taken after the length has been read, so it points at the block's own bytes. The first
        // block starts at 8 + 4 + 4 = 16; if it is 12 bytes long, the next one starts at 32. Block
        // ids count from 1, so block n is at index n - 1.
        offsets.push_back(image.size() - reader.remaining());
        reader.bytes(length);
    }
    return offsets;
}

TEST(Image, KeepsEveryKindOfDefinition) {
    for (const char* text : {kEveryKindOfObject, kMore}) {
        const auto view = compile(text);
        ASSERT_TRUE(view);
        const std::string syntax = syntaxOf(*view);
        EXPECT_EQ(reloaded(*view), syntax);
        EXPECT_EQ(reloaded(*view, true), syntax) << "written in the other byte order";
    }
}

TEST(Image, WritesSharedStructuresOnceAndNoConnectionSettings) {
    const auto view = compile(kEveryKindOfObject);
    ASSERT_TRUE(view);
    // The passwords are set after compiling, on the live instance, so that the writer has
    // something it must leave out.
    view->table().connection.logPassword = "pass-word-1";
    view->table().connection.databasePassword = "pass-word-2";
    const std::string image = rvWriteImage(*view, RvImageForm::Stream);
    EXPECT_EQ(image.find("pass-word"), std::string::npos);

    const RvImageReader blocks{image, RvImageForm::Stream};
    // Pins the exact size of the first block, so a change that adds or drops bytes in it fails
    // here.
    EXPECT_EQ(blocks.block(1).size(), 914u);
    int zeros = 0;
    // Ids run from 1 up to and including the count. The explicit length of 2 keeps the closing
    // zero byte in the comparison; built from the literal alone, the view would stop before it.
    for (uint32_t id = 1; id <= blocks.count(); ++id)
        zeros += blocks.block(id) == std::string_view{"0\0", 2};
    EXPECT_EQ(zeros, 1) << "the text \"0\" is written once";
}

TEST(Image, RefusesTheOtherFormAndDamagedImages) {
    const auto view = compile(kMore);
    ASSERT_TRUE(view);
    const std::string image = rvWriteImage(*view, RvImageForm::Stream);
    EXPECT_THROW(rvReadImage(image, RvImageForm::Library, nullptr), RvDamagedData);
    EXPECT_THROW(rvReadImage(rvWriteImage(*view, RvImageForm::Library), RvImageForm::Stream, nullptr), RvDamagedData);

    // Tries each length up to 64 and then takes wider steps, 101 bytes at length 6400, so that
    // long images do not make the test slow.
    for (size_t size = 0; size < image.size(); size += 1 + size / 64)
        EXPECT_THROW(rvReadImage(image.substr(0, size), RvImageForm::Stream, nullptr), RvDamagedData) << size;
    // One byte too many is damage as well: the blocks must fill the image exactly.
    EXPECT_THROW(rvReadImage(image + '\0', RvImageForm::Stream, nullptr), RvDamagedData);

    // Whatever a flipped byte makes of the image, it is read or refused, never followed astray.
    for (size_t at = 8; at < image.size(); ++at) {
        // Changes the lowest bit, the highest bit or all the bits of one byte, so that counts,
        // lengths and ids become slightly wrong or very wrong. The loop starts at 8 to leave the
        // opening bytes valid and get the damage past the first check.
        for (const char flip : {'\x01', '\x80', '\xFF'}) {
            std::string damaged = image;
            damaged[at] ^= flip;
            try {
                // The result does not matter here. Any exception other than RvDamagedData escapes
                // the handler and fails the test.
                rvReadImage(damaged, RvImageForm::Stream, nullptr);
            } catch (const RvDamagedData&) {
            }
        }
    }
}

TEST(Image, RefusesAnExpressionThatContainsItself) {
    const auto view = compile(R"rv(release 6; table(column=(type=number name=n dbname="n"))
        compute(band=detail name=c x="0" y="0" height="1" width="1" expression="n + n * 2"))rv");
    ASSERT_TRUE(view);
    std::string image = rvWriteImage(*view, RvImageForm::Stream);
    const RvImageReader blocks{image, RvImageForm::Stream};
    const std::vector<size_t> offsets = blockOffsets(image);
    uint32_t add = 0;
    // Looks for the one addition in the expression: a block of 12 bytes that begins with its
    // operation code.
    for (uint32_t id = 1; id <= blocks.count(); ++id) {
        const std::string_view block = blocks.block(id);
        if (block.size() == 12 && block[0] == static_cast<char>(RvOp::Add))
            add = id;
    }
    // Without this check, an id of 0 would make the index below wrap around.
    ASSERT_NE(add, 0u);
    // Replaces the last 4 bytes of the block, an operand's id, with the id of the addition itself.
    // A reader that simply followed operands would never come to an end.
    std::memcpy(image.data() + offsets[add - 1] + 8, &add, 4);
    EXPECT_THROW(rvReadImage(image, RvImageForm::Stream, nullptr), RvDamagedData);
}

TEST(ObjectLibraries, KeepDefinitionsUnderTheirNames) {
    const RvHandle compiled = rvCompile(kEveryKindOfObject, nullptr, nullptr, 0);
    ASSERT_TRUE(compiled);
    ASSERT_EQ(rvSaveLibrary(compiled, "objects.kfd", "every"), 1);
    EXPECT_EQ(rvSaveLibrary(compiled, "no such folder\\objects.kfd", "every"), 0);
    EXPECT_EQ(rvSaveLibrary(nullptr, "objects.kfd", "every"), 0);

    // The first library does not exist and the second is written in capitals, so the load has to
    // go on past a missing file and match the name regardless of case.
    const char* libraries[] = {"missing.kfd", "OBJECTS.KFD"};
    const RvHandle loaded = rvLoadLibrary(libraries, 2, "every", nullptr);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(syntaxOf(*RvInstance::fromHandle(loaded)), syntaxOf(*RvInstance::fromHandle(compiled)));
    // The instance keeps the whole search list in lower case, including the library that was not
    // found.
    EXPECT_EQ(RvInstance::fromHandle(loaded)->libraries, (std::vector<std::string>{"missing.kfd", "objects.kfd"}));
    EXPECT_FALSE(rvLoadLibrary(libraries, 2, "every.bin", nullptr));
    // With a count of 1, only the missing library is searched.
    EXPECT_FALSE(rvLoadLibrary(libraries, 1, "every", nullptr));
    rvFree(loaded);

    // A damaged entry is refused.
    {
        // Replaces the entry with nothing but its 7 opening bytes. The entry is every.rvo although
        // it was saved as every, so saving added the extension.
        VmLibrary* library = vmLibOpenFile("objects.kfd", VM_LIB_WRITE);
        ASSERT_EQ(vmLibSelectEntry(library, "every.rvo", VM_LIB_WRITE), 0);
        vmLibWriteBytes(library, "KRV0606", 7);
        ASSERT_EQ(vmLibEndEntry(library), 0);
        vmLibClose(library);
    }
    EXPECT_FALSE(rvLoadLibrary(libraries, 2, "every", nullptr));
    rvFree(compiled);
}

TEST(ObjectLibraries, ALoadedDefinitionShowsTheSameValues) {
    const RvHandle compiled = rvCompile(kMore, nullptr, nullptr, 0);
    ASSERT_TRUE(compiled);
    ASSERT_EQ(rvSaveLibrary(compiled, "more.kfd", "more.rvo"), 1);
    const std::string library = "more.kfd";
    auto loaded = rvLoadFromLibraryFiles({&library, 1}, "more.rvo", nullptr);
    ASSERT_TRUE(loaded);

    // The nested report's definition is in no library.
    MessageBoxes boxes;
    const View before{compile(kMore)};
    const View after{std::move(loaded)};
    // Covers a distinct count, a ranked value, a case expression and a plain product. For the
    // first row n is 1, so choice gives a; for the second n is 7, so the product is 14.
    const char* request = "evaluate('cnt', 1) evaluate('large', 1) evaluate('choice', 1) evaluate('n * 2', 2)";
    EXPECT_EQ(after.describe(request), before.describe(request));
    // The two data rows were stored along with the definition.
    EXPECT_EQ(after.rowCount(), 2);
    EXPECT_EQ(boxes.lastText(), "Load of the nested report child failed.");
    rvFree(compiled);
}

// A library entry holds the image alone, so another process that loads it has nothing else to go by.
TEST(ObjectLibraries, AnotherProcessLoadsTheSameDefinitionsAndValues) {
    const char* request = "evaluate('cnt', 1) evaluate('large', 1) evaluate('choice', 1) evaluate('n * 2', 2)";
    const std::pair<const char*, const char*> definitions[] = {{kEveryKindOfObject, "every"}, {kMore, "more"}};
    MessageBoxes boxes;  // The nested report's definition is in no library.
    // The same test body runs in both processes. The first run skips this branch, writes the
    // library and the expected texts, and starts the second, which only reads and compares.
    if (isRunAgain()) {
        const char* libraries[] = {"again.kfd"};
        for (const auto& [text, name] : definitions) {
            const RvHandle loaded = rvLoadLibrary(libraries, 1, name, nullptr);
            ASSERT_TRUE(loaded) << name;
            EXPECT_EQ(syntaxOf(*RvInstance::fromHandle(loaded)), readTestFile(std::string{name} + ".syntax")) << name;
            rvFree(loaded);
        }
        // The View takes over this instance, so there is no rvFree as in the loop above. That loop
        // has already shown that more can be loaded.
        const View view{RvInstance::fromHandle(rvLoadLibrary(libraries, 1, "more", nullptr))->shared_from_this()};
        EXPECT_EQ(view.describe(request), readTestFile("more.values"));
        return;
    }
    for (const auto& [text, name] : definitions) {
        const RvHandle compiled = rvCompile(text, nullptr, nullptr, 0);
        ASSERT_TRUE(compiled) << name;
        ASSERT_EQ(rvSaveLibrary(compiled, "again.kfd", name), 1);
        // The expected text goes into a file because the second process cannot see this one's
        // memory.
        writeTestFile(std::string{name} + ".syntax", syntaxOf(*RvInstance::fromHandle(compiled)));
        rvFree(compiled);
    }
    const View before{compile(kMore)};
    writeTestFile("more.values", before.describe(request));
    // Must come last: the second process needs the library, both syntax files and the values file
    // to be complete.
    EXPECT_TRUE(runTestAgain());
}

}  // namespace
