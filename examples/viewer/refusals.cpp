// What the viewer tells of a write-back that the database or the view refused, and the refused row that it keeps.
#include "viewer.h"

#include "database_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

std::optional<BufferRow> Viewer::refusedRow() const {
    if (!refusedId_ || !view_)
        return std::nullopt;
    for (const short buffer : {RV_BUFFER_PRIMARY, RV_BUFFER_DELETE, RV_BUFFER_FILTER}) {
        if (const LONG row = rvGetRowFromId(view_, *refusedId_, buffer); row > 0)
            return BufferRow{buffer, row};
    }
    return std::nullopt;
}

namespace {

// The library's message of a refused statement: the database's reason, what it did with the transaction, and the
// statement, a blank line apart. The viewer has rolled back, so it says for itself what became of the changes.
struct Refusal {
    std::string reason;
    std::string statement;
};

std::string withLineFeeds(std::string text) {
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;)
        text.erase(at, 1);
    return text;
}

Refusal parsed(const std::string& message) {
    constexpr std::string_view kParagraph = "\r\n\r\n";
    const size_t first = message.find(kParagraph);
    if (first == std::string::npos)
        return {withLineFeeds(message), {}};
    const size_t last = message.rfind(kParagraph);
    return {withLineFeeds(message.substr(0, first)),
            last > first ? withLineFeeds(message.substr(last + kParagraph.size())) : std::string{}};
}

}  // namespace

std::string rowName(const BufferRow& row) {
    return row.buffer == RV_BUFFER_DELETE   ? "A deleted row"
           : row.buffer == RV_BUFFER_FILTER ? "A filtered row"
                                            : fmt::format("Row {}", row.row);
}

// "id 2" or "region \"North\", id 2": the key columns and their values, as retrieved or as they are now.
std::string Viewer::keyOf(const BufferRow& row, bool original) const {
    std::string key;
    const auto columns = static_cast<short>(std::atoi(describe("recordview.column.count").c_str()));
    for (short column = 1; column <= columns; ++column) {
        if (describe(fmt::format("#{}.key", column).c_str()) != "yes")
            continue;
        std::array<char, 256> value{};
        if (rvGetItemString(view_, row.row, column, value.data(), static_cast<short>(value.size() - 1), row.buffer,
                            original ? TRUE : FALSE) < 0)
            return {};
        const bool text = rvGetItemType(view_, column) == RV_TYPE_CHAR;
        key += fmt::format("{}{} {}", key.empty() ? "" : ", ", describe(fmt::format("#{}.name", column).c_str()),
                           text ? fmt::format("\"{}\"", value.data()) : std::string{value.data()});
    }
    return key;
}

std::string Viewer::rowTitle(const BufferRow& row) const {
    const std::string key = keyOf(row, true);
    if (key.empty())
        return rowName(row);
    const bool isNew = rvGetItemStatus(view_, row.row, 0, row.buffer) >= RV_STATUS_NEW;
    return fmt::format("{} (the {}row with {})", rowName(row), isNew ? "new " : "", key);
}

