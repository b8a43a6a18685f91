// Blob cells on the screen: making their objects, drawing, activating, and taking back what the server saved.
#include <memory>

#include "base/strings.h"
#include "common/files.h"
#include "common/handles.h"
#include "composite/ole/cell.h"
#include "data/rows/share.h"
#include "data/values/entry.h"
#include "expr/attributes.h"
#include "model/composite_objects.h"
#include "model/instance.h"
#include "services/frame.h"
#include "services/ole.h"
#include "services/window.h"
#include "window/layout/viewport.h"

namespace {

const RvTableBlob* blobObjectOf(const RvInstance& view, int column) {
    const RvColumnDesc* desc = view.table().findColumn(column);
    return desc && desc->isBlob() ? desc->object.as<RvTableBlob>() : nullptr;
}

// Where the row shows the cell now, in each pane.
void invalidateCell(RvInstance& view, int row, int column) {
    const RvTableBlob* object = blobObjectOf(view, column);
    if (!object)
        return;
    for (const bool rightPane : {false, true}) {
        if (rightPane && !rvViewport(view).isSplit())
            break;
        if (const std::optional<RECT> rect = rvGetCellRect(view, row, *object, rightPane))
            rvInvalidate(view, &*rect);
    }
}

RvOleCell* primaryCell(const RvInstance& view, int row, int column) {
    const RvRowStore& store = *view.table().rows;
    return store.contains(row) ? store.row(row).oleCell(column) : nullptr;
}

// Loads the object from the cell's file. False when the file holds nothing.
bool loadFromFile(RvOleCell& cell) {
    const std::optional<std::string> bytes = cell.file.empty() ? std::nullopt : readWholeFile(cell.file);
    if (!bytes || bytes->empty())
        return false;
    // While busy is set, the server's notices about the loading do not ask for a repaint, which
    // could otherwise follow each drawing that has to load the object.
    const ScopedValue busy{cell.busy, true};
    return vmOleObjectConnect(cell.host, bytes->data(), bytes->size()) == VM_OLE_OK;
}

bool holdsData(const RvOleCell& cell) {
    int holds = 0;
    return vmOleObjectCall(cell.host, &holds) == VM_OLE_OK && holds != 0;
}

enum class Taken { Written, Nothing, Unwritable };

// Takes the object's data into the cell's file, which keeps what it held unless the new bytes are written whole.
Taken takeData(RvOleCell& cell) {
    VmOleData data{};
    const int taken = vmOleGetObjectData(cell.host, &data);
    // Set whatever the result was: a cell whose object gave nothing still becomes one that
    // rvOleDrawCell tries to draw.
    cell.dataTaken = true;
    if (taken != VM_OLE_OK)
        return Taken::Nothing;
    const std::unique_ptr<VmOleData, void(VM_API*)(VmOleData*)> release{&data, vmOleFreeObjectData};
    if (data.size == 0)
        return Taken::Nothing;
    const bool written = !cell.file.empty() && writeWholeFile(cell.file, {static_cast<const char*>(data.bytes),
                                                                          static_cast<size_t>(data.size)});
    return written ? Taken::Written : Taken::Unwritable;
}

// A new object for the primary row's cell, from the object's template or else its class.
RvOleCell* newCell(RvInstance& view, const RvTableBlob& object, int row) {
    if (!rvSetItemFromText(view))
        return nullptr;
    UpdateWindow(view.window);
    view.checkAlive();
    const WaitCursor waiting;
    // An existing cell is kept and given a new object, so its file and its modified mark stay.
    // Null comes back only when rvSetItemFromText fails; when no site could be made, the cell is
    // returned all the same, so callers must test its host.
    RvRow& held = view.table().rows->row(row);
    if (!held.oleCell(object.column))
        held.setOleCell(object.column, std::make_shared<RvOleCell>(view.window, object.column));
    RvOleCell& cell = *held.oleCell(object.column);
    const std::optional<std::string> templateFile = rvExprEvalStringAttr(view, object.templateFile, row);
    const std::optional<std::string> oleClass =
        templateFile && !templateFile->empty() ? std::nullopt : rvExprEvalStringAttr(view, object.oleClass, row);
    if (!cell.createSite(view, rvOleCellName(view, object, row)))
        return &cell;
    if (templateFile && !templateFile->empty())
        vmOleObjectLink(cell.host, templateFile->c_str());
    else if (oleClass && !oleClass->empty())
        vmOleObjectBind(cell.host, oleClass->c_str());
    return &cell;
}

// False when the object holds no data, so that it cannot be opened.
bool open(RvInstance& view, RvOleCell& cell, const RECT& rect) {
    bool holds = holdsData(cell);
    // An object that is not open may have been closed to its file, so it is loaded from there
    // again. A failed load does not undo data already held: an object just made from a class has
    // nothing in its file yet, but can be opened.
    if ((!holds || !cell.opened) && loadFromFile(cell))
        holds = true;
    if (!holds)
        return false;
    cell.rect = rect;
    // Set before the call, because a drawing that happens during it would otherwise close the
    // object again.
    cell.opened = true;
    int activated = VM_OLE_FAILED;
    {
        const WaitCursor waiting;
        const VmOleActivation activation{VM_OLE_ACTIVATE_CELL, view.window, rect};
        activated = vmOleObjectCreate(cell.host, &activation);
    }
    view.checkAlive();
    // A refused activation still ends in true below: the object has data, and false would make
    // rvOleActivateCell replace it with a new one.
    if (activated < 0) {
        cell.opened = false;
    } else {
        InvalidateRect(view.window, nullptr, TRUE);
        UpdateWindow(view.window);
    }
    return true;
}

}  // namespace

