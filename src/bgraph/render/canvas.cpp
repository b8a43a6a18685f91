#include "bgraph/render/canvas.h"

#include <map>

#include "common/handles.h"

namespace {

using enum BgrColorRole;

constexpr size_t kMostToolsOfAKind = 64;
constexpr int kHatchCount = 6;

COLORREF rgbOf(BgrColor color) {
    return bgrIsTransparent(color) ? GetSysColor(COLOR_WINDOW) : color & kBgrRgbMask;
}

int hatchStandingFor(COLORREF color) {
    for (int index = 0; index < kBgrPaletteSize; ++index) {
        if (bgrDefaultSeriesColor(index) == color)
            return index % kHatchCount + 1;
    }
    return static_cast<int>(color & 1) + 1;
}

// The pens, brushes or fonts made so far, one of which is selected.
template <class Key, class Owner>
class Tools {
public:
    void select(HDC dc, const Key& key, auto make) {
        if (key == selected_)
            return;
        auto tool = made_.find(key);
        if (tool == made_.end())
            tool = made_.emplace(key, Owner{make()}).first;
        SelectObject(dc, tool->second.get());
        selected_ = key;
        if (made_.size() > kMostToolsOfAKind)
            std::erase_if(made_, [&](const auto& entry) { return entry.first != key; });
    }

private:
    std::map<Key, Owner> made_;
    std::optional<Key> selected_;
};

class Canvas {
public:
    Canvas(HDC dc, POINT origin, bool monochrome)
        : dc_{dc},
          monochrome_{monochrome},
          origin_{origin},
          blendsPictures_{GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY},
          saved_{dc} {
        SetPolyFillMode(dc_, WINDING);
        // A marker that shrinks keeps its black, and so its thin strokes.
        SetStretchBltMode(dc_, BLACKONWHITE);
    }
    ~Canvas() {
        if (symbolSource_)
            SelectObject(symbolSource_.get(), original_);
    }

    void paintBackground(const BgrGraph& graph) {
        useBrush(rgbOf(graph.style.background()), graph.style.pattern());
        useBackground(kBgrWhite);
        PatBlt(dc_, origin_.x, origin_.y, graph.width(), graph.height(), PATCOPY);
        if (!graph.border)
            return;
        BgrPolygon frame = BgrBox{0, 0, graph.width() - 1, graph.height() - 1}.corners();
        frame.push_back(frame.front());
        (*this)(BgrLineShape{frame, {graph.style}, BGR_LINE_SOLID});
    }

    void operator()(const BgrFillShape& shape) {
        useFill(shape.ink);
        usePen(rgbOf(shape.ink.style.background()), BGR_LINE_SOLID);
        const BgrPolygon points = bgrMoved(shape.points, origin_);
        Polygon(dc_, points.data(), static_cast<int>(points.size()));
    }

    void operator()(const BgrLineShape& shape) {
        useBackground(std::nullopt);
        usePen(lineColor(shape.ink.style.color(shape.ink.role)), shape.lineType);
        const BgrPolygon points = bgrMoved(shape.points, origin_);
        Polyline(dc_, points.data(), static_cast<int>(points.size()));
    }

    void operator()(const BgrSymbolShape& shape) {
        const BgrSymbolBitmap& bitmap = *shape.bitmap;
        const BgrBox box{shape.box.x + origin_.x, shape.box.y + origin_.y, shape.box.width, shape.box.height};
        if (!blendsPictures_ && bitmap.isMonochrome())
            return fillInk(shape, box);
        const HDC source = symbolSource();
        if (!source)
            return;
        SelectObject(source, bitmap.get());
        const SIZE size = bitmap.size();
        const auto stretch = [&](DWORD operation) {
            StretchBlt(dc_, box.x, box.y, box.width, box.height, source, 0, 0, size.cx, size.cy, operation);
        };
        if (!bitmap.isMonochrome())
            return stretch(SRCCOPY);
        if (monochrome_)
            return stretch(SRCAND);
        // A monochrome source takes the text colour for its black and the background colour for its white. So the
        // first pass blackens the marker and leaves the rest, and the second paints the marker's colour into it.
        const COLORREF text = GetTextColor(dc_);
        const COLORREF background = GetBkColor(dc_);
        SetTextColor(dc_, kBgrBlack);
        SetBkColor(dc_, kBgrWhite);
        stretch(SRCAND);
        SetTextColor(dc_, rgbOf(shape.color));
        SetBkColor(dc_, kBgrBlack);
        stretch(SRCPAINT);
        SetTextColor(dc_, text);
        SetBkColor(dc_, background);
    }

    void operator()(const BgrTextShape& shape) {
        if (shape.lines.empty())
            return;
        fonts_.select(dc_, shape.font.get(), [&] { return CreateFontIndirectA(&shape.font->logFont()); });
        useBackground(bgrIsTransparent(shape.background) ? std::nullopt : std::optional{rgbOf(shape.background)});
        SetTextColor(dc_, shape.color & kBgrRgbMask);
        SetTextAlign(dc_, shape.alignment.flags());
        std::optional<SavedDc> unclipped;
        if (!shape.clip.empty()) {
            unclipped.emplace(dc_);
            clipTo(bgrMoved(shape.clip, origin_));
        }
        for (const BgrTextShape::Line& line : shape.lines) {
            TextOutA(dc_, line.origin.x + origin_.x, line.origin.y + origin_.y, line.text.data(),
                     static_cast<int>(line.text.size()));
        }
    }

private:
    COLORREF lineColor(BgrColor color) const { return monochrome_ ? kBgrBlack : rgbOf(color); }

