#include "text_widths.h"

#include <fmt/format.h>
#include <recordview/items.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "viewer.h"

namespace {

// Room for the inset of a cell's text and the line of the grid that it gives up.
constexpr int kCellMargin = 4;
constexpr int kPointsPerInch = 72;

// The definition's units (docs/definitions.md): 0 base units, 3072 to seven inches across and 384 to one inch down;
// 1 pixels; 2 thousandths of an inch; 3 thousandths of a centimetre.
struct Units {
    int kind;
    int dpiX, dpiY;

    int across(int pixels) const {
        switch (kind) {
        case 0: return MulDiv(pixels, 3072, dpiX * 7);
        case 2: return MulDiv(pixels, 1000, dpiX);
        case 3: return MulDiv(pixels, 2540, dpiX);
        default: return pixels;
        }
    }
    int pixelsDown(int length) const {
        switch (kind) {
        case 0: return MulDiv(length, dpiY, 384);
        case 2: return MulDiv(length, dpiY, 1000);
        case 3: return MulDiv(length, dpiY, 2540);
        default: return length;
        }
    }
};

int widthOf(const Viewer& viewer, const std::string& object) {
    return std::atoi(viewer.describe((object + ".width").c_str()).c_str());
}

Units unitsOf(const Viewer& viewer) {
    const HDC screen = GetDC(nullptr);
    const Units units{std::atoi(viewer.describe("recordview.units").c_str()), GetDeviceCaps(screen, LOGPIXELSX),
                      GetDeviceCaps(screen, LOGPIXELSY)};
    ReleaseDC(nullptr, screen);
    return units;
}

// Measures texts in the font of one object of the definition, on the screen.
class Measure {
public:
    Measure(const Viewer& viewer, const Units& units, const std::string& object) : screen_{GetDC(nullptr)} {
        const auto attribute = [&](const char* name) {
            return unquote(viewer.describe(fmt::format("{}.font.{}", object, name).c_str()));
        };
        LOGFONTA font{};
        // A negative height is in points, a positive one in the definition's units.
        const int height = std::atoi(attribute("height").c_str());
        font.lfHeight = height < 0 ? -MulDiv(-height, units.dpiY, kPointsPerInch) : -units.pixelsDown(height);
        font.lfWeight = std::atoi(attribute("weight").c_str());
        const std::string italic = attribute("italic");
        font.lfItalic = italic == "1" || italic == "yes" ? TRUE : FALSE;
        font.lfCharSet = static_cast<BYTE>(std::atoi(attribute("charset").c_str()));
        const std::string face = attribute("face");
        face.copy(font.lfFaceName, sizeof font.lfFaceName - 1);
        font_ = CreateFontIndirectA(&font);
        old_ = SelectObject(screen_, font_);
    }
    ~Measure() {
        SelectObject(screen_, old_);
        DeleteObject(font_);
        ReleaseDC(nullptr, screen_);
    }
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;

    // Of the widest line: a heading of a select of several tables has two.
    int widestLine(std::string_view text) const {
        int widest = 0;
        for (size_t at = 0; at <= text.size();) {
            const size_t end = std::min(text.find_first_of("\r\n", at), text.size());
            widest = std::max(widest, lineWidth(text.substr(at, end - at)));
            at = end + 1;
        }
        return widest;
    }

    // A cell of one line shows each line break of its value, CR LF or either alone, as a blank.
    int asOneLine(std::string_view text) const {
        std::string line;
        for (size_t at = 0; at < text.size(); ++at) {
            const bool lineBreak = text[at] == '\r' || text[at] == '\n';
            line += lineBreak ? ' ' : text[at];
            if (text.substr(at, 2) == "\r\n")
                ++at;
        }
        return lineWidth(line);
    }

private:
    int lineWidth(std::string_view line) const {
        SIZE size{};
        GetTextExtentPoint32A(screen_, line.data(), static_cast<int>(line.size()), &size);
        return size.cx;
    }

    HDC screen_;
    HFONT font_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

}  // namespace

void TextWidths::find(const Viewer& viewer) {
    columns_.clear();
    constexpr std::string_view kGrid = "1";
    if (viewer.describe("recordview.processing") != kGrid)
        return;
    // As the generator reckons it.
    widest_ = unitsOf(viewer).across(GetSystemMetrics(SM_CXSCREEN)) * 3 / 4;
    const auto count = static_cast<short>(std::atoi(viewer.describe("recordview.column.count").c_str()));
    for (short column = 1; column <= count; ++column) {
        const std::string object = fmt::format("#{}", column);
        if (const int width = widthOf(viewer, object);
            viewer.describe((object + ".coltype").c_str()).starts_with("char") && width >= widest_)
            columns_.push_back({column, width});
    }
}

void TextWidths::fit(const Viewer& viewer) {
    // A column whose border the user dragged keeps the width that they gave it.
    std::erase_if(columns_, [&](const Narrowed& narrowed) {
        return widthOf(viewer, fmt::format("#{}", narrowed.column)) != narrowed.width;
    });
    if (columns_.empty())
        return;
    const Units units = unitsOf(viewer);
    const auto rows = static_cast<LONG>(viewer.send(RVM_ROWCOUNT));
    std::string statement;
    for (const auto& [column, width] : columns_) {
        const std::string object = fmt::format("#{}", column);
        int pixels = 0;
        {
            const Measure values{viewer, units, object};
            std::array<char, 1024> text{};
            for (LONG row = 1; row <= rows; ++row) {
                if (rvGetItemString(viewer.view(), row, column, text.data(), static_cast<short>(text.size() - 1),
                                    RV_BUFFER_PRIMARY, FALSE) >= 0)
                    pixels = std::max(pixels, values.asOneLine({text.data(), strnlen(text.data(), text.size() - 1)}));
            }
        }
        const std::string heading = viewer.describe((object + ".name").c_str()) + "_t";
        if (const std::string shown = unquote(viewer.describe((heading + ".text").c_str())); !shown.empty())
            pixels = std::max(pixels, Measure{viewer, units, heading}.widestLine(shown));
        statement += fmt::format("{}.width={} ", object, std::min(units.across(pixels + kCellMargin), widest_));
    }
    viewer.modify(statement);
    for (Narrowed& narrowed : columns_)
        narrowed.width = widthOf(viewer, fmt::format("#{}", narrowed.column));
}
