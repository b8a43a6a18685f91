// The text that goes into an editor and comes out of it.
#include <kfvm/edit_mask.h>

#include "base/host_text.h"
#include "common/text.h"
#include "data/rows/tab_order.h"
#include "data/values/code_tables.h"
#include "data/values/drop_down.h"
#include "data/values/entry.h"
#include "data/values/value_text.h"
#include "expr/attributes.h"
#include "model/instance.h"
#include "model/mask_kind.h"
#include "services/window.h"
#include "window/edit/drop_child.h"
#include "window/edit/editors.h"
#include "window/edit/list_box.h"

namespace {

// rvLoadCurrentEditor sets this limit for a criteria cell in place of the limit from the column's
// style.
constexpr int kCriteriaLimit = 256;

RvColumnType typeOf(const RvInstance& view, const RvColumn& column) {
    const RvColumnDesc* desc = view.table().findColumn(column.column);
    return desc ? desc->type : RvColumnType::None;
}

const RvCodeTable* codeTableOf(const RvInstance& view, const RvColumn& column) {
    const RvColumnDesc* desc = view.table().findColumn(column.column);
    return desc ? desc->codeTable.get() : nullptr;
}

unsigned maskOptions(const RvColumnStyle& style) {
    // The options are translated one by one, so the column's flags need not have the same bit
    // values as the mask control's. An option that is not listed here does not reach the control.
    constexpr std::pair<RvMaskOption, unsigned> kOptions[] = {{RvMaskOption::AutoSkip, VM_MASK_AUTOSKIP},
                                                              {RvMaskOption::Spin, VM_MASK_SPIN},
                                                              {RvMaskOption::ReadOnly, VM_MASK_READ_ONLY},
                                                              {RvMaskOption::CodeTable, VM_MASK_CODE_TABLE}};
    unsigned options = 0;
    for (const auto& [option, bit] : kOptions)
        options |= style.has(option) ? bit : 0;
    return options;
}

bool usesCodeTable(const RvColumnStyle& style) {
    // Both drop-down kinds look in the code table even without the option. For a DropDownView the
    // table serves displayText when no child row holds the value.
    return style.has(RvEditOption::CodeTable) || style.kind == RvEditKind::DropDownList ||
           style.kind == RvEditKind::DropDownView;
}

std::string displayText(const RvInstance& view, const RvColumn& column, std::optional<std::string_view> data) {
    const RvCodeTable* table = usesCodeTable(column.style) ? codeTableOf(view, column) : nullptr;
    // Null is looked up as kNullText, so a table can give it a text of its own. With an entry of
    // data "1" and display "Open", the value "1" shows as "Open". A value "7" without an entry
    // shows as "7", and null without one as an empty text.
    const RvCodeTable::Entry* entry = table ? table->findData(data.value_or(kNullText)) : nullptr;
    return entry ? entry->display : std::string{data.value_or("")};
}

void showInList(RvInstance& view, const RvEditor& editor, const std::string& text) {
    rvSetFieldText(view, editor, text);
    if (RvListBox* list = RvListBox::fromWindow(editor.list))
        list->follow(text);
}

void showInChild(RvInstance& view, RvEditor& editor, const RvColumn& column, std::optional<std::string_view> data) {
    // Accepting a picked row loads its value again, which must not move the list to an earlier row of that value.
    if (editor.picked && data == editor.picked->data && editor.picked->display == editor.fieldText() &&
        view.stateFlags.has(RvState::DropDownOpen))
        return;
    // Row numbers count from 1 here, and 0 stands for no match; rvShowChildRow takes 1 off before
    // it reads the child's rows. Without a live child there is nothing to search.
    const int row = editor.child() ? rvDropDownFindRow(view, column, data.value_or(""), RvDropDownKey::Data) : 0;
    if (row > 0) {
        rvShowChildRow(view, editor, column, row);
    } else {
        // A pick left from an earlier value has to go. If its display text equalled the new text,
        // rvEditGetText would return the old data.
        editor.picked.reset();
        rvSetFieldText(view, editor, displayText(view, column, data));
    }
    if (RvInstance* child = editor.child())
        rvSelectChildRow(*child, row, std::max(row, 1));
    view.checkAlive();
}

void setLimit(const RvEditor& editor, int limit) {
    // A static field is not an edit control and an edit mask is left to its mask, so neither gets
    // a limit.
    if (editor.field && editor.spec.kind != RvEditKind::EditMask && !editor.isStatic())
        editor.limitText(limit);
}

// An edit mask chooses its own selection.
void selectInitially(const RvEditor& editor, const RvColumn& column, const RvCellStyle& style) {
    if (!editor.field || editor.isStatic() || style.kind == RvEditKind::EditMask)
        return;
    // A range from 0 to -1 selects the whole text, so typing replaces it. A range from 0 to 0
    // selects nothing and puts the caret before the first character.
    const bool all =
        style.role == RvCellRole::Criteria || style.allowsEdit || column.style.has(RvEditOption::AutoSelect);
    SendMessageA(editor.field, EM_SETSEL, 0, all ? -1 : 0);
    SendMessageA(editor.field, EM_SCROLLCARET, 0, 0);
}

std::optional<std::string> maskData(RvInstance& view, const RvEditor& editor, const RvColumn& column) {
    // The control's own modify mark is moved into EditPending and then cleared, so a second read
    // without new typing finds no mark. The view's flag outlasts this read; loading the editor
    // clears it.
    if (SendMessageA(editor.field, EM_GETMODIFY, 0, 0)) {
        view.stateFlags.set(RvState::EditPending);
        SendMessageA(editor.field, EM_SETMODIFY, FALSE, 0);
    }
    std::string value = rvHeldText(editor);
    const RvCodeTable* table = column.style.has(RvMaskOption::CodeTable) ? codeTableOf(view, column) : nullptr;
    // An empty value turns into null in two cases: the code table in use knows null, or the column
    // holds a date or time. In other columns it stays an empty text, which is not the same as
    // null.
    if (table && table->findNull() && (value.empty() || rvIsNullText(value)))
        return std::nullopt;
    if (value.empty() && rvIsDateOrTime(typeOf(view, column)))
        return std::nullopt;
    return value;
}

std::string shownText(HWND field) {
    std::string text(field ? static_cast<size_t>(GetWindowTextLengthA(field)) : 0, '\0');
    // GetWindowTextLengthA may report more than is copied, so the string is cut to the count that
    // GetWindowTextA returns. The extra 1 is for the terminator, for which a std::string has room
    // after its last character.
    if (!text.empty())
        text.resize(static_cast<size_t>(GetWindowTextA(field, text.data(), static_cast<int>(text.size()) + 1)));
    return text;
}

// A text without line breaks takes those that the field makes.
std::string_view lineBreakOf(std::string_view text) {
    // The first break decides for the whole text: "a\nb\r\nc" gives "\n", because the two
    // characters at the first break are "\nb" and not the field's own break.
    const size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos || text.substr(at, 2) == kFieldLineBreak)
        return kFieldLineBreak;
    return text[at] == '\n' ? "\n" : "\r";
}

}  // namespace

