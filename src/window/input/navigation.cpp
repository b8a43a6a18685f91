// Every move of the current cell that is not a click: finding the cell, and going there.
#include <recordview/messages.h>

#include <algorithm>

#include "data/rows/repeat_cells.h"
#include "data/rows/tab_order.h"
#include "data/sql/retrieve.h"
#include "data/values/entry.h"
#include "model/instance.h"
#include "model/nesting.h"
#include "services/events.h"
#include "window/edit/editors.h"
#include "window/input/input.h"
#include "window/input/navigation.h"
#include "window/input/reveal.h"
#include "window/layout/rows.h"
#include "window/layout/viewport.h"
#include "window/page/paging.h"
#include "window/scroll/scroll.h"

namespace {

// A handler that changes the tab order at every accept must not keep the move from ending.
constexpr int kMostAttempts = 8;

// A move to a row in which nothing can be edited gives up the current column; the next move takes it up again.
struct ParkedColumn {
    RvObjectRef column;
};

bool isStep(RvMove move) {
    return move >= RvMove::PreviousRow && move <= RvMove::NextColumn;
}

class Navigation {
public:
    Navigation(RvInstance& view, RvMove move, int argument) : view_{view}, move_{move}, argument_{argument} {}

    // Answers whether the move met an edge; nothing when it must be worked out again.
    std::optional<bool> run() {
        from_ = startingCell();
        if (isPointless())
            return false;
        const std::optional<RvShownCell> aim = findAim();
        const RvObjectRef aimedColumn = aim ? order().at(aim->tabIndex) : nullptr;
        if (aim != from_ && from_.row >= 0 && !acceptPendingText())
            return false;
        if (!aim)
            return true;
        if (aim->tabIndex >= 0 && (aim->tabIndex >= order().stops || order().at(aim->tabIndex) != aimedColumn.get()))
            return std::nullopt;
        if (aim->row >= rowCount())
            return false;
        const std::optional<RvShownCell> target = settle(*aim);
        if (target)
            goTo(*target, aimedColumn);
        return !target && isStep(move_);
    }

private:
    RvTabOrder& order() const { return rvTabOrder(view_); }
    int rowCount() const { return view_.table().rowCount(); }
    int lastLine() const { return rvLineStart(view_, std::max(rowCount() - 1, 0)); }
    bool staysInRow() const { return view_.stateFlags.has(RvState::SmallArea); }

    RvShownCell startingCell() const {
        const RvObject* parked = view_.state<ParkedColumn>().column.get();
        return {view_.table().currentRow, order().current < 0 && parked ? order().indexOf(*parked) : order().current};
    }

    int stopOfColumn(int number) const {
        const std::optional<RvShownCell> cell =
            rvDataToRepeatCell(view_, {std::max(rvCurrentDataRow(view_), 0), number});
        return cell && cell->tabIndex < order().stops ? cell->tabIndex : -1;
    }

    bool isPointless() const {
        if (move_ == RvMove::ToColumn)
            return stopOfColumn(argument_) < 0;
        if (move_ == RvMove::NextColumn)
            return from_.tabIndex >= order().stops;
        const RvScrollPosition scroll = rvScrollPosition(view_);
        return move_ == RvMove::None || (move_ == RvMove::ToRow && rowCount() == 1 && from_.row == 0 && scroll.y == 0 &&
                                         scroll.inRow == 0 && !view_.isNested());
    }

    // With retrieve-as-needed, more rows may be waiting.
    bool fetchUpTo(int row) const {
        while (row >= rowCount() && rvRetrieveMore(view_, false)) {
        }
        return row < rowCount();
    }

    // The last row is the last of the result, as at the bottom of the scroll bar.
    void fetchAll() const {
        if (rvRowsArePending(view_))
            rvRetrieveMore(view_, true);
    }

    bool exists(RvShownCell cell) const {
        const RvColumn* column = order().at(cell.tabIndex);
        return cell.row >= 0 && fetchUpTo(cell.row + (column ? column->rowInDetail : 0));
    }

