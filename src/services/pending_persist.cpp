#include <recordview/results.h>

#include "services/persist.h"

std::shared_ptr<RvInstance> rvLoadFromLibraries(std::span<const std::string>, std::string_view, void*) {
    return nullptr;
}
std::shared_ptr<RvInstance> rvLoadChild(RvInstance&, std::string_view) {
    return nullptr;
}

long rvPrint(RvInstance&, WPARAM, LPARAM) {
    return RV_ERROR;
}
long rvPrintCancel(RvInstance&) {
    return RV_ERROR;
}
long rvImport(RvInstance&, LPARAM) {
    return RV_ERROR;
}
bool rvPrintDialog(RvInstance&) {
    return false;
}
long rvImportText(RvInstance&, std::string_view) {
    return RV_ERROR;
}
