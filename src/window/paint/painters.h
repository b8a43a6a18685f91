// One painter for each kind of object. Rectangles are in the client area; `row` is the row that the object shows.
#pragma once

#include <windows.h>

#include <string>

#include "model/objects.h"

class RvPaintContext;

// The objects of a band for one row, in drawing order. `y` is the top of a band of the detail area in the layout.
void rvPaintBandObjects(RvPaintContext& context, const RvBand& band, int row, int y);

void rvPaintText(RvPaintContext& context, const RvText& text, int row, const RECT& rect);
void rvPaintCompute(RvPaintContext& context, const RvCompute& compute, int row, const RECT& rect);
void rvPaintColumn(RvPaintContext& context, const RvColumn& column, int row, const RECT& rect);
void rvPaintButton(RvPaintContext& context, const RvButton& button, int row, const RECT& rect);
void rvPaintGroupBox(RvPaintContext& context, const RvGroupBox& box, int row, const RECT& rect);

struct RvPictureSpec {
    std::string fileName;
    std::optional<COLORREF> transparentColor;
    int page = 0, rotation = 0;
    bool watchFile = true;  // A picture that a row names is read again when its file has changed.
};

// Of a bitmap or a button.
template <class Object>
RvPictureSpec rvPictureOf(RvInstance& view, const Object& object, int row);

// Stretched to the rectangle. A file that is no picture draws nothing.
void rvDrawPicture(RvPaintContext& context, const RvPictureSpec& picture, const RECT& rect);

// Whether a graph or OLE object is being drawn: its server may cause another paint meanwhile.
bool rvIsBeingDrawn(const RvObject& object);
