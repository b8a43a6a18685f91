/*
 * Takes the text entered for a cell and either stores it or refuses it. acceptAtCurrent chooses
 * the path: data is converted, announced and stored as a value, while criteria in query mode are
 * checked, announced and stored as text. True means that the focus may move, which includes
 * entries that were dropped; false means that it must stay. Handlers can run between the steps, so
 * the rows and the mode are tested again before a write. RvState::EditPending marks an entry that
 * still has to be dealt with.
 */
#include "data/values/entry.h"

#include <algorithm>
#include <array>

#include "common/text.h"
#include "data/order/aggregates.h"
#include "data/query/criteria.h"
#include "data/rows/buffer.h"
#include "data/rows/share.h"
#include "data/rows/tab_order.h"
#include "data/values/drop_down.h"
#include "data/values/item_change.h"
#include "data/values/pending_entry.h"
#include "data/values/value_text.h"
#include "expr/dependencies.h"
#include "model/code_table.h"
#include "model/instance.h"
#include "services/editor.h"
#include "services/window.h"

namespace {

// The data path uses the object without a test, so a cell without one may be passed to
// acceptCriteria but not to acceptValue.
struct Cell {
    RvColumn* object;  // Null for a criteria cell whose column has none.
    int row;
    int column;
};

// Nothing stands for null. An empty text becomes null when the object's style says so; without an
// object it stays an empty text.
RvEnteredText enteredText(std::string_view text, const RvColumn* object) {
    if (rvIsNullText(text) || (text.empty() && object && object->style.nilIsNull()))
        return std::nullopt;
    return std::string{text};
}

bool isNull(const RvInstance& view, const Cell& cell) {
    const RvRowStore& store = *view.table().rows;
    return store.isNull(store.row(cell.row), cell.column);
}

// The entry has been dealt with, one way or another, and the focus may move.
bool settle(RvInstance& view) {
    view.stateFlags.clear(RvState::EditPending);
    return true;
}

bool hasSlidingObjects(const RvBand& band) {
    return std::ranges::any_of(band.objects, [](const auto& object) {
        return object->flags.hasAny(
            {RvObjectFlag::SlideLeft, RvObjectFlag::SlideUpAllAbove, RvObjectFlag::SlideUpDirectlyAbove});
    });
}

void redrawAround(RvInstance& view, const Cell& cell) {
    const RvColumn& object = *cell.object;
    // Automatic height and sliding objects can move things outside the cell, so the whole view is
    // invalidated, not just what depends on the column.
    if (object.flags.has(RvObjectFlag::HeightAutosize) || (object.band && hasSlidingObjects(*object.band)))
        rvInvalidate(view);
    rvRedrawColumnDependents(view, cell.column, cell.row);
}

// A text taken from a drop-down list is the child's, and so are the characters that its stand-ins stand for, whatever
// the item held before.
std::optional<RvEditedText> ownTextInList(RvInstance& view, const Cell& cell, const RvValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    if (!text || cell.object->style.kind != RvEditKind::DropDownView)
        return std::nullopt;
    return rvDropDownOwnText(view, *cell.object, *text);
}

bool storeValue(RvInstance& view, const Cell& cell, const RvValue& value) {
    // An object whose place depends on the value must be erased where it was.
    redrawAround(view, cell);
    // The row can have gone while handlers ran; there is nothing left to store into, and the entry
    // is given up.
    if (!view.table().rows->contains(cell.row))
        return settle(view);
    std::optional<RvEditedText> own = ownTextInList(view, cell, value);
    rvBufferSetItem(view, cell.row, cell.column, rvViewOf(value));
    // The mark describes the text just stored, so it follows the write. When no row of the list
    // holds the text, the item stays as rvBufferSetItem left it.
    if (own) {
        const bool isStandIn = own->kind != RvEditedText::Kind::Plain;
        view.table().rows->row(cell.row).markStandIn(cell.column, RvStandIn::Current, isStandIn, std::move(own->exact));
    }
    settle(view);
    rvDataChanged(view);
    redrawAround(view, cell);
    rvInvalidateSparseRows(view, cell.row);
    rvFitRowToObject(view, *cell.object, cell.row);
    if (rvIsShared(view))
        rvShareItemChanged(view, cell.row, cell.column);
    return true;
}

// A cell that was only passed through must still not be left empty when it is required.
bool mayLeaveUntouched(RvInstance& view, const Cell& cell, const RvEnteredText& text) {
    if (!isNull(view, cell))
        return true;
    const RvItemErrorReply reply = rvItemError(view, text, cell.object, cell.row, cell.column, true);
    return reply == RvItemErrorReply::Accepted || reply == RvItemErrorReply::Dismissed;
}

bool acceptValue(RvInstance& view, const Cell& cell, const RvEnteredText& text) {
    const RvColumnType type = view.table().columns[cell.column].type;
    // The conversion can run handlers. A different version afterwards means that the row number
    // may stand for another row, so the entry is dropped instead of being written there.
    const uint32_t version = rvRowSetVersion(view);
    const RvConversion conversion = rvTextToValue(view, text, cell.row, cell.column, cell.object);
    if (!conversion.accepted)
        return false;
    if (!conversion.value || rvRowSetVersion(view) != version)
        return settle(view);

    switch (rvAnnounceItemChange(view, text, cell.object, cell.row, cell.column)) {
    case RvItemChangedReply::Store: return storeValue(view, cell, *conversion.value);
    case RvItemChangedReply::Drop: return settle(view);
    case RvItemChangedReply::Reject: break;
    }
    // After a rejection the error shows the converted value in its display form, not the text as
    // typed. Any reply but a dismissal keeps the focus in the cell.
    const std::string shown = rvFormatItemValue(view, rvViewOf(*conversion.value), type, cell.object);
    return rvItemError(view, shown, cell.object, cell.row, cell.column) == RvItemErrorReply::Dismissed;
}

// A word of the criteria language on its own is a value to search for.
RvEnteredText quoteLoneKeyword(RvEnteredText text) {
    // The whole text must equal the keyword: or becomes 'or', while or 5 remains a criterion.
    constexpr std::array<std::string_view, 4> kKeywords{"and", "or", "in", "like"};
    const auto isText = [&text](std::string_view keyword) { return equalsNoCase(*text, keyword); };
    return text && std::ranges::any_of(kKeywords, isText) ? quoteDoubling(*text, '\'') : text;
}

bool acceptCriteria(RvInstance& view, const Cell& cell, const RvEnteredText& typed) {
    const RvEnteredText entered = quoteLoneKeyword(typed);
    // Handlers are told what was entered, but kept is what gets stored. A dismissed error empties
    // it, so the cell becomes null; an accepted one stores the text although the check failed.
    RvEnteredText kept = entered;
    if (!rvQueryCheckCriteria(view, entered.value_or(""), cell.column, cell.row)) {
        const RvItemErrorReply reply = rvItemError(view, entered, cell.object, cell.row, cell.column);
        if (reply == RvItemErrorReply::Dismissed)
            kept.reset();
        else if (reply != RvItemErrorReply::Accepted)
            return false;
    }
    switch (rvAnnounceItemChange(view, entered, cell.object, cell.row, cell.column)) {
    case RvItemChangedReply::Store: break;
    case RvItemChangedReply::Drop: return settle(view);
    case RvItemChangedReply::Reject:
        return rvItemError(view, kept, cell.object, cell.row, cell.column) == RvItemErrorReply::Dismissed;
    }
    // A handler may have left query mode, and criteria must never reach a data row.
    if (!view.inQueryMode() || !view.table().rows->contains(cell.row))
        return settle(view);

    // Criteria go in as text whatever the column's type, unlike the converted values of
    // storeValue.
    rvBufferSetItem(view, cell.row, cell.column, kept ? RvValueView{*kept} : RvValueView{});
    rvRedrawColumnDependents(view, cell.column, cell.row);
    if (cell.object)
        rvFitRowToObject(view, *cell.object, cell.row);
    return settle(view);
}

std::optional<Cell> currentCell(const RvInstance& view) {
    RvColumn* object = rvCurrentColumn(view);
    const int row = rvCurrentDataRow(view);
    if (!object || !view.table().rows->contains(row) || !view.table().hasColumn(object->column))
        return std::nullopt;
    return Cell{object, row, object->column};
}

bool acceptAtCurrent(RvInstance& view, std::optional<std::string_view> given) {
    const std::optional<Cell> cell = currentCell(view);
    // Without a usable cell, or in a read-only view, there is nothing to refuse, so the answer is
    // true.
    if (!cell || view.stateFlags.hasAny({RvState::QuerySwitching, RvState::ReadOnly}))
        return true;
    // A handler that gets here while an entry is being judged is refused, so the same text is not
    // judged a second time inside the first.
    if (rvIsJudgingEntry(view))
        return false;
    const auto text = [&] { return given ? enteredText(*given, cell->object) : rvEditGetText(view); };
    const bool typed = view.stateFlags.has(RvState::EditPending);
    // A given text is taken in query mode even when no entry is pending. Outside it, the text is
    // converted and stored just when one is pending.
    if (view.inQueryMode())
        return !(typed || given) || acceptCriteria(view, *cell, text());
    if (view.table().rows->row(cell->row).flags.has(RvRowFlag::Removed))
        return true;
    if (typed && !acceptValue(view, *cell, text())) {
        // The refused text stays in the editor, selected, so that what is typed next replaces it.
        view.checkAlive();
        if (const HWND field = given ? nullptr : rvEditWindow(view))
            SendMessageA(field, EM_SETSEL, 0, -1);
        return false;
    }
    if (typed)
        return true;
    return !cell->object->style.required() || mayLeaveUntouched(view, *cell, text());
}

}  // namespace

