#include "window/frame/lookups.h"

#include "data/rows/buffer.h"
#include "data/rows/tab_order.h"
#include "model/instance.h"
#include "model/objects.h"
#include "services/editor.h"
#include "services/graph.h"
#include "services/nesting.h"
#include "window/edit/editors.h"

namespace {

bool takesTyping(const RvColumnStyle& style) {
    return style.kind == RvEditKind::Edit || style.kind == RvEditKind::EditMask || style.has(RvDdlbOption::AllowEdit) ||
           style.has(RvDdrvOption::AllowEdit);
}

// A composite shows its reports in its one row, which it may not have yet.
HWND reportWindow(RvInstance& view, const RvReport& report) {
    RvTableDesc& table = view.table();
    if (table.rowCount() == 0) {
        rvAppendRow(view);
        table.firstVisibleRow = table.lastVisibleRow = 0;
    }
    rvNestCreateChild(view, report, 0, false);
    const RvNestAttachment attachment{view, report, 0};
    const RvInstance* child = attachment.child();
    return child && !child->modeFlags.has(RvMode::HasNestedReports) ? child->window : nullptr;
}

}  // namespace

HWND rvGetEditWindow(const RvInstance& view) {
    const RvColumn* column = view.isNested() || view.table().rowCount() == 0 ? nullptr : rvCurrentColumn(view);
    return column && (view.inQueryMode() || takesTyping(column->style)) ? rvEditWindow(view) : nullptr;
}

HWND rvFindChild(RvInstance& view, std::string_view objectName) {
    const RvObject* object = view.findObject(objectName);
    if (!object)
        return nullptr;
    if (const auto* column = object->as<RvColumn>())
        return column->style.kind == RvEditKind::DropDownView ? rvDropWindow(*column) : nullptr;
    const auto* report = object->as<RvReport>();
    return report && view.processing == RvProcessing::Composite ? reportWindow(view, *report) : nullptr;
}

void* rvFindGraphByName(const RvInstance& view, std::string_view objectName) {
    const RvObject* object = view.isNested() ? nullptr : view.findObject(objectName);
    const RvGraph* graph = object ? object->as<RvGraph>() : nullptr;
    return graph ? rvBuiltGraph(*graph) : nullptr;
}
