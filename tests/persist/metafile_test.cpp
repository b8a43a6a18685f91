// A RecordView drawn into a picture.
#include <recordview/exchange.h>
#include <recordview/messages.h>
#include <recordview/results.h>

#include <gtest/gtest.h>

#include "common/handles.h"
#include "model/instance.h"
#include "persist/print/metafile.h"
#include "support/test_files.h"
#include "support/view.h"
#include "window/layout/viewport.h"

namespace {

constexpr char kThreeRows[] = R"rv(release 6;
recordview(units=1)
header(height=20)
detail(height=16)
footer(height=15)
table(column=(type=char(10) name=a dbname="a"))
text(band=header x="0" y="0" height="16" width="100" text="Heading")
column(band=detail id=1 x="0" y="0" height="16" width="100")
data("Alpha", "Beta", "Gamma")
)rv";

long saveAs(const View& view, int format, const char* file) {
    return view.send(RVM_SAVEAS, static_cast<WPARAM>(format), file);
}

TEST(Metafile, HoldsEveryRowAndLeavesTheWindowAsItWas) {
    const View view{R"rv(release 6;
recordview(units=1)
detail(height=200)
table(column=(type=char(10) name=a dbname="a"))
column(band=detail id=1 x="0" y="0" height="16" width="100")
data("Alpha", "Beta", "Gamma")
)rv"};
    RvInstance& instance = view.instance();
    const int lastVisible = instance.table().lastVisibleRow;
    ASSERT_LT(lastVisible, 2);
    const SIZE client = rvViewport(instance).client;

    ASSERT_EQ(saveAs(view, RV_SAVE_METAFILE, "rows.wmf"), 3);
    const std::string bits = readTestFile("rows.wmf");
    ASSERT_GT(bits.size(), 18u);
    EXPECT_EQ(bits.substr(0, 4), std::string("\x01\x00\x09\x00", 4));  // bare metafile header, nothing placed before
    for (const char* row : {"Alpha", "Beta", "Gamma"})
        EXPECT_NE(bits.find(row), std::string::npos) << row;

    EXPECT_EQ(instance.table().lastVisibleRow, lastVisible);
    EXPECT_EQ(rvViewport(instance).client.cx, client.cx);
    EXPECT_EQ(rvViewport(instance).client.cy, client.cy);
    EXPECT_FALSE(instance.modeFlags.has(RvMode::MetafileOutput));
}

TEST(Metafile, IsAsLargeAsTheReportOrAsAsked) {
    const View view{kThreeRows};
    const UniqueEnhMetafile picture = rvRenderEnhMetafile(view.instance());
    ASSERT_TRUE(picture);
    ENHMETAHEADER header{};
    ASSERT_TRUE(GetEnhMetaFileHeader(picture.get(), sizeof header, &header));
    // The header, the rows and the footer, each band followed by its gap.
    EXPECT_GE(header.rclBounds.bottom, 20 + 3 * 16 - 1);

    char description[100] = {};
    const UINT length = GetEnhMetaFileDescriptionA(picture.get(), sizeof description, description);
    EXPECT_EQ(std::string(description, length), std::string("Kestrelforge RecordView Enhanced Metafile\0\0\0", 44));

    EXPECT_EQ(rvMetaFile(nullptr, 0, 400, 300), nullptr);
    const UniqueGlobal block{rvMetaFile(view.window(), 0, 400, 300)};
    ASSERT_TRUE(block);
    const auto* asked = static_cast<const METAFILEPICT*>(GlobalLock(block.get()));
    EXPECT_EQ(asked->mm, MM_ANISOTROPIC);
    const WindowDc screen{nullptr};
    // In hundredths of a millimetre of the screen.
    EXPECT_NEAR(asked->xExt, MulDiv(400, GetDeviceCaps(screen, HORZSIZE) * 100, GetDeviceCaps(screen, HORZRES)), 2);
    EXPECT_NEAR(asked->yExt, MulDiv(300, GetDeviceCaps(screen, VERTSIZE) * 100, GetDeviceCaps(screen, VERTRES)), 2);
    const UniqueMetafile inner{asked->hMF};
    GlobalUnlock(block.get());
}

TEST(Metafile, TooHighAPictureIsRefusedAndKeepsTheOldFile) {
    const View view{R"rv(release 6;
recordview(units=1)
detail(height=20000)
table(column=(type=char(10) name=a dbname="a"))
column(band=detail id=1 x="0" y="0" height="16" width="100")
data("Alpha", "Beta")
)rv"};
    EXPECT_FALSE(rvRenderEnhMetafile(view.instance()));
    writeTestFile("kept.wmf", "old");
    EXPECT_EQ(saveAs(view, RV_SAVE_METAFILE, "kept.wmf"), RV_ERROR);
    EXPECT_EQ(readTestFile("kept.wmf"), "old");
    EXPECT_TRUE(UniqueEnhMetafile{rvEnhMetaFile(view.window(), 0, 400, 300)});
}

}  // namespace
