// What the host keeps for a criteria page of its property sheets: the page's record, and whether it has changed.
#include <windows.h>

#include <commctrl.h>
#include <kfvm/criteria_page.h>
#include <prsht.h>

namespace {

constexpr char kRecord[] = "VMCRITPAGE";
constexpr char kChanged[] = "VMCRITCHANGED";

}  // namespace

VmCritPage* VM_API vmCritDlgQuery(HWND page, LPARAM initParam) {
    const auto* sheetPage = reinterpret_cast<const PROPSHEETPAGEA*>(initParam);
    auto* record = sheetPage ? reinterpret_cast<VmCritPage*>(sheetPage->lParam) : nullptr;
    if (page && record)
        SetPropA(page, kRecord, record);
    return record;
}

VmCritPage* VM_API vmCritDlgInit(HWND page) {
    return page ? static_cast<VmCritPage*>(GetPropA(page, kRecord)) : nullptr;
}

void VM_API vmCritDlgNotify(HWND page, WPARAM, LPARAM control) {
    if (!page || !control || !vmCritDlgInit(page))
        return;
    SetPropA(page, kChanged, reinterpret_cast<HANDLE>(1));
    SendMessageA(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
}

BOOL VM_API vmCritDlgState(HWND page) {
    return page && GetPropA(page, kChanged) != nullptr;
}

void VM_API vmCritDlgControl(HWND page, UINT message) {
    if (page && message == WM_DESTROY) {
        RemovePropA(page, kRecord);
        RemovePropA(page, kChanged);
    }
}
