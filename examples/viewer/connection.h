// The viewer's one database connection, in whose transaction the RecordView works.
#pragma once

#include <kfvm/database.h>

#include <optional>
#include <string>

class Connection {
public:
    // Without a text there is no connection, and no error.
    explicit Connection(const std::string& text);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Null when there is no connection.
    VmDbStatement* transaction() const { return statement_; }
    // Why connecting failed, with the connection string that failed; empty when it did not.
    const std::string& error() const { return error_; }

    // Connects afresh with the same text, once the connection is lost: the new connection replaces the old one, which
    // is freed, and the caller hands it to each view (rvSetTrans). False with the reason in error(), keeping the old.
    bool reconnect();

    // The SQLite file that the connection was made to, when no file of its name is there any more: deleted, moved or
    // renamed while it is open, which its driver tells only as a database that it may not write.
    std::optional<std::string> goneFile() const;
    // Whether the latest failure on the connection was a deadlock, which the database ended by giving this side up.
    bool metDeadlock() const;

    bool commit() const { return statement_ && vmDbCommit(statement_) == VM_DB_OK; }
    void rollback() const {
        if (statement_)
            vmDbRollback(statement_);
    }

private:
    // A connected statement, or null with the reason in error_.
    VmDbStatement* connect();

    std::string text_;
    VmDbStatement* statement_ = nullptr;
    std::string error_;
};
