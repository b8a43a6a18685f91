// How texts travel between our code page and a driver: through its wide calls, or as the plain text of an encoding
// that a driver without wide data types speaks.
#pragma once

#include <windows.h>

#include <sql.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace vm {

class DriverText {
public:
    // The road of drivers that take wide text.
    DriverText() = default;
    // Plain text in the encoding that the database names so, held by that code page; a code page of 0 when the
    // encoding is not known.
    DriverText(std::string encoding, UINT codePage)
        : isWide_{false}, encoding_{std::move(encoding)}, codePage_{codePage} {}
    // The database's name of an encoding, such as "UTF8" or "WIN1252"; the road is unknown for names we cannot map.
    static DriverText plainNamed(std::string_view encoding);

    bool isWide() const { return isWide_; }
    bool knowsEncoding() const { return isWide_ || codePage_ != 0; }
    // "wide", the encoding's name, or "unknown".
    std::string name() const;

    // The room that a text of so many characters may take as plain text.
    size_t bytesFor(size_t characters) const;
    // A text of our code page as the driver takes it. Throws DbError where it cannot hold a character, and where the
    // encoding is not known for a text that is not plain ASCII.
    std::string toDriver(std::string_view text) const;
    std::string toDriver(const std::wstring& wide) const;
    // A plain text of the driver in our code page, into a buffer of the caller. True when a character was replaced,
    // which is also what a text beyond plain ASCII in an unknown encoding is, since it may not be what it seems.
    // Then `exact`, when given, receives the driver's text in UTF-8, or nothing where that cannot be told.
    bool fromDriverInto(std::string_view bytes, std::string& text, std::string* exact = nullptr) const;

    // What became of a fetched text on its way to our code page.
    struct FetchedText {
        bool hasReplacements = false;
        bool isCut = false;  // it held a NUL within the length that the driver answered
    };
    // A text that the driver fetched, as plain text of this road or wide, in our code page, into buffers of the caller;
    // `exact` as fromDriverInto gives it. Our texts end at their first NUL, so one that the driver gives with a NUL
    // within its length is given up to the NUL, and told as cut: it is only the start of the database's text.
    FetchedText fetchedInto(std::string_view bytes, std::string& text, std::string& exact) const;
    static FetchedText fetchedInto(std::wstring_view wide, std::string& text, std::string& exact);
    // Calls read(buffer, bytes, &length in bytes), a plain call of the driver that answers a text such as a name, with
    // as much room as the text needs, and gives the text in our code page. Empty when the call fails.
    template <class Read>
    std::string readFromDriver(Read read) const;

private:
    bool isWide_ = true;
    std::string encoding_;
    UINT codePage_ = 0;
};

template <class Read>
std::string DriverText::readFromDriver(Read read) const {
    constexpr size_t kUsualSize = 512;
    // It must still fit an SQLSMALLINT.
    constexpr size_t kLargestSize = 32767;
    std::string bytes;
    for (const size_t size : {kUsualSize, kLargestSize}) {
        bytes.assign(size, '\0');
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(read(reinterpret_cast<SQLCHAR*>(bytes.data()), static_cast<SQLSMALLINT>(size), &length)))
            return {};
        if (static_cast<size_t>(std::max<SQLSMALLINT>(length, 0)) + 1 < size)
            break;
    }
    bytes.resize(bytes.find('\0') == std::string::npos ? bytes.size() : bytes.find('\0'));
    std::string text;
    fromDriverInto(bytes, text);
    return text;
}

}  // namespace vm