void rvOleFillCell(RvInstance& view, const RvTableBlob& object, int row, std::string_view bytes) {
    auto cell = std::make_shared<RvOleCell>(view.window, object.column);
    // When no site can be made, the row still gets the cell, but without an object, and
    // rvOleDrawCell passes it over.
    if (cell->createSite(view, rvOleCellName(view, object, row))) {
        vmOleObjectConnect(cell->host, bytes.data(), bytes.size());
        takeData(*cell);
        // Until it is shown or opened, the object lives in its file only.
        vmOleObjectClose(cell->host);
    }
    view.table().rows->row(row).setOleCell(object.column, std::move(cell));
}

bool rvOleActivateCell(RvInstance& view, const RvTableBlob& object, int row, int verb) {
    if (view.isNested() || !view.table().rows->contains(row) || !rvSetItemFromText(view))
        return false;
    UpdateWindow(view.window);
    view.checkAlive();
    // The primary owns the shared rows and their cells: its window shows the object while it is edited.
    if (RvInstance* primary = rvSharePrimary(view)) {
        // The column's object is looked up again in the primary, which has a table of its own, and
        // the pin holds the primary while the server runs.
        const RvTableBlob* own = blobObjectOf(*primary, object.column);
        const RvPin pin{*primary};
        return own && rvOleActivateCell(*primary, *own, row, verb);
    }
    RvOleCell* cell = primaryCell(view, row, object.column);
    if (!cell)
        cell = newCell(view, object, row);
    if (!cell || !cell->host)
        return false;
    // The first pane's rectangle is preferred; a row that has none there falls back to where the
    // cell was last drawn.
    const RECT rect = rvGetCellRect(view, row, object, false).value_or(cell->rect);
    if (open(view, *cell, rect))
        return true;
    // The cell had no data to open, such as one whose file is empty, so it gets a new object from
    // the template or class and one more try.
    cell = newCell(view, object, row);
    return cell && cell->host && open(view, *cell, rect);
}

