// Painting a RecordView: into its window, onto a sheet of paper or into a metafile.
#pragma once

#include <windows.h>

#include "common/handles.h"

struct RvInstance;
class RvPaintContext;

// Serves WM_PAINT.
void rvPaint(RvInstance& view);

// Everything that the window shows, into a context of the client's size. A null region is all of it.
void rvPaintClient(RvInstance& view, HDC dc, HRGN updateRegion = nullptr);

// While repaints are held, takes the rectangle to be repainted and answers true. Null is the whole client area.
bool rvHoldRepaint(const RvInstance& view, const RECT* rect);

// Every band of what the viewport shows: in the paged view and in print, each newspaper column of the sheet.
void rvPaintRegion(RvPaintContext& context);

// While it is set, painting stops at the next object. The print job sets and clears it.
bool& rvPaintAborted(const RvInstance& view);

// While this lives, the window shows the picture that it had, whatever happens to the rows and the layout.
class [[nodiscard]] RvWindowSnapshot : NonCopyable {
public:
    explicit RvWindowSnapshot(RvInstance& view);
    ~RvWindowSnapshot();

private:
    RvInstance& view_;
    UniqueBitmap picture_;
    HBITMAP outer_;
};

enum class RvRowMark { None, FocusRect, Hand, Picture };

// How the current row is marked.
struct RvRowIndicator {
    RvRowMark mark = RvRowMark::None;
    HBITMAP picture = nullptr;  // the caller's, for RvRowMark::Picture
    POINT offset{};
};

// Whoever changes it repaints.
RvRowIndicator& rvRowIndicator(const RvInstance& view);
