/*
 * Opens no file: each path gives a null source and BGR_IMPORT_NO_IMPORTER as the reason.
 */
#include <recordview/graph_types.h>

#include "services/import_source.h"

RvOpenedImport rvOpenImportFile(const std::string&, int, HWND) {
    return {nullptr, BGR_IMPORT_NO_IMPORTER};
}
