// The viewer's frame: a menu, one RecordView and a status bar, and the RecordView's events.
#pragma once

#include <kfvm/context.h>
#include <recordview/recordview.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "c/write_back.h"
#include "connection.h"
#include "options.h"
#include "query_mode.h"
#include "save_formats.h"
#include "text_widths.h"

// A row of the RecordView, in one of its buffers.
struct BufferRow {
    short buffer;
    LONG row;
};

// "Row 2", "A deleted row" or "A filtered row", to begin a sentence for the user.
std::string rowName(const BufferRow& row);
// 12345 as "12,345".
std::string grouped(long number);
// "1 row", "10,545 rows": every count that the user reads is written so.
std::string counted(long number, std::string_view what);
// Turns a quoted answer of Describe back into its text: ~ escapes the character after it.
std::string unquote(std::string_view answer);
// A text between quotes in a Modify statement: ~ escapes itself and the quote.
std::string quoted(std::string_view text);

class Viewer {
public:
    Viewer(const Options& options, Connection& connection);
    ~Viewer();
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    // Makes the frame, and shows it. False after the reason was reported.
    bool create(HINSTANCE module);
    // Replaces the RecordView by one of the definition in the file, or of the report file with its rows. False after
    // the reason was reported.
    bool open(const std::string& path);
    // Likewise, by one that the library makes for the select in the given presentation style.
    bool openSelect(const std::string& sql, const std::string& style);
    // The row count, or -1.
    long retrieve();
    // Stops the retrieve that runs, keeping the rows so far; the status bar says that it was stopped.
    void stopRetrieving();
    // The rows that a report file brought, or else those retrieved: the row count, or -1.
    long fetchRows();
    // Runs until the frame is closed, and answers the exit code.
    int run();

    // Tells the user, or in a screenshot run the output, and answers false.
    bool report(const std::string& problem) const;
    // Asks the user in a message box over the frame, titled with the definition's name, and answers the button.
    int ask(const std::string& question, UINT buttons) const;
    // Shows a message in the first part of the status bar.
    void say(const std::string& message) const;
    // Shows the counts of rows and changes afresh.
    void showCounts() const;
    // Paints everything at once, as a screenshot needs it.
    void paintNow() const;
    // Offers to write the changes that are not yet in the database, before what would throw them away; a text typed
    // into the current cell is taken first, and is one of them. False when the user would rather stay, or the cell
    // refused the text, which the view has said why.
    bool mayDiscardChanges(const std::string& before = {});
    // The same before the rows are read again.
    bool mayRetrieve();
    // The current cell takes the text typed into it, which becomes its value; false when it refuses the text, after
    // the view has shown why, and the text stays for the user to mend.
    bool acceptText();
    // The rows changed and not yet written, counting the current one while a text typed into it waits to be taken.
    long changedRows() const;
    // Runs work, which answers whether it succeeded; when it met a lost connection, connects again, hands the new
    // connection to the view, and runs it once more. The work says whether the connection was lost through
    // noteLostConnection(), or a database error event with RV_SQLCODE_CONNECTION_LOST does.
    bool onConnection(const std::function<bool()>& work);
    void noteLostConnection() { lostConnection_ = true; }
    // Whether the latest run of onConnection ended at a lost connection.
    bool connectionLost() const { return lostConnection_; }
    // Tells that the connection was lost and could not be made again, or was lost again, and then what to do.
    void reportLostConnection(const std::string& what, const std::string& status = "The connection was lost.",
                              std::string_view when = {});
    // "Connected again. " once the latest command's connection was lost and made again, to begin what the status line
    // says; otherwise empty.
    const std::string& connectedAgain() const { return connectedAgain_; }
    // The status line's message that waits for the database, before a command that may wait long for a lock.
    void waitForTheDatabase(const std::string& what) const;
    // Row 2 as "Row 2 (the row with id 2)": its position, and the key that finds it in the database, as retrieved.
    std::string rowTitle(const BufferRow& row) const;
    // Shows what the database refused, in short on the status line and whole in a message box (printed in an
    // unattended run), and keeps the refused row for the commands that mend it; none forgets it. afterLostCommit: the
    // changes were written again after a commit lost with its connection, which the database may have kept.
    void refused(const std::optional<WriteBackRefusal>& refusal, bool afterLostCommit = false);
    // Where the row that the latest Update and commit stopped at is now; none once it is mended, written or gone.
    std::optional<BufferRow> refusedRow() const;

    HWND frame() const { return frame_; }
    HWND view() const { return view_; }
    const Connection& connection() const { return connection_; }
    // "RecordView viewer - grid.rvd": the title of its message boxes.
    const char* boxTitle() const { return boxTitle_.data(); }
    bool unattended() const { return options_.unattended(); }
    bool retrieving() const { return retrieving_; }
    // While a retrieve runs, or has left rows to be fetched as they are scrolled to.
    bool mayStopRetrieving() const { return retrieving_ || rowsPending_; }
    // Whether a database error was reported since the view was opened.
    bool failed() const { return failed_; }
    // The select's style was not understood, and its rows are shown in the default style.
    bool styleRefused() const { return styleRefused_; }

