/*
 * Keeps the one set of regional settings that the formatters and parsers consult. On first use it
 * is read from the user's Windows locale: currency arrangements and date pictures are rewritten as
 * display formats, and makeRegional compiles them and puts United States values in place of
 * missing or unusable ones. A caller can replace the set through vmRegionalOverride, after which
 * vmRegionalRefresh leaves it alone until the override is lifted with a null pointer. The struct
 * that vmRegional hands out points into the current set, so its texts last only until that set is
 * next replaced.
 */
#include "vm/value/regional.h"

#include <kfvm/text.h>
#include <windows.h>

#include <new>

#include "common/numbers.h"
#include "common/text.h"

namespace vm {
namespace {

// The last resort for each setting. Its formats have to compile and contain no keyword, because
// regionalFormat falls back on them.
constexpr VmRegional kUnitedStates{
    '.', ',', ":", "$", "$#,##0.00;($#,##0.00)", "m/d/yyyy", "dddd, mmmm d, yyyy", "h:mm:ss AM/PM"};

// The system's arrangements of symbol ($) and number (n), by LOCALE_ICURRENCY and LOCALE_INEGCURR.
constexpr std::array<std::string_view, 4> kPositiveCurrency{"$n", "n$", "$ n", "n $"};
constexpr std::array<std::string_view, 16> kNegativeCurrency{"($n)", "-$n",  "$-n",   "$n-",  "(n$)", "-n$",
                                                             "n-$",  "n$-",  "-n $",  "-$ n", "n $-", "$ n-",
                                                             "$ -n", "n- $", "($ n)", "(n $)"};

// The first call asks for the size, which includes the NUL. An item that cannot be read has size 0
// and gives an empty text.
std::string localeText(LCTYPE item) {
    std::string text(static_cast<size_t>(GetLocaleInfoA(LOCALE_USER_DEFAULT, item, nullptr, 0)), '\0');
    GetLocaleInfoA(LOCALE_USER_DEFAULT, item, text.data(), static_cast<int>(text.size()));
    return std::string{textOf(text.data(), text.size())};
}

size_t localeNumber(LCTYPE item) {
    return leadingNumber<size_t>(localeText(item));
}

// Escapes what a display format would read as a code, so the symbol kr becomes \k\r and is shown
// as it is.
void appendLiteral(std::string& format, char c) {
    if (isLetter(c) || isDigit(c) || std::string_view{"#.,%;[\\'\""}.find(c) != std::string_view::npos)
        format += '\\';
    format += c;
}

// The system's date and time pictures differ from display formats in "tt", in eras and in how they quote.
std::string formatOfPicture(std::string_view picture) {
    std::string format;
    bool quoted = false;
    char previous = '\0';
    for (const char c : picture) {
        if (c == '\'')
            quoted = !quoted;
        else if (quoted || !isLetter(c))
            appendLiteral(format, c);
        else if (c == 't')
            format += previous == 't' ? "" : "AM/PM";
        else if (c != 'g')
            format += lowerAscii(c);
        previous = c;
    }
    return format;
}

// The arrangement ($n) with the symbol $ and 2 places gives ($#,##0.00). Signs, spaces and
// brackets are copied as they are.
std::string currencySection(std::string_view arrangement, std::string_view symbol, size_t places) {
    std::string format;
    for (const char c : arrangement) {
        if (c == 'n') {
            format += places > 0 ? "#,##0." + std::string(places, '0') : "#,##0";
        } else if (c == '$') {
            for (const char part : symbol)
                appendLiteral(format, part);
        } else {
            format += c;
        }
    }
    return format;
}

std::string userCurrencyFormat(std::string_view symbol) {
    const size_t places = localeNumber(LOCALE_ICURRDIGITS);
    // The remainder keeps an unexpected number from the system inside the table.
    const std::string_view positive = kPositiveCurrency[localeNumber(LOCALE_ICURRENCY) % kPositiveCurrency.size()];
    const std::string_view negative = kNegativeCurrency[localeNumber(LOCALE_INEGCURR) % kNegativeCurrency.size()];
    return currencySection(positive, symbol, places) + ";" + currencySection(negative, symbol, places);
}

CalendarNames userNames() {
    CalendarNames names;
    for (LCTYPE i = 0; i < kDaysPerWeek; ++i) {
        // The system counts from Monday.
        names.days[(i + 1) % kDaysPerWeek] = {localeText(LOCALE_SDAYNAME1 + i), localeText(LOCALE_SABBREVDAYNAME1 + i)};
    }
    for (LCTYPE i = 0; i < kMonthsPerYear; ++i)
        names.months[i] = {localeText(LOCALE_SMONTHNAME1 + i), localeText(LOCALE_SABBREVMONTHNAME1 + i)};
    return names;
}

// Answers one of the two pointers and copies nothing, so the result lives as long as the text it
// came from.
const char* orElse(const char* text, const char* fallback) {
    return textOf(text).empty() ? fallback : text;
}

// A keyword here would refer to itself.
RegionalFormat regionalFormat(const char* text, const char* fallback, FormatKind kind) {
    std::optional<Program> program = compileFormat(orElse(text, fallback), kind);
    // The second call passes the fallback as the text too. The recursion ends because that
    // fallback compiles and has no keyword.
    if (!program || std::ranges::any_of(*program, &Code::isKeyword))
        return regionalFormat(fallback, fallback, kind);
    return {orElse(text, fallback), std::move(*program)};
}

// The first year, month or day code decides: m/d/yyyy meets the month and gives MonthDayYear,
// which is also the answer for a format without such codes.
DateOrder orderOf(const Program& shortDate) {
    for (const Code code : shortDate) {
        if (code.op == Op::Year)
            return DateOrder::YearMonthDay;
        if (code.op == Op::Day)
            return DateOrder::DayMonthYear;
        if (code.op == Op::Month)
            break;
    }
    return DateOrder::MonthDayYear;
}

Regional makeRegional(const VmRegional& given, CalendarNames names) {
    const VmRegional& us = kUnitedStates;
    // A separator of NUL counts as missing.
    Regional result{given.decimalSeparator ? given.decimalSeparator : us.decimalSeparator,
                    given.groupSeparator ? given.groupSeparator : us.groupSeparator,
                    orElse(given.timeSeparator, us.timeSeparator),
                    orElse(given.currencySymbol, us.currencySymbol),
                    regionalFormat(given.currencyFormat, us.currencyFormat, FormatKind::Number),
                    regionalFormat(given.shortDateFormat, us.shortDateFormat, FormatKind::DateTime),
                    regionalFormat(given.longDateFormat, us.longDateFormat, FormatKind::DateTime),
                    regionalFormat(given.timeFormat, us.timeFormat, FormatKind::DateTime),
                    std::move(names),
                    DateOrder::MonthDayYear};
    // Can be set only now, since it is read from the compiled short date.
    result.dateOrder = orderOf(result.shortDate.program);
    // With one character for both, a number could not be read back. If a caller gives "," as the
    // decimal separator and no group separator, the default "," clashes and "." takes its place.
    if (result.groupSeparator == result.decimalSeparator)
        result.groupSeparator = result.decimalSeparator == ',' ? '.' : ',';
    return result;
}

Regional userRegional() {
    // These strings are kept in variables because VmRegional holds bare pointers, which have to
    // stay valid until makeRegional has copied the texts.
    const std::string timeSeparator = localeText(LOCALE_STIME);
    const std::string symbol = localeText(LOCALE_SCURRENCY);
    const std::string currency = userCurrencyFormat(symbol);
    const std::string shortDate = formatOfPicture(localeText(LOCALE_SSHORTDATE));
    const std::string longDate = formatOfPicture(localeText(LOCALE_SLONGDATE));
    const std::string time = formatOfPicture(localeText(LOCALE_STIMEFORMAT));
    // The first character of an empty string is NUL, which makeRegional replaces with its default.
    return makeRegional({localeText(LOCALE_SDECIMAL)[0], localeText(LOCALE_STHOUSAND)[0], timeSeparator.c_str(),
                         symbol.c_str(), currency.c_str(), shortDate.c_str(), longDate.c_str(), time.c_str()},
                        userNames());
}

// exported holds pointers into current and is filled in by vmRegional. overridden tells a caller's
// settings from the user's own.
struct Settings {
    Regional current = userRegional();
    VmRegional exported{};
    bool overridden = false;
};

Settings& settings() {
    // Built at the first call, so the locale is not read before something needs it.
    static Settings instance;
    return instance;
}

}  // namespace

const Regional& regional() {
    return settings().current;
}

const CalendarNames& englishNames() {
    static const CalendarNames names{{{{"Sunday", "Sun"},
                                       {"Monday", "Mon"},
                                       {"Tuesday", "Tue"},
                                       {"Wednesday", "Wed"},
                                       {"Thursday", "Thu"},
                                       {"Friday", "Fri"},
                                       {"Saturday", "Sat"}}},
                                     {{{"January", "Jan"},
                                       {"February", "Feb"},
                                       {"March", "Mar"},
                                       {"April", "Apr"},
                                       {"May", "May"},
                                       {"June", "Jun"},
                                       {"July", "Jul"},
                                       {"August", "Aug"},
                                       {"September", "Sep"},
                                       {"October", "Oct"},
                                       {"November", "Nov"},
                                       {"December", "Dec"}}}};
    return names;
}

}  // namespace vm

using namespace vm;

const VmRegional* VM_API vmRegional() {
    const Regional& now = regional();
    // Filled anew at each call, because replacing the settings leaves the earlier pointers stale.
    settings().exported = {now.decimalSeparator,       now.groupSeparator,        now.timeSeparator.c_str(),
                           now.currencySymbol.c_str(), now.currency.text.c_str(), now.shortDate.text.c_str(),
                           now.longDate.text.c_str(),  now.time.text.c_str()};
    return &settings().exported;
}

void VM_API vmRegionalOverride(const VmRegional* given) try {
    // The new settings are complete, with their own copies of the texts, before they replace the
    // current ones. So given may be the struct from vmRegional, and a failure while building
    // changes nothing. VmRegional carries no day or month names, hence the English ones.
    settings().current = given ? makeRegional(*given, englishNames()) : userRegional();
    settings().overridden = given != nullptr;
} catch (const std::bad_alloc&) {
    return;  // the settings stay as they were
}

void VM_API vmRegionalRefresh() {
    // Settings given by a caller outrank a change in the system's.
    if (!settings().overridden)
        vmRegionalOverride(nullptr);
}
