// The calls of the RecordView that the control reaches, found in the module that registered its window class.
#pragma once

#include <recordview/rich_text.h>
#include <recordview/rows.h>

struct RtcBridge {
    // Every call is null when the module has not got it.
    static RtcBridge find(HWND window);

    bool complete() const;

    WNDPROC winProc = nullptr;
    decltype(&rvrte_next_column) nextColumn = nullptr;
    decltype(&rvrte_next_compute) nextCompute = nullptr;
    decltype(&rvrte_column) column = nullptr;
    decltype(&rvrte_compute) compute = nullptr;
    decltype(&rvrte_column_name) columnName = nullptr;
    decltype(&rvrte_format_column) formatColumn = nullptr;
    decltype(&rvrte_expr_compute) exprCompute = nullptr;
    decltype(&rvrte_update_inputfield) updateInputField = nullptr;
    decltype(&rvrte_terminate_check) sectionOpen = nullptr;
    decltype(&rvrte_terminate_save) sectionClose = nullptr;
    decltype(&rvrte_print_info) printInfo = nullptr;
    decltype(&rvrte_print_preview_set) previewSet = nullptr;
    decltype(&rvrte_printingmore_off) printingMoreOff = nullptr;
    decltype(&rvrte_print_cleanup) printCleanup = nullptr;
    // Events of the RecordView, with their arguments set first; a module without them tells none.
    decltype(&rvrte_set_notifyarg) setNotifyArg = nullptr;
    decltype(&rvrte_set_notifyarg_rvo) setNotifyArgObject = nullptr;
    decltype(&rvrte_notify) notify = nullptr;
    // Moves the RecordView's current row as well as the control's; the control moves alone without it.
    decltype(&rvSetCurrentRowCol) setCurrentRowCol = nullptr;
};