    // Asks the library, without the caller having to free the answer.
    std::string describe(const char* request) const;
    // Saves the rows into the file in the format: the row count, or negative.
    long saveRows(const SaveFormat& format, const std::string& file) const;
    // Changes the definition as Modify does: the library's reason when it refused, else nothing.
    std::string modify(const std::string& statement) const;
    // Enters query mode or leaves it, with every shown column taking a criterion: the library's reason when it refused,
    // else nothing.
    std::string switchQueryMode(bool on) { return queryTabStops_.switchTo(*this, on); }
    // Why the latest save or print failed, when the library knows: ": " and the reason, or nothing.
    std::string saveError() const;
    // The sheets that the latest print sent, from its end event; none until a print has ended since the last call.
    std::optional<long> takePrintedSheets() { return std::exchange(printedSheets_, std::nullopt); }
    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return rvSendMessage(view_, message, wParam, lParam);
    }

private:
    static constexpr const char* kTitle = "RecordView viewer";
    static constexpr UINT kShowCounts = WM_APP + 1;

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // The RecordView's events arrive as WM_COMMAND with the code in the high word.
    void onEvent(RvEventCode code);
    // Follows what becomes of a text typed into the current cell, from the view's events and the keys pressed.
    void followTyping(RvEventCode code);
    void followKeys(const MSG& message);
    // Answers WM_QUERYENDSESSION, given its lParam: whether the Windows session may end, as for closing the window.
    bool mayEndSession(LPARAM how);
    // The session ends (WM_ENDSESSION), and the process with it.
    void endSession();
    // Before a button of the definition acts, given the event's object of the button and the row pressed (from 1):
    // false keeps it from acting.
    bool mayButtonAct(LONG button, LONG row);
    // The action code of the button in that row, 0 when it cannot be read.
    int buttonAction(LONG button, LONG row);
    void placeChildren() const;
    void collectNeighbours(const std::string& path);
    void collectDefinitions(const std::string& folder, const std::string& except);
    bool show(const std::string& text, const std::string& name, const std::function<void()>& findNeighbours);
    bool showDefinition(RvHandle definition, const std::string& name);
    void completeGenerated();
    // Tells what the user would otherwise wonder about, in the status bar, where it stays after each retrieve, and in
    // an unattended run on the output too.
    void note(const std::string& message);
    // "id 2": the row's key columns and their values, as retrieved or as they are now; empty without a key.
    std::string keyOf(const BufferRow& row, bool original) const;
    // Names the definition in the title of the message boxes, the library's too.
    void nameBoxes(const std::string& name);
    bool openFile(const std::string& path);

    const Options& options_;
    Connection& connection_;
    // The libraries keep a pointer to it for as long as the definition lives.
    VmContext owner_{};
    VmContext richTextOwner_{};
    HINSTANCE module_ = nullptr;
    // The object library made of the definitions beside the one opened.
    std::string library_;
    HWND frame_ = nullptr;
    HWND view_ = nullptr;
    HWND status_ = nullptr;
    HACCEL accelerators_ = nullptr;
    // A text was typed into the current cell since the cell took its text, took another cell's, or was given the
    // item's value again.
    bool typing_ = false;
    bool retrieving_ = false;
    bool rowsPending_ = false;  // the retrieve has begun and not yet ended
    bool stopped_ = false;      // the user stopped the retrieve that runs
    bool failed_ = false;
    bool styleRefused_ = false;
    bool fromReport_ = false;  // the rows came with the file
    std::string note_;
    std::string shown_;  // the name of the definition shown
    DWORD lastProgress_ = 0;
    std::optional<long> printedSheets_;
    // The refused row's id, which it keeps when rows are sorted, filtered, inserted or deleted.
    std::optional<LONG> refusedId_;
    bool lostConnection_ = false;
    bool watchingConnection_ = false;  // onConnection runs, and tells of a lost connection itself
    std::string connectedAgain_;
    std::string reconnectError_;
    QueryTabStops queryTabStops_;
    TextWidths textWidths_;
    bool updateRefused_ = false;  // the database refused a statement of the update that runs
    std::string previewBefore_;   // whether the pages were shown as a definition's button began to act
    bool askingSession_ = false;  // the user is being asked whether the session may end
    bool sessionAsked_ = false;   // and was asked, before it ends
    // Reads what an event's object holds; made when first needed.
    VmPool* scriptPool_ = nullptr;
    VmContext* scriptFrame_ = nullptr;
    // The library keeps a pointer to the title of its own message boxes, so it is changed in place.
    std::array<char, 300> boxTitle_{};
};
