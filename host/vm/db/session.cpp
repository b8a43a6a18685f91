#include "vm/db/session.h"

#include <unordered_map>

namespace vm {
namespace {

// Wine's slim lock wakes its waiters whenever it is released, which costs a fetch more than its row; a critical
// section costs little when no other thread waits. It is never deleted, since a module that is unloaded after this
// one may still end its sessions.
class Lock : NonCopyable {
public:
    Lock() { InitializeCriticalSection(&section_); }
    void enter() { EnterCriticalSection(&section_); }
    void leave() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

// Threads may each have connections of their own.
class Sessions : NonCopyable {
public:
    using Map = std::unordered_map<VmDbStatement*, Session*>;

    Sessions() { lock().enter(); }
    ~Sessions() { lock().leave(); }

    VmDbStatement* add(Session* session) {
        return map_.emplace(reinterpret_cast<VmDbStatement*>(++lastHandle_), session).first->first;
    }
    Session* find(VmDbStatement* handle) const {
        const auto found = map_.find(handle);
        return found == map_.end() ? nullptr : found->second;
    }
    Session* take(VmDbStatement* handle) {
        Session* session = find(handle);
        map_.erase(handle);
        if (map_.empty())
            map_ = Map{};
        return session;
    }

private:
    // Made at first use, so that nothing that runs earlier finds it unmade.
    static Lock& lock() {
        static Lock made;
        return made;
    }
    static inline uintptr_t lastHandle_ = 0;
    // Not the owner: a connection left open at exit must not be closed while its driver is being unloaded.
    static inline Map map_;
};

}  // namespace

Statement& Session::statement() {
    if (!connected)
        throw DbError{"The database is not connected."};
    return *connected;
}

void Session::fail(const char* text, int code) noexcept {
    sqlCode = code;
    try {
        errorText = login ? login->withoutSecrets(text) : withoutPasswords(text);
    } catch (const std::bad_alloc&) {
        errorText.clear();
    }
}

void Session::fail(const DbError& error) noexcept {
    fail(error.what(), sqlCodeOf(error.fault));
    if (connected && connected->connection())
        connected->connection()->failed(error);
}

int sqlCodeOf(DbFault fault) noexcept {
    switch (fault) {
    case DbFault::ConnectionLost: return VM_DB_CONNECTION_LOST;
    case DbFault::Locked: return VM_DB_LOCKED;
    default: return VM_DB_ERROR;
    }
}

VmDbStatement* addSession(std::unique_ptr<Session> session) {
    VmDbStatement* handle = Sessions{}.add(session.get());
    std::ignore = session.release();
    return handle;
}

Session* findSession(VmDbStatement* handle) noexcept {
    return Sessions{}.find(handle);
}

std::unique_ptr<Session> takeSession(VmDbStatement* handle) noexcept {
    return std::unique_ptr<Session>{Sessions{}.take(handle)};
}

}  // namespace vm
