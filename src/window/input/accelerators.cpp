// The letters that lead to a column or press a button.
#include <kfvm/text.h>

#include "data/rows/buffer.h"
#include "data/rows/tab_order.h"
#include "expr/attributes.h"
#include "model/drawing_objects.h"
#include "services/editor.h"
#include "window/edit/toggles.h"
#include "window/input/button_actions.h"
#include "window/input/input.h"
#include "window/input/input_state.h"
#include "window/input/navigation.h"
#include "window/layout/measure.h"

namespace {

// "&&" is an ampersand.
bool hasMnemonic(std::string_view label, char folded) {
    // Steps over both characters of a pair: in "Save && &Exit" the "&&" is skipped and the E
    // decides. The first single ampersand settles the answer, and one at the very end of the label
    // is ignored.
    for (size_t at = label.find('&'); at != std::string_view::npos && at + 1 < label.size();
         at = label.find('&', at + 2)) {
        if (label[at + 1] != '&')
            return vmCharFold(label[at + 1]) == folded;
    }
    return false;
}

// The item's position from 0, or -1 if the column has no radio buttons or none of them answers to
// the letter.
int radioItemFor(const RvInstance& view, const RvColumn& column, char folded) {
    if (column.style.kind != RvEditKind::RadioButtons)
        return -1;
    const auto items = rvRadioItems(view, column);
    const auto found =
        std::ranges::find_if(items, [&](const auto* item) { return hasMnemonic(item->display, folded); });
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

// Expects a character that is already folded, as each comparison folds just the label's side.
bool answersTo(const RvInstance& view, const RvColumn& column, char folded) {
    return vmCharFold(column.accelerator) == folded || radioItemFor(view, column, folded) >= 0 ||
           (column.style.kind == RvEditKind::CheckBox && hasMnemonic(column.style.checkBox.text, folded));
}

void goToColumn(RvInstance& view, const RvColumn& column, char folded) {
    const RvColumn* current = rvCurrentColumn(view);
    // Noted before the move, which makes the column current. The letter thus only leads to a
    // column at first, and toggles or chooses in it when it was current already.
    const bool wasCurrent = current && current->column == column.column;
    rvNavigate(view, RvMove::ToColumn, column.column);
    view.stateFlags.set(RvState::AltKeyConsumed);
    if (!wasCurrent)
        return;
    if (const RvEditKind kind = rvCurrentCellStyle(view).kind; kind == RvEditKind::CheckBox)
        rvCheckboxToggle(view);
    else if (kind == RvEditKind::RadioButtons)
        rvRadioChoose(view, radioItemFor(view, column, folded));
}

void pressButton(RvInstance& view, RvButton& button, int row) {
    RvInputState& input = rvInputState(view);
    // Marks the button as pressed while its action runs. The row is noted together with the
    // version of the row set it was taken from.
    const ScopedValue pressed{input.pressedButton, &button};
    input.pressedRow = row;
    input.pressedRowSet = rvRowSetVersion(view);
    view.modeFlags.clear(RvMode::LeftButtonDown);
    rvButtonAction(view, button, row);
}

}  // namespace

// Columns come before buttons, and the first match ends the search, so a letter shared by both
// goes to the column. Without rows nothing answers, not even a button.
bool rvFocusByAccelerator(RvInstance& view, char character) {
    if (character == '\0' || view.table().rowCount() == 0)
        return false;
    const char folded = vmCharFold(character);
    for (const RvColumn* column : view.objectsOf<RvColumn>()) {
        if (answersTo(view, *column, folded)) {
            goToColumn(view, *column, folded);
            return true;
        }
    }
    const int row = view.table().currentRow;
    for (RvButton* button : view.objectsOf<RvButton>()) {
        // A button's text is evaluated for the current row; one without a value counts as empty
        // and has no letter.
        if (rvIsVisible(view, *button, row) &&
            hasMnemonic(rvExprEvalStringAttr(view, button->text, row).value_or(""), folded)) {
            pressButton(view, *button, row);
            return true;
        }
    }
    return false;
}
