#include "window/edit/static_field.h"

#include <optional>
#include <string>

#include "common/handles.h"
#include "data/values/drop_down.h"
#include "services/events.h"
#include "window/edit/child_window.h"
#include "window/edit/drop_down.h"
#include "window/edit/editing.h"
#include "window/edit/list_box.h"
#include "window/paint/primitives.h"

namespace {

constexpr DWORD kTypeAheadPause = 1000;
constexpr size_t kLongestPrefix = 18;

class StaticField : NonCopyable {
public:
    StaticField(HWND window, HWND owner, DWORD) : window_{window}, owner_{owner} {}

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_GETTEXT: return static_cast<LRESULT>(copyText(reinterpret_cast<char*>(lParam), wParam, text_));
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(text_.size());
        case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
        case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
        case WM_ERASEBKGND: return TRUE;
        case WM_PAINT: paint(); return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: rvEnter(owner_, rvDropDownToggle); return 0;
        case WM_CHAR: typeAhead(static_cast<char>(wParam)); return 0;

        case WM_SETTEXT: text_ = textOf(reinterpret_cast<const char*>(lParam)); break;
        case WM_SETFONT: font_ = reinterpret_cast<HFONT>(wParam); break;
        case kRvStaticSetDrop: drop_ = reinterpret_cast<HWND>(wParam); break;
        case kRvStaticSetRightToLeft: rightToLeft_ = lParam != 0; break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: prefix_.clear(); break;
        case kRvStaticListShown: break;
        default: return DefWindowProcA(window_, message, wParam, lParam);
        }
        InvalidateRect(window_, nullptr, FALSE);
        return message == WM_SETTEXT;
    }

private:
    void paint() const {
        const RvChildPainting painting{window_};
        const HDC dc = painting.dc();
        const HBRUSH background = rvAskColors(owner_, WM_CTLCOLORSTATIC, dc, window_);
        const bool highlighted = GetFocus() == window_ && !IsWindowVisible(drop_);
        RECT client{};
        GetClientRect(window_, &client);
        FillRect(dc, &client, highlighted ? GetSysColorBrush(COLOR_HIGHLIGHT) : background);
        if (highlighted)
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));

        const SelectedObject font{dc, font_};
        RECT textRect{1, 0, client.right, client.bottom};
        SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, text_.c_str(), -1, &textRect,
                  DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | (rightToLeft_ ? DT_RIGHT | DT_RTLREADING : 0));
        if (const RvInstance* view = RvInstance::fromWindow(owner_); view && highlighted) {
            const POINT corners[] = {
                {0, 0}, {client.right - 1, 0}, {0, client.bottom - 1}, {client.right - 1, client.bottom - 1}};
            for (const auto& [from, to] : {std::pair{0, 1}, {0, 2}, {1, 3}, {2, 3}})
                rvDrawDottedLine(*view, dc, corners[from], corners[to]);
        }
    }

    void typeAhead(char character) {
        const DWORD now = GetTickCount();
        if (now - std::exchange(lastTyped_, now) >= kTypeAheadPause || prefix_.size() >= kLongestPrefix)
            prefix_.clear();
        prefix_ += character;
        if (choose(prefix_))
            return;
        // The item that was found for the first characters may have these as well.
        if (prefix_.size() > 1 && startsWithNoCase(text_, prefix_))
            return;
        const bool wasAlone = prefix_.size() == 1;
        prefix_ = character;
        if (wasAlone || !choose(prefix_))
            prefix_.clear();
    }

    bool choose(std::string prefix) const {
        if (RvListBox* list = RvListBox::fromWindow(drop_)) {
            const int found = list->findNext(prefix);
            if (found >= 0) {
                list->select(found);
                list->report();
            }
            return found >= 0;
        }
        const bool found = rvEnter(owner_, [&](RvInstance& view) {
            return rvEnter(drop_, [&](RvInstance& child) { return rvDropDownIncrementalSearch(child, view, prefix); });
        });
        if (found) {
            SendMessageA(owner_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window_), RVN_ROW_CHOSEN),
                         reinterpret_cast<LPARAM>(drop_));
        }
        return found;
    }

    HWND window_;
    HWND owner_;
    HWND drop_ = nullptr;
    HFONT font_ = nullptr;
    std::string text_;
    std::string prefix_;
    DWORD lastTyped_ = 0;
    bool rightToLeft_ = false;
};

}  // namespace

LRESULT CALLBACK rvWinProcStatic(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return rvChildProcedure<StaticField>(window, message, wParam, lParam);
}