    // The neighbour of a cell for the four steps.
    std::optional<RvShownCell> step(RvShownCell cell, RvMove move) const {
        const int lines = view_.rowsPerDetail;
        const int last = order().stops - 1;
        const bool wraps = move == RvMove::NextColumn ? cell.tabIndex >= last : cell.tabIndex <= 0;
        if (move == RvMove::PreviousRow || move == RvMove::NextRow)
            cell.row += move == RvMove::NextRow ? lines : -lines;
        else if (!wraps)
            cell.tabIndex += move == RvMove::NextColumn ? 1 : -1;
        else if (staysInRow())
            return std::nullopt;
        else if (move == RvMove::NextColumn)
            cell = {cell.row + lines, std::min(last, 0)};
        else
            cell = {cell.row - lines, last};
        return exists(cell) ? std::optional{cell} : std::nullopt;
    }

    RvShownCell cellOfRow(int row) const {
        fetchUpTo(row);
        row = std::clamp(row, 0, std::max(rowCount() - 1, 0));
        const RvColumn* column = order().at(from_.tabIndex);
        const auto repeated =
            column && view_.rowsPerDetail > 1 ? rvDataToRepeatCell(view_, {row, column->column}) : std::nullopt;
        return repeated.value_or(RvShownCell{rvLineStart(view_, row), from_.tabIndex});
    }

    // Nothing at an edge.
    std::optional<RvShownCell> findAim() const {
        const int row = std::max(from_.row, 0);
        const int last = order().stops - 1;
        std::optional<RvShownCell> aim;
        switch (move_) {
        case RvMove::FirstColumn: aim = {row, 0}; break;
        case RvMove::LastColumn: aim = {row, last}; break;
        case RvMove::FirstCell: aim = {0, 0}; break;
        case RvMove::LastCell:
            fetchAll();
            aim = {lastLine(), last};
            break;
        case RvMove::ToColumn: aim = {row, stopOfColumn(argument_)}; break;
        case RvMove::ToRow: aim = cellOfRow(std::max(argument_, 1) - 1); break;
        case RvMove::PageUp: aim = {rvRowPageAbove(view_), from_.tabIndex}; break;
        case RvMove::PageDown:
            fetchUpTo(3 * view_.table().lastVisibleRow - 2 * view_.table().firstVisibleRow + 2);
            aim = {rvRowPageBelow(view_), from_.tabIndex};
            break;
        default: aim = from_.row < 0 ? RvShownCell{0, 0} : step(from_, move_); break;
        }
        if (aim && aim->tabIndex > last)
            aim->tabIndex = -1;
        return aim;
    }

    bool acceptPendingText() const {
        if (rvSetItemFromText(view_))
            return true;
        const HWND field = rvEditWindow(view_);
        if (!view_.hasStyle(RVS_NO_UI))
            SetFocus(field ? field : view_.window);
        view_.checkAlive();
        return false;
    }

    bool takesFocus(RvShownCell cell) const {
        const RvColumn* column = order().at(cell.tabIndex);
        return column && cell.row + column->rowInDetail < rowCount() && !rvIsLineHidden(view_, cell.row) &&
               rvIsEditable(view_, *column, cell.row);
    }

    // The nearest editable cell of the row, looking first the way that the move prefers; else the row alone.
    RvShownCell settleInRow(RvShownCell aim) const {
        const int preferred = move_ == RvMove::FirstColumn || move_ == RvMove::FirstCell ? 1 : -1;
        for (const int direction : {preferred, -preferred}) {
            for (int index = aim.tabIndex; index >= 0 && index < order().stops; index += direction) {
                if (takesFocus({aim.row, index}))
                    return {aim.row, index};
            }
        }
        return {aim.row, -1};
    }

