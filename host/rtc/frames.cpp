// The thin frames that show where the pictures of a letter are, when the options ask for them. The editor holds each
// picture as an embedded object; the frames are drawn around the places where it drew them, and are never part of
// the text or of what is printed.
#include <richedit.h>
#include <richole.h>

#include <climits>
#include <vector>

#include "common/com.h"
#include "control.h"

namespace {

constexpr COLORREF kFrameColor = RGB(128, 128, 128);
constexpr int kHimetricPerInch = 2540;

// Where the editor put the bitmaps that it drew, in its own coordinates.
int CALLBACK collectBitmap(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM places) {
    auto& found = *reinterpret_cast<std::vector<RECT>*>(places);
    const auto add = [&](LONG x, LONG y, LONG width, LONG height) { found.push_back({x, y, x + width, y + height}); };
    switch (record->iType) {
    case EMR_STRETCHDIBITS: {
        const auto& drawn = *reinterpret_cast<const EMRSTRETCHDIBITS*>(record);
        add(drawn.xDest, drawn.yDest, drawn.cxDest, drawn.cyDest);
        break;
    }
    case EMR_SETDIBITSTODEVICE: {
        const auto& drawn = *reinterpret_cast<const EMRSETDIBITSTODEVICE*>(record);
        add(drawn.xDest, drawn.yDest, drawn.cxSrc, drawn.cySrc);
        break;
    }
    case EMR_STRETCHBLT: {
        // Only those with a bitmap of their own: the rest fill the ground.
        if (const auto& drawn = *reinterpret_cast<const EMRSTRETCHBLT*>(record); drawn.cbBmiSrc != 0)
            add(drawn.xDest, drawn.yDest, drawn.cxDest, drawn.cyDest);
        break;
    }
    case EMR_BITBLT: {
        if (const auto& drawn = *reinterpret_cast<const EMRBITBLT*>(record); drawn.cbBmiSrc != 0)
            add(drawn.xDest, drawn.yDest, drawn.cxDest, drawn.cyDest);
        break;
    }
    default: break;
    }
    return 1;
}

// The bitmaps that the editor draws for what it shows now, recorded as it draws them.
std::vector<RECT> drawnBitmaps(HWND editor, WNDPROC drawer, HDC screen) {
    std::vector<RECT> found;
    const HDC recording = CreateEnhMetaFileA(screen, nullptr, nullptr, nullptr);
    if (!recording)
        return found;
    CallWindowProcA(drawer, editor, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(recording), PRF_CLIENT);
    const UniqueEnhMetafile drawn{CloseEnhMetaFile(recording)};
    if (drawn)
        EnumEnhMetaFile(nullptr, drawn.get(), collectBitmap, &found, nullptr);
    return found;
}

// The top and bottom of the line that holds a character, in the editor's coordinates; the bottom of the last line is
// unknown and taken as far down as can be.
RECT lineOf(HWND editor, LONG character) {
    POINTL top{};
    SendMessageA(editor, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&top), character);
    RECT line{0, top.y, 0, LONG_MAX};
    const auto number = SendMessageA(editor, EM_EXLINEFROMCHAR, 0, character);
    if (const auto next = SendMessageA(editor, EM_LINEINDEX, number + 1, 0); next > character) {
        POINTL below{};
        SendMessageA(editor, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&below), next);
        if (below.y > top.y)
            line.bottom = below.y;
    }
    return line;
}

}  // namespace

void rtcFramePictures(HWND editor, WNDPROC drawer, HDC dc) {
    ComPtr<IRichEditOle> objects;
    SendMessageA(editor, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(objects.GetAddressOf()));
    if (!objects || objects->GetObjectCount() <= 0)
        return;
    RECT clip{};
    if (GetClipBox(dc, &clip) == ERROR)
        return;
    // The editor lays its pictures out at the resolution of its own window.
    const WindowDc screen{editor};
    const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
    const UniqueBrush brush{CreateSolidBrush(kFrameColor)};
    if (!brush)
        return;
    std::vector<RECT> bitmaps;
    bool recorded = false;
    for (LONG at = 0, count = objects->GetObjectCount(); at < count; ++at) {
        REOBJECT object{};
        object.cbStruct = sizeof object;
        if (objects->GetObject(at, &object, REO_GETOBJ_NO_INTERFACES) != S_OK)
            continue;
        // The picture takes the place of its character on its line, and stands on the line's base: at its top when it
        // is the highest thing there, lower when the text beside it is higher.
        const RECT line = lineOf(editor, object.cp);
        // The frame goes a pixel beyond the line.
        if (line.top - 1 >= clip.bottom)
            break;  // Neither this picture nor any later one is to be drawn.
        if (line.bottom <= clip.top - 1)
            continue;
        POINTL corner{};
        SendMessageA(editor, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&corner), object.cp);
        const SIZE size{MulDiv(object.sizel.cx, dpiX, kHimetricPerInch),
                        MulDiv(object.sizel.cy, dpiY, kHimetricPerInch)};
        RECT picture{corner.x, line.top, corner.x + size.cx, line.top + size.cy};
        // Where the editor drew it tells how much lower it stands.
        if (!recorded) {
            bitmaps = drawnBitmaps(editor, drawer, screen);
            recorded = true;
        }
        for (const RECT& drawn : bitmaps) {
            if (drawn.left == picture.left && drawn.right == picture.right && drawn.bottom - drawn.top == size.cy &&
                drawn.top >= line.top && drawn.bottom <= line.bottom) {
                picture = drawn;
                break;
            }
        }
        RECT frame = picture;
        InflateRect(&frame, 1, 1);
        if (RECT shown{}; IntersectRect(&shown, &frame, &clip))
            FrameRect(dc, &frame, brush.get());
    }
}
