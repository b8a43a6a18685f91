// Rows of texts from a file, read by the importer that the file's extension names.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

// Stands on a row from the start. Its functions answer 0, one of these, or an importer's own negative code.
class RvImportSource {
public:
    static constexpr int kNoRow = -1;
    static constexpr int kNoItem = -2;

    virtual ~RvImportSource() = default;

    virtual int nextItem(std::string& item) = 0;
    virtual int nextRow() = 0;
};

struct RvOpenedImport {
    std::unique_ptr<RvImportSource> source;
    int error = 0;  // Why there is no source.
};

// Rows count from 1.
RvOpenedImport rvOpenImportFile(const std::string& path, int firstRow, HWND window);
