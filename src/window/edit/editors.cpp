// Making, finding and destroying the editors.
#include "window/edit/editors.h"

#include <kfvm/edit_mask.h>

#include <algorithm>
#include <string>
#include <unordered_set>

#include "base/strings.h"
#include "data/rows/tab_order.h"
#include "expr/attributes.h"
#include "model/instance.h"
#include "services/frame.h"
#include "window/edit/drop_child.h"
#include "window/edit/list_box.h"
#include "window/edit/static_field.h"

namespace {

constexpr std::string_view kEditClass = "edit";
// None of these styles contains WS_VISIBLE, and createWindow passes a size of zero, so a new
// window stays unseen until it is placed and shown.
constexpr DWORD kFieldStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD kQueryFieldStyle = WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL | ES_MULTILINE;
constexpr DWORD kDropStyle = WS_POPUP | WS_BORDER;
constexpr DWORD kAlignmentAndMultiline = ES_CENTER | ES_RIGHT | ES_MULTILINE;

enum Alignment { kRight = 1, kCenter = 2 };

// The link is weak because the view's RvEditors owns the editors. When an editor is dropped there
// and no one else holds it, rvEditorOf returns null for the column.
struct ColumnEditor {
    std::weak_ptr<RvEditor> editor;
};

DWORD styleIf(bool wanted, DWORD style) {
    return wanted ? style : 0;
}

DWORD caseStyle(const RvColumnStyle& style) {
    return style.upperCase() ? ES_UPPERCASE : styleIf(style.lowerCase(), ES_LOWERCASE);
}

DWORD alignmentStyle(RvInstance& view, const RvColumn& column) {
    const int alignment = rvAttrValueConvert(view, column.alignment);
    // Right-to-left wins over centring: a centred column with that flag is aligned right.
    if (alignment == kRight || column.flags.has(RvObjectFlag::RightToLeft))
        return ES_RIGHT;
    return styleIf(alignment == kCenter, ES_CENTER);
}

void describeEdit(RvEditorSpec& spec, RvInstance& view, const RvColumn& column) {
    // In these views the spec keeps its empty class. The column still gets an editor object, but
    // createWindows makes no window for it, so users of an editor must expect a null field.
    if (view.hasStyle(RVS_DROP_DOWN) || view.processing == RvProcessing::Label ||
        view.modeFlags.hasAny({RvMode::Nested, RvMode::HasNestedReports}))
        return;
    const RvColumnStyle& style = column.style;
    spec.fieldClass = kEditClass;
    spec.fieldStyle = kFieldStyle | ES_MULTILINE | caseStyle(style) | alignmentStyle(view, column) |
                      styleIf(style.has(RvEditOption::AutoHScroll), ES_AUTOHSCROLL) |
                      styleIf(style.has(RvEditOption::AutoVScroll), ES_AUTOVSCROLL) |
                      styleIf(style.has(RvEditOption::DisplayOnly), ES_READONLY) |
                      styleIf(style.has(RvEditOption::HScrollBar), WS_HSCROLL) |
                      styleIf(style.has(RvEditOption::VScrollBar), WS_VSCROLL);
    // An edit control hides its characters only as a single line, so ES_MULTILINE is removed again
    // along with the alignment. breaksLines is then false, and the text passes without conversion
    // of line breaks.
    if (style.has(RvEditOption::Password))
        spec.fieldStyle = (spec.fieldStyle & ~kAlignmentAndMultiline) | ES_PASSWORD;
}

void describeDropDown(RvEditorSpec& spec, const RvColumn& column) {
    const RvColumnStyle& style = column.style;
    const RvCellStyle own = rvOwnStyle(column);
    const bool rightToLeft = column.flags.has(RvObjectFlag::RightToLeft);
    const bool scrolls = style.has(RvDdlbOption::AutoHScroll) || style.has(RvDdrvOption::AutoHScroll);
    // A drop-down that allows no typing gets a static field. It needs none of the edit styles, so
    // these are added below for an edit field alone.
    spec.fieldClass = own.allowsEdit ? kEditClass : RV_CLASS_STATIC;
    spec.fieldStyle =
        kFieldStyle | styleIf(own.allowsEdit, ES_MULTILINE | caseStyle(style) | styleIf(scrolls, ES_AUTOHSCROLL) |
                                                  styleIf(rightToLeft, ES_RIGHT));
    spec.dropExStyle = styleIf(rightToLeft, WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR);
    if (style.kind == RvEditKind::DropDownList) {
        spec.dropStyle = kDropStyle | styleIf(style.has(RvDdlbOption::Sorted), kRvListSorted) |
                         styleIf(own.showsList, kRvListStaysOpen) | styleIf(rightToLeft, kRvListRightToLeft) |
                         styleIf(style.has(RvDdlbOption::VScrollBar), WS_VSCROLL);
        return;
    }
    // The name is part of the spec, so a column that is given another child report no longer
    // matches its editor, and rvEditCreate replaces it.
    spec.childName = style.ddrv.name;
    // Because of RVS_DROP_DOWN, describeEdit gives the plain edit columns of the child no windows.
    // Split scrolling also brings the horizontal scroll bar, whether or not that option is set.
    spec.dropStyle = kDropStyle | RVS_DROP_DOWN | RVS_LIVE_SCROLL | styleIf(own.showsList, RVS_STAYS_OPEN) |
                     styleIf(rightToLeft, RVS_RIGHT_TO_LEFT) |
                     styleIf(style.has(RvDdrvOption::VScrollBar), WS_VSCROLL) |
                     styleIf(style.has(RvDdrvOption::HScrollBar), WS_HSCROLL) |
                     styleIf(style.has(RvDdrvOption::HSplitScroll), WS_HSCROLL | RVS_SPLIT_SCROLL);
}

RvEditorSpec describe(RvInstance& view, const RvColumn& column) {
    RvEditorSpec spec{.parent = view.window, .kind = column.style.kind};
    // Without a parent window, or for a toggle, the spec stays without a class and no window is
    // made.
    if (!view.window || rvOwnStyle(column).isToggle())
        return spec;
    if (spec.kind == RvEditKind::EditMask) {
        spec.fieldClass = VM_EDIT_MASK_CLASS;
        spec.fieldStyle = kFieldStyle | ES_MULTILINE | ES_AUTOHSCROLL | alignmentStyle(view, column);
        return spec;
    }
    // A mask has returned by now, so it does not get the right-to-left extended style.
    // createWindows relies on the fact that this style is set for right-to-left columns and is 0
    // for others.
    spec.fieldExStyle = styleIf(column.flags.has(RvObjectFlag::RightToLeft), WS_EX_RIGHT | WS_EX_RTLREADING);
    if (rvOwnStyle(column).isDropDown())
        describeDropDown(spec, column);
    else
        describeEdit(spec, view, column);
    return spec;
}

HWND createWindow(RvInstance& view, const RvEditor& editor, std::string_view className, DWORD style, DWORD exStyle) {
    // The view's handle is passed as the creation parameter to the two window classes named here;
    // other classes get null.
    const bool isOurs = className == RV_CLASS_STATIC || className == RV_CLASS_LIST;
    // For a child window this argument is the control's id. For a popup it would be taken as a
    // menu handle, so it must be 0 there.
    const auto id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(style & WS_CHILD ? editor.id : 0));
    const std::string name{className};  // the class name is read up to a terminator
    const HWND window = CreateWindowExA(exStyle, name.c_str(), "", style, 0, 0, 0, 0, view.window, id, rvModule(),
                                        isOurs ? view.handle() : nullptr);
    if (window)
        SetPropA(window, RV_PROP_OWNER, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(editor.id - kRvFirstEditorId)));
    return window;
}

