// Each command sends the RecordView the messages that a script would send, and adds nothing of its own.
#include "commands.h"

#include <commdlg.h>
#include <fmt/format.h>
#include <kfvm/printer.h>
#include <recordview/exchange.h>

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "save_formats.h"
#include "typed_path.h"
#include "viewer.h"

namespace {

struct Command {
    UINT id;  // 0 for a separator
    const char* menu;
    const char* label;
    void (*run)(Viewer&);
    bool (*available)(const Viewer&) = nullptr;  // null: always
    bool (*ticked)(const Viewer&) = nullptr;     // null: never
    WORD key = 0;                                // an accelerator with the modifiers below
    BYTE modifiers = FVIRTKEY;
};

bool isYes(const std::string& answer) {
    return answer == "yes";
}

bool inQueryMode(const Viewer& viewer) {
    return isYes(viewer.describe("recordview.querymode"));
}

bool inPreview(const Viewer& viewer) {
    return isYes(viewer.describe("recordview.print.preview"));
}

bool idle(const Viewer& viewer) {
    return viewer.view() && !viewer.retrieving();
}

bool hasRows(const Viewer& viewer) {
    return idle(viewer) && viewer.send(RVM_ROWCOUNT) > 0;
}

// A text typed into the current cell is a change too, which Update and commit takes first.
bool hasChanges(const Viewer& viewer) {
    return idle(viewer) && viewer.connection().transaction() && !inQueryMode(viewer) &&
           viewer.changedRows() + viewer.send(RVM_DELETEDCOUNT) > 0;
}

void setOption(Viewer& viewer, std::string_view option, bool on) {
    if (const std::string refusal = viewer.modify(fmt::format("recordview.{}={}", option, on ? "yes" : "no"));
        !refusal.empty())
        viewer.report(refusal);
}

void openDefinition(Viewer& viewer) {
    std::array<char, MAX_PATH> path{};
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = viewer.frame();
    dialog.lpstrFilter = "Definitions (*.rvd)\0*.rvd\0All files\0*.*\0";
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (GetOpenFileNameA(&dialog) && viewer.mayDiscardChanges() && viewer.open(path.data()))
        viewer.retrieve();
}

void quit(Viewer& viewer) {
    PostMessageA(viewer.frame(), WM_CLOSE, 0, 0);
}

void retrieve(Viewer& viewer) {
    if (viewer.mayRetrieve())
        viewer.retrieve();
}

void stopRetrieving(Viewer& viewer) {
    viewer.stopRetrieving();
}

void insertBefore(Viewer& viewer, LPARAM before) {
    if (!viewer.acceptText())
        return;
    const LRESULT row = viewer.send(RVM_INSERTROW, 0, before);
    if (row <= 0)
        return;
    rvGroupCalc(viewer.view());
    viewer.send(RVM_SCROLLTOROW, 0, row);
    viewer.send(RVM_NAV5);
    viewer.showCounts();
}

void insertRow(Viewer& viewer) {
    insertBefore(viewer, viewer.send(RVM_GETROW));
}

void appendRow(Viewer& viewer) {
    insertBefore(viewer, 0);
}

void deleteRow(Viewer& viewer) {
    if (viewer.acceptText() && viewer.send(RVM_DELETEROW) >= 0)
        rvGroupCalc(viewer.view());
    viewer.showCounts();
}

void update(Viewer& viewer) {
    updateAndCommit(viewer);
}

bool hasRefusedRow(const Viewer& viewer) {
    return idle(viewer) && viewer.refusedRow();
}

// Reads the refused row again, which gives up its change: a deleted row goes back among the rows, at their end, as
// another left it. Where the database cannot read it, the row stays as it was, deleted too. Answers where it is now.
std::optional<BufferRow> readAgain(Viewer& viewer, const BufferRow& refused) {
    const HWND view = viewer.view();
    if (refused.buffer != RV_BUFFER_DELETE) {
        if (viewer.send(RVM_RESELECTROW, static_cast<WPARAM>(refused.buffer), refused.row) != 1)
            return std::nullopt;
        return refused;
    }
    const BufferRow back{RV_BUFFER_PRIMARY, static_cast<LONG>(viewer.send(RVM_ROWCOUNT)) + 1};
    if (rvRowsMove(view, refused.row, refused.row, RV_BUFFER_DELETE, view, back.row, RV_BUFFER_PRIMARY, RV_ROWS_MOVE) !=
        RV_OK)
        return std::nullopt;
    if (viewer.send(RVM_RESELECTROW, RV_BUFFER_PRIMARY, back.row) == 1)
        return back;
    rvRowsMove(view, back.row, back.row, RV_BUFFER_PRIMARY, view, refused.row, RV_BUFFER_DELETE, RV_ROWS_MOVE);
    return std::nullopt;
}

// The refused row takes the database's values, which another user has changed, and its change is given up. A row
// that is gone, or new, cannot be read again, and the library says why.
void readRefusedRowAgain(Viewer& viewer) {
    if (!viewer.acceptText() || !viewer.refusedRow())
        return;
    const BufferRow refused = *viewer.refusedRow();
    const std::string title = viewer.rowTitle(refused);
    viewer.waitForTheDatabase("Reading the row again");
    std::optional<BufferRow> now;
    viewer.onConnection([&] { return (now = readAgain(viewer, refused)).has_value(); });
    if (!now) {
        if (viewer.connectionLost())
            viewer.reportLostConnection("The row was not read again: it is as it was, with its change.");
        else
            viewer.say(viewer.connectedAgain() + rowName(refused) + " was not read again; it " +
                       (refused.buffer == RV_BUFFER_DELETE ? "stays deleted." : "keeps its change."));
        viewer.showCounts();
        return;
    }
    viewer.refused(std::nullopt);
    if (refused.buffer == RV_BUFFER_DELETE) {
        viewer.send(RVM_SCROLLTOROW, 0, now->row);
        rvSetCurrentRowCol(viewer.view(), now->row, 0);
        rvGroupCalc(viewer.view());
        viewer.say(fmt::format("{}{} is back as row {}, as the database holds it; its delete was given up.",
                               viewer.connectedAgain(), title, now->row));
    } else {
        viewer.say(fmt::format("{}{} was read again from the database; its change was given up.",
                               viewer.connectedAgain(), title));
    }
    viewer.showCounts();
}

// The refused row leaves the view, and its change is given up: nothing is written for it.
void dropRefusedRow(Viewer& viewer) {
    if (!viewer.acceptText() || !viewer.refusedRow())
        return;
    const BufferRow refused = *viewer.refusedRow();
    const std::string title = viewer.rowTitle(refused);
    if (rvRowsDiscard(viewer.view(), refused.row, refused.row, refused.buffer) != RV_OK)
        return;
    viewer.refused(std::nullopt);
    rvGroupCalc(viewer.view());
    viewer.say(title + " was dropped with its change.");
    viewer.showCounts();
}

// The library's own dialogs, which a null text opens; cancelled or refused, they leave the rows as they are.
void sort(Viewer& viewer) {
    if (!viewer.acceptText() || viewer.send(RVM_SETSORT, 0, 0) < 0)
        return;
    viewer.send(RVM_SORT);
    rvGroupCalc(viewer.view());
    const std::string criteria = unquote(viewer.describe("recordview.table.sort"));
    viewer.say(criteria.empty() ? "Sorted as retrieved" : "Sorted by " + criteria);
}

void filter(Viewer& viewer) {
    if (!viewer.acceptText() || viewer.send(RVM_SETFILTER, 0, 0) < 0)
        return;
    viewer.send(RVM_FILTER);
    rvGroupCalc(viewer.view());
    const std::string condition = unquote(viewer.describe("recordview.table.filter"));
    viewer.say(condition.empty() ? "All rows shown" : "Shown where " + condition);
    viewer.showCounts();
}

void toggleQueryMode(Viewer& viewer) {
    const bool on = !inQueryMode(viewer);
    if (!viewer.acceptText())
        return;
    if (const std::string refusal = viewer.switchQueryMode(on); !refusal.empty())
        viewer.report(refusal);
    viewer.say(on ? "Query mode: type the criteria into the rows, then leave query mode and retrieve." : "");
    viewer.showCounts();
}

// The library's Print dialog first, then its progress dialog; the status line tells what went where.
void print(Viewer& viewer) {
    VmPrinter printer{};
    if (!vmGetPrinter(&printer)) {
        viewer.say("No printer is installed.");
        return;
    }
    if (!viewer.acceptText())
        return;
    viewer.takePrintedSheets();
    if (viewer.send(RVM_PRINTDIALOG) < 0) {
        const std::string reason = viewer.saveError();
        viewer.say("The rows were not printed" + (reason.empty() ? "." : reason));
        return;
    }
    // A dialog that was cancelled printed nothing and ends no print.
    const std::optional<long> sheets = viewer.takePrintedSheets();
    if (!sheets) {
        viewer.say("");
        return;
    }
    // Without a file of its own the print went to the printer's port, which may name a file too.
    std::string file = unquote(viewer.describe("recordview.print.filename"));
    if (file.empty())
        file = printer.port;
    viewer.say(fmt::format("Printed {} into {}", counted(*sheets, "sheet"), pathAsTyped(file)));
}

// Why RVM_IMPORT refused the file that its dialog let the user name, in words for the user.
std::string importRefusal(LRESULT code) {
    switch (code) {
    case -1: return "The file holds no rows.";
    case -2: return "The file is empty.";
    case -5: return "The file could not be opened.";
    case -7: return "The file is damaged, or it is text in UTF-16.";
    case -8:
        return "Rows are imported only from tab-separated text (.txt) and from dBase II and III tables (.dbf); "
               "the file's extension names neither.";
    case -10: return "The file is a dBase table of a version other than II and III.";
    default: return fmt::format("The file could not be imported (error {}).", code);
    }
}

// The library asks for a text or dBase file and appends its rows.
void importRows(Viewer& viewer) {
    constexpr LRESULT kStoppedByTheUser = -9;  // at a value that its column refused; the rows before it stay
    if (!viewer.acceptText())
        return;
    const LRESULT rows = viewer.send(RVM_IMPORT);
    if (rows == kStoppedByTheUser)
        viewer.say("The import was stopped; the rows before the refused value were kept.");
    else if (rows < 0)
        viewer.report(importRefusal(rows));
    else
        viewer.say(rows > 0 ? counted(static_cast<long>(rows), "row") + " imported" : "");
    viewer.showCounts();
}

// "Label (*.a;*.b)", then "*.a;*.b", for each format, as the save dialog takes them.
std::string saveFilter() {
    std::string filter;
    for (const SaveFormat& format : saveFormats()) {
        std::string patterns;
        for (std::string_view list = format.extensions; !list.empty();) {
            const size_t end = std::min(list.find(' '), list.size());
            patterns += (patterns.empty() ? "*" : ";*") + std::string{list.substr(0, end)};
            list.remove_prefix(std::min(end + 1, list.size()));
        }
        filter += fmt::format("{} ({})", format.label, patterns) + '\0' + patterns + '\0';
    }
    return filter;
}

// The name, and the format that its extension names, which is the type chosen when the type names that extension (as
// CSV without headings names .csv); a name whose extension names none is saved in the type chosen, and a name without
// any extension gets that type's. Nothing when the user cancelled.
std::optional<std::pair<std::string, const SaveFormat*>> askWhereToSave(const Viewer& viewer) {
    const std::span<const SaveFormat> formats = saveFormats();
    const auto text = std::ranges::find(formats, -RV_SAVE_TEXT, &SaveFormat::format);
    const std::string filter = saveFilter();
    std::array<char, MAX_PATH> path{};
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = viewer.frame();
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(std::distance(formats.begin(), text)) + 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrTitle = "Save rows as";
    // Any default extension has the dialog add that of the type chosen to a name that has none.
    dialog.lpstrDefExt = "txt";
    // The status line names files from the current folder, which the dialog would otherwise move to where it saved.
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameA(&dialog))
        return std::nullopt;
    std::string file = path.data();
    const SaveFormat* chosen = &formats[std::clamp<size_t>(dialog.nFilterIndex, 1, formats.size()) - 1];
    const SaveFormat* named = saveFormatOf(file, chosen);
    return std::pair{file, named ? named : chosen};
}