void rvOleDrawCell(RvInstance& view, const RvTableBlob& object, int row, HDC dc, const RECT& bounds) {
    RvOleCell* cell = primaryCell(view, row, object.column);
    if (!cell || !cell->host || !cell->dataTaken)
        return;
    // Recorded before the visibility test, so that the server's questions about its position are
    // answered with the current place even when nothing is painted.
    cell->rect = bounds;
    if (!view.isPrinting() && !cell->busy && !RectVisible(dc, &bounds))
        return;
    const ScopedValue busy{cell->busy, true};
    // A cell that is not opened has its object closed after each drawing, so the data may have to
    // come back from the file here. An opened one is left running.
    if (!holdsData(*cell) && !loadFromFile(*cell))
        return;
    const VmOleDrawing drawing{dc, bounds, view.window};
    vmOleObjectDraw(cell->host, &drawing);
    if (!cell->opened)
        vmOleObjectClose(cell->host);
}

void rvOleSaveCell(RvInstance& view, const void* address) {
    const std::optional<RvRowStore::Place> place = rvOleLocateCell(view, address);
    if (!place)
        return;
    RvRowStore& store = *view.table().rows;
    RvRow& row = store.row(place->index, place->buffer);
    // The address is read as a cell only now that rvOleLocateCell has found it in a row.
    RvOleCell& cell = *row.oleCell(static_cast<const RvOleCell*>(address)->column);
    if (!cell.host)
        return;
    // The row is marked as modified only once the file holds the new bytes, because
    // rvOleUpdateBlobs sends the file. On the other two results the marks stay as they were.
    switch (takeData(cell)) {
    case Taken::Written: break;
    case Taken::Nothing: return;
    case Taken::Unwritable: rvSystemMessageBox(view, rvMessageLoad(RvString::BlobFileUnwritable, {cell.file})); return;
    }
    cell.modified = true;
    store.touch(row);
    row.flags.set(RvRowFlag::Modified);
    // A row in another buffer has been marked too, but its index would name a different row in the
    // primary one, so nothing is repainted or passed on.
    if (place->buffer != RvBuffer::Primary)
        return;
    invalidateCell(view, place->index, cell.column);
    rvShareItemChanged(view, place->index, cell.column);
}

void rvOleCellSetName(RvInstance& view, const RvTableBlob& object, int row) {
    if (RvOleCell* cell = primaryCell(view, row, object.column); cell && cell->host)
        vmOleObjectCommand(cell->host, rvOleCellName(view, object, row).c_str());
}

bool rvOleCreateCell(RvInstance& view, int row, int column, std::string_view bytes, RvBuffer buffer, bool modified) {
    const RvTableBlob* object = blobObjectOf(view, column);
    RvRowStore& store = *view.table().rows;
    if (!object || !store.contains(row, buffer))
        return false;
    RvRow& held = store.row(row, buffer);
    if (bytes.empty()) {
        held.setOleCell(column, nullptr);
    } else if (buffer == RvBuffer::Primary) {
        rvOleFillCell(view, *object, row, bytes);
    } else {
        // The clientname is evaluated for primary rows only; a row elsewhere is named again when it is shown.
        auto cell = std::make_shared<RvOleCell>(view.window, column);
        // The raw bytes are written first, so the cell has its content even if no object can be
        // made; takeData then replaces them with the object's own data if it gets some.
        if (cell->file.empty() || !writeWholeFile(cell->file, bytes))
            return false;
        if (cell->createSite(view, object->clientName ? object->clientName->source : "No Name")) {
            vmOleObjectConnect(cell->host, bytes.data(), bytes.size());
            takeData(*cell);
            vmOleObjectClose(cell->host);
        }
        held.setOleCell(column, std::move(cell));
    }
    // Empty bytes have just removed the cell, so there is none to mark.
    if (modified && !bytes.empty())
        held.oleCell(column)->modified = true;
    return true;
}

RvOleContent rvOleCellContent(const RvRow& row, int column, std::string& bytes) {
    const RvOleCell* cell = row.oleCell(column);
    // No cell, or a cell without a file, is None, while a file that cannot be read is Unreadable,
    // so that a caller can tell lost content from no content. The bytes are assigned for Held
    // alone, and may then be empty.
    if (!cell || cell->file.empty())
        return RvOleContent::None;
    std::optional<std::string> read = readWholeFile(cell->file);
    if (!read)
        return RvOleContent::Unreadable;
    bytes = std::move(*read);
    return RvOleContent::Held;
}
