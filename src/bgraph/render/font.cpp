/*
 * Expands tilde escapes, and measures and places text from character widths that are read once
 * from a device. Texts must be expanded first, because measuring takes the newlines for line
 * breaks. `BgrFonts::of` hands out a shared `BgrFont` for each distinct font and angle. Sizes
 * start from the unturned text and are then turned by the stored sine and cosine of the
 * escapement, with y growing downwards.
 */
#include "bgraph/render/font.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "common/handles.h"
#include "common/text.h"

namespace {

// Takes up to `most` digits off the text. Hexadecimal digits are capitals.
char takeCode(std::string_view& text, size_t base, int most) {
    const std::string_view digits = std::string_view{"0123456789ABCDEF"}.substr(0, base);
    size_t code = 0;
    // Stops at the first character that is no digit of the base and leaves it in the text: of
    // ~0655 three digits make 65, an A, and the last 5 stays. The cast keeps the low byte, so ~300
    // gives 44.
    for (size_t digit; most-- > 0 && !text.empty() && (digit = digits.find(text.front())) != digits.npos;) {
        code = code * base + digit;
        text.remove_prefix(1);
    }
    return static_cast<char>(code);
}

// The text must not be empty, since its front is read unchecked. A character with no meaning here
// stands for itself, which makes ~~ a tilde.
char takeEscape(std::string_view& text) {
    if (isDigit(text.front()))
        return takeCode(text, 10, 3);
    const char letter = text.front();
    text.remove_prefix(1);
    switch (lowerAscii(letter)) {
    case 'n': return '\n';
    case 't': return '\t';
    case 'r': return '\r';
    case 'b': return '\b';
    case 'f':
    case 'v': return '\v';
    case 'h': return takeCode(text, 16, 2);
    case 'o': return takeCode(text, 8, 3);
    default: return letter;
    }
}

double radiansOf(int escapement) {
    return escapement * std::numbers::pi / kBgrHalfTurn;
}

}  // namespace

std::string bgrExpandTildes(std::string_view text) {
    std::string expanded;
    for (size_t tilde; (tilde = text.find('~')) != text.npos;) {
        expanded += text.substr(0, tilde);
        text.remove_prefix(tilde + 1);
        // A zero ends the text, whether it comes from a code such as ~0 or from a tilde with
        // nothing after it; the rest is dropped.
        const char character = text.empty() ? '\0' : takeEscape(text);
        if (character == '\0')
            return expanded;
        expanded += character;
    }
    return expanded.append(text);
}

BgrFont::BgrFont(const LOGFONTA& font, HDC reference)
    : font_{font}, cos_{std::cos(radiansOf(font.lfEscapement))}, sin_{std::sin(radiansOf(font.lfEscapement))} {
    const UniqueFont handle{CreateFontIndirectA(&font_)};
    // Declared after the font and so destroyed before it: a GDI font must not be deleted while it
    // is selected.
    const SelectedObject selected{reference, handle.get()};
    TEXTMETRICA metrics{};
    GetTextMetricsA(reference, &metrics);
    lineHeight_ = metrics.tmHeight + metrics.tmExternalLeading;
    GetCharWidthA(reference, 0, widths_.size() - 1, widths_.data());
    widths_['\r'] = 0;
}

SIZE BgrFont::unturnedExtent(std::string_view text) const {
    double widest = 0;
    double width = 0;
    double lines = text.empty() ? 0 : 1;
    for (const char character : text) {
        lines += character == '\n';
        width = character == '\n' ? 0 : width + widthOf(character);
        widest = std::max(widest, width);
    }
    return {bgrTrunc(widest), bgrTrunc(lines * lineHeight_)};
}

SIZE BgrFont::extent(std::string_view text) const {
    const SIZE size = unturnedExtent(text);
    const auto part = [](double share, int length) { return bgrRound(std::abs(share * length)); };
    return {part(cos_, size.cx) + part(sin_, size.cy), part(sin_, size.cx) + part(cos_, size.cy)};
}