// Saves the rows in the format that the file's extension names, as --save-as does.
void saveRows(Viewer& viewer) {
    if (!viewer.acceptText())
        return;
    const auto where = askWhereToSave(viewer);
    if (!where)
        return;
    const auto& [file, format] = *where;
    const long rows = viewer.saveRows(*format, file);
    if (rows >= 0) {
        viewer.say(savedRows(rows, pathAsTyped(file), *format));
    } else {
        const std::string reason = viewer.saveError();
        viewer.report(
            fmt::format("The rows could not be saved into {}{}", pathAsTyped(file), reason.empty() ? "." : reason));
    }
}

void togglePreview(Viewer& viewer) {
    const bool on = !inPreview(viewer);
    // The pages show the rows with the text typed into the current cell, which entering them would otherwise lose.
    if (on && !viewer.acceptText())
        return;
    setOption(viewer, "print.preview", on);
    viewer.say(on ? "Print preview" : "");
}

// In query mode the rows are criteria.
bool showsRows(const Viewer& viewer) {
    return idle(viewer) && !inQueryMode(viewer);
}

bool mayStop(const Viewer& viewer) {
    return viewer.mayStopRetrieving();
}

bool mayQuery(const Viewer& viewer) {
    return idle(viewer) && rvCanChangeQryMode(viewer.view());
}

