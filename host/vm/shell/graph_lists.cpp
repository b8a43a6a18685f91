// The owner-drawn line-style, font and colour lists of the graph's property pages.
#include <kfvm/graph_lists.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/handles.h"
#include "common/text.h"

struct VmFontList {
    std::vector<std::string> faces;  // Sorted, without case.
    std::vector<bool> trueType;
};

namespace {

constexpr int kLineStyleCount = 6;
constexpr std::array<int, kLineStyleCount> kPenStyles = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL};
constexpr std::array<const char*, kLineStyleCount> kLineNames = {"Solid",    "Dash",         "Dot",
                                                                 "Dash-Dot", "Dash-Dot-Dot", "(None)"};
constexpr std::array<int, 16> kPointSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr int kSwatchWidth = 16;
constexpr int kMargin = 2;

struct NamedColor {
    const char* name;
    DWORD color;
};

constexpr NamedColor kColors[] = {
    {"Black", RGB(0, 0, 0)},       {"White", RGB(255, 255, 255)},
    {"Red", RGB(255, 0, 0)},       {"Green", RGB(0, 255, 0)},
    {"Blue", RGB(0, 0, 255)},      {"Yellow", RGB(255, 255, 0)},
    {"Magenta", RGB(255, 0, 255)}, {"Cyan", RGB(0, 255, 255)},
    {"Dark Red", RGB(128, 0, 0)},  {"Dark Green", RGB(0, 128, 0)},
    {"Dark Blue", RGB(0, 0, 128)}, {"Olive", RGB(128, 128, 0)},
    {"Purple", RGB(128, 0, 128)},  {"Teal", RGB(0, 128, 128)},
    {"Gray", RGB(128, 128, 128)},  {"Light Gray", RGB(192, 192, 192)},
};
constexpr char kTransparentName[] = "Transparent";
constexpr char kOtherName[] = "Custom";

int CALLBACK addFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM data) {
    auto& faces = *reinterpret_cast<std::vector<std::pair<std::string, bool>>*>(data);
    if (font->lfFaceName[0] != '@')
        faces.emplace_back(font->lfFaceName, (type & TRUETYPE_FONTTYPE) != 0);
    return 1;
}

struct FaceSizes {
    int pixelsPerInch;
    bool scalable = false;
    std::vector<int> points;
};

int CALLBACK addSize(const LOGFONTA*, const TEXTMETRICA* metrics, DWORD type, LPARAM data) {
    auto& sizes = *reinterpret_cast<FaceSizes*>(data);
    if (!(type & RASTER_FONTTYPE)) {
        sizes.scalable = true;
        return 0;
    }
    sizes.points.push_back(MulDiv(metrics->tmHeight - metrics->tmInternalLeading, 72, sizes.pixelsPerInch));
    return 1;
}

// The point sizes in which the face can be drawn: those of its bitmaps, or the usual ones for a face that scales
// and for one that the system does not know, which it draws in a face that scales.
std::vector<int> faceSizes(std::string_view face) {
    const WindowDc screen{nullptr};
    FaceSizes sizes{GetDeviceCaps(screen, LOGPIXELSY)};
    LOGFONTA wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(wanted.lfFaceName, std::string{face}.c_str(), LF_FACESIZE);
    if (sizes.pixelsPerInch > 0)
        EnumFontFamiliesExA(screen, &wanted, addSize, reinterpret_cast<LPARAM>(&sizes), 0);
    if (sizes.scalable || sizes.points.empty())
        return {kPointSizes.begin(), kPointSizes.end()};
    std::sort(sizes.points.begin(), sizes.points.end());
    sizes.points.erase(std::unique(sizes.points.begin(), sizes.points.end()), sizes.points.end());
    return sizes.points;
}

// The text and swatch of an owner-drawn item, selected or not.
void drawFrame(const DRAWITEMSTRUCT& item, const char* text, int textLeft) {
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    SetBkColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT text_area = item.rcItem;
    ExtTextOutA(item.hDC, text_area.left, text_area.top, ETO_OPAQUE, &text_area, nullptr, 0, nullptr);
    if (text) {
        text_area.left += textLeft;
        DrawTextA(item.hDC, text, -1, &text_area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(item.hDC, &item.rcItem);
}

std::string colorName(DWORD color) {
    if (color & VM_COLOR_TRANSPARENT)
        return kTransparentName;
    for (const NamedColor& named : kColors) {
        if (named.color == (color & 0xFFFFFF))
            return named.name;
    }
    return kOtherName;
}

int addColor(HWND list, DWORD color) {
    const std::string name = colorName(color);
    const auto index = static_cast<int>(SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str())));
    if (index >= 0)
        SendMessageA(list, CB_SETITEMDATA, index, color);
    return index;
}

}  // namespace

int VM_API vmGraphDlgControl(HWND list, int selected, int fill, int) {
    if (!list)
        return -1;
    if (fill) {
        SendMessageA(list, CB_RESETCONTENT, 0, 0);
        for (int style = 0; style < kLineStyleCount; ++style) {
            const auto index =
                SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kLineNames[static_cast<size_t>(style)]));
            SendMessageA(list, CB_SETITEMDATA, index, style + 1 < kLineStyleCount ? style + 1 : 0);
        }
    }
    const auto count = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
        if (static_cast<int>(SendMessageA(list, CB_GETITEMDATA, index, 0)) == selected)
            return static_cast<int>(SendMessageA(list, CB_SETCURSEL, index, 0));
    }
    return -1;
}

