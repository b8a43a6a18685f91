/*
 * Texts cross between our code page and a driver's encoding by way of UTF-16. plainNamed picks the
 * code page for an encoding's name, and 0 stands for one that is not known. Towards the driver a
 * text arrives whole or DbError is thrown, with refusal naming the first character at fault. On
 * the way back nothing is thrown for bad characters: they are replaced, and the caller is told so.
 */
#include "vm/db/driver_text.h"

#include <fmt/format.h>

#include <algorithm>

#include "common/text.h"
#include "common/wide.h"
#include "vm/db/odbc.h"

namespace vm {
namespace {

struct NamedCodePage {
    std::string_view name;
    UINT codePage;
};

// The encodings that a server may name, with the Windows code page of each. SQL_ASCII is no encoding at all: the
// server hands over whatever bytes were stored.
constexpr NamedCodePage kCodePages[] = {
    {"UTF8", CP_UTF8},     {"UNICODE", CP_UTF8},  {"WIN1250", 1250},     {"WIN1251", 1251},     {"WIN1252", 1252},
    {"WIN1253", 1253},     {"WIN1254", 1254},     {"WIN1255", 1255},     {"WIN1256", 1256},     {"WIN1257", 1257},
    {"WIN1258", 1258},     {"WIN866", 866},       {"WIN874", 874},       {"LATIN1", 28591},     {"LATIN2", 28592},
    {"LATIN3", 28593},     {"LATIN4", 28594},     {"LATIN5", 28599},     {"LATIN7", 28603},     {"LATIN9", 28605},
    {"ISO_8859_5", 28595}, {"ISO_8859_6", 28596}, {"ISO_8859_7", 28597}, {"ISO_8859_8", 28598}, {"KOI8R", 20866},
    {"KOI8U", 21866},      {"SJIS", 932},         {"GBK", 936},          {"UHC", 949},          {"BIG5", 950},
    {"EUC_JP", 20932},     {"EUC_KR", 51949},     {"GB18030", 54936},
};

// These take neither the flag nor the question, and hold every character anyway.
bool holdsEverything(UINT codePage) {
    return codePage == CP_UTF8 || codePage == 54936;
}

// Whether the code page holds one character, given as its one or two units; the code page 0 holds plain ASCII.
bool holds(UINT codePage, std::wstring_view character) {
    // This must come before any call of Windows, where a code page of 0 is CP_ACP and would test
    // our own code page instead.
    if (codePage == 0)
        return character.size() == 1 && character.front() < 0x80;
    if (holdsEverything(codePage))
        return true;
    char bytes[8];
    BOOL replaced = FALSE;
    // Without WC_NO_BEST_FIT_CHARS, Windows may put a similar letter in place of a missing one and
    // not report it as replaced.
    return WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, character.data(), static_cast<int>(character.size()),
                               bytes, sizeof bytes, nullptr, &replaced) > 0 &&
           !replaced;
}

// Why a text cannot be sent: the first character that the code page does not hold, and the part of the text around
// it, both in our code page.
std::string refusal(std::wstring_view wide, UINT codePage, std::string_view reason) {
    constexpr size_t kShownAround = 20;
    size_t at = 0;
    size_t units = 1;
    for (; at < wide.size(); at += units) {
        // A surrogate pair is tested as one character, since neither half can be converted alone.
        units = IS_HIGH_SURROGATE(wide[at]) && at + 1 < wide.size() ? 2 : 1;
        if (!holds(codePage, wide.substr(at, units)))
            break;
    }
    // With the character at unit 50 of a text of 100, units 30 to 70 are shown, with dots on both
    // sides; at unit 5 the excerpt starts at 0 and has no dots before it.
    const size_t first = at > kShownAround ? at - kShownAround : 0;
    const size_t last = std::min(wide.size(), at + units + kShownAround);
    return fmt::format("The character \"{}\" of the text \"{}{}{}\" cannot be sent: {}.",
                       ansiText(wide.substr(std::min(at, wide.size()), units)).text, first > 0 ? "..." : "",
                       ansiText(wide.substr(first, last - first)).text, last < wide.size() ? "..." : "", reason);
}

// The bytes are not empty.
std::wstring wideOf(std::string_view bytes, UINT codePage, bool& isDamaged) {
    // One unit for each byte is room enough: even four bytes of UTF-8 give only two units.
    std::wstring wide(bytes.size(), L'\0');
    const int size = static_cast<int>(bytes.size());
    // front() needs a first byte, and MultiByteToWideChar fails for a size of 0, which would pass
    // for damage.
    const char* const first = &bytes.front();
    int units = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, first, size, wide.data(), size);
    if (units == 0) {
        // Bytes that are not of the encoding become stand-ins, and say so.
        isDamaged = true;
        units = MultiByteToWideChar(codePage, 0, first, size, wide.data(), size);
    }
    wide.resize(static_cast<size_t>(std::max(units, 0)));
    return wide;
}

