/*
 * Draws check boxes, radio buttons and check marks with GDI at a size that follows the screen's
 * resolution. A whole image is painted on a memory context into a new bitmap that the caller then
 * owns, while a lone mark goes straight onto the caller's context. The mark is either a polygon
 * scaled from a small outline or a glyph of a symbol font, and the polygon stands in when that
 * glyph is not there.
 */
#include <kfvm/drawing.h>

#include <array>

#include "common/handles.h"
#include "common/text.h"

namespace vm {
namespace {

constexpr int kBoxSizeAtStandardDpi = 13;
constexpr char kSymbolFace[] = "Wingdings";
constexpr char kSymbolCheckMark[] = "\xFC";

// The outline of a check mark in a box of 13 by 13.
constexpr std::array<POINT, 6> kMarkOutline = {{{3, 5}, {5, 7}, {10, 2}, {10, 5}, {5, 10}, {3, 8}}};

// Scales each point from the 13 by 13 grid to the box: with a box 26 wide whose left is 10, an x
// of 5 lands on 10 + 10 = 20.
void fillMark(HDC dc, const RECT& box, COLORREF color) {
    std::array outline = kMarkOutline;
    for (POINT& point : outline) {
        point = {box.left + MulDiv(point.x, box.right - box.left, kBoxSizeAtStandardDpi),
                 box.top + MulDiv(point.y, box.bottom - box.top, kBoxSizeAtStandardDpi)};
    }
    const UniqueBrush brush{CreateSolidBrush(color)};
    // Declared after the brush and therefore undone first, so the brush is out of the context by
    // the time it is deleted.
    const SavedDc saved{dc};
    SelectObject(dc, brush.get());
    // Without a pen the polygon is filled only; an outline would thicken the mark and bring in a
    // second colour.
    SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, outline.data(), outline.size());
}

// A missing face is silently replaced by another, and some systems carry only a fragment of this one.
bool hasCheckMark(HFONT font) {
    const WindowDc screen{nullptr};
    const SelectedObject selected{screen, font};
    char face[LF_FACESIZE] = "";
    // Gives the face that the system really selected, which is what shows whether the font asked
    // for was replaced.
    GetTextFaceA(screen, std::size(face), face);
    constexpr WORD kMissing = 0xFFFF;
    WORD glyph = kMissing;
    GetGlyphIndicesA(screen, kSymbolCheckMark, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
    // All three tests are needed: the right face, a glyph that was not marked as missing, and not
    // glyph 0, which fonts keep for characters they do not have.
    return equalsNoCase(face, kSymbolFace) && glyph != kMissing && glyph != 0;
}

void drawCheckBox(HDC dc, RECT box, int state, bool threeD) {
    // This third state still gets a mark, but in the shadow colour on a button-coloured ground, so
    // it looks greyed.
    const bool other = state == VM_CHECK_OTHER;
    FillRect(dc, &box, GetSysColorBrush(other ? COLOR_BTNFACE : COLOR_WINDOW));
    if (threeD)
        DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
    else
        FrameRect(dc, &box, GetSysColorBrush(COLOR_WINDOWTEXT));
    if (state != VM_CHECK_OFF)
        fillMark(dc, box, GetSysColor(other ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT));
}

void drawRadioButton(HDC dc, RECT box, bool selected, bool threeD) {
    if (threeD) {
        DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONRADIO | (selected ? DFCS_CHECKED : 0));
        return;
    }
    const UniquePen pen{CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT))};
    const SavedDc saved{dc};
    SelectObject(dc, pen.get());
    SelectObject(dc, GetSysColorBrush(COLOR_WINDOW));
    Ellipse(dc, box.left, box.top, box.right, box.bottom);
    if (selected) {
        // The dot leaves a quarter of the width free on each side: in a box of 13 the inset is 3,
        // and the dot spans 3 to 10.
        const int inset = (box.right - box.left) / 4;
        SelectObject(dc, GetSysColorBrush(COLOR_WINDOWTEXT));
        Ellipse(dc, box.left + inset, box.top + inset, box.right - inset, box.bottom - inset);
    }
}

}  // namespace
}  // namespace vm

int VM_API vmCheckImageSize(void) {
    // Scales 13 pixels at 96 dots per inch to the screen's resolution: 26 at 192, and 16.25
    // rounded to 16 at 120.
    return MulDiv(vm::kBoxSizeAtStandardDpi, GetDeviceCaps(WindowDc{nullptr}, LOGPIXELSY), USER_DEFAULT_SCREEN_DPI);
}

// The context has to be given but is not drawn on: the bitmap takes its format from the screen.
// Every kind other than VM_RADIO_BUTTON is drawn as a check box, and a radio button shows its dot
// only for VM_CHECK_ON.
HBITMAP VM_API vmCheckImageCreate(HDC dc, int kind, int state, COLORREF background, BOOL threeD) {
    const int size = vmCheckImageSize();
    const WindowDc screen{nullptr};
    UniqueBitmap bitmap{CreateCompatibleBitmap(screen, size, size)};
    const UniqueDc canvas{CreateCompatibleDC(screen)};
    const UniqueBrush brush{CreateSolidBrush(background)};
    if (!dc || !bitmap || !canvas || !brush)
        return nullptr;

    // Declared after the canvas and the bitmap, so the bitmap is deselected before the canvas goes
    // and before the caller receives it.
    const SelectedObject selected{canvas.get(), bitmap.get()};
    const RECT box{0, 0, size, size};
    FillRect(canvas.get(), &box, brush.get());
    if (kind == VM_RADIO_BUTTON)
        vm::drawRadioButton(canvas.get(), box, state == VM_CHECK_ON, threeD);
    else
        vm::drawCheckBox(canvas.get(), box, state, threeD);
    return bitmap.release();
}

void VM_API vmDrawCheckMark(HDC dc, const RECT* box, COLORREF color) {
    if (!dc || !box)
        return;
    LOGFONTA description{};
    // A positive height asks for the whole character cell, leading included, so the glyph's cell
    // is as tall as the box.
    description.lfHeight = box->bottom - box->top;
    description.lfWeight = FW_BOLD;
    description.lfCharSet = SYMBOL_CHARSET;
    copyText(description.lfFaceName, std::size(description.lfFaceName), vm::kSymbolFace);
    const UniqueFont font{vmFontCreate(&description)};
    if (!vm::hasCheckMark(font.get()))
        return vm::fillMark(dc, *box, color);

    const SavedDc saved{dc};
    SelectObject(dc, font.get());
    // Keeps what is already drawn behind the mark; an opaque background would paint the whole
    // character cell.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    // With this alignment the x given below is the middle of the glyph and not its left edge.
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    TextOutA(dc, (box->left + box->right) / 2, box->top, vm::kSymbolCheckMark, 1);
}