BOOL VM_API vmLineStyleDrawItem(const DRAWITEMSTRUCT* item) {
    if (!item || item->itemID == static_cast<UINT>(-1))
        return FALSE;
    drawFrame(*item, nullptr, 0);
    const auto data = static_cast<int>(item->itemData);
    const int style = data >= 1 && data < kLineStyleCount ? data - 1 : kLineStyleCount - 1;
    const RECT& box = item->rcItem;
    if (style == kLineStyleCount - 1) {
        drawFrame(*item, kLineNames[static_cast<size_t>(style)], kMargin);
        return TRUE;
    }
    const UniquePen pen{
        CreatePen(kPenStyles[static_cast<size_t>(style)], 1,
                  GetSysColor(item->itemState & ODS_SELECTED ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT))};
    const HGDIOBJ previous = SelectObject(item->hDC, pen.get());
    const int middle = (box.top + box.bottom) / 2;
    MoveToEx(item->hDC, box.left + kMargin, middle, nullptr);
    LineTo(item->hDC, box.right - kMargin, middle);
    SelectObject(item->hDC, previous);
    return TRUE;
}

VmFontList* VM_API vmGraphDlgCtlG(void*, int, int, int, int) {
    auto* fonts = new (std::nothrow) VmFontList;
    if (!fonts)
        return nullptr;
    std::vector<std::pair<std::string, bool>> found;
    const WindowDc screen{nullptr};
    LOGFONTA all{};
    all.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(screen, &all, addFace, reinterpret_cast<LPARAM>(&found), 0);
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return lstrcmpiA(a.first.c_str(), b.first.c_str()) < 0; });
    for (auto& [face, trueType] : found) {
        if (!fonts->faces.empty() && equalsNoCase(fonts->faces.back(), face))
            continue;
        fonts->faces.push_back(std::move(face));
        fonts->trueType.push_back(trueType);
    }
    return fonts;
}

void VM_API vmGraphDlgCtlB(VmFontList* fonts) {
    delete fonts;
}

void VM_API vmGraphDlgCtlA(VmFontList* fonts, char* face) {
    if (!fonts || !face)
        return;
    for (const std::string& listed : fonts->faces) {
        if (equalsNoCase(listed, face)) {
            lstrcpynA(face, listed.c_str(), LF_FACESIZE);
            return;
        }
    }
}

void VM_API vmGraphDlgCtlD(VmFontList* fonts, HWND combo) {
    if (!fonts || !combo)
        return;
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (size_t index = 0; index < fonts->faces.size(); ++index) {
        const auto item = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fonts->faces[index].c_str()));
        SendMessageA(combo, CB_SETITEMDATA, item, fonts->trueType[index]);
    }
}

void VM_API vmGraphDlgCtlE(VmFontList*, const char* face, HWND combo) {
    if (!combo)
        return;
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (const int size : face ? faceSizes(face) : std::vector<int>{kPointSizes.begin(), kPointSizes.end()})
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(size).c_str()));
}

BOOL VM_API vmGraphDlgCtlC(VmFontList*, const DRAWITEMSTRUCT* item) {
    if (!item || item->itemID == static_cast<UINT>(-1))
        return FALSE;
    const auto length = SendMessageA(item->hwndItem, CB_GETLBTEXTLEN, item->itemID, 0);
    if (length < 0)
        return FALSE;
    std::string face(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(face.data()));
    drawFrame(*item, face.c_str(), kMargin);
    return TRUE;
}

void VM_API vmGraphDlgCtlF(MEASUREITEMSTRUCT* item, int, int height) {
    if (item)
        item->itemHeight = static_cast<UINT>(std::max(height, 1) + kMargin);
}

void VM_API vmGraphDlgFontA(void*, HWND list, int, int which) {
    if (!list)
        return;
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    if (which == 1)
        addColor(list, VM_COLOR_TRANSPARENT);
    for (const NamedColor& named : kColors)
        addColor(list, named.color);
}

void VM_API vmGraphDlgValue(void*, HWND list, DWORD color) {
    if (!list)
        return;
    const auto count = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
        const auto data = static_cast<DWORD>(SendMessageA(list, CB_GETITEMDATA, index, 0));
        const bool same = (color & VM_COLOR_TRANSPARENT) ? (data & VM_COLOR_TRANSPARENT) != 0 : data == color;
        if (same) {
            SendMessageA(list, CB_SETCURSEL, index, 0);
            return;
        }
    }
    // A colour of its own stays what it is when the page applies.
    SendMessageA(list, CB_SETCURSEL, addColor(list, color), 0);
}

BOOL VM_API vmGraphDlgFontC(const DRAWITEMSTRUCT* item) {
    if (!item || item->itemID == static_cast<UINT>(-1))
        return FALSE;
    const auto color = static_cast<DWORD>(item->itemData);
    drawFrame(*item, colorName(color).c_str(), kSwatchWidth + 2 * kMargin);
    RECT swatch{item->rcItem.left + kMargin, item->rcItem.top + kMargin, item->rcItem.left + kMargin + kSwatchWidth,
                item->rcItem.bottom - kMargin};
    if (color & VM_COLOR_TRANSPARENT) {
        FrameRect(item->hDC, &swatch, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    } else {
        const UniqueBrush brush{CreateSolidBrush(color & 0xFFFFFF)};
        FillRect(item->hDC, &swatch, brush.get());
        FrameRect(item->hDC, &swatch, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    return TRUE;
}

void VM_API vmGraphDlgFontB(HWND page, MEASUREITEMSTRUCT* item) {
    if (!item)
        return;
    TEXTMETRICA metrics{};
    const WindowDc dc{page};
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(page, WM_GETFONT, 0, 0)));
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    item->itemHeight = static_cast<UINT>(std::max<LONG>(metrics.tmHeight, 8) + kMargin);
}