// Shortens the text to what comes before its first NUL; true when it held one.
template <class Unit>
bool cutAtNul(std::basic_string_view<Unit>& text) {
    const size_t nul = text.find(Unit{});
    if (nul == text.npos)
        return false;
    text = text.substr(0, nul);
    return true;
}

}  // namespace

DriverText DriverText::plainNamed(std::string_view encoding) {
    // Case and outer blanks do not matter, but the rest must match: "utf8" is found, while "UTF-8"
    // is not and gets the code page 0.
    const std::string name = toUpper(trim(encoding));
    const auto* known = std::ranges::find(kCodePages, name, &NamedCodePage::name);
    // The test against the end must come first, as known points at no entry then. A code page that
    // this Windows does not have counts as unknown too.
    const UINT codePage = known != std::end(kCodePages) && IsValidCodePage(known->codePage) ? known->codePage : 0;
    return {name.empty() ? "unknown" : name, codePage};
}

std::string DriverText::name() const {
    if (isWide_)
        return "wide";
    return codePage_ ? encoding_ : fmt::format("unknown ({})", encoding_);
}

// Ten characters take 10 bytes in code page 1252, and 40 where the encoding is not known.
size_t DriverText::bytesFor(size_t characters) const {
    constexpr size_t kMostBytesPerCharacter = 4;
    CPINFO info{};
    const bool isKnown = codePage_ && GetCPInfo(codePage_, &info) && info.MaxCharSize > 0;
    return characters * (isKnown ? info.MaxCharSize : kMostBytesPerCharacter);
}

std::string DriverText::toDriver(std::string_view text) const {
    // Plain ASCII passes unchanged even when the encoding is unknown, and so does text whose
    // encoding is our own code page.
    if (isAscii(text) || codePage_ == GetACP())
        return std::string{text};
    return toDriver(wideText(text));
}

std::string DriverText::toDriver(const std::wstring& wide) const {
    // An empty text leaves here too, so what follows has at least one unit.
    if (std::ranges::all_of(wide, [](wchar_t unit) { return unit < 0x80; }))
        return toAnsi(wide);
    // A code page of 0 must not reach WideCharToMultiByte, which would take it for CP_ACP and
    // write our own code page.
    if (!codePage_)
        throw DbError{refusal(
            wide, codePage_,
            fmt::format(
                "the driver speaks plain text in an encoding that is not known ({}), and takes only plain ASCII",
                encoding_))};
    const bool asks = !holdsEverything(codePage_);
    BOOL replaced = FALSE;
    const int size = static_cast<int>(wide.size());
    std::string bytes(wide.size() * bytesFor(1), '\0');
    const int written = WideCharToMultiByte(codePage_, asks ? WC_NO_BEST_FIT_CHARS : 0, wide.data(), size, bytes.data(),
                                            static_cast<int>(bytes.size()), nullptr, asks ? &replaced : nullptr);
    if (written == 0 && size > 0)
        throw DbError{fmt::format("A text could not be written in the database's encoding {}.", encoding_)};
    // The conversion itself succeeds with default characters in the text, so this check is what
    // keeps an altered text from the database.
    if (replaced)
        throw DbError{refusal(wide, codePage_, fmt::format("the database's encoding {} cannot hold it", encoding_))};
    bytes.resize(static_cast<size_t>(written));
    return bytes;
}

bool DriverText::fromDriverInto(std::string_view bytes, std::string& text, std::string* exact) const {
    // The buffer may still hold the text of an earlier call, and the early return below leaves it
    // empty.
    if (exact)
        exact->clear();
    const bool isPlainAscii = isAscii(bytes);
    if (isPlainAscii || !codePage_ || codePage_ == GetACP()) {
        text.assign(bytes);
        // Only text beyond ASCII in an unknown encoding is reported; its bytes are copied as they
        // are.
        return !isPlainAscii && !codePage_;
    }
    bool isDamaged = false;
    const std::wstring wide = wideOf(bytes, codePage_, isDamaged);
    // ansiTextInto must stand first: it fills the text, and with isDamaged before it the || would
    // skip the call.
    const bool isReplaced = ansiTextInto(wide, text) || isDamaged;
    if (exact && isReplaced)
        *exact = isDamaged ? std::string{} : toUtf8Strictly(wide);
    return isReplaced;
}

DriverText::FetchedText DriverText::fetchedInto(std::string_view bytes, std::string& text, std::string& exact) const {
    // The cut comes before the conversion, so that replacements after the NUL are not reported.
    const bool isCut = cutAtNul(bytes);
    return {fromDriverInto(bytes, text, &exact), isCut};
}

DriverText::FetchedText DriverText::fetchedInto(std::wstring_view wide, std::string& text, std::string& exact) {
    const bool isCut = cutAtNul(wide);
    const bool hasReplacements = ansiTextInto(wide, text);
    if (hasReplacements)
        exact = toUtf8Strictly(wide);
    else
        exact.clear();
    return {hasReplacements, isCut};
}

}  // namespace vm
