#include <gtest/gtest.h>
#include <kfvm/drawing.h>

#include "common/files.h"
#include "support/canvas.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr char kProse[] = "The quick brown fox jumps over the lazy dog and runs far away";

using Image = std::unique_ptr<VmImage, decltype([](VmImage* image) { vmImageRelease(image); })>;

class PictureFile : NonCopyable {
public:
    explicit PictureFile(std::string_view bytes) { EXPECT_TRUE(writeWholeFile(kName, bytes)); }
    ~PictureFile() { DeleteFileA(kName); }
    static constexpr char kName[] = "drawing_test.picture";
};

Image load(VmImageRequest request) {
    request.fileName = PictureFile::kName;
    request.width = request.height = 20;
    return Image{vmImageLoad(&request)};
}

TEST(DrawText, MeasuresTheLinesThatItDraws) {
    for (const UINT alignment : {DT_LEFT, DT_RIGHT, VM_DT_JUSTIFY}) {
        Canvas canvas{300, 300};
        RECT measured{0, 0, 120, 0}, drawn{0, 0, 120, 300};
        const int height = vmDrawText(canvas, kProse, -1, &measured, DT_WORDBREAK | DT_CALCRECT | alignment, nullptr);
        EXPECT_FALSE(canvas.hasInk());
        EXPECT_EQ(vmDrawText(canvas, kProse, -1, &drawn, DT_WORDBREAK | DT_NOCLIP | alignment, nullptr), height);
        EXPECT_GE(height, 48);
        EXPECT_NEAR(canvas.inkBounds().bottom, height, 5);
        EXPECT_LE(canvas.inkBounds().right, 121);
    }
}

TEST(DrawText, JustifiesAllButTheLastLine) {
    // The rectangle is one pixel too narrow for the long word to join the first line, whatever the font.
    Canvas canvas{300, 100};
    const auto widthOf = [&](std::string_view text) {
        SIZE size{};
        GetTextExtentPoint32A(canvas, text.data(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    RECT rect{0, 0, widthOf("a b c WWWWWWWWWWWWWW") - 1, 100};
    const int height = vmDrawText(canvas, "a b c WWWWWWWWWWWWWW d", -1, &rect, DT_WORDBREAK | VM_DT_JUSTIFY, nullptr);
    TEXTMETRICA metrics{};
    GetTextMetricsA(canvas, &metrics);
    ASSERT_EQ(height, 2 * metrics.tmHeight);

    EXPECT_NEAR(canvas.inkBounds({0, 0, 300, metrics.tmHeight}).right, rect.right, 2);
    const RECT last = canvas.inkBounds({0, metrics.tmHeight, 300, height});
    EXPECT_GT(last.right, widthOf("WWWWWWWWWWWWWW "));
    EXPECT_LE(last.right, widthOf("WWWWWWWWWWWWWW d"));
}

TEST(DrawText, TurnsAboutTheCentre) {
    Canvas canvas{200, 200};
    LOGFONTA font{};
    font.lfHeight = -16;
    font.lfEscapement = 900;
    const RECT rect{80, 20, 120, 180};
    vmDrawText3D(canvas, "MMMMMM", &rect, &font, VM_TEXT_CENTER, nullptr);
    const RECT ink = canvas.inkBounds();
    EXPECT_GT(ink.bottom - ink.top, 3 * (ink.right - ink.left));
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 3);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 100, 3);
}

TEST(Image, IsScaledTurnedAndSeenThrough) {
    const PictureFile file{bitmapFile({kRed, kBlue})};
    Canvas canvas{80, 20, kGreen};
    VmImageRequest request{};
    vmImageDraw(load(request).get(), canvas, 0, 0);
    EXPECT_EQ(canvas.at(4, 10), kRed);
    EXPECT_EQ(canvas.at(15, 10), kBlue);

    request.flags = VM_IMAGE_TRANSPARENT;
    request.transparentColor = kRed;
    vmImageDraw(load(request).get(), canvas, 20, 0);
    EXPECT_EQ(canvas.at(24, 10), kGreen);
    EXPECT_EQ(canvas.at(35, 10), kBlue);
    vmImageDrawPrint(load(request).get(), canvas, 40, 0);
    EXPECT_EQ(canvas.at(44, 10), Canvas::kWhite);

    request = {};
    request.rotation = 90;
    vmImageDraw(load(request).get(), canvas, 60, 0);
    EXPECT_EQ(canvas.at(75, 4), kRed);
    EXPECT_EQ(canvas.at(64, 15), kBlue);
}

TEST(Image, PlaysBothKindsOfMetafile) {
    const HDC old = CreateMetaFileA(nullptr);
    PatBlt(old, 0, 0, 50, 100, BLACKNESS);
    const UniqueMetafile metafile{CloseMetaFile(old)};
    std::string records(GetMetaFileBitsEx(metafile.get(), 0, nullptr), '\0');
    GetMetaFileBitsEx(metafile.get(), records.size(), records.data());
    const std::string placeable =
        std::string{"\xD7\xCD\xC6\x9A\0\0\0\0\0\0\x64\0\x64\0\x60\0\0\0\0\0\0\0", 22} + records;

    const HDC recorder = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    PatBlt(recorder, 0, 0, 100, 100, WHITENESS);
    PatBlt(recorder, 0, 0, 50, 100, BLACKNESS);
    const UniqueEnhMetafile picture{CloseEnhMetaFile(recorder)};
    std::string enhanced(GetEnhMetaFileBits(picture.get(), 0, nullptr), '\0');
    GetEnhMetaFileBits(picture.get(), enhanced.size(), reinterpret_cast<BYTE*>(enhanced.data()));

    for (const std::string& bytes : {placeable, enhanced}) {
        const PictureFile file{bytes};
        Canvas canvas{40, 40};
        vmImageDraw(load({}).get(), canvas, 0, 0);
        EXPECT_NEAR(canvas.inkBounds().right, 10, 1);
        EXPECT_NEAR(canvas.inkBounds().bottom, 20, 1);
    }
}

TEST(Image, RefusesWhatIsNoPicture) {
    EXPECT_FALSE(load({}));
    for (const std::string& bytes : {std::string{}, std::string{"text"}, bitmapFile({kRed}).substr(0, 20),
                                     std::string{"\xD7\xCD\xC6\x9A"} + std::string(60, 'x')}) {
        const PictureFile file{bytes};
        EXPECT_FALSE(load({}));
    }
}

TEST(CheckImage, ShowsItsState) {
    const int size = vmCheckImageSize();
    const RECT inside{4, 4, size - 4, size - 4};
    for (const int kind : {VM_CHECK_BOX, VM_RADIO_BUTTON}) {
        for (const int state : {VM_CHECK_OFF, VM_CHECK_ON}) {
            Canvas canvas{size, size};
            vmBitmapDraw(canvas, UniqueBitmap{vmCheckImageCreate(canvas, kind, state, kRed, FALSE)}.get(), 0, 0);
            EXPECT_EQ(canvas.hasInk(inside), state == VM_CHECK_ON);
            EXPECT_EQ(canvas.at(0, 0) == kRed, kind == VM_RADIO_BUTTON);
        }
    }

    Canvas paper{60, 60};
    const RECT box{10, 10, 50, 50};
    vmDrawCheckMark(paper, &box, kBlue);
    EXPECT_GT(paper.inkBounds().right - paper.inkBounds().left, 15);
}

}  // namespace