void createWindows(RvInstance& view, RvEditor& editor) {
    const RvEditorSpec& spec = editor.spec;
    if (spec.fieldClass.empty())
        return;
    // The class has to be registered before a window of it can be created.
    if (spec.kind == RvEditKind::EditMask)
        vmEditMaskRegister();
    editor.field = createWindow(view, editor, spec.fieldClass, spec.fieldStyle, spec.fieldExStyle);
    // Without a field the editor gets no list and no child either.
    if (!editor.field)
        return;
    // Edit, mask and static fields all get the same window procedure. It takes over after
    // creation, so the messages sent by CreateWindowExA still go to the procedure of the class.
    SetWindowLongPtrA(editor.field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(rvWinProcEdit));
    if (spec.kind == RvEditKind::DropDownList)
        editor.list = createWindow(view, editor, RV_CLASS_LIST, spec.dropStyle, spec.dropExStyle);
    if (spec.kind == RvEditKind::DropDownView)
        editor.dropChild = rvOpenDropChild(view, spec.childName, spec.dropStyle, spec.dropExStyle);
    // The static field is told its drop window, so this has to follow the creation of the list or
    // child. The last argument tells the field which of the two it is.
    if (editor.isStatic()) {
        SendMessageA(editor.field, kRvStaticSetDrop, reinterpret_cast<WPARAM>(editor.dropWindow()),
                     spec.kind == RvEditKind::DropDownView);
        SendMessageA(editor.field, kRvStaticSetRightToLeft, 0, spec.fieldExStyle != 0);
    }
}

