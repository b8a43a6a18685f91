// Giving a row a height of its own by dragging its lower edge.
#include <fmt/format.h>

#include <algorithm>

#include "expr/attributes.h"
#include "expr/compile.h"
#include "expr/dependencies.h"
#include "model/instance.h"
#include "model/objects.h"
#include "window/input/drag.h"
#include "window/layout/viewport.h"

namespace {

bool stretchesWithRow(const RvFieldObject& field) {
    const RvColumn* column = field.as<RvColumn>();
    // A field that is not a column counts as Edit and so stretches.
    const RvEditKind kind = column ? column->style.kind : RvEditKind::Edit;
    return kind == RvEditKind::Edit || kind == RvEditKind::CheckBox || kind == RvEditKind::RadioButtons;
}

// Each keeps the room that the band has above and below it.
void tieHeightsToRow(RvInstance& view, int row) {
    for (RvFieldObject* field : view.objectsOf<RvFieldObject>()) {
        if (field->band != view.detail.get() || !stretchesWithRow(*field))
            continue;
        const int height = rvExprEvalUnitsAttr(view, field->height, row);
        // A field 60 high in a band of 80 gives the value 60, a tab and "rowheight()-(20)". The
        // brackets keep the expression valid when the field is taller than the band: 90 gives
        // "-(-10)".
        const std::string text = fmt::format("{}\trowheight()-({})", height, view.detail->height - height);
        // A field whose text does not compile keeps its old height.
        if (const RvAttr stretching = rvExprCompile(view, text, RvAttrKind::Integer)) {
            field->height = rvAttrWithUnit(stretching, RvUnitKind::Vertical);
            rvRegisterObjectDeps(view, *field);
        }
    }
}

void growRow(RvInstance& view, int row, int pixels) {
    // Done once per view, on the first resize. It must precede the change of the row's layout,
    // because the heights are evaluated for this row as it stands.
    if (!view.modeFlags.has(RvMode::RowHeights)) {
        tieHeightsToRow(view, row);
        view.modeFlags.set(RvMode::RowHeights);
    }
    const RvTableDesc& table = view.table();
    if (!table.rows->contains(row))
        return;
    RvRowLayout& layout = table.rows->row(row).layout(table.layoutSlot);
    // The first resize starts from the band height and later ones from the row's own. A band of 80
    // dragged by 10 units gives 90, and dragging that by -100 stops at 0.
    if (!std::exchange(layout.hasOwnHeight, true))
        layout.ownHeight = view.detail->height;
    layout.ownHeight = std::max(layout.ownHeight + rvObjPixelsToUnitsY(view, pixels), 0);
    rvRefreshLayout(view);
}

// Only a line follows the pointer during the drag; finish() applies the whole distance to the row
// at once.
class RowResize : public RvDrag {
public:
    RowResize(int row, int height, int startY) : row_{row}, height_{height}, startY_{startY} {}

    void track(RvInstance& view, POINT point) override {
        // Above the row's top edge the line stays at its last accepted place, and finish() uses
        // that.
        if (height_ + point.y - startY_ < 0)
            return;
        const RvDragFeedback feedback{view.window, RvDragFeedback::Pen::Thin};
        // Braced lists are evaluated left to right, so the first element is the old position and
        // the second the new one. The old line is passed again before the new one is drawn; on the
        // first call it is empty and skipped.
        for (const std::optional<int> y : {std::exchange(lineY_, point.y), lineY_}) {
            if (y)
                feedback.line({0, *y}, {rvViewport(view).client.cx, *y});
        }
    }

    void finish(RvInstance& view, POINT point) override {
        track(view, point);
        // Without an accepted point y equals startY_ and nothing is resized. The row may also have
        // left the buffer during the drag.
        if (const int y = lineY_.value_or(startY_); y != startY_ && view.table().rows->contains(row_))
            growRow(view, row_, y - startY_);
        rvInvalidate(view);
        UpdateWindow(view.window);
    }

private:
    int row_;
    int height_;
    int startY_;
    std::optional<int> lineY_;
};

}  // namespace

std::shared_ptr<RvDrag> rvBeginRowResize(RvInstance& view, int row, POINT point) {
    return std::make_shared<RowResize>(row, rvRowPlace(view, row).height, point.y);
}
