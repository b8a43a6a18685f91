#include "window/edit/list_box.h"

#include <windowsx.h>

#include <algorithm>

#include "base/regional.h"
#include "common/handles.h"
#include "services/enter.h"
#include "window/edit/child_window.h"
#include "window/edit/drop_down.h"
#include "window/edit/editors.h"
#include "window/input/mouse_wheel.h"

namespace {

constexpr UINT_PTR kTrackingTimer = 2;
constexpr UINT kTrackingInterval = 100;

std::string_view textArgument(LPARAM lParam) {
    return textOf(reinterpret_cast<const char*>(lParam));
}

}  // namespace

RvListBox* RvListBox::fromWindow(HWND window) {
    char name[sizeof RV_CLASS_LIST + 1];
    const bool isList = window && GetClassNameA(window, name, sizeof name) && equalsNoCase(name, RV_CLASS_LIST);
    return isList ? rvChildOf<RvListBox>(window) : nullptr;
}

RvListBox::RvListBox(HWND window, HWND owner, DWORD style) : window_{window}, owner_{owner}, style_{style} {
    setFont(nullptr);
}

int RvListBox::append(std::string text) {
    items_.push_back(std::move(text));
    return count() - 1;
}

void RvListBox::clear() {
    items_.clear();
    selection_ = -1;
    top_ = 0;
    endFilling();
}

void RvListBox::endFilling() {
    if (style_ & kRvListSorted) {
        std::ranges::stable_sort(
            items_, [](const std::string& a, const std::string& b) { return lstrcmpA(a.c_str(), b.c_str()) < 0; });
    }
    updateScrollBar();
    InvalidateRect(window_, nullptr, TRUE);
}

std::string_view RvListBox::selectedText() const {
    return selection_ < 0 ? std::string_view{} : items_[selection_];
}

void RvListBox::select(int index) {
    setSelection(index);
    showItem(index);
}

void RvListBox::follow(std::string_view text) {
    const int equal = findEqual(text);
    setSelection(equal);
    showItem(equal >= 0 ? equal : findPrefix(text, 0, count()));
}