const Command kCommands[] = {
    {100, "&File", "&Open definition...\tCtrl+O", openDefinition, idle, nullptr, 'O', FVIRTKEY | FCONTROL},
    {0, "&File", nullptr, nullptr},
    {103, "&File", "&Import rows...", importRows, showsRows},
    {104, "&File", "&Save rows as...", saveRows, showsRows},
    {102, "&File", "&Print...\tCtrl+P", print, hasRows, nullptr, 'P', FVIRTKEY | FCONTROL},
    {0, "&File", nullptr, nullptr},
    {101, "&File", "E&xit", quit},

    {200, "&Rows", "&Retrieve\tF5", retrieve, showsRows, nullptr, VK_F5},
    {201, "&Rows", "&Stop retrieving", stopRetrieving, mayStop},
    {0, "&Rows", nullptr, nullptr},
    {202, "&Rows", "&Insert row", insertRow, idle},
    {203, "&Rows", "&Append row", appendRow, idle},
    {204, "&Rows", "&Delete row", deleteRow, hasRows},
    {0, "&Rows", nullptr, nullptr},
    {205, "&Rows", "&Update and commit\tCtrl+S", update, hasChanges, nullptr, 'S', FVIRTKEY | FCONTROL},
    {206, "&Rows", "Read the refused row a&gain", readRefusedRowAgain, hasRefusedRow},
    {207, "&Rows", "Dr&op the refused row", dropRefusedRow, hasRefusedRow},

    {300, "&View", "&Sort...", sort, showsRows},
    {301, "&View", "&Filter...", filter, showsRows},
    {0, "&View", nullptr, nullptr},
    {302, "&View", "&Query mode", toggleQueryMode, mayQuery, inQueryMode},
    {303, "&View", "Print pre&view", togglePreview, idle, inPreview},
};