    // A printer cannot combine a picture with what it has drawn, so there the marker's black is filled row by row.
    void fillInk(const BgrSymbolShape& shape, const BgrBox& box) {
        useBrush(lineColor(shape.color), BGR_FILL_SOLID);
        for (int row = 0; row < box.height; ++row) {
            for (const auto& [first, last] : shape.bitmap->inkRuns({box.width, box.height}, row))
                PatBlt(dc_, box.x + first, box.y + row, last - first, 1, PATCOPY);
        }
    }

    // A device of its own, such as an old-style metafile, has no memory device of its kind.
    HDC symbolSource() {
        if (!symbolSource_) {
            symbolSource_.reset(CreateCompatibleDC(dc_));
            if (!symbolSource_)
                symbolSource_.reset(CreateCompatibleDC(nullptr));
            if (symbolSource_)
                original_ = GetCurrentObject(symbolSource_.get(), OBJ_BITMAP);
        }
        return symbolSource_.get();
    }

    void usePen(COLORREF color, int lineType) {
        pens_.select(dc_, {color, lineType},
                     [&] { return CreatePen(bgrPenStyle(lineType), bgrPenWidth(lineType), color); });
    }

    void useBrush(COLORREF color, int pattern) {
        brushes_.select(dc_, {color, pattern}, [&] {
            const HBRUSH hatched = pattern > BGR_FILL_SOLID ? CreateHatchBrush(pattern - 1, color) : nullptr;
            return hatched ? hatched : CreateSolidBrush(color);
        });
    }

    // The lines of a hatch take the style's background colour, and the gaps the colour of the fill.
    void useFill(const BgrInk& ink) {
        const int pattern = ink.style.pattern();
        const BgrColor color = ink.style.color(pattern == BGR_FILL_SOLID ? ink.role : Background);
        if (!monochrome_)
            useBrush(rgbOf(color), pattern);
        else if (bgrIsTransparent(color) || rgbOf(color) == kBgrWhite)
            useBrush(kBgrWhite, BGR_FILL_SOLID);
        else
            useBrush(kBgrBlack, pattern == BGR_FILL_SOLID ? hatchStandingFor(rgbOf(color)) : pattern);
        if (monochrome_ || pattern != BGR_FILL_SOLID)
            useBackground(monochrome_ ? kBgrWhite : rgbOf(ink.style.color(ink.role)));
    }

    // What shows in the gaps of hatches, dashes and letters.
    void useBackground(std::optional<COLORREF> color) {
        if (color == background_)
            return;
        SetBkMode(dc_, color ? OPAQUE : TRANSPARENT);
        if (color)
            SetBkColor(dc_, *color);
        background_ = color;
    }

    void clipTo(BgrPolygon outline) {
        // A region is in device units, which an old-style metafile does not have until it is played.
        if (GetObjectType(dc_) == OBJ_METADC) {
            const RECT bounds = bgrBoundsOf(outline);
            IntersectClipRect(dc_, bounds.left, bounds.top, bounds.right, bounds.bottom);
            return;
        }
        const int count = static_cast<int>(outline.size());
        LPtoDP(dc_, outline.data(), count);
        if (const UniqueRegion region{CreatePolygonRgn(outline.data(), count, WINDING)})
            ExtSelectClipRgn(dc_, region.get(), RGN_AND);
    }

    HDC dc_;
    bool monochrome_;
    // Where the graph's corner goes. Each shape is moved there, since a window origin of our own would be lost when a
    // metafile is converted or played.
    POINT origin_;
    bool blendsPictures_;  // With what it shows, as a screen or a bitmap in memory does.
    std::optional<COLORREF> background_ = CLR_INVALID;
    Tools<std::pair<COLORREF, int>, UniquePen> pens_;
    Tools<std::pair<COLORREF, int>, UniqueBrush> brushes_;
    Tools<const BgrFont*, UniqueFont> fonts_;
    UniqueDc symbolSource_;
    HGDIOBJ original_ = nullptr;
    SavedDc saved_;  // Last, so that the tools leave the device before they are deleted.
};

}  // namespace

bool bgrIsMonochrome(HDC dc) {
    // A memory context reports the screen's colours whatever its bitmap, which is one pixel until a real one is chosen.
    BITMAP bitmap{};
    if (GetObjectType(dc) == OBJ_MEMDC && GetObjectA(GetCurrentObject(dc, OBJ_BITMAP), sizeof bitmap, &bitmap) &&
        (bitmap.bmWidth > 1 || bitmap.bmHeight > 1)) {
        return bitmap.bmPlanes * bitmap.bmBitsPixel == 1;
    }
    const int bits = GetDeviceCaps(dc, PLANES) * GetDeviceCaps(dc, BITSPIXEL);
    return bits >= 1 && bits <= 2 && static_cast<unsigned>(GetDeviceCaps(dc, NUMCOLORS)) <= 2;
}

void bgrPaint(const BgrGraph& graph, const BgrScene& scene, HDC target, POINT origin, bool monochrome) {
    Canvas canvas{target, origin, monochrome};
    canvas.paintBackground(graph);
    for (const BgrPainter& painter : scene.painters()) {
        if (painter.mark.visible)
            std::visit(canvas, painter.shape);
    }
}
