// What stands behind a VmDbStatement handle, and the frame in which every database export runs.
#pragma once

#include <kfvm/database.h>

#include <memory>
#include <optional>
#include <string>

#include "vm/db/login.h"
#include "vm/db/statement.h"

namespace vm {

struct Session {
    std::optional<Login> login;
    std::optional<Statement> connected;
    bool ownsConnection = false;

    int sqlCode = VM_DB_OK;
    std::string errorText;

    // What the exports hand out, each kept until it is asked for again.
    struct {
        std::string key, blob, keyColumns, literal, string, name, select, encoding;
    } answers;

    // These throw DbError without a connection.
    Statement& statement();
    Connection& connection() { return *statement().connection(); }

    void fail(const char* text, int code = VM_DB_ERROR) noexcept;
    // The driver's failure, which its connection keeps too.
    void fail(const DbError& error) noexcept;
};

// A handle is a number that is never used twice, so a freed one cannot reach another session.
VmDbStatement* addSession(std::unique_ptr<Session> session);
Session* findSession(VmDbStatement* handle) noexcept;
std::unique_ptr<Session> takeSession(VmDbStatement* handle) noexcept;

int sqlCodeOf(DbFault fault) noexcept;

// Runs an operation, which may answer an SQL code, and keeps its outcome in the session.
template <class Operation>
int withSession(VmDbStatement* handle, Operation operation) noexcept {
    Session* session = findSession(handle);
    if (!session)
        return VM_DB_ERROR;
    session->sqlCode = VM_DB_OK;
    session->errorText.clear();
    try {
        if constexpr (std::is_void_v<decltype(operation(*session))>)
            operation(*session);
        else
            session->sqlCode = operation(*session);
    } catch (const std::bad_alloc&) {
        session->fail("Out of memory.");
    } catch (const DbError& error) {
        session->fail(error);
        if (session->connected && session->connected->connection())
            session->connected->connection()->afterError();
    } catch (const std::exception& error) {
        session->fail(error.what());
    }
    return session->sqlCode;
}

}  // namespace vm