int RvListBox::findEqual(std::string_view text, int from) const {
    const auto found = std::find(items_.begin() + std::clamp(from, 0, count()), items_.end(), text);
    return text.empty() || found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

int RvListBox::findPrefix(std::string_view prefix, int from, int end) const {
    const std::string folded = rvFoldText(prefix);
    for (int index = std::max(from, 0); index < end && !prefix.empty(); ++index) {
        if (rvFoldText(std::string_view{items_[index]}.substr(0, prefix.size())) == folded)
            return index;
    }
    return -1;
}

int RvListBox::findNext(std::string_view prefix) const {
    const int found = findPrefix(prefix, selection_ + 1, count());
    return found < 0 && prefix.size() == 1 ? findPrefix(prefix, 0, selection_ + 1) : found;
}

void RvListBox::report() const {
    const int id = kRvFirstEditorId + static_cast<int>(reinterpret_cast<INT_PTR>(GetPropA(window_, RV_PROP_OWNER)));
    SendMessageA(owner_, WM_COMMAND, MAKEWPARAM(id, kRvListChosen), reinterpret_cast<LPARAM>(window_));
}

int RvListBox::fullRows() const {
    RECT client;
    GetClientRect(window_, &client);
    return std::max<int>(client.bottom / itemHeight_, 1);
}

int RvListBox::lastTop() const {
    return std::max(count() - fullRows(), 0);
}

RECT RvListBox::itemRect(int index) const {
    RECT rect;
    GetClientRect(window_, &rect);
    rect.top = (index - top_) * itemHeight_;
    rect.bottom = rect.top + itemHeight_;
    return rect;
}

void RvListBox::setSelection(int index) {
    index = std::max(index, -1);
    if (index == selection_)
        return;
    for (const int changed : {std::exchange(selection_, index), index}) {
        const RECT rect = itemRect(changed);
        InvalidateRect(window_, &rect, FALSE);
    }
}

void RvListBox::showItem(int index) {
    scrollTo(index < 0 ? 0 : std::clamp(top_, index - fullRows() + 1, index));
}

void RvListBox::scrollTo(int top) {
    top = std::clamp(top, 0, lastTop());
    if (top == top_)
        return;
    top_ = top;
    InvalidateRect(window_, nullptr, TRUE);
    if (style_ & WS_VSCROLL)
        SetScrollPos(window_, SB_VERT, top_, TRUE);
}

void RvListBox::scroll(int code, int thumb) {
    switch (code) {
    case SB_LINEUP: return scrollTo(top_ - 1);
    case SB_LINEDOWN: return scrollTo(top_ + 1);
    case SB_PAGEUP: return scrollTo(top_ - fullRows());
    case SB_PAGEDOWN: return scrollTo(top_ + fullRows());
    case SB_TOP: return scrollTo(0);
    case SB_BOTTOM: return scrollTo(lastTop());
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return scrollTo(thumb);
    default: return;  // the end of a scroll leaves the list where it is
    }
}

void RvListBox::updateScrollBar() {
    scrollTo(top_);
    const SCROLLINFO bar{sizeof bar,  SIF_RANGE | SIF_PAGE | SIF_POS, 0,
                         count() - 1, static_cast<UINT>(fullRows()),  top_};
    if (style_ & WS_VSCROLL)
        SetScrollInfo(window_, SB_VERT, &bar, TRUE);
}

void RvListBox::setFont(HFONT font) {
    font_ = font;
    const WindowDc dc{nullptr};
    const SelectedObject selected{dc, font_};
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    itemHeight_ = metrics.tmHeight + metrics.tmExternalLeading + 1;
}

void RvListBox::paint() {
    const RvChildPainting painting{window_};
    const HDC dc = painting.dc();
    const HBRUSH background = rvAskColors(owner_, WM_CTLCOLORLISTBOX, dc, window_);
    const SelectedObject font{dc, font_};
    const UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX |
                       (style_ & kRvListRightToLeft ? DT_RIGHT | DT_RTLREADING : 0);
    SetBkMode(dc, TRANSPARENT);
    for (int index = top_; index <= top_ + fullRows(); ++index) {
        RECT rect = itemRect(index);
        const bool selected = index == selection_;
        FillRect(dc, &rect, selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : background);
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        InflateRect(&rect, -1, 0);
        if (index < count())
            DrawTextA(dc, items_[index].c_str(), -1, &rect, flags);
    }
}

void RvListBox::beginTracking(int y) {
    tracking_ = true;
    SetCapture(window_);
    SetTimer(window_, kTrackingTimer, kTrackingInterval, nullptr);
    track(y);
}

// Beyond the rows the selection goes one item past them, which scrolls by a line.
void RvListBox::track(int y) {
    if (tracking_ && count() > 0)
        select(std::clamp(top_ + (y < 0 ? -1 : std::min(y / itemHeight_, fullRows())), 0, count() - 1));
}

bool RvListBox::endTracking() {
    KillTimer(window_, kTrackingTimer);
    return std::exchange(tracking_, false);
}

LRESULT RvListBox::copySelectedText(char* buffer) const {
    const std::string_view text = selectedText();
    copyText(buffer, text.size() + 1, text);
    return selection_ < 0 ? -1 : static_cast<LRESULT>(text.size());
}

LRESULT RvListBox::handlePrivate(UINT message, WPARAM wParam, LPARAM lParam) {
    const auto index = static_cast<int>(wParam);
    switch (message) {
    case kRvListAppend: return append(std::string{textArgument(lParam)});
    case kRvListFindEqual: return findEqual(textArgument(lParam), index);
    case kRvListCount: return count();
    case kRvListSelection: return selection_;
    case kRvListSelectedText: return copySelectedText(reinterpret_cast<char*>(lParam));
    case kRvListClear: clear(); return 0;
    case kRvListEndFilling: endFilling(); return 0;
    case kRvListFindInitial: return findNext(std::string(1, static_cast<char>(wParam)));
    case kRvListFindNext: return findNext(textArgument(lParam));
    case kRvListFindPrefix: {
        const int found = findPrefix(textArgument(lParam), index, count());
        setSelection(found >= 0 && items_[found] == textArgument(lParam) ? found : -1);
        return found;
    }
    case kRvListSelect:
    case kRvListShowItem:
        if (index >= count())
            return -1;
        if (message == kRvListSelect || index < 0)
            setSelection(index);
        showItem(index);
        return 0;
    default: return DefWindowProcA(window_, message, wParam, lParam);
    }
}

LRESULT RvListBox::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ACTIVATE:
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return TRUE;
    case WM_PAINT: paint(); break;
    case WM_SIZE: updateScrollBar(); break;
    case WM_SETFONT:
        setFont(reinterpret_cast<HFONT>(wParam));
        updateScrollBar();
        InvalidateRect(window_, nullptr, TRUE);
        break;
    case WM_VSCROLL: scroll(LOWORD(wParam), HIWORD(wParam)); break;
    case WM_MOUSEWHEEL:
        wheelTurn_ += GET_WHEEL_DELTA_WPARAM(wParam);
        rvScrollByNotches(window_, std::exchange(wheelTurn_, wheelTurn_ % WHEEL_DELTA) / WHEEL_DELTA, fullRows());
        break;
    case WM_LBUTTONDOWN: beginTracking(GET_Y_LPARAM(lParam)); break;
    case WM_MOUSEMOVE: track(GET_Y_LPARAM(lParam)); break;
    case WM_TIMER: track(rvCursorIn(window_).y); break;
    case WM_CAPTURECHANGED: endTracking(); break;
    case WM_LBUTTONUP:
        if (endTracking()) {
            ReleaseCapture();
            if (!(style_ & kRvListStaysOpen))
                ShowWindow(window_, SW_HIDE);
            report();
        }
        break;
    default: return handlePrivate(message, wParam, lParam);
    }
    return 0;
}

LRESULT CALLBACK rvWinProcListbox(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return rvChildProcedure<RvListBox>(window, message, wParam, lParam);
}