void destroyWindows(RvEditor& editor) {
    // The child is closed as a report and not just as a window; the editor holds a weak reference
    // to it.
    if (RvInstance* child = editor.child())
        rvClose(*child);
    for (HWND* window : {&editor.list, &editor.field}) {
        if (*window)
            DestroyWindow(std::exchange(*window, nullptr));
    }
}

std::shared_ptr<RvEditor> makeEditor(RvEditorSpec spec, int id) {
    auto editor = std::make_shared<RvEditor>();
    editor->spec = std::move(spec);
    editor->id = id;
    return editor;
}

bool isShareable(const RvEditorSpec& spec) {
    // Drop-downs and masks hold content that belongs to one column: a list, a child report, or a
    // mask with its codes. Other editors depend on the spec alone, so two edit columns with equal
    // specs can use one window.
    return spec.kind != RvEditKind::DropDownList && spec.kind != RvEditKind::DropDownView &&
           spec.kind != RvEditKind::EditMask;
}

std::shared_ptr<RvEditor> findOrAdd(RvInstance& view, const RvEditorSpec& spec) {
    auto& entries = rvEditors(view).entries;
    for (const std::shared_ptr<RvEditor>& entry : entries) {
        if (entry && isShareable(spec) && entry->spec == spec)
            return entry;
    }
    // The first empty slot is used again, so the other editors keep their index and id. With A,
    // empty, C the new editor gets index 1 and the size stays 3; with A, B it gets index 2 and the
    // list grows to 3.
    const auto index = std::ranges::find(entries, std::shared_ptr<RvEditor>{}) - entries.begin();
    entries.resize(std::max<size_t>(entries.size(), index + 1));
    std::shared_ptr<RvEditor> editor = makeEditor(spec, kRvFirstEditorId + index);
    // The slot is filled before the windows are made. The local pointer keeps the editor alive
    // until the return, even if the slot is emptied meanwhile.
    entries[index] = editor;
    createWindows(view, *editor);
    view.checkAlive();
    return editor;
}

// A child that could not be loaded may be found now.
bool serves(const RvEditor& editor, const RvEditorSpec& spec) {
    // An editor whose child is missing or closed does not serve, even if its spec is equal, so
    // rvEditCreate tries again to open the child.
    return editor.spec == spec && (spec.childName.empty() || editor.child());
}

void replaceEditor(RvInstance& view, RvColumn& column, const RvEditorSpec& spec) {
    const std::shared_ptr<RvEditor> old = rvEditorOf(column);
    // The state of the old editor is read first. The typed text lives in its window, which
    // rvEditDropUnused may destroy further down.
    const bool wasActive = old && old == rvEditors(view).active && &column == rvCurrentColumn(view);
    const bool wasTyped = wasActive && old->field && view.stateFlags.has(RvState::EditPending);
    const std::string typed = wasTyped ? rvHeldText(*old) : "";

    const std::shared_ptr<RvEditor> editor = findOrAdd(view, spec);
    // From here on the old editor is unused, unless another column shares it.
    column.state<ColumnEditor>().editor = editor;
    rvEditValuesChanged(view, column);
    if (!old)
        return;
    // The rows must be handed over before rvEditDropUnused, which closes the old child.
    if (old->child() && editor->child())
        rvPassChildRows(*old->child(), *editor->child());
    rvEditDropUnused(view);
    if (wasActive) {
        // Loading makes the new editor active, shows the item's text and clears EditPending. Text
        // that the user had not yet entered is therefore put back afterwards, and the flag is set
        // again.
        rvLoadCurrentEditor(view);
        if (wasTyped && editor->field) {
            rvEditSetText(view, typed);
            view.stateFlags.set(RvState::EditPending);
        }
    }
}

