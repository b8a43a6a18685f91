// What the lower folders ask of OLE objects and blob cells. Rows count from 0.
#pragma once

#include <windows.h>

#include <kfvm/database.h>
#include <kfvm/ole.h>

#include <optional>
#include <string>
#include <string_view>

#include "model/row_store.h"

struct RvInstance;
struct RvObject;
struct RvOle;
struct RvTableBlob;

void rvOleDrawCell(RvInstance& view, const RvTableBlob& object, int row, HDC dc, const RECT& bounds);
// Brings the row's server object up to date with the rows, and draws it.
void rvOleDrawObject(RvInstance& view, RvOle& object, int row, HDC dc, const RECT& bounds);

bool rvOleActivateCell(RvInstance& view, const RvTableBlob& object, int row, int verb);
bool rvOleActivateObject(RvInstance& view, RvObject& object);
// True when no object is in-place active afterwards.
bool rvOleDeactivate(RvInstance& view, bool force, HWND closeAfterwards);
// Tells the active object that the frame window gained or lost the activation.
void rvOleFrameActivate(RvInstance& view, bool active);
bool rvOlePointOutside(RvInstance& view, POINT point);

// The cell comes from a posted message and may be gone.
void rvOleSaveCell(RvInstance& view, const void* cell);
// Tells the first live server object, if there is one.
void rvOleClientNameChanged(RvInstance& view, RvOle& object);
void rvOleCellSetName(RvInstance& view, const RvTableBlob& object, int row);

// The bytes of the object's server object as they stand, or else its stored data; nothing without either.
std::optional<std::string> rvOleObjectData(RvInstance& view, RvOle& object);

// What a script's method call on the object goes to (vmOleAutoInvoke); null while no server object runs.
VmOleObject* rvOleAutomationObject(RvInstance& view, RvOle& object);

// Without `release`, server objects are only marked as needing the rows again.
void rvOleReleaseObjects(RvInstance& view, RvOle& object, bool release);
void rvOleReset(RvInstance& view, bool release);

// Reads the blobs of a primary row that has just been fetched. Nothing on success, else the reason.
std::optional<std::string> rvOleRetrieveBlobs(RvInstance& view, VmDbStatement* statement, int row);

// Gives a row's blob column the bytes of its cell, as rows read back from storage or taken from another view hold
// them; no bytes empty the cell. A modified cell is written by the next update. False for a column that no tableblob
// object shows, or a row that is not there.
bool rvOleCreateCell(RvInstance& view, int row, int column, std::string_view bytes, RvBuffer buffer = RvBuffer::Primary,
                     bool modified = false);

enum class RvOleContent { None, Held, Unreadable };
// The bytes of a row's blob cell, as its file holds them. None without a cell or a file for it.
RvOleContent rvOleCellContent(const RvRow& row, int column, std::string& bytes);

struct RvBlobFailure {
    std::string text;
    std::string sql;  // What the update reports as its statement.
};

// Writes the row's modified blobs, or with `everyCell` also all others that it holds in the update table, as a row
// inserted anew there must have them. Tells whether it wrote any.
std::optional<RvBlobFailure> rvOleUpdateBlobs(RvInstance& view, VmDbStatement* statement, const RvRow& row,
                                              bool everyCell, bool& hasWritten);