std::string RvEditor::fieldText() const {
    const std::string text = shownText(field);
    // This undoes the conversion in rvSetFieldText. An item "a\nb" is shown with the field's line
    // break and read back as "a\nb", so a text that was not edited still compares equal to its
    // item.
    return breaksLines() && lineBreak != kFieldLineBreak ? replaceAll(text, kFieldLineBreak, lineBreak) : text;
}

void RvEditor::limitText(int limit) const {
    // The limit is kept in characters of the item, and fieldLimit converts it for the window. A
    // negative limit becomes 0, which an edit control takes as its largest possible limit and not
    // as room for no text.
    itemLimit = std::max(limit, 0);
    SendMessageA(field, EM_LIMITTEXT, fieldLimit(), 0);
}

void RvEditor::fitLimit() const {
    // The number of line breaks shown may have changed, and with it the limit the window needs. A
    // limit of 0 does not depend on the text and stays as it was set.
    if (itemLimit > 0 && breaksLines())
        SendMessageA(field, EM_LIMITTEXT, fieldLimit(), 0);
}

int RvEditor::fieldLimit() const {
    int limit = itemLimit;
    // A break that is one character in the item takes two in the field, so the window is allowed
    // one more for each break shown. With a limit of 10 and the item "a\nb\nc" the field holds 7
    // characters for the item's 5, and the result is 12.
    if (limit > 0 && breaksLines() && lineBreak != kFieldLineBreak) {
        const std::string text = shownText(field);
        for (size_t at = 0; (at = text.find(kFieldLineBreak, at)) != std::string::npos; at += kFieldLineBreak.size())
            ++limit;
    }
    return limit;
}

