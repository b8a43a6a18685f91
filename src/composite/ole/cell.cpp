/*
 * Makes and frees the OLE object of a cell and answers what its server asks while it runs.
 * createSite registers cellNotify with the cell's own address, so that notices find their way back
 * to the cell. A save by the server is posted to the window with that address, and rvOleLocateCell
 * can later turn the address back into a buffer and row.
 */
#include "composite/ole/cell.h"

#include <recordview/messages.h>

#include "base/temp_file.h"
#include "expr/attributes.h"
#include "model/composite_objects.h"
#include "model/instance.h"

namespace {

// The server's notices. Saving waits for the window procedure, because the server is in the middle of a call.
long VM_API cellNotify(VmOleNotice* notice, void* data) {
    auto* cell = static_cast<RvOleCell*>(data);
    if (!notice || !cell)
        return 0;
    switch (notice->code) {
    case VM_OLE_DATA_CHANGED:
    case VM_OLE_VIEW_CHANGED:
    case VM_OLE_RENAMED:
    case VM_OLE_SAVED_VIEW:
    case VM_OLE_SHOWN:
    case VM_OLE_WINDOW_SHOWN:
    case VM_OLE_CLOSED:
    case VM_OLE_WINDOW_HIDDEN:
        if (!cell->busy)
            InvalidateRect(cell->window, nullptr, TRUE);
        break;
    case VM_OLE_SERVER_SAVED: PostMessageA(cell->window, RVM_OLECELLSAVE, 0, reinterpret_cast<LPARAM>(cell)); break;
    case VM_OLE_ASK_FRAME:
    case VM_OLE_ASK_WINDOW: notice->answer.window = cell->window; break;
    case VM_OLE_ASK_FRAME_WINDOW: notice->answer.window = GetAncestor(cell->window, GA_ROOT); break;
    case VM_OLE_ASK_POSITION:
    case VM_OLE_ASK_CLIP: notice->answer.rect = cell->rect; break;
    case VM_OLE_ASK_IN_PLACE: notice->answer.number = 1; break;
    default: break;
    }
    return 0;
}

}  // namespace

RvOleCell::RvOleCell(HWND owner, int columnNumber) : window{owner}, column{columnNumber}, file{rvTempFileName()} {}

RvOleCell::~RvOleCell() {
    freeObject();
    if (!file.empty())
        DeleteFileA(file.c_str());
}

bool RvOleCell::createSite(RvInstance& view, const std::string& name) {
    freeObject();
    const VmOleSite site{name.c_str(), "RecordView", cellNotify, this, view.ownerContext};
    if (vmOleLinkQuery(&site, &host) != VM_OLE_OK)
        return false;
    vmOleObjectSetFlag(host, 0);
    vmOleObjectOptionB(host, 1);
    vmOleObjectOptionA(host, 2);
    vmOleObjectOptionC(host, 0);
    return true;
}

void RvOleCell::freeObject() {
    vmOleObjectFree(host);
    host = nullptr;
    opened = false;
}

std::optional<RvRowStore::Place> rvOleLocateCell(const RvInstance& view, const void* cell) {
    if (!cell)
        return std::nullopt;
    // The address is compared and not read through, because a posted save may arrive after its
    // cell was destroyed. The filter and delete buffers are searched too, so that an object whose
    // row has moved there is still found.
    const RvRowStore& store = *view.table().rows;
    for (const RvBuffer buffer : {RvBuffer::Primary, RvBuffer::Filter, RvBuffer::Delete}) {
        // Counted from zero in each buffer anew: the second row of the filter buffer is index 1,
        // however many primary rows there are.
        int index = 0;
        for (const RvRow& row : store.rows(buffer)) {
            for (const auto& [column, held] : row.oleCells()) {
                if (held.get() == cell)
                    return RvRowStore::Place{buffer, index};
            }
            ++index;
        }
    }
    return std::nullopt;
}

std::string rvOleCellName(RvInstance& view, const RvTableBlob& object, int row) {
    if (!object.clientName)
        return "No Name";
    std::optional<std::string> name = rvExprEvalStringAttr(view, object.clientName, row);
    return name ? *name : object.clientName->source;
}
