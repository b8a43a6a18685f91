// The pop-up list of a drop-down list column: the window class RV_CLASS_LIST. Items count from 0, and -1 is none.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/scope.h"

// Its bits in the window style.
enum RvListStyle : DWORD { kRvListSorted = 0x1, kRvListStaysOpen = 0x2, kRvListRightToLeft = 0x4 };

enum RvListMessage : UINT {
    kRvListAppend = WM_USER + 1,
    kRvListFindEqual,
    kRvListCount,
    kRvListSelection,
    kRvListSelectedText,  // A null buffer asks for the length only.
    kRvListClear,
    kRvListSelect,
    kRvListEndFilling,
    kRvListFindInitial,
    kRvListFindPrefix,
    kRvListShowItem,
    kRvListFindNext,
};

class RvListBox : NonCopyable {
public:
    // Null for any other window.
    static RvListBox* fromWindow(HWND window);

    RvListBox(HWND window, HWND owner, DWORD style);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    int count() const { return static_cast<int>(items_.size()); }
    int itemHeight() const { return itemHeight_; }
    int append(std::string text);
    void clear();
    void endFilling();

    int selection() const { return selection_; }
    std::string_view selectedText() const;
    // Scrolls to the item; none scrolls to the top.
    void select(int index);
    // Selects the item that equals the text, or else none, showing the first that begins with it.
    void follow(std::string_view text);

    int findEqual(std::string_view text, int from = 0) const;
    // The prefix searches ignore case. After the selection, and for a single character around the end.
    int findNext(std::string_view prefix) const;

    // Tells the RecordView that the selected item was chosen. The list may be gone afterwards.
    void report() const;

private:
    LRESULT handlePrivate(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT copySelectedText(char* buffer) const;
    int findPrefix(std::string_view prefix, int from, int end) const;
    int fullRows() const;
    int lastTop() const;
    RECT itemRect(int index) const;
    void setSelection(int index);
    void showItem(int index);
    void scrollTo(int top);
    void scroll(int code, int thumb);
    void updateScrollBar();
    void setFont(HFONT font);
    void paint();
    void beginTracking(int y);
    void track(int y);
    bool endTracking();

    HWND window_;
    HWND owner_;
    DWORD style_;
    HFONT font_ = nullptr;
    std::vector<std::string> items_;
    int itemHeight_ = 1;
    int top_ = 0;
    int selection_ = -1;
    int wheelTurn_ = 0;
    bool tracking_ = false;
};