std::string rvHeldText(const RvEditor& editor) {
    // A mask control is asked for its value, since its window text can contain characters of the
    // mask. Without a window the first branch applies and gives an empty text.
    if (!editor.field || editor.spec.kind != RvEditKind::EditMask)
        return editor.fieldText();
    return rvCollectText([&](char* buffer, int size) { vmEditMaskGetValue(editor.field, buffer, size); });
}

void rvSetFieldText(RvInstance& view, const RvEditor& editor, const std::string& text) {
    // The flag is up while the window takes the text, so that code reached from that call can tell
    // it from typing.
    const ScopedFlag setting{view.stateFlags, RvState::SettingEditText};
    if (!editor.field)
        return;
    if (!editor.breaksLines())
        return static_cast<void>(SetWindowTextA(editor.field, text.c_str()));
    // The order matters: fieldLimit uses lineBreak and counts the breaks already in the window, so
    // both must be new before fitLimit runs. The old limit does not cut the text, as it applies to
    // typing and not to SetWindowTextA.
    editor.lineBreak = lineBreakOf(text);
    SetWindowTextA(editor.field, replaceLineBreaks(text, kFieldLineBreak).c_str());
    editor.fitLimit();
}

void rvShowChildRow(RvInstance& view, RvEditor& editor, const RvColumn& column, int row) {
    RvInstance* child = editor.child();
    // Row 1 is the child's row 0. For a row outside the child, the field and the pick stay as they
    // are.
    if (!child || !child->table().rows->contains(row - 1))
        return;
    const RvTableDesc& table = child->table();
    const int display = table.columnNumber(column.style.ddrv.displayColumn);
    const int data = table.columnNumber(column.style.ddrv.dataColumn);
    // Column number 0 means that the child has no such column. Without a display column the field
    // is emptied; without a data column no pick is kept, and rvEditGetText has to find the data
    // from the text.
    const std::string text = display ? rvCellDataText(*child, row - 1, display) : "";
    editor.picked.reset();
    if (data) {
        // The pick holds plain strings, so null is stored as kNullText. rvEditGetText turns it
        // back into null.
        const bool isNull = table.rows->isNull(table.rows->row(row - 1), data);
        editor.picked = {text, isNull ? std::string{kNullText} : rvCellDataText(*child, row - 1, data)};
    }
    rvSetFieldText(view, editor, text);
}

void rvConfigureMask(RvInstance& view, const RvColumn& column, int row) {
    const std::shared_ptr<RvEditor> editor = rvEditorOf(column);
    if (!editor || !editor->field || editor->spec.kind != RvEditKind::EditMask)
        return;
    const RvMaskSettings& own = column.style.mask;
    // The mask can be an expression whose result differs by row, which is why the caller passes
    // one.
    const std::string mask = rvExprEvalStringAttr(view, own.mask, row).value_or("");
    std::vector<VmEditMaskCode> codes;
    if (const RvCodeTable* table = codeTableOf(view, column)) {
        for (const RvCodeTable::Entry& entry : table->entries()) {
            if (!entry.companion)
                codes.push_back({entry.display.c_str(), entry.data.c_str()});
        }
    }
    VmEditMaskSettings settings{mask.c_str(),
                                static_cast<int>(rvMaskKindOf(typeOf(view, column))),
                                maskOptions(column.style),
                                own.spinRange ? own.spinRange->c_str() : nullptr,
                                static_cast<double>(own.spinIncrement),
                                codes.data(),
                                static_cast<int>(codes.size())};
    const ScopedFlag setting{view.stateFlags, RvState::SettingEditText};
    // If the control refuses the settings, they are sent again with an empty mask and otherwise
    // unchanged.
    if (!vmEditMaskConfigure(editor->field, &settings)) {
        settings.mask = "";
        vmEditMaskConfigure(editor->field, &settings);
    }
}

