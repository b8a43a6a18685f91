// Measuring and placing text of several lines, at any angle, in one font.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bgraph/model/text_attr.h"
#include "bgraph/render/geometry.h"

// Replaces ~n, ~t and their kin, and the codes ~hXX, ~oNNN and ~NNN, by the characters that they stand for.
std::string bgrExpandTildes(std::string_view text);

// The metrics are read once, so measuring needs no device. Texts have their tildes expanded.
class BgrFont {
public:
    BgrFont(const LOGFONTA& font, HDC reference);

    const LOGFONTA& logFont() const { return font_; }

    // The size of the upright rectangle around the turned text.
    SIZE extent(std::string_view text) const;
    // The point at which text with that alignment is drawn to lie in the middle of the box's height.
    POINT anchorIn(const BgrBox& box, std::string_view text, BgrAlignment alignment) const;
    // What text drawn at the anchor covers.
    BgrBox placement(POINT anchor, std::string_view text, BgrAlignment alignment) const;
    // Lines count from 0.
    POINT lineOrigin(POINT anchor, int line) const;
    // As much of a line as the box has room for.
    std::string_view fit(std::string_view line, POINT origin, const BgrBox& box) const;

private:
    int widthOf(char character) const { return widths_[static_cast<unsigned char>(character)]; }
    SIZE unturnedExtent(std::string_view text) const;
    int roomAt(POINT origin, const BgrBox& box) const;
    int chordThrough(POINT point, const BgrBox& box) const;

    LOGFONTA font_;
    std::array<int, 256> widths_{};
    int lineHeight_ = 0;
    double cos_;
    double sin_;
};

// The fonts of one drawing, on the device that it is measured for.
class BgrFonts {
public:
    explicit BgrFonts(HDC reference) : reference_{reference} {}

    std::shared_ptr<const BgrFont> of(const BgrTextAttr& attr);

private:
    HDC reference_;
    std::vector<std::shared_ptr<const BgrFont>> fonts_;
};
