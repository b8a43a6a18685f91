/*
 * Draws and measures text: wrapped, justified or turned by an angle, and creates the fonts for it.
 * Single-line text goes directly to DrawText, while other text is broken by a LineBreaker and
 * placed line by line, so measuring and drawing agree on the breaks. Turned text is laid out in a
 * frame of its own, whose points are then mapped to the device. Line breaking measures with the
 * font selected at that moment, so the font has to be in the context first.
 */
#include <kfvm/drawing.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/handles.h"
#include "common/numbers.h"
#include "common/text.h"
#include "vm/drawing/line_breaks.h"

namespace vm {
namespace {

constexpr int kPointsPerInch = 72;
constexpr int kFullTurn = 3600;  // escapements are in tenths of a degree

void drawPiece(HDC dc, std::string_view text, RECT rect, UINT flags) {
    // Never clips by itself: drawWrapped has already set the clipping for the whole block.
    DrawTextA(dc, text.data(), static_cast<int>(text.size()), &rect, flags | DT_SINGLELINE | DT_NOCLIP);
}

// Places each word itself, since printer drivers differ in what they make of SetTextJustification.
void drawJustified(HDC dc, const LineBreaker& breaker, const TextLine& line, RECT rect, UINT flags) {
    std::vector<std::string_view> words = split(line.text, ' ');
    // Runs of spaces leave empty entries, which would count as gaps of their own.
    std::erase(words, std::string_view{});
    const int gaps = static_cast<int>(words.size()) - 1;
    // A single word may be wider than the rectangle; there is then nothing to hand out, and words
    // must not be pulled together.
    const int spare = std::max<int>(rect.right - rect.left - line.width, 0);
    const int left = rect.left;
    for (int gap = 0; const std::string_view word : words) {
        // Words are views into the line, so the distance between the pointers is the word's
        // offset.
        const auto before = static_cast<size_t>(word.data() - line.text.data());
        // Each word is placed from the start of the line, so rounding errors do not add up. With
        // 10 pixels to spare and three words, the shifts are 0, 5 and 10, which brings the last
        // word to the right edge.
        rect.left = left + breaker.widthOf(line.text.substr(0, before)) + scaleBy(spare, gap++, gaps);
        drawPiece(dc, word, rect, flags);
    }
}

int drawWrapped(HDC dc, std::string_view text, RECT& rect, UINT flags, bool justify) {
    const LineBreaker breaker{dc, !(flags & DT_NOPREFIX)};
    const auto lines =
        breaker.lines(text, flags & DT_WORDBREAK ? std::optional<int>{rect.right - rect.left} : std::nullopt);
    const int lineHeight = breaker.lineHeight();
    const int height = saturate<int>(int64_t{lineHeight} * std::ssize(lines));
    // Measuring changes only the rectangle's right and bottom edges and returns before any
    // clipping or drawing. Empty text measures zero in both directions.
    if (flags & DT_CALCRECT) {
        rect.right = rect.left + (lines.empty() ? 0 : std::ranges::max(lines, {}, &TextLine::width).width);
        rect.bottom = saturate<int>(int64_t{rect.top} + height);
        return height;
    }

    // Clips once for all lines. The caller has saved the context and undoes this.
    if (!(flags & DT_NOCLIP))
        IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    // Passes on only what makes sense for one line; wrapping is already done, and the vertical
    // position comes from lineRect.
    const UINT lineFlags = flags & (DT_CENTER | DT_RIGHT | DT_NOPREFIX | DT_RTLREADING);
    RECT lineRect{rect.left, rect.top, rect.right, rect.top + lineHeight};
    for (const TextLine& line : lines) {
        // The last line of a paragraph keeps its normal alignment. Justified words are placed by
        // their left edge, so centring and right alignment must not reach them.
        if (justify && !line.endsParagraph)
            drawJustified(dc, breaker, line, lineRect, lineFlags & DT_NOPREFIX);
        else
            drawPiece(dc, line.text, lineRect, lineFlags);
        OffsetRect(&lineRect, 0, lineHeight);
    }
    return height;
}

// The rectangle as the text sees it: x runs along the baseline and y down the lines, from the top left corner.
class TextFrame {
public:
    // The frame is the smallest one along the text's axes that encloses the rectangle. For a
    // rectangle of 200 by 50 and a quarter turn it is 50 wide and 200 high.
    TextFrame(const RECT& rect, int escapement)
        : cos_{std::cos(escapement * 2 * std::numbers::pi / kFullTurn)},
          sin_{std::sin(escapement * 2 * std::numbers::pi / kFullTurn)},
          centerX_{(rect.left + rect.right) / 2.0},
          centerY_{(rect.top + rect.bottom) / 2.0},
          width_{std::abs((rect.right - rect.left) * cos_) + std::abs((rect.bottom - rect.top) * sin_)},
          height_{std::abs((rect.right - rect.left) * sin_) + std::abs((rect.bottom - rect.top) * cos_)} {}

    int width() const { return std::lround(width_); }
    int height() const { return std::lround(height_); }