namespace {

// What a refusal did, in short for the status line, and whole for its box: what happened, and what to do.
struct Told {
    std::string_view status;
    std::string_view what;
    std::string_view advice;
};

constexpr std::string_view kPending = "Nothing was written: every change is still to be written.";
constexpr std::string_view kLater =
    "Try again later: Update and commit once the other user has committed or rolled back.";
// The database's own refusal may be of its file, which it cannot write, and not of the changes.
constexpr std::string_view kUnwritable =
    "If the database could not write its file, there is nothing to mend: Update and commit again once it can.";
constexpr std::string_view kFileUnwritable =
    "There is nothing to mend in the row: the database could not write its file. Update and commit again once it "
    "can.";

// Whether the database says that it could not write its file, as SQLite does; then the rows are as good as before.
bool isFileUnwritable(int sqlCode, std::string_view reason) {
    constexpr std::string_view kFileFaults[] = {"disk I/O error", "database or disk is full",
                                                "attempt to write a readonly database"};
    return sqlCode == VM_DB_ERROR &&
           std::ranges::any_of(kFileFaults, [&](std::string_view fault) { return reason.find(fault) != reason.npos; });
}
// A deadlock chose this side, which the same work gets past once the other side is done.
constexpr std::string_view kAgain =
    "Update and commit again, which writes them: the database gave up this write-back to end the deadlock, and the "
    "other user's work goes on.";

// A refusal of the write-back as a whole rather than of a row: its database file gone, or its commit refused. Answers
// whether it was one, and told.
bool toldAsWhole(const Viewer& viewer, const WriteBackRefusal& refusal, const std::string& reason, bool deadlock) {
    // SQLite keeps writing to a file that is moved only where it was opened, and to a deleted one not at all. In
    // write-ahead log mode it commits into the log beside the old name, which the file elsewhere never reads.
    if (const std::optional<std::string> gone = viewer.connection().goneFile(); gone && refusal.sqlCode != 0) {
        viewer.say(viewer.connectedAgain() + "The database file is gone; nothing was written.");
        const std::string log = *gone + "-wal";
        viewer.report(
            isFilePresent(log)
                ? fmt::format("The database file {0} is gone since the viewer opened it: it was deleted, moved or "
                              "renamed. What this viewer committed before is in {1} beside that name, which the file "
                              "elsewhere never reads:\n\n{2}\n\n{3} If it was moved or renamed, put it back where "
                              "it was, beside {1}, which keeps the changes committed before, then Update and commit "
                              "again; a deleted file cannot take them.",
                              *gone, log, reason, kPending)
                : fmt::format("The database file {} is gone since the viewer opened it: it was deleted, moved or "
                              "renamed, and the database does not write to it elsewhere:\n\n{}\n\n{} If it was "
                              "moved or renamed, put it back where it was, then Update and commit again; a deleted "
                              "file cannot take them.",
                              *gone, reason, kPending));
        return true;
    }
    if (refusal.view)
        return false;
    // A commit fails for a value that a deferred check refuses as much as for a file or disk that the database cannot
    // write, and the reason tells which.
    const Told told =
        deadlock ? Told{"The commit met a deadlock: write again. Nothing was written.",
                        "The commit met a deadlock: it and another user of the database each waited for a lock that "
                        "the other held",
                        kAgain}
        : refusal.sqlCode == RV_SQLCODE_LOCKED
            ? Told{"The commit waited for a lock in vain; nothing was written.",
                   "The commit waited for a lock that another user of the database holds, and the database gave up "
                   "waiting",
                   kLater}
            : Told{"The commit failed; nothing was written.", "The database did not commit the changes",
                   "Put right what the database names, a value that it refused or a file or disk that it could not "
                   "write, then Update and commit again."};
    viewer.say(viewer.connectedAgain() + std::string{told.status});
    viewer.report(fmt::format("{}:\n\n{}\n\n{} {}", told.what, reason, kPending, told.advice));
    return true;
}

}  // namespace