void makeQueryEditors(RvInstance& view) {
    RvEditors& editors = rvEditors(view);
    // The criteria editor also marks that this was done, so entering query mode again keeps the
    // same two editors.
    if (editors.criteriaEdit || !view.window || view.isNested())
        return;
    editors.criteriaEdit = makeEditor({view.window, RvEditKind::Edit, kEditClass, kQueryFieldStyle}, kRvCriteriaEditId);
    createWindows(view, *editors.criteriaEdit);
    // Both query editors serve the whole view and are kept outside entries, so rvEditDropUnused
    // does not touch them. The sort field is static: its value is picked from the list of three
    // texts filled below.
    editors.sortField = makeEditor(
        {view.window, RvEditKind::DropDownList, RV_CLASS_STATIC, kQueryFieldStyle, 0, kDropStyle}, kRvSortFieldId);
    createWindows(view, *editors.sortField);
    if (RvListBox* list = RvListBox::fromWindow(editors.sortField->list)) {
        for (const RvString order : {RvString::Ascending, RvString::Descending, RvString::NotSorted})
            list->append(rvMessageLoad(order));
    }
}

// Of entries with one display text or one data text, only the first can be reached.
void fillList(RvListBox& list, const RvCodeTable* table) {
    // The list is emptied even when there is no table, so that no entries of an earlier table
    // remain.
    list.clear();
    if (!table)
        return;
    for (const RvCodeTable::Entry& entry : table->entries()) {
        // The lookups are compared by address. Given "Open" with "1" and "Open" with "2",
        // findDisplay returns the first entry for both, so the second is left out.
        if (table->findDisplay(entry.display) == &entry && table->findData(entry.data) == &entry)
            list.append(entry.display);
    }
    list.endFilling();
}

}  // namespace

bool RvEditor::isStatic() const {
    return spec.fieldClass == RV_CLASS_STATIC;
}

bool RvEditor::breaksLines() const {
    // Password fields lack ES_MULTILINE and static fields have another class, so for both the text
    // is passed on as it is.
    return spec.fieldClass == kEditClass && spec.fieldStyle & ES_MULTILINE;
}

RvInstance* RvEditor::child() const {
    const std::shared_ptr<RvInstance> instance = dropChild.lock();
    // The caller gets a plain pointer that does not keep the child alive. It must not be used
    // after anything that may close the child.
    return instance && instance->isAlive() ? instance.get() : nullptr;
}

HWND RvEditor::dropWindow() const {
    // A live child goes before the list. An editor with neither gives null.
    return child() ? child()->window : list;
}

RvEditors& rvEditors(const RvInstance& view) {
    return view.state<RvEditors>();
}

std::shared_ptr<RvEditor> rvEditorOf(const RvColumn& column) {
    const ColumnEditor* link = column.findState<ColumnEditor>();
    return link ? link->editor.lock() : nullptr;
}

std::shared_ptr<RvEditor> rvCurrentEditor(const RvInstance& view) {
    const RvColumn* column = rvCurrentColumn(view);
    if (!column)
        return nullptr;
    // In criteria and sort order cells the columns share the view's two query editors; the
    // column's own editor is used for the rest.
    switch (rvCurrentCellStyle(view).role) {
    case RvCellRole::Criteria: return rvEditors(view).criteriaEdit;
    case RvCellRole::SortOrder: return rvEditors(view).sortField;
    default: return rvEditorOf(*column);
    }
}

std::shared_ptr<RvEditor> rvFindEditor(const RvInstance& view, HWND window) {
    const RvEditors& editors = rvEditors(view);
    const auto owns = [&](const std::shared_ptr<RvEditor>& editor) {
        // Editors without windows have null handles, so a null window would match them if it were
        // not ruled out first.
        return window && editor && (editor->field == window || editor->dropWindow() == window);
    };
    for (const std::shared_ptr<RvEditor>& editor : {editors.active, editors.criteriaEdit, editors.sortField}) {
        if (owns(editor))
            return editor;
    }
    const auto found = std::ranges::find_if(editors.entries, owns);
    return found == editors.entries.end() ? nullptr : *found;
}