bool rvSetItemFromText(RvInstance& view) {
    return acceptAtCurrent(view, std::nullopt);
}

bool rvSetItemFromText(RvInstance& view, std::string_view text) {
    return acceptAtCurrent(view, text);
}

// Works on the named cell instead of the current one. An unknown column or a switch of query mode
// under way leaves the row as it is and still answers true.
bool rvQuerySetCriteriaText(RvInstance& view, std::string_view text, int row, int number) {
    const RvColumnDesc* column = view.table().findColumn(number);
    if (!column || view.stateFlags.has(RvState::QuerySwitching))
        return true;
    auto* object = column->object.as<RvColumn>();
    return acceptCriteria(view, {object, row, number}, enteredText(text, object));
}

std::optional<std::string> rvCurrentItemText(RvInstance& view) {
    const std::optional<Cell> cell = currentCell(view);
    if (!cell)
        return std::nullopt;
    // A null cell shows the text that the code table has for null, and this goes before the rule
    // for drop-down columns.
    if (const RvCodeTable* codes = rvCurrentColumnCodeTable(view); codes && codes->findNull() && isNull(view, *cell))
        return codes->findNull()->display;
    // The data text is returned here, not the display value that rvGetDisplayValue would find in
    // the child.
    if (cell->object->style.kind == RvEditKind::DropDownView)
        return rvCellDataText(view, cell->row, cell->column);
    return rvValueToText(view, cell->row, *cell->object);
}

// Putting the cell's text back discards what was typed, so the entry is no longer pending. Without
// a current cell both the editor and the flag stay as they are.
void rvEditRefreshText(RvInstance& view) {
    if (const std::optional<std::string> text = rvCurrentItemText(view)) {
        rvEditSetText(view, *text);
        settle(view);
    }
}