// The status line has room for what happened; a message box gives the database's reason and what to do.
void Viewer::refused(const std::optional<WriteBackRefusal>& refusal, bool afterLostCommit) {
    refusedId_.reset();
    if (!refusal)
        return;
    Refusal text = parsed(refusal->message);
    // Neither driver tells a commit that the server kept just before the connection went from one that it did not, so
    // the changes were written again; a refusal of that may be of the user's own change, kept already.
    if (afterLostCommit && refusal->sqlCode != RV_SQLCODE_CONNECTION_LOST)
        text.reason +=
            "\n\nThe connection was lost with the commit of these changes a moment before, and they were written "
            "again on a new connection. The database may have kept that commit before the connection went: then "
            "this refusal is of your own change, which the database holds already, and writing it again as a new "
            "row or a new key would write it twice. Retrieve (F5, without writing the changes) shows what the "
            "database holds.";
    const std::string statement = text.statement.empty() ? "" : "\n\nThe statement was:\n" + text.statement;
    if (refusal->sqlCode == RV_SQLCODE_CONNECTION_LOST) {
        // A commit that the connection took with it was rolled back by the database.
        reportLostConnection(fmt::format("{} Update and commit again once the database can be reached.", kPending),
                             "The connection was lost; nothing was written.", refusal->view ? "" : " with the commit");
        return;
    }
    const bool deadlock = refusal->sqlCode == RV_SQLCODE_LOCKED && connection_.metDeadlock();
    if (toldAsWhole(*this, *refusal, text.reason, deadlock))
        return;
    // The view has said why it refused what was typed, and the cell keeps the text for the user to mend.
    if (refusal->sqlCode == 0 && refusal->row > 0) {
        say("The value typed was refused; nothing was written.");
        return;
    }
    if (refusal->row < 1) {
        say(connectedAgain_ + "The update was refused; nothing was written.");
        if (!text.reason.empty())
            report(fmt::format("The update was refused:\n\n{}\n\n{}{}", text.reason, kPending, statement));
        return;
    }
    const BufferRow row{refusal->buffer, refusal->row};
    if (const LONG id = rvGetRowId(view_, row.row, row.buffer); id > 0)
        refusedId_ = id;
    if (row.buffer == RV_BUFFER_PRIMARY) {
        LONG current = 0;
        WORD column = 0;
        rvGetCurrentRowCol(view_, &current, &column);
        send(RVM_SCROLLTOROW, 0, row.row);
        rvSetCurrentRowCol(view_, row.row, static_cast<short>(column));
    }
    const std::string which = rowTitle(row);
    if (refusal->sqlCode == RV_SQLCODE_LOCKED) {
        const Told told =
            deadlock ? Told{" met a deadlock: write again. Nothing was written.",
                            "it met a deadlock, this write-back and another user of the database each waiting for a "
                            "lock that the other held",
                            kAgain}
                     : Told{" is locked: try again later. Nothing was written.",
                            "another user of the database holds a lock on it, or on the whole database, and the "
                            "database gave up waiting",
                            kLater};
        say(connectedAgain_ + rowName(row) + std::string{told.status});
        report(fmt::format("{} could not be written: {}:\n\n{}\n\n{} {}{}", which, told.what, text.reason, kPending,
                           told.advice, statement));
        return;
    }
    say(connectedAgain_ + rowName(row) + " was refused; nothing was written.");
    // A key that changed is written as a delete of the row with the old key and an insert of the new one.
    std::string what = which + " was refused";
    const std::string newKey = keyOf(row, false);
    if (row.buffer != RV_BUFFER_DELETE && text.statement.starts_with("DELETE") && newKey != keyOf(row, true))
        what = fmt::format(
            "{} changes its key to {}, which is written as a delete of the row and an insert of the "
            "new one; the database refused the delete",
            which, newKey);
    // A row that is gone, or new, has nothing in the database to be read again.
    std::string mend =
        "Read it again as the database holds it, which gives up its change, or drop it with its change (Rows menu), "
        "then Update and commit again.";
    // A key that is not known finds the row neither to write it nor to read it again; a retrieve reads it with its key.
    // A stand-in whose own text is not known cannot be written from here at all, and reading the row again reads the
    // same stand-in; one that an edit left unclear is mended by editing again.
    constexpr std::string_view kEditedStandIn = "The change of column ";
    // A key that came cut short is read the same way by every retrieve.
    constexpr std::string_view kCutShort = "cut short at a NUL character";
    // A file that cannot be written refuses whichever row comes first, which is none the worse.
    const bool isUnwritable = isFileUnwritable(refusal->sqlCode, text.reason);
    if (isUnwritable)
        mend = kFileUnwritable;
    else if (refusal->sqlCode == RV_SQLCODE_ROW_GONE)
        mend = "Drop it (Rows, Drop the refused row), then Update and commit again.";
    else if (refusal->sqlCode == RV_SQLCODE_KEY_UNKNOWN && text.reason.find(kCutShort) != std::string::npos)
        mend =
            "Reading it again cannot find it either, and a retrieve reads its key cut short again. Drop it with its "
            "change (Rows, Drop the refused row), then Update and commit the other changes.";
    else if (refusal->sqlCode == RV_SQLCODE_KEY_UNKNOWN)
        mend =
            "Reading it again cannot find it either. Drop it with its change (Rows, Drop the refused row), which "
            "leaves it in the database as it was written, Update and commit the other changes, then Retrieve (F5), "
            "which reads it with its key.";
    else if (refusal->sqlCode == RV_SQLCODE_STAND_IN && text.reason.starts_with(kEditedStandIn))
        mend =
            "Change the text again, or read the row again as the database holds it, which gives up its change (Rows "
            "menu), then Update and commit again.";
    else if (refusal->sqlCode == RV_SQLCODE_STAND_IN)
        mend =
            "Neither reading it again nor changing it again mends that here. Drop it with its change (Rows, Drop the "
            "refused row), then Update and commit the other changes.";
    else if (row.buffer == RV_BUFFER_DELETE)
        mend =
            "Read it again as the database holds it, which gives up the delete and puts it back among the rows, "
            "or drop it, which gives up the delete too (Rows menu), then Update and commit again.";
    else if (rvGetItemStatus(view_, row.row, 0, row.buffer) >= RV_STATUS_NEW)
        mend = "Mend what was typed, or drop the row (Rows menu), then Update and commit again.";
    if (!isUnwritable && refusal->sqlCode != RV_SQLCODE_ROW_CHANGED && refusal->sqlCode != RV_SQLCODE_ROW_GONE &&
        refusal->sqlCode != RV_SQLCODE_KEY_UNKNOWN && refusal->sqlCode != RV_SQLCODE_STAND_IN)
        mend = fmt::format("{} {}", mend, kUnwritable);
    report(fmt::format("{}:\n\n{}\n\n{} {}{}", what, text.reason, kPending, mend, statement));
}
