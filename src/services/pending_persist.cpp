/*
 * Answers false, as when the user decides against printing, without showing a dialog.
 */
#include "services/persist.h"

bool rvPrintDialog(RvInstance&) {
    return false;
}
