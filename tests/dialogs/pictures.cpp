#include "dialogs/pictures.h"

#include <gdiplus.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/handles.h"

namespace {

// {557CF406-1A04-11D3-9A73-0000F81EF32E}, the encoder that every GDI+ has.
constexpr CLSID kPngEncoder{0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

// A path of the machine is on drive Z:.
std::wstring windowsPath(std::string path) {
    if (path.starts_with('/')) {
        for (char& c : path)
            c = c == '/' ? '\\' : c;
        path = "Z:" + path;
    }
    std::vector<wchar_t> wide(path.size() + 1);
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    return wide.data();
}

}  // namespace

void savePicture(HWND window, std::string_view name) {
    const char* folder = std::getenv("RV_DIALOG_PICTURES");
    if (!folder || !*folder)
        return;
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT area{};
    GetWindowRect(window, &area);
    const int width = area.right - area.left, height = area.bottom - area.top;
    HDC screen = GetDC(nullptr);
    const UniqueDc memory{CreateCompatibleDC(screen)};
    const UniqueBitmap bitmap{CreateCompatibleBitmap(screen, width, height)};
    const HGDIOBJ previous = SelectObject(memory.get(), bitmap.get());
    BitBlt(memory.get(), 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    SelectObject(memory.get(), previous);
    ReleaseDC(nullptr, screen);

    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return;
    {
        Gdiplus::Bitmap picture{bitmap.get(), nullptr};
        picture.Save(windowsPath(std::string{folder} + "/" + std::string{name} + ".png").c_str(), &kPngEncoder,
                     nullptr);
    }
    Gdiplus::GdiplusShutdown(token);
}
