#include "screenshot.h"

#include <gdiplus.h>

#include <memory>
#include <vector>

namespace {

// {557CF406-1A04-11D3-9A73-0000F81EF32E}, the encoder that every GDI+ has.
constexpr CLSID kPngEncoder{0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

std::wstring wide(const std::string& text) {
    std::vector<wchar_t> buffer(text.size() + 1);
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

struct DeleteBitmap {
    void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, DeleteBitmap>;

// From the menu bar down: the caption is the window manager's, not the viewer's.
RECT areaOf(HWND window) {
    RECT area;
    GetClientRect(window, &area);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&area), 2);
    MENUBARINFO menu{sizeof menu};
    if (GetMenuBarInfo(window, OBJID_MENU, 0, &menu))
        area.top = menu.rcBar.top;
    return area;
}

// The pixels of the window as it has drawn them, read from its own surface rather than from the screen, which may
// not show the last of its painting yet.
Bitmap capture(HWND window) {
    const RECT area = areaOf(window);
    RECT frame;
    GetWindowRect(window, &frame);
    const int width = area.right - area.left, height = area.bottom - area.top;
    HDC source = GetWindowDC(window);
    HDC memory = CreateCompatibleDC(source);
    Bitmap bitmap{CreateCompatibleBitmap(source, width, height)};
    HGDIOBJ previous = SelectObject(memory, bitmap.get());
    const bool copied =
        BitBlt(memory, 0, 0, width, height, source, area.left - frame.left, area.top - frame.top, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
    ReleaseDC(window, source);
    return copied ? std::move(bitmap) : nullptr;
}

bool writePng(HBITMAP bitmap, const std::wstring& path) {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return false;
    bool written = false;
    {
        Gdiplus::Bitmap picture{bitmap, nullptr};
        written = picture.Save(path.c_str(), &kPngEncoder, nullptr) == Gdiplus::Ok;
    }
    Gdiplus::GdiplusShutdown(token);
    return written;
}

}  // namespace

// The picture is written beside its file and renamed when complete.
bool saveScreenshot(HWND window, const std::string& path) {
    const Bitmap bitmap = capture(window);
    const std::string partial = path + ".part";
    if (!bitmap || !writePng(bitmap.get(), wide(partial))) {
        DeleteFileA(partial.c_str());
        return false;
    }
    return MoveFileExA(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}