    POINT toDevice(int x, int y) const {
        const double along = x - width_ / 2;
        const double down = y - height_ / 2;
        // Turns about the centre, with signs that allow for device y growing downwards. In that
        // example, with the rectangle at the origin, the frame's corner (0, 0) lands on (0, 50),
        // the bottom left, and the text runs upwards.
        return {std::lround(centerX_ + along * cos_ + down * sin_), std::lround(centerY_ - along * sin_ + down * cos_)};
    }

private:
    // The order matters: members are initialized as declared here, and the width and height use
    // the cosine and sine.
    double cos_, sin_, centerX_, centerY_, width_, height_;
};

int indentOf(int spare, UINT alignment) {
    // The spare room is negative for a line wider than the frame: centred text then sticks out on
    // both sides and right-aligned text on the left.
    return alignment == VM_TEXT_RIGHT ? spare : alignment == VM_TEXT_CENTER ? spare / 2 : 0;
}

}  // namespace
}  // namespace vm

int VM_API vmDrawText(HDC dc, const char* text, int length, RECT* rect, UINT flags, HRGN clip) try {
    if (!dc || !text || !rect)
        return 0;
    // A negative length means that the text ends at its terminating zero.
    const std::string_view shown =
        length < 0 ? std::string_view{text} : std::string_view{text, static_cast<size_t>(length)};
    const bool justify = flags & VM_DT_JUSTIFY;
    // This bit is not meant for DrawText, so it is taken out before the flags are passed on.
    flags &= ~UINT{VM_DT_JUSTIFY};

    // Filled only for drawing, so that clipping is undone on every return; measuring leaves the
    // clipping as it is and needs no saving.
    std::optional<SavedDc> saved;
    if (!(flags & DT_CALCRECT)) {
        saved.emplace(dc);
        // Narrows the existing clipping region instead of replacing it.
        if (clip)
            ExtSelectClipRgn(dc, clip, RGN_AND);
    }
    if (flags & DT_SINGLELINE)
        return DrawTextA(dc, shown.data(), static_cast<int>(shown.size()), rect, flags);
    return vm::drawWrapped(dc, shown, *rect, flags, justify);
} catch (const std::bad_alloc&) {
    return 0;
}

void VM_API vmDrawText3D(HDC dc, const char* text, const RECT* rect, const LOGFONTA* font, UINT alignment,
                         HDC measuringDc) try {
    if (!dc || !text || !rect || !font)
        return;
    if (!measuringDc)
        measuringDc = dc;
    const bool rotated = font->lfEscapement % vm::kFullTurn != 0;
    LOGFONTA description = *font;
    if (rotated) {
        // Turns the characters together with the baseline.
        description.lfOrientation = description.lfEscapement;
        description.lfOutPrecision = OUT_TT_ONLY_PRECIS;  // raster fonts do not turn
    }
    const UniqueFont handle{vmFontCreate(&description)};
    const SelectedObject drawing{dc, handle.get()};
    // If both contexts are the same, the font is already selected there, so none is passed a
    // second time.
    const SelectedObject measuring{measuringDc, measuringDc == dc ? nullptr : handle.get()};

    const vm::TextFrame frame{*rect, font->lfEscapement};
    // The ampersand is measured as an ordinary character, because ExtTextOut draws it as one.
    const vm::LineBreaker breaker{measuringDc, false};
    const int lineHeight = breaker.lineHeight();
    // Wraps only if the frame is at least one and a half lines high: for lines of 16, from a
    // height of 24.
    const bool wraps = frame.height() >= lineHeight + lineHeight / 2;
    const auto lines = breaker.lines(text, wraps ? std::optional{frame.width()} : std::nullopt);
    // Turned text is centred across its lines; upright text starts at the top.
    int y = rotated ? (frame.height() - lineHeight * static_cast<int>(lines.size())) / 2 : 0;
    for (const vm::TextLine& line : lines) {
        const POINT at = frame.toDevice(vm::indentOf(frame.width() - line.width, alignment), y);
        // Upright text is clipped to the rectangle, while turned text is drawn without any
        // clipping rectangle.
        ExtTextOutA(dc, at.x, at.y, rotated ? 0 : ETO_CLIPPED, rotated ? nullptr : rect, line.text.data(),
                    line.text.size(), nullptr);
        y += lineHeight;
    }
} catch (const std::bad_alloc&) {
    return;
}

HFONT VM_API vmFontCreate(const LOGFONTA* font) {
    return font ? CreateFontIndirectA(font) : nullptr;
}

int VM_API vmFontPointSize(HDC dc, const LOGFONTA* font) {
    if (!dc || !font)
        return 0;
    // A negative height is already the height of the characters, without the leading, and needs no
    // measuring.
    int characterHeight = -font->lfHeight;
    if (font->lfHeight >= 0) {
        const UniqueFont handle{vmFontCreate(font)};
        const SelectedObject selected{dc, handle.get()};
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        // A positive height is that of the cell, and zero means the font's default, which is
        // measured. Points leave out the internal leading: a cell of 20 with a leading of 4 gives
        // 16, which is 12 points at 96 dots per inch.
        characterHeight = (font->lfHeight ? font->lfHeight : metrics.tmHeight) - metrics.tmInternalLeading;
    }
    return MulDiv(characterHeight, vm::kPointsPerInch, GetDeviceCaps(dc, LOGPIXELSY));
}