void rvEditReconfigure(RvInstance& view, const RvColumn& column) {
    rvConfigureMask(view, column, view.table().currentRow + column.rowInDetail);
    const std::shared_ptr<RvEditor> editor = rvEditorOf(column);
    // Columns with equal specs can share one editor, so a column that is not current must not
    // change the limit.
    if (editor && &column == rvCurrentColumn(view))
        setLimit(*editor, column.style.limit);
}

void rvEditSetText(RvInstance& view, std::optional<std::string_view> dataText) {
    rvActivateCurrentEditor(view);
    const std::shared_ptr<RvEditor> editor = rvCurrentEditor(view);
    RvColumn* column = rvCurrentColumn(view);
    if (!editor || !column)
        return;
    if (!rvIsEditorShown(view))
        rvRedrawObjectInRow(view, *column, view.table().currentRow, false);
    if (!editor->field)
        return;
    // Criteria and sort order cells take the text as it is; code tables and child rows apply to
    // values.
    if (rvCurrentCellStyle(view).role != RvCellRole::Value) {
        showInList(view, *editor, std::string{dataText.value_or("")});
    } else if (editor->spec.kind == RvEditKind::DropDownView) {
        showInChild(view, *editor, *column, dataText);
    } else if (editor->spec.kind == RvEditKind::EditMask) {
        // A constant mask was already set by rvEditValuesChanged. Any other may depend on the row,
        // so it is evaluated again before the control receives the value.
        if (!rvIsConstant(column->style.mask.mask))
            rvConfigureMask(view, *column, rvCurrentDataRow(view));
        const ScopedFlag setting{view.stateFlags, RvState::SettingEditText};
        vmEditMaskSetValue(editor->field, std::string{dataText.value_or("")}.c_str());
    } else {
        showInList(view, *editor, displayText(view, *column, dataText));
    }
}

void rvLoadCurrentEditor(RvInstance& view) {
    rvActivateCurrentEditor(view);
    if (const std::optional<std::string> text = rvCurrentItemText(view))
        rvEditSetText(view, *text);
    // This comes after the text is set, so that loading an item does not count as an edit.
    view.stateFlags.clear(RvState::EditPending);
    const std::shared_ptr<RvEditor> editor = rvCurrentEditor(view);
    if (!editor)
        return;
    const RvColumn& column = *rvCurrentColumn(view);
    const RvCellStyle style = rvCurrentCellStyle(view);
    setLimit(*editor, style.role == RvCellRole::Criteria ? kCriteriaLimit : column.style.limit);
    selectInitially(*editor, column, style);
}

std::optional<std::string> rvEditGetText(RvInstance& view) {
    const RvColumn* column = rvCurrentColumn(view);
    if (!column)
        return std::nullopt;
    const RvCellStyle style = rvCurrentCellStyle(view);
    const std::shared_ptr<RvEditor> editor = rvCurrentEditor(view);
    // Toggles and cells without a field have no text being edited, so the item's own text is the
    // answer.
    if (style.isToggle() || !editor || !editor->field)
        return rvCurrentItemText(view);
    if (style.kind == RvEditKind::EditMask)
        return maskData(view, *editor, *column);

    std::string text = editor->fieldText();
    // This test comes before the one for the role, so the null text also gives null in a criteria
    // cell.
    if (rvIsNullText(text))
        return std::nullopt;
    if (style.role != RvCellRole::Value)
        return text;
    // The pick decides before any search by text. If two child rows show "Smith" with data "3" and
    // "8" and the second was picked, the result is "8". Once the user types something else, the
    // texts differ and the pick no longer counts.
    if (editor->picked && editor->picked->display == text)
        return rvIsNullText(editor->picked->data) ? std::nullopt : std::optional{editor->picked->data};
    // An empty text has to be settled before the lookups below, which would otherwise search for
    // it as a display text.
    if (text.empty() && column->style.nilIsNull())
        return std::nullopt;
    if (style.kind == RvEditKind::DropDownView)
        return rvDropDownTextToData(view, *column, std::move(text));
    return usesCodeTable(column->style) ? rvCodeTableToData(view, std::move(text), column->column) : text;
}
