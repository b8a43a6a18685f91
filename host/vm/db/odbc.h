// An owner of ODBC handles that turns failed calls into exceptions, and the wide texts in which we speak to drivers.
#pragma once

#include <windows.h>

#include <sql.h>
#include <sqlext.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/scope.h"

namespace vm {

class DriverText;

// What a failure means for the one who tries again: a connection that is gone must be made again, and a lock that
// another holds is let go of in time; any other is the statement's own.
enum class DbFault { Refused, ConnectionLost, Locked };

struct DbError : std::runtime_error {
    using runtime_error::runtime_error;
    DbError(const std::string& text, DbFault fault) : runtime_error{text}, fault{fault} {}
    DbError(const std::string& text, bool refusesType, DbFault fault, std::string state)
        : runtime_error{text}, refusesType{refusesType}, fault{fault}, state{std::move(state)} {}

    // The driver refused the C type of a value or a column, which a driver without wide data types does for texts.
    bool refusesType = false;
    DbFault fault = DbFault::Refused;
    // The driver's SQLSTATE, such as "40P01" for a deadlock; empty for a failure of our own.
    std::string state;
};

class OdbcHandle : NonCopyable {
public:
    OdbcHandle(SQLSMALLINT type, const OdbcHandle* parent);
    ~OdbcHandle() { SQLFreeHandle(type_, handle_); }

    operator SQLHANDLE() const { return handle_; }
    // The driver's messages are texts of the road that its connection takes, which the handles made from this one
    // follow too. It outlives them.
    void speaksThrough(const DriverText& road) { road_ = &road; }

    // Throws the driver's text on failure; false for "no data".
    bool check(SQLRETURN result) const {
        if (!SQL_SUCCEEDED(result) && result != SQL_NO_DATA)
            throw error();
        return result != SQL_NO_DATA;
    }

    // The failure that the driver reported for the latest call.
    DbError error() const;

private:
    DbFault faultOf(std::wstring_view state, SQLINTEGER nativeCode) const;

    SQLSMALLINT type_;
    SQLHANDLE handle_ = SQL_NULL_HANDLE;
    SQLHANDLE connection_ = SQL_NULL_HANDLE;  // the connection of a statement, or the connection itself
    const DriverText* road_ = nullptr;        // wide without one
};

// Our texts are in the process's ANSI code page, and drivers differ in what they make of one. Their wide calls all
// speak characters, so every text crosses to the driver wide.
static_assert(std::is_same_v<SQLWCHAR, wchar_t>);

std::wstring wideText(std::string_view text);

// A character that the code page cannot hold becomes its default character, never a look-alike.
struct AnsiText {
    std::string text;
    bool hasReplacements = false;
};
AnsiText ansiText(std::wstring_view wide);
// Into a buffer of the caller, whose room is kept for the next text. True when a character was replaced.
bool ansiTextInto(std::wstring_view wide, std::string& text);

// The size of a wide text, as ODBC counts buffers and values: in bytes.
inline SQLLEN wideBytes(size_t units) {
    return static_cast<SQLLEN>(units) * static_cast<SQLLEN>(sizeof(SQLWCHAR));
}

// ODBC takes its input texts without const.
inline SQLWCHAR* odbcText(const std::wstring& text) {
    return const_cast<SQLWCHAR*>(text.c_str());
}

// Calls read(buffer, characters, &length in characters) with as much room as the text needs. Empty when the call
// fails.
template <class Read>
std::string readOdbcText(Read read) {
    constexpr size_t kUsualSize = 512;
    // In bytes it must still fit an SQLSMALLINT.
    constexpr size_t kLargestSize = 16383;
    std::wstring text;
    for (const size_t size : {kUsualSize, kLargestSize}) {
        text.assign(size, L'\0');
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(read(text.data(), static_cast<SQLSMALLINT>(size), &length)))
            return {};
        if (static_cast<size_t>(length) + 1 < size)
            break;
    }
    if (const size_t end = text.find(L'\0'); end != std::wstring::npos)
        text.resize(end);  // the text ends at its first NUL
    return ansiText(text).text;
}

}  // namespace vm
