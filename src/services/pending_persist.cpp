#include <recordview/results.h>

#include "services/persist.h"

long rvImport(RvInstance&, LPARAM) {
long rvPrint(RvInstance&, WPARAM, LPARAM) {
    return RV_ERROR;
}
long rvPrintCancel(RvInstance&) {
    return RV_ERROR;
}
bool rvPrintDialog(RvInstance&) {
    return false;
}
