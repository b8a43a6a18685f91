#include "bridge.h"

namespace {

template <class Function>
void look(HMODULE module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

RtcBridge RtcBridge::find(HWND window) {
    const auto module = reinterpret_cast<HMODULE>(GetClassLongPtrA(window, GCLP_HMODULE));
    RtcBridge bridge;
    look(module, "rvWinProc", bridge.winProc);
    look(module, "rvrte_next_column", bridge.nextColumn);
    look(module, "rvrte_next_compute", bridge.nextCompute);
    look(module, "rvrte_column", bridge.column);
    look(module, "rvrte_compute", bridge.compute);
    look(module, "rvrte_column_name", bridge.columnName);
    look(module, "rvrte_format_column", bridge.formatColumn);
    look(module, "rvrte_expr_compute", bridge.exprCompute);
    look(module, "rvrte_update_inputfield", bridge.updateInputField);
    look(module, "rvrte_terminate_check", bridge.sectionOpen);
    look(module, "rvrte_terminate_save", bridge.sectionClose);
    look(module, "rvrte_print_info", bridge.printInfo);
    look(module, "rvrte_print_preview_set", bridge.previewSet);
    look(module, "rvrte_printingmore_off", bridge.printingMoreOff);
    look(module, "rvrte_print_cleanup", bridge.printCleanup);
    look(module, "rvrte_set_notifyarg", bridge.setNotifyArg);
    look(module, "rvrte_set_notifyarg_rvo", bridge.setNotifyArgObject);
    look(module, "rvrte_notify", bridge.notify);
    look(module, "rvSetCurrentRowCol", bridge.setCurrentRowCol);
    return bridge;
}

bool RtcBridge::complete() const {
    return winProc && nextColumn && nextCompute && column && compute && columnName && formatColumn && exprCompute &&
           updateInputField && sectionOpen && sectionClose && printInfo && previewSet && printingMoreOff &&
           printCleanup;
}
