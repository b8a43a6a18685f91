/*
 * Lets Windows name and create a file in the temporary folder.
 */
#include "base/temp_file.h"

#include <windows.h>

std::string rvTempFileName() {
    std::string folder(MAX_PATH + 1, '\0');
    std::string path(MAX_PATH + 1, '\0');
    const DWORD folderLength = GetTempPathA(MAX_PATH, folder.data());
    if (folderLength == 0 || folderLength > MAX_PATH || !GetTempFileNameA(folder.c_str(), "KFRV", 0, path.data()))
        return {};
    // Without this cut the path would keep the buffer's trailing nulls.
    path.resize(path.find('\0'));
    return path;
}
