#include "window/edit/toggles.h"

#include <kfvm/drawing.h>

#include <algorithm>

#include "data/rows/tab_order.h"
#include "data/values/conversion.h"
#include "data/values/entry.h"
#include "data/values/value_text.h"
#include "expr/attributes.h"
#include "model/instance.h"
#include "services/editor.h"
#include "services/window.h"
#include "window/edit/editors.h"
#include "window/layout/measure.h"
#include "window/layout/viewport.h"
#include "window/paint/context.h"

namespace {

constexpr int kCenterAlignment = 2;
constexpr int kRadioIndent = 3;
constexpr size_t kFewestRadioItems = 2;

// The one comparison by which painting and clicking agree. It goes by the value, so that no display format, and no
// other spelling of a number or date, hides a match.
class CellValue {
public:
    CellValue(RvInstance& view, const RvColumn& column, int row) {
        const RvTableDesc& table = view.table();
        const RvColumnDesc* desc = table.findColumn(column.column);
        if (!desc || !table.rows->contains(row) || table.rows->isNull(table.rows->row(row), column.column))
            return;
        text_ = rvCellDataText(view, row, column.column);
        if (!view.inQueryMode() && !rvIsText(desc->type)) {
            desc_ = desc;
            value_ = table.rows->value(table.rows->row(row), column.column);
        }
    }

    bool is(std::string_view data) const {
        if (!text_ || rvIsNullText(data))
            return !text_ && rvIsNullText(data);
        return *text_ == data || (desc_ && rvIsValueText(data, desc_->type, desc_->decimals) &&
                                  rvValueFromText(data, desc_->type, desc_->decimals) == value_);
    }

    // An exact match goes before one that differs in case.
    template <class Texts>
    int indexIn(const Texts& texts) const {
        auto found = std::ranges::find_if(texts, [&](std::string_view data) { return is(data); });
        if (found == texts.end() && text_)
            found = std::ranges::find_if(texts, [&](std::string_view data) { return equalsNoCase(data, *text_); });
        return found == texts.end() ? -1 : static_cast<int>(found - texts.begin());
    }

private:
    std::optional<std::string> text_;
    const RvColumnDesc* desc_ = nullptr;
    RvValue value_;
};

bool hasLeftText(const RvColumn& column) {
    return column.style.has(RvCheckBoxOption::LeftText) || column.style.has(RvRadioOption::LeftText);
}

int boxSize(const RvPaintContext& context, const RvColumn& column) {
    const bool scaled = column.style.has(RvCheckBoxOption::Scale) || column.style.has(RvRadioOption::Scale);
    return scaled || context.view.isPrinting() || context.isMetafile() ? context.lineHeight() : vmCheckImageSize();
}

int boxLeft(RvInstance& view, const RvColumn& column, int row, const RECT& item, int box) {
    if (column.style.kind == RvEditKind::RadioButtons)
        return hasLeftText(column) ? item.right - box - kRadioIndent : item.left + kRadioIndent;
    if (hasLeftText(column))
        return item.right - box;
    if (column.style.checkBox.text.empty() && rvExprEvalNumberAttr(view, column.alignment, row) == kCenterAlignment)
        return (item.left + item.right - box) / 2;
    return item.left;
}

void enterValue(RvInstance& view, const std::string& data) {
    const RvObjectRef column = rvCurrentColumn(view);
    const int row = view.table().currentRow;
    view.stateFlags.set(RvState::EditPending);
    rvSetItemFromText(view, data);
    // A refused value is gone: no editor holds it.
    view.stateFlags.clear(RvState::EditPending);
    if (column)
        rvRedrawObjectInRow(view, *column.get(), row, true);
    rvInvalidateCellFrame(view, row, rvTabOrder(view).current);
    UpdateWindow(view.window);
    view.checkAlive();
}

}  // namespace

std::optional<RvCheckState> rvCheckState(RvInstance& view, const RvColumn& column, int row) {
    const RvCheckBoxSettings& box = column.style.checkBox;
    std::vector<std::string_view> values{box.on, box.off};
    if (box.other)
        values.push_back(*box.other);
    constexpr RvCheckState kStates[] = {RvCheckState::On, RvCheckState::Off, RvCheckState::Other};
    const int index = CellValue{view, column, row}.indexIn(values);
    return index < 0 ? std::nullopt : std::optional{kStates[index]};
}

std::vector<const RvCodeTable::Entry*> rvRadioItems(const RvInstance& view, const RvColumn& column) {
    std::vector<const RvCodeTable::Entry*> items;
    if (const RvColumnDesc* desc = view.table().findColumn(column.column); desc && desc->codeTable) {
        for (const RvCodeTable::Entry& entry : desc->codeTable->entries()) {
            if (!entry.companion)
                items.push_back(&entry);
        }
    }
    if (items.size() < kFewestRadioItems)
        items.clear();
    return items;
}

