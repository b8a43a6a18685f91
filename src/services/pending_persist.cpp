#include <recordview/results.h>

#include "services/persist.h"

long rvImport(RvInstance&, LPARAM) {
    return RV_ERROR;
}
bool rvPrintDialog(RvInstance&) {
    return false;
}
long rvImportText(RvInstance&, std::string_view) {
    return RV_ERROR;
}
