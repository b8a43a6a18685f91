/*
 * Creates a window of the library's list view class and drives it with the system's own list view
 * messages, to show that it answers them as that control does.
 */
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <kfvm/shell.h>

TEST(ListView, IsTheSystemsListViewUnderItsOwnName) {
    ASSERT_TRUE(vmListViewRegister());
    // Registering the class again must succeed too.
    EXPECT_TRUE(vmListViewRegister());
    HWND list = CreateWindowA(VM_LIST_VIEW_CLASS, "", WS_POPUP | LVS_ICON | LVS_SINGLESEL, 0, 0, 200, 100, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    LVITEMA item{.mask = LVIF_TEXT, .iItem = 0, .pszText = const_cast<char*>("Bar")};
    EXPECT_EQ(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)), 0);
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_TRUE(SendMessageA(list, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS);
    DestroyWindow(list);
}
