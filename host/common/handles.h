// Owners of Win32 and GDI handles, and guards over the state of a device context.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

#include "common/scope.h"

template <auto release>
struct HandleReleaser {
    void operator()(auto* handle) const { release(handle); }
};

template <class Handle, auto release>
using UniqueHandle = std::unique_ptr<std::remove_pointer_t<Handle>, HandleReleaser<release>>;

// The address of an imported function is not a constant, so each release function has a local twin.
namespace handle_release {
inline void gdiObject(HGDIOBJ object) {
    DeleteObject(object);
}
inline void dc(HDC context) {
    DeleteDC(context);
}
inline void metafile(HMETAFILE picture) {
    DeleteMetaFile(picture);
}
inline void enhMetafile(HENHMETAFILE picture) {
    DeleteEnhMetaFile(picture);
}
inline void cursor(HCURSOR handle) {
    DestroyCursor(handle);
}
inline void window(HWND handle) {
    DestroyWindow(handle);
}
inline void global(HGLOBAL memory) {
    GlobalFree(memory);
}
inline void library(HMODULE module) {
    FreeLibrary(module);
}
inline void kernel(HANDLE handle) {
    CloseHandle(handle);
}
}  // namespace handle_release

using UniqueBitmap = UniqueHandle<HBITMAP, handle_release::gdiObject>;
using UniqueBrush = UniqueHandle<HBRUSH, handle_release::gdiObject>;
using UniqueFont = UniqueHandle<HFONT, handle_release::gdiObject>;
using UniquePen = UniqueHandle<HPEN, handle_release::gdiObject>;
using UniqueRegion = UniqueHandle<HRGN, handle_release::gdiObject>;
using UniqueDc = UniqueHandle<HDC, handle_release::dc>;
using UniqueMetafile = UniqueHandle<HMETAFILE, handle_release::metafile>;
using UniqueEnhMetafile = UniqueHandle<HENHMETAFILE, handle_release::enhMetafile>;
using UniqueCursor = UniqueHandle<HCURSOR, handle_release::cursor>;
using UniqueWindow = UniqueHandle<HWND, handle_release::window>;
using UniqueGlobal = UniqueHandle<HGLOBAL, handle_release::global>;
using UniqueLibrary = UniqueHandle<HMODULE, handle_release::library>;
using UniqueFile = UniqueHandle<HANDLE, handle_release::kernel>;

// Takes the result of CreateFile, whose failure value is not null.
inline UniqueFile ownFile(HANDLE file) {
    return UniqueFile{file == INVALID_HANDLE_VALUE ? nullptr : file};
}

// The client device context of a window, or of the screen for a null window.
class WindowDc : NonCopyable {
public:
    explicit WindowDc(HWND window) : window_{window}, dc_{GetDC(window)} {}
    ~WindowDc() { ReleaseDC(window_, dc_); }
    operator HDC() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// Keeps a pen, brush, font or bitmap selected; a null object selects nothing.
class [[nodiscard]] SelectedObject : NonCopyable {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_{dc}, previous_{object ? SelectObject(dc, object) : nullptr} {}
    ~SelectedObject() {
        if (previous_)
            SelectObject(dc_, previous_);
    }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// Puts back the whole state of a device context. The level is relative, as a metafile context needs.
class [[nodiscard]] SavedDc : NonCopyable {
public:
    explicit SavedDc(HDC dc) : dc_{dc}, saved_{SaveDC(dc) != 0} {}
    ~SavedDc() {
        if (saved_)
            RestoreDC(dc_, -1);
    }

private:
    HDC dc_;
    bool saved_;
};

class [[nodiscard]] WaitCursor : NonCopyable {
public:
    WaitCursor() : previous_{SetCursor(LoadCursorA(nullptr, IDC_WAIT))} {}
    ~WaitCursor() { SetCursor(previous_); }

private:
    HCURSOR previous_;
};

// The bytes of a global memory block; empty when it cannot be locked.
class LockedGlobal : NonCopyable {
public:
    explicit LockedGlobal(HGLOBAL memory) : memory_{memory}, data_{memory ? GlobalLock(memory) : nullptr} {}
    ~LockedGlobal() {
        if (data_)
            GlobalUnlock(memory_);
    }
    char* data() const { return static_cast<char*>(data_); }
    size_t size() const { return data_ ? GlobalSize(memory_) : 0; }

private:
    HGLOBAL memory_;
    void* data_;
};
