// The content of one blob column in one row: an OLE object whose bytes live in a temporary file of their own.
#pragma once

#include <windows.h>

#include <kfvm/ole.h>

#include <optional>
#include <string>

#include "common/scope.h"
#include "model/row_store.h"

struct RvInstance;
struct RvTableBlob;

struct RvOleCell : NonCopyable {
    // Makes the cell's file; none when the temporary folder cannot take one.
    RvOleCell(HWND owner, int columnNumber);
    // Releases the object and deletes the file.
    ~RvOleCell();

    // Makes the site that holds the object, releasing the one before.
    bool createSite(RvInstance& view, const std::string& name);
    void freeObject();

    HWND window;
    int column;
    VmOleObject* host = nullptr;
    std::string file;  // empty without one
    RECT rect{};       // at its last drawing, in the window's client coordinates
    bool opened = false;
    bool busy = false;       // while it is drawn or loaded, so that the server's notices cause no repaint
    bool dataTaken = false;  // only such cells are drawn
    bool modified = false;   // since it was read from the database
};

// Where the row that holds the cell is now; nothing when no row of the view holds it.
std::optional<RvRowStore::Place> rvOleLocateCell(const RvInstance& view, const void* cell);

// What the object's clientname gives for the row; its source, or "No Name", when it gives nothing.
std::string rvOleCellName(RvInstance& view, const RvTableBlob& object, int row);

// Gives the primary row a fresh cell that holds the bytes, as they were read from the database.
void rvOleFillCell(RvInstance& view, const RvTableBlob& object, int row, std::string_view bytes);
