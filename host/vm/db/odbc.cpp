#include "vm/db/odbc.h"

#include <algorithm>
#include <vector>

#include "common/text.h"
#include "common/wide.h"
#include "vm/db/driver_text.h"

namespace vm {
namespace {

// Plain ASCII is the same in every ANSI code page, and most texts are nothing else.
constexpr wchar_t kFirstBeyondAscii = 0x80;

// What a driver says when it does not take a C type: a restricted data type, a program or SQL data type out of range,
// an optional feature that the driver lacks, or the PostgreSQL drivers' own words.
bool refusesType(std::wstring_view state, std::string_view message) {
    for (const std::wstring_view refusal : {L"07006", L"HY003", L"HY004", L"HYC00"}) {
        if (state == refusal)
            return true;
    }
    return message.find("unsupported type") != std::string_view::npos;
}

// Communication failures (class 08, but for a connection that was never made: refused, or its name in use), and a
// server that ends its sessions: shut down, crashed, or not yet started.
bool losesConnection(std::wstring_view state) {
    if (state == L"08001" || state == L"08002" || state == L"08004")
        return false;
    return state.starts_with(L"08") || state == L"57P01" || state == L"57P02" || state == L"57P03";
}

// A lock not granted within the wait (PostgreSQL's lock_timeout or NOWAIT), or a deadlock, whose victim may try again
// once the other has finished.
bool meetsLock(std::wstring_view state) {
    return state == L"55P03" || state == L"40P01";
}

// A state is five letters and digits.
std::string narrowState(std::wstring_view state) {
    std::string narrow;
    for (const wchar_t unit : state.substr(0, state.find(L'\0')))
        narrow += unit < kFirstBeyondAscii ? static_cast<char>(unit) : '?';
    return narrow;
}

// SQLite's busy and locked results, which its driver gives as native codes beside its message.
constexpr SQLINTEGER kSqliteBusy = 5, kSqliteLocked = 6;

}  // namespace

OdbcHandle::OdbcHandle(SQLSMALLINT type, const OdbcHandle* parent)
    : type_{type}, road_{parent ? parent->road_ : nullptr} {
    if (!SQL_SUCCEEDED(SQLAllocHandle(type, parent ? parent->handle_ : SQL_NULL_HANDLE, &handle_)))
        throw parent ? parent->error() : DbError{"ODBC is not available."};
    connection_ = type == SQL_HANDLE_DBC ? handle_ : parent ? parent->connection_ : SQL_NULL_HANDLE;
}

DbError OdbcHandle::error() const {
    constexpr SQLSMALLINT kMaxRecords = 8;
    std::vector<std::string> messages;
    bool isRefusal = false;
    DbFault fault = DbFault::Refused;
    std::string faultState;
    for (SQLSMALLINT record = 1; record <= kMaxRecords; ++record) {
        SQLWCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER nativeCode = 0;
        std::string message;
        if (road_ && !road_->isWide()) {
            SQLCHAR plainState[SQL_SQLSTATE_SIZE + 1] = {};
            message = road_->readFromDriver([&](SQLCHAR* buffer, SQLSMALLINT size, SQLSMALLINT* length) {
                return SQLGetDiagRec(type_, handle_, record, plainState, &nativeCode, buffer, size, length);
            });
            std::ranges::copy(plainState, state);
        } else {
            message = readOdbcText([&](SQLWCHAR* buffer, SQLSMALLINT size, SQLSMALLINT* length) {
                return SQLGetDiagRecW(type_, handle_, record, state, &nativeCode, buffer, size, length);
            });
        }
        if (message.empty())
            break;
        isRefusal = isRefusal || refusesType(state, message);
        // The state of the record that tells the fault, or else of the first.
        if (fault == DbFault::Refused) {
            fault = losesConnection(state) ? DbFault::ConnectionLost
                    : meetsLock(state) || ((nativeCode == kSqliteBusy || nativeCode == kSqliteLocked) &&
                                           message.find("locked") != std::string::npos)
                        ? DbFault::Locked
                        : DbFault::Refused;
            if (record == 1 || fault != DbFault::Refused)
                faultState = narrowState(state);
        }
        messages.emplace_back(trim(message));
    }
    // Some drivers give their own state, or none, once their server has gone; the connection still knows.
    if (fault == DbFault::Refused && connection_ != SQL_NULL_HANDLE && connection_ != handle_) {
        SQLUINTEGER isDead = SQL_CD_FALSE;
        if (SQL_SUCCEEDED(SQLGetConnectAttr(connection_, SQL_ATTR_CONNECTION_DEAD, &isDead, 0, nullptr)) &&
            isDead == SQL_CD_TRUE)
            fault = DbFault::ConnectionLost;
    }
    return {messages.empty() ? "The ODBC driver failed without a message." : join(messages, "\r\n"), isRefusal, fault,
            faultState};
}

std::wstring wideText(std::string_view text) {
    return toWide(text);
}

AnsiText ansiText(std::wstring_view wide) {
    AnsiText result;
    result.hasReplacements = ansiTextInto(wide, result.text);
    return result;
}

bool ansiTextInto(std::wstring_view wide, std::string& text) {
    // Most texts are plain ASCII, which is copied unit by unit in one pass.
    text.resize(wide.size());
    char* const bytes = text.data();
    size_t at = 0;
    for (; at < wide.size() && wide[at] < kFirstBeyondAscii; ++at)
        bytes[at] = static_cast<char>(wide[at]);
    if (at == wide.size())
        return false;
    // UTF-8 holds every character, and takes neither the flag nor the question.
    const bool isUtf8 = GetACP() == CP_UTF8;
    constexpr size_t kMostBytesPerUnit = 3;
    text.resize(wide.size() * kMostBytesPerUnit);
    BOOL replaced = FALSE;
    const int size =
        WideCharToMultiByte(CP_ACP, isUtf8 ? 0 : WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()),
                            text.data(), static_cast<int>(text.size()), nullptr, isUtf8 ? nullptr : &replaced);
    text.resize(static_cast<size_t>(std::max(size, 0)));
    return replaced != FALSE;
}

}  // namespace vm
