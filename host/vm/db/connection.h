// One ODBC connection with its transaction, shared by all statements made on it.
#pragma once

#include <string>
#include <vector>

#include "vm/db/dialect.h"
#include "vm/db/driver_text.h"
#include "vm/db/login.h"
#include "vm/db/odbc.h"

namespace vm {

class Result;

class Connection : NonCopyable {
public:
    explicit Connection(const Login& login);
    ~Connection();

    const OdbcHandle& handle() const { return handle_; }
    const Dialect& dialect() const { return dialect_; }
    const ConnectionOptions& options() const { return options_; }
    // Wide, unless the driver has no wide data types.
    const DriverText& text() const { return text_; }
    // Called when the driver refused a wide text that it was given or asked for after all.
    void speakPlainText();
    void speakWideText() { text_ = {}; }
    // Called after a statement that may have changed the settings of the session, such as the client's encoding.
    void settingsChanged() noexcept;
    // Whether the session reads a backslash in a plain '...' literal as an escape, as PostgreSQL does while
    // standard_conforming_strings is off.
    bool readsBackslashEscapes();
    // A bound column can be read again, which is how a text too long for its buffer is completed.
    bool rereadsBoundColumns() const { return rereadsBoundColumns_; }
    // Rows can be fetched a block at a time, and a value of any of them read again once the cursor is placed on its
    // row.
    bool fetchesBlocks() const { return fetchesBlocks_; }

    // The driver's SQLSTATE of the latest failure met on the connection, by whichever of its statements: a caller
    // that is told of a lock may ask whether it was a deadlock. Empty when that failure was not the driver's.
    const std::string& failureState() const { return failureState_; }
    void failed(const DbError& error) noexcept { failureState_ = error.state.substr(0, kStateLength); }

    // Called before the first change of a transaction.
    void beginTransaction();
    void commit() { endTransaction(SQL_COMMIT); }
    void rollback() { endTransaction(SQL_ROLLBACK); }
    // Called after anything failed. A database that has ended the transaction by itself, and undone its changes,
    // refuses whatever is sent until the transaction is rolled back, and its commit.
    void afterError() noexcept;
    bool isUndone() const { return isUndone_; }
    // Ends a transaction that only read, once no cursor needs it, so that it holds no lock or snapshot.
    void releaseIfIdle() noexcept;

    // Called before anything is sent: a driver with room for one cursor has the open ones read into memory.
    void makeRoom();
    void opened(Result& result) { open_.push_back(&result); }
    void closed(Result& result) noexcept { std::erase(open_, &result); }

private:
    void learnAbilities();
    DriverText plainText() const;
    SQLRETURN setAutocommit(bool on) noexcept;
    void endTransaction(SQLSMALLINT completion);
    bool databaseEndedTransaction() noexcept;
    // Throws once the database has ended the transaction by itself.
    void refuseIfUndone() const;
    // Throws where a commit would go where the database file will never read it.
    void refuseIfLogAstray();
    void spoolOpenResults();

    OdbcHandle environment_{SQL_HANDLE_ENV, nullptr};
    OdbcHandle handle_;
    ConnectionOptions options_;
    Dialect dialect_;
    DriverText text_;
    bool rereadsBoundColumns_ = false;
    bool fetchesBlocks_ = false;
    bool hasSeveralCursors_ = false;
    bool cursorsOutliveTransactions_ = false;
    bool hasTransactions_ = false;
    bool hasWork_ = false;
    bool isUndone_ = false;  // the database ended the transaction that has work, and undid it
    std::vector<Result*> open_;
    // Short enough to need no allocation.
    static constexpr size_t kStateLength = 5;
    std::string failureState_;
};

}  // namespace vm