int rvRadioSelection(RvInstance& view, const RvColumn& column, int row) {
    std::vector<std::string_view> values;
    for (const RvCodeTable::Entry* item : rvRadioItems(view, column))
        values.push_back(item->data);
    return CellValue{view, column, row}.indexIn(values);
}

RECT rvRadioItemRect(const RvColumn& column, const RECT& cell, int count, int index) {
    const int columns = column.style.limit;
    if (columns <= 0 || count <= 0)
        return {};
    const int rows = (count - 1) / columns + 1;
    const int width = (cell.right - cell.left) / columns;
    const int height = (cell.bottom - cell.top) / rows;
    const int left = cell.left + index / rows * width;
    const int top = cell.top + index % rows * height;
    return {left, top, left + width, top + height};
}

RvToggleLayout rvLayOutToggle(RvPaintContext& context, const RvColumn& column, int row, const RECT& item) {
    const int box = boxSize(context, column);
    const auto topFor = [&](int height) {
        const bool centred = column.style.kind == RvEditKind::RadioButtons;
        return centred ? std::max(item.top + (item.bottom - item.top) / 2 - height / 2, item.top) : item.top;
    };
    const int left = boxLeft(context.view, column, row, item, box);
    const int labelTop = topFor(context.lineHeight());
    RvToggleLayout layout{
        {left, topFor(box), left + box, topFor(box) + box},
        {item.left, labelTop, item.right, std::min<int>(labelTop + context.lineHeight(), item.bottom)}};
    if (hasLeftText(column))
        layout.label.right -= box + box / 2;
    else
        layout.label.left += box + box / 2;
    return layout;
}

std::optional<RECT> rvToggleFocusRect(RvPaintContext& context, const RvColumn& column, int row, const RECT& cell) {
    RECT item = cell;
    std::string_view label = column.style.checkBox.text;
    if (column.style.kind == RvEditKind::RadioButtons) {
        const auto items = rvRadioItems(context.view, column);
        const int count = static_cast<int>(items.size());
        const int selected = rvRadioSelection(context.view, column, row);
        const int index = selected < 0 ? count - 1 : selected;
        item = rvRadioItemRect(column, cell, count, index);
        label = index < 0 ? std::string_view{} : items[index]->display;
    }
    if (label.empty() || IsRectEmpty(&item))
        return std::nullopt;
    context.selectFont(column.font, row);
    RECT rect = rvLayOutToggle(context, column, row, item).label;
    const int width = std::min(rvTextExtent(context.measuringDc(), label, true).cx, rect.right - rect.left);
    if (column.flags.has(RvObjectFlag::RightToLeft))
        rect.left = rect.right - width;
    else
        rect.right = rect.left + width;
    return rect;
}

void rvCheckboxToggle(RvInstance& view) {
    if (!rvAcceptsInput(view))
        return;
    const RvColumn& column = *rvCurrentColumn(view);
    const RvCheckBoxSettings box = column.style.checkBox;
    const std::optional<RvCheckState> state = rvCheckState(view, column, rvCurrentDataRow(view));
    if (state == RvCheckState::On)
        enterValue(view, box.off);
    else
        enterValue(view, state == RvCheckState::Off ? box.other.value_or(box.on) : box.on);
}

void rvRadioChoose(RvInstance& view, int index) {
    if (!rvAcceptsInput(view))
        return;
    const RvColumn& column = *rvCurrentColumn(view);
    const int selected = rvRadioSelection(view, column, rvCurrentDataRow(view));
    const auto items = rvRadioItems(view, column);
    if (index >= 0 && index < std::ssize(items) && index != selected)
        enterValue(view, std::string{items[index]->data});
}

void rvRadioStep(RvInstance& view, int direction) {
    if (!rvAcceptsInput(view))
        return;
    const int selected = rvRadioSelection(view, *rvCurrentColumn(view), rvCurrentDataRow(view));
    rvRadioChoose(view, selected < 0 ? 0 : selected + direction);
}

void rvToggleClick(RvInstance& view, POINT point) {
    if (!rvIsInCurrentCell(view, point))
        return;
    const RvColumn& column = *rvCurrentColumn(view);
    if (column.style.kind == RvEditKind::CheckBox) {
        rvCheckboxToggle(view);
        return;
    }
    const RECT cell =
        rvGetCellRect(view, view.table().currentRow, column, rvIsInRightPane(view, point.x)).value_or(RECT{});
    const int count = static_cast<int>(rvRadioItems(view, column).size());
    for (int index = 0; index < count; ++index) {
        if (const RECT item = rvRadioItemRect(column, cell, count, index); PtInRect(&item, point)) {
            rvRadioChoose(view, index);
            return;
        }
    }
}
