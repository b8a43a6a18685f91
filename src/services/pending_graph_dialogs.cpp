#include "services/graph_dialogs.h"

bool bgrSaveGraphDataDialog(HWND, BgrSaveRequest&) {
    return false;
}