    // Passes over the cells that cannot take the focus. Nothing when they run out.
    std::optional<RvShownCell> settle(RvShownCell aim) const {
        if (aim.tabIndex < 0)
            return aim;
        if (!isStep(move_))
            return settleInRow(aim);
        std::optional<RvShownCell> cell = aim;
        if (!rvEditabilityVaries(view_))
            return std::nullopt;
        while (cell && !takesFocus(*cell))
            cell = step(*cell, move_);
        return cell;
    }

    void goTo(RvShownCell target, const RvObjectRef& aimedColumn) const {
        UpdateWindow(view_.window);
        view_.checkAlive();
        rvRevealCell(view_, target, move_);
        if (target.row >= rowCount())
            return;
        const int current = view_.table().currentRow;
        view_.state<ParkedColumn>().column = target.tabIndex < 0 ? aimedColumn : nullptr;
        if (target == RvShownCell{current, order().current})
            return;
        if (target.tabIndex >= 0 || order().current >= 0)
            rvSetCurrentCell(view_, target.row, target.tabIndex);
        else if (!rvRowFocusChanging(view_, current, target.row) && target.row < rowCount())
            rvSetCurrentRow(view_, target.row, current);
    }

    RvInstance& view_;
    RvMove move_;
    int argument_;
    RvShownCell from_{};
};

bool navigatePaged(RvInstance& view, RvMove move, int argument) {
    const int range = rvViewport(view).pane(false).range;
    switch (move) {
    case RvMove::PreviousRow: rvPagedMove(view, RvPageMove::LineUp); break;
    case RvMove::NextRow: rvPagedMove(view, RvPageMove::LineDown); break;
    case RvMove::FirstColumn: rvScrollBy(view, false, -range, 0); break;
    case RvMove::LastColumn: rvScrollBy(view, false, range, 0); break;
    case RvMove::FirstCell: rvPagedMove(view, RvPageMove::First); break;
    case RvMove::LastCell: rvPagedMove(view, RvPageMove::Last); break;
    case RvMove::PageUp: rvPagedMove(view, RvPageMove::ScreenUp); break;
    case RvMove::PageDown: rvPagedMove(view, RvPageMove::ScreenDown); break;
    case RvMove::ToRow: rvPagedShowRow(view, std::max(argument, 1) - 1); break;
    default: return true;
    }
    return false;
}

RvMove moveOfMessage(UINT message) {
    switch (message) {
    case RVM_SCROLLTOROW: return RvMove::ToRow;
    case RVM_SCROLLNEXTROW: return RvMove::NextRow;
    case RVM_SCROLLPRIORROW: return RvMove::PreviousRow;
    case RVM_SCROLLNEXTPAGE: return RvMove::PageDown;
    case RVM_SCROLLPRIORPAGE: return RvMove::PageUp;
    case RVM_SCROLLFIRST: return RvMove::FirstCell;
    case RVM_NAV5: return RvMove::FirstColumn;
    case RVM_SCROLLLAST: return RvMove::LastCell;
    case RVM_NAV7: return RvMove::LastColumn;
    case RVM_NAV12: return RvMove::ToColumn;
    default: return RvMove::None;
    }
}

}  // namespace

bool rvNavigate(RvInstance& view, RvMove move, int argument) {
    if (view.isRichText())
        return false;
    if (view.stateFlags.has(RvState::RedrawOff)) {
        const ScopedFlag redraw{view.stateFlags, RvState::RedrawOff, false};
        rvUpdateVisibleRows(view);
        rvAdjustScrollBars(view);
    }
    if (view.isPaged())
        return navigatePaged(view, move, argument);
    for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
        if (view.table().rowCount() == 0)
            return true;
        if (const std::optional<bool> atEdge = Navigation{view, move, argument}.run())
            return *atEdge;
    }
    return false;
}

int rvNavigateByMessage(RvInstance& view, UINT message, int argument) {
    RvInstance& root = rvNestRoot(view);
    const RvPin pin{root};
    rvNavigate(root, moveOfMessage(message), argument);
    view.checkAlive();
    return root.table().rowCount() > 0 ? root.table().firstVisibleRow + 1 : 0;
}
