// The device that is being drawn or measured on, and what is selected into it.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>

#include "common/handles.h"
#include "model/color.h"
#include "model/object.h"

struct RvInstance;
struct RvCachedFont;

// Puts the device context back as it found it. Fonts, pens and brushes come from the instance's caches.
class RvPaintContext : NonCopyable {
public:
    // A metafile cannot be asked about text, so it needs a reference context.
    RvPaintContext(RvInstance& instance, HDC target, HDC reference = nullptr);
    // For measuring only, on the screen.
    explicit RvPaintContext(RvInstance& instance);
    ~RvPaintContext();

    HDC measuringDc() const { return reference_ ? reference_ : dc; }
    HDC referenceDc() const { return reference_; }
    bool isMetafile() const;

    // Whether anything drawn in the rectangle could show.
    bool isVisible(const RECT& rect) const;
    const RECT& clip() const { return clip_; }
    // A metafile is never clipped.
    void setClip(const RECT& rect);

    // Attributes are evaluated for the row.
    void selectFont(const RvFont& font, int row);
    void selectPen(const RvPen& pen, int row);
    void selectBrush(const RvBrush& brush, int row);
    void selectBackground(const RvBackground& background, int row);
    // Of the font selected last.
    const LOGFONTA& font() const;
    int lineHeight() const;
    const RvCachedFont* cachedFont() const { return font_.get(); }

    // Nothing is transparent.
    void setBackground(std::optional<COLORREF> color);
    std::optional<COLORREF> background() const { return background_; }
    void setTextColor(RvColorWord color);

    RvInstance& view;
    const HDC dc;
    bool rightPane = false;
    HRGN updateRegion = nullptr;  // what needs painting; null is everything

private:
    HDC reference_;
    UniqueDc ownDc_;
    RECT clip_;
    std::optional<COLORREF> background_;
    // Held so that the caches cannot delete what is selected.
    std::shared_ptr<const RvCachedFont> font_;
    std::shared_ptr<void> pen_, brush_;
    SavedDc savedDc_;
    std::optional<SavedDc> savedReference_;
};

// Narrows the clip rectangle for a scope.
class [[nodiscard]] RvClipScope : NonCopyable {
public:
    RvClipScope(RvPaintContext& context, const RECT& rect);
    ~RvClipScope() { context_.setClip(outer_); }

private:
    RvPaintContext& context_;
    RECT outer_;
};

// Drops the cached fonts, pens, brushes and pictures. They are keyed by what they look like, so this only saves room.
void rvFreeGdiCache(const RvInstance& view);

// Realizes the palettes of the pictures that are cached. True when any colour changed.
bool rvRealizePicturePalettes(RvInstance& view, bool inBackground);
