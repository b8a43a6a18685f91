// The windows with which cells are edited, and which of them is over the current cell.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/handles.h"
#include "model/code_table.h"
#include "window/edit/cell_style.h"
#include "window/edit/editing.h"

// The control ids of the editors.
inline constexpr int kRvSortFieldId = 7;
inline constexpr int kRvCriteriaEditId = 9;
inline constexpr int kRvFirstEditorId = 10;

inline constexpr std::string_view kFieldLineBreak = "\r\n";

// What an editor's windows were made from. They are made anew only when this changes.
struct RvEditorSpec {
    bool operator==(const RvEditorSpec&) const = default;

    HWND parent = nullptr;
    RvEditKind kind = RvEditKind::Edit;
    std::string_view fieldClass;  // Empty for an editor without windows.
    DWORD fieldStyle = 0, fieldExStyle = 0;
    DWORD dropStyle = 0, dropExStyle = 0;
    std::string childName;
};

struct RvEditor : NonCopyable {
    bool isStatic() const;
    // Of a list or a child that still exists; else null.
    HWND dropWindow() const;
    RvInstance* child() const;
    // A multi-line edit, which shows line breaks as CR LF whatever the text had.
    bool breaksLines() const;
    // In the line breaks of the text that was put into the field.
    std::string fieldText() const;
    // Sets the field's limit from the item's, 0 for none.
    void limitText(int limit) const;
    // Where the item holds a line break as one character, the field, which shows it as two, takes one more for each.
    void fitLimit() const;

    RvEditorSpec spec;
    int id = 0;
    HWND field = nullptr;
    HWND list = nullptr;
    std::weak_ptr<RvInstance> dropChild;
    UniqueFont font;
    LOGFONTA logFont{};
    int lineHeight = 0;
    // The line break of the text last put into the field, in which the field's text is read back. Like the field's
    // text, it changes behind a const editor.
    mutable std::string_view lineBreak = kFieldLineBreak;
    mutable int itemLimit = 0;  // Of the item's text, 0 for none.
    // The child row whose display text the field shows. Several rows may show that text, so it is not looked up again.
    std::optional<RvCodeTable::Entry> picked;

private:
    int fieldLimit() const;
};

struct RvEditors {
    // Entry i has the control id kRvFirstEditorId + i; a null entry is free. Plain edits that look alike share one.
    std::vector<std::shared_ptr<RvEditor>> entries;
    std::shared_ptr<RvEditor> criteriaEdit, sortField;
    std::shared_ptr<RvEditor> active;  // The one that was loaded last; no other is ever shown.
    std::optional<RECT> placement;     // The cell over which it lies.
    int placedLinesHeight = 0;         // What the field's lines needed then.
    UniqueBrush brush;
    COLORREF brushColor = 0;
};

RvEditors& rvEditors(const RvInstance& view);

// Each is null when there is none. Hold on to the result across events, which may replace the editor.
std::shared_ptr<RvEditor> rvEditorOf(const RvColumn& column);
std::shared_ptr<RvEditor> rvCurrentEditor(const RvInstance& view);
// The editor that has the window as its field, list or child.
std::shared_ptr<RvEditor> rvFindEditor(const RvInstance& view, HWND window);

// Puts away the active editor unless it is the current cell's, which becomes the active one. True when it was not.
bool rvActivateCurrentEditor(RvInstance& view);

// Whether the editor lies over the current cell, where it can be seen.
bool rvIsEditorShown(const RvInstance& view);

// Loads the current cell's text, limit and initial selection; nothing is pending afterwards.
void rvLoadCurrentEditor(RvInstance& view);
// Gives the column's edit mask control its mask for the row, its options and its code table.
void rvConfigureMask(RvInstance& view, const RvColumn& column, int row);
// Sets the text without its counting as typed.
void rvSetFieldText(RvInstance& view, const RvEditor& editor, const std::string& text);
// What the field holds: the text, or for an edit mask the value.
std::string rvHeldText(const RvEditor& editor);
// Shows a row (from 1) of the column's child in the field, and remembers its data value.
void rvShowChildRow(RvInstance& view, RvEditor& editor, const RvColumn& column, int row);

// Gives the column the editor that its style asks for, in place of any that it had. Typed text passes to the new
// editor, and a drop-down RecordView's rows and transaction to the new child.
void rvEditCreate(RvInstance& view, RvColumn& column);
// Destroys the editors that no column of the definition uses any more.
void rvEditDropUnused(RvInstance& view);

// The list of a drop-down column: a list window or a RecordView. Null for other styles.
HWND rvDropWindow(const RvColumn& column);

// After the column's code table changed: its drop-down list or spin mask follows.
void rvEditValuesChanged(RvInstance& view, const RvColumn& column);
// After a change of the limit, or of an edit mask's text, options or spin settings.
void rvEditReconfigure(RvInstance& view, const RvColumn& column);

// Invalidates the frame around the cell.
void rvInvalidateCellFrame(RvInstance& view, int row, int tabIndex);
