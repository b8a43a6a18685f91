/*
 * Answers as a cancelled dialog does: false with the request unchanged, and 0 from rvCrosstabDLG.
 */
#include <recordview/crosstab.h>

#include "services/graph_dialogs.h"

bool bgrSaveGraphDataDialog(HWND, BgrSaveRequest&) {
    return false;
}

int RV_API rvCrosstabDLG(HWND) {
    return 0;
}
