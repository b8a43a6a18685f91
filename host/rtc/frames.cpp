// The thin frames that show where the pictures of a letter are, when the options ask for them. The editor holds each
// picture as an embedded object; the frames are drawn around the places where it drew them, and are never part of
// the text or of what is printed.
#include <richedit.h>
#include <richole.h>

#include "common/com.h"
#include "control.h"

namespace {

constexpr COLORREF kFrameColor = RGB(128, 128, 128);
constexpr int kHimetricPerInch = 2540;

}  // namespace

void rtcFramePictures(HWND editor, HDC dc) {
    ComPtr<IRichEditOle> objects;
    SendMessageA(editor, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(objects.GetAddressOf()));
    if (!objects)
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
    for (LONG at = 0, count = objects->GetObjectCount(); at < count; ++at) {
        REOBJECT object{};
        object.cbStruct = sizeof object;
        if (objects->GetObject(at, &object, REO_GETOBJ_NO_INTERFACES) != S_OK)
            continue;
        // The editor stands a picture on the base of its line, at the place of its character.
        POINTL corner{};
        SendMessageA(editor, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&corner), object.cp);
        const RECT picture{corner.x, corner.y, corner.x + MulDiv(object.sizel.cx, dpiX, kHimetricPerInch),
                           corner.y + MulDiv(object.sizel.cy, dpiY, kHimetricPerInch)};
        RECT frame = picture;
        InflateRect(&frame, 1, 1);
        if (RECT shown{}; IntersectRect(&shown, &frame, &clip))
            FrameRect(dc, &frame, brush.get());
    }
}