bool rvActivateCurrentEditor(RvInstance& view) {
    const std::shared_ptr<RvEditor> wanted = rvCurrentEditor(view);
    if (wanted == rvEditors(view).active)
        return false;
    // The call is made while the old editor is still the active one. The result is true when the
    // active editor has changed, which includes a change to or from none.
    rvEditReposition(view);
    rvEditors(view).active = wanted;
    return true;
}

void rvEditCreate(RvInstance& view, RvColumn& column) {
    const RvEditorSpec spec = describe(view, column);
    // An editor that still fits keeps its windows, and with them the text being typed. Just the
    // list, the mask and the place are brought up to date.
    if (const std::shared_ptr<RvEditor> editor = rvEditorOf(column); !editor || !serves(*editor, spec)) {
        replaceEditor(view, column, spec);
        return;
    }
    rvEditValuesChanged(view, column);
    if (&column == rvCurrentColumn(view))
        rvEditForgetPlace(view);
}

void rvEditDropUnused(RvInstance& view) {
    std::unordered_set<std::shared_ptr<RvEditor>> used;
    for (const RvColumn* column : view.objectsOf<RvColumn>())
        used.insert(rvEditorOf(*column));
    RvEditors& editors = rvEditors(view);
    for (size_t index = 0; index < editors.entries.size(); ++index) {
        // The set may also contain null, from columns without an editor; empty slots are passed
        // over before it is asked.
        if (!editors.entries[index] || used.contains(editors.entries[index]))
            continue;
        // The slot is emptied and not erased, because the ids and window properties of the other
        // editors depend on their index. The local pointer keeps the editor until its windows are
        // gone.
        const std::shared_ptr<RvEditor> unused = std::exchange(editors.entries[index], nullptr);
        if (unused == editors.active) {
            // The active editor is repositioned and released while its windows still exist.
            rvEditReposition(view);
            editors.active = nullptr;
        }
        destroyWindows(*unused);
    }
}

void rvEditDestroyAll(RvInstance& view) {
    // The view's editors are taken out first, so code that runs while windows are destroyed finds
    // none in rvEditors. The columns' weak links end when this local copy goes, provided nothing
    // else holds an editor.
    RvEditors gone = std::exchange(rvEditors(view), {});
    view.stateFlags.set(RvState::EditorHidden);
    // The query editors are not in entries and are added here. They are null if the view was never
    // in query mode, hence the test in the loop.
    gone.entries.insert(gone.entries.end(), {gone.criteriaEdit, gone.sortField});
    for (const std::shared_ptr<RvEditor>& editor : gone.entries) {
        if (editor)
            destroyWindows(*editor);
    }
}

void rvEditQueryModeChanged(RvInstance& view) {
    if (view.inQueryMode())
        makeQueryEditors(view);
    rvEditReposition(view);
    // The same column may now need another editor, so none is left active and
    // rvActivateCurrentEditor chooses again. Text typed but not yet accepted is no longer pending.
    rvEditors(view).active = nullptr;
    view.stateFlags.clear(RvState::EditPending);
}

HWND rvEditWindow(const RvInstance& view) {
    const std::shared_ptr<RvEditor> editor = rvCurrentEditor(view);
    return editor ? editor->field : nullptr;
}

HWND rvDropWindow(const RvColumn& column) {
    const std::shared_ptr<RvEditor> editor = rvEditorOf(column);
    return editor ? editor->dropWindow() : nullptr;
}

RvInstance* rvDropDownChild(const RvColumn& column) {
    const std::shared_ptr<RvEditor> editor = rvEditorOf(column);
    return editor ? editor->child() : nullptr;
}

void rvEditValuesChanged(RvInstance& view, const RvColumn& column) {
    const std::shared_ptr<RvEditor> editor = rvEditorOf(column);
    if (!editor)
        return;
    // This does nothing for an editor that is not a mask, so the call needs no test of the kind.
    rvConfigureMask(view, column, view.table().currentRow + column.rowInDetail);
    RvListBox* list = RvListBox::fromWindow(editor->list);
    if (!list)
        return;
    const RvColumnDesc* desc = view.table().findColumn(column.column);
    fillList(*list, desc ? desc->codeTable.get() : nullptr);
    if (editor == rvEditors(view).active) {
        // Refilling loses the selected entry, so it is found again by the text in the field. For
        // an editor that is not active this is left out, since its field need not hold the text of
        // the current cell.
        list->select(list->findEqual(editor->fieldText()));
        rvEditForgetPlace(view);
    }
}