const Command* find(UINT id) {
    for (const Command& command : kCommands) {
        if (command.id == id && id != 0)
            return &command;
    }
    return nullptr;
}

}  // namespace

HMENU buildMenu() {
    HMENU bar = CreateMenu();
    HMENU popup = nullptr;
    std::string_view menu;
    for (const Command& command : kCommands) {
        if (command.menu != menu) {
            menu = command.menu;
            popup = CreatePopupMenu();
            AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), command.menu);
        }
        if (command.id == 0)
            AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuA(popup, MF_STRING, command.id, command.label);
    }
    return bar;
}

HACCEL buildAccelerators() {
    std::array<ACCEL, std::size(kCommands)> keys{};
    int count = 0;
    for (const Command& command : kCommands) {
        if (command.key != 0)
            keys[count++] = {command.modifiers, command.key, static_cast<WORD>(command.id)};
    }
    return CreateAcceleratorTableA(keys.data(), count);
}

void updateMenu(const Viewer& viewer, HMENU menu) {
    for (int item = 0, count = GetMenuItemCount(menu); item < count; ++item) {
        const Command* command = find(GetMenuItemID(menu, item));
        if (!command)
            continue;
        const bool available = !command->available || command->available(viewer);
        const bool ticked = command->ticked && viewer.view() && command->ticked(viewer);
        EnableMenuItem(menu, item, MF_BYPOSITION | (available ? MF_ENABLED : MF_GRAYED));
        CheckMenuItem(menu, item, MF_BYPOSITION | (ticked ? MF_CHECKED : MF_UNCHECKED));
    }
}

void runCommand(Viewer& viewer, UINT id) {
    const Command* command = find(id);
    if (command && (!command->available || command->available(viewer)))
        command->run(viewer);
}

// Every change stays pending until the commit has kept it. A refusal is left for the user to mend: the Rows menu
// reads the refused row again or drops it. A lost connection is made again, and what is pending written once more.
bool updateAndCommit(Viewer& viewer) {
    const HWND views[] = {viewer.view()};
    WriteBackRefusal refusal{};
    // What is typed into the current cell is written with the rest; a text that the cell refuses stops the update,
    // and the view has said why.
    if (!viewer.acceptText()) {
        refusal.view = viewer.view();
        refusal.row = static_cast<LONG>(viewer.send(RVM_GETROW));
        viewer.refused(refusal);
        return false;
    }
    viewer.waitForTheDatabase("Writing the changes");
    bool commitLost = false;
    const bool written = viewer.onConnection([&] {
        if (writeBack(viewer.connection().transaction(), views, 1, nullptr, nullptr, &refusal) == 1)
            return true;
        if (refusal.sqlCode == RV_SQLCODE_CONNECTION_LOST) {
            commitLost = commitLost || !refusal.view;
            viewer.noteLostConnection();
        }
        return false;
    });
    viewer.refused(written ? std::nullopt : std::optional{refusal}, commitLost);
    viewer.showCounts();
    return written;
}
