// Where the objects of a band lie in one row, after sliding and autosizing.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>
#include <unordered_map>

#include "model/band.h"

class RvPaintContext;
struct RvLine;
struct RvReport;

bool rvIsVisible(RvInstance& view, const RvObject& object, int row);

// The row that an object shows in the line that begins at `row`: a column of an n-up detail shows a later one.
int rvShownRow(const RvObject& object, int row);

// As designed, in band pixels. A line gives the box around its ends; what fills the display, the client area.
RECT rvDesignRect(RvInstance& view, const RvObject& object, int row);

// The same, counted from the top of the first row for an object of the detail band.
RECT rvGetObjectRect(RvInstance& view, const RvObject& object, int row);

// Each object is measured at most once. All results are band pixels.
class RvBandMeasure : NonCopyable {
public:
    // Texts are measured on the context's device. In a label, objects are moved into the cell and cut off at its edges.
    RvBandMeasure(RvPaintContext& context, const RvBand& band, int row, std::optional<RECT> labelCell = {});

    int row() const { return row_; }
    RECT rectOf(const RvObject& object);
    std::pair<POINT, POINT> endsOf(const RvLine& line);
    // Of a label: whether anything is left of the object inside the cell.
    bool fitsCell(const RvObject& object);

    // Of the lowest object.
    int contentBottom();
    // The room that the design leaves below its lowest object.
    int bottomMargin();

private:
    struct Known {
        std::optional<int> left, top, height, occupiedWidth;
    };

    int left(const RvObject& object);
    int top(const RvObject& object);
    int height(const RvObject& object);
    int occupiedWidth(const RvObject& object);
    int measureWidth(const RvObject& object);
    int slideLeft(const RvObject& object, const RECT& design);
    int slideUp(const RvObject& object, const RECT& design);
    int contentHeight(const RvObject& object, const RECT& design);
    bool hasRow(const RvObject& object) const;
    RECT designRect(const RvObject& object);
    RECT uncutRect(const RvObject& object);

    RvPaintContext& context_;
    RvInstance& view_;
    const RvBand& band_;
    int row_;
    std::optional<RECT> cell_;
    std::unordered_map<const RvObject*, Known> known_;
};

// Lines end at a carriage return. Measured in the font that is selected.
SIZE rvTextExtent(HDC dc, std::string_view text, bool stripMnemonics);