POINT BgrFont::anchorIn(const BgrBox& box, std::string_view text, BgrAlignment alignment) const {
    const SIZE size = unturnedExtent(text);
    int x = box.center().x;
    int dx = 0;
    if (alignment.horizontal == BgrHAlign::Left) {
        x = box.x + 1;
        dx = -(size.cx / 2);
    } else if (alignment.horizontal == BgrHAlign::Right) {
        x = box.right() - 1;
        dx = size.cx / 2;
    }
    const int y = box.center().y + 1;
    const int dy = alignment.vertical == BgrVAlign::Bottom ? -(size.cy / 2) : size.cy / 2;
    if (font_.lfEscapement == 0)
        return {x, y - dy};
    // dx and dy lead from the middle of the text to its anchor, along the baseline and upwards
    // from it; this turns them by the escapement.
    return {x + bgrTrunc(cos_ * dx - sin_ * dy), y - bgrTrunc(sin_ * dx + cos_ * dy)};
}

BgrBox BgrFont::placement(POINT anchor, std::string_view text, BgrAlignment alignment) const {
    const SIZE size = extent(text);
    const POINT inside = anchorIn({0, 0, size.cx, size.cy}, text, alignment);
    return {anchor.x - inside.x, anchor.y - inside.y, size.cx, size.cy};
}

POINT BgrFont::lineOrigin(POINT anchor, int line) const {
    const double distance = static_cast<double>(line) * lineHeight_;
    return {anchor.x + bgrTrunc(sin_ * distance), anchor.y + bgrTrunc(cos_ * distance)};
}

int BgrFont::chordThrough(POINT point, const BgrBox& box) const {
    const auto reach = [](int distance, double share) {
        constexpr double kNegligible = 0.00001;
        return std::abs(bgrTrunc(std::abs(share) <= kNegligible ? distance : distance / share));
    };
    // Backwards to the nearer of left and bottom, then forwards to the nearer of right and top.
    // From the middle of a box of 100 by 40, at 45 degrees, that is 28 + 28.
    return std::min(reach(point.x - box.x, cos_), reach(box.bottom() - point.y, sin_)) +
           std::min(reach(box.right() - point.x, cos_), reach(point.y - box.y, sin_));
}

int BgrFont::roomAt(POINT origin, const BgrBox& box) const {
    if (box.isEmpty())
        return 0;
    if (font_.lfEscapement % kBgrQuarterTurn == 0)
        return font_.lfEscapement % kBgrHalfTurn == 0 ? box.width : box.height;
    // A slanted line is a strip, so the chords along both its edges are taken and the shorter one
    // counts.
    return std::min(chordThrough(origin, box), chordThrough(lineOrigin(origin, 1), box));
}

std::string_view BgrFont::fit(std::string_view line, POINT origin, const BgrBox& box) const {
    int room = roomAt(origin, box);
    size_t length = 0;
    // A character that uses up the room exactly still counts: at widths of 10, a room of 20 takes
    // 2 characters, and so does one of 25.
    while (room > 0 && length < line.size() && (room -= widthOf(line[length])) >= 0)
        ++length;
    return line.substr(0, length);
}

std::shared_ptr<const BgrFont> BgrFonts::of(const BgrTextAttr& attr) {
    LOGFONTA wanted = attr.font;
    wanted.lfEscapement = wanted.lfOrientation = attr.escapement();
    wanted.lfOutPrecision = wanted.lfEscapement != 0 ? OUT_TT_ONLY_PRECIS : OUT_DEFAULT_PRECIS;
    wanted.lfFaceName[LF_FACESIZE - 1] = '\0';
    const auto known = std::find_if(fonts_.rbegin(), fonts_.rend(), [&](const auto& font) {
        // Compares the whole structure, height and angle included, so an attribute whose height
        // has changed since gets another font.
        return std::memcmp(&font->logFont(), &wanted, sizeof wanted) == 0;
    });
    return known != fonts_.rend() ? *known : fonts_.emplace_back(std::make_shared<BgrFont>(wanted, reference_));
}
