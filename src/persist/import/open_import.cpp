// Finds a file's importer by its extension, the part after the last ".", in any case.
#include "common/files.h"
#include "common/text.h"
#include "persist/import/readers.h"

RvOpenedImport rvOpenImportFile(const std::string& path, int firstRow, HWND) {
    if (fileNameOf(path).find('.') == std::string_view::npos)
        return {nullptr, kRvImportNoImporter};
    const std::string_view extension = extensionOf(path);
    if (equalsNoCase(extension, "txt"))
        return rvOpenTextFile(path, firstRow);
    if (equalsNoCase(extension, "dbf"))
        return rvOpenDbaseFile(path, firstRow);
    return {nullptr, kRvImportNoImporter};
}
