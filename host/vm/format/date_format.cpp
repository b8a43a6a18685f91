/*
 * Writes a date and time through a format program, and turns such a program into its edit form.
 * vmFormatDateTime picks a section and hands it to putSection, which writes literals itself,
 * passes date and time codes to putDatePart and putTimePart, and is entered again for [general]
 * and the regional keywords. vmFormatToEditForm writes no text: it expands the keywords, removes
 * weekday and half-day codes and makes the month name a number. Both paths read the shared
 * regional settings during the call, so one program can give different text once these change.
 */
#include "vm/format/date_format.h"

#include <kfvm/format.h>

#include <algorithm>
#include <new>

#include "common/text.h"
#include "vm/value/regional.h"
#include "vm/value/text_sink.h"

namespace vm {
namespace {

constexpr int kNullSection = 1;

// The result is a view into the shared regional settings, not a copy. A keyword other than Time
// and LongDate gets the short date.
Section regionalSection(Op keyword) {
    const Regional& settings = regional();
    const RegionalFormat& format = keyword == Op::Time       ? settings.time
                                   : keyword == Op::LongDate ? settings.longDate
                                                             : settings.shortDate;
    return firstSection(format.program.data(), FormatKind::DateTime);
}

std::string_view nameText(std::span<const CalendarName> names, int index, Code code) {
    // A month or weekday outside the names gives empty text instead of a read past the span.
    if (index < 0 || index >= std::ssize(names))
        return {};
    return code.argument == kFullName ? names[index].full : names[index].abbreviated;
}

void putDatePart(TextSink& out, Code code, const VmDateTime& value) {
    // The stored year is an offset from VM_BASE_YEAR, and the stored month counts from 0, hence
    // the + 1 below.
    const int year = value.year + VM_BASE_YEAR;
    switch (code.op) {
    case Op::Day: out.putNumber(value.day, code.argument); break;
    case Op::DayName: out.put(nameText(regional().names.days, vmDayOfWeek(&value), code)); break;
    case Op::Month: out.putNumber(value.month + 1, code.argument); break;
    case Op::MonthName: out.put(nameText(regional().names.months, value.month, code)); break;
    // Year lands here: 2005 stays 2005 for kFullYear and is otherwise cut to 2005 % 100 = 5.
    default: out.putNumber(code.argument == kFullYear ? year : year % 100, code.argument); break;
    }
}

// Cut, not rounded: the fraction never carries into the second.
int leadingFractionDigits(uint32_t microsecond, int count) {
    // Drops one digit from the right for each place not asked for: with count one below
    // kFractionDigits, 123456 becomes 12345.
    for (; count < kFractionDigits; ++count)
        microsecond /= 10;
    return static_cast<int>(microsecond);
}

// HalfDay writes both letters, the other code just the first. The code's own character settles the
// case, so hour 15 gives PM, pm, P or p.
void putHalfDay(TextSink& out, Code code, int hour) {
    const std::string_view upper = hour < kHoursPerHalfDay ? "AM" : "PM";
    for (const char c : upper.substr(0, code.op == Op::HalfDay ? 2 : 1))
        out.put(code.character() == 'a' ? lowerAscii(c) : c);
}

void putTimePart(TextSink& out, Code code, const VmDateTime& value, bool halfDays) {
    switch (code.op) {
    case Op::Hour: out.putNumber(halfDays ? hourOfHalfDay(value.hour) : value.hour, code.argument); break;
    case Op::Minute: out.putNumber(value.minute, code.argument); break;
    case Op::Second: out.putNumber(value.second, code.argument); break;
    case Op::Fraction: out.putNumber(leadingFractionDigits(value.microsecond, code.argument), code.argument); break;
    default: putHalfDay(out, code, value.hour); break;
    }
}

bool isMidnight(const VmDateTime& value) {
    return (value.hour | value.minute | value.second | value.microsecond) == 0;
}

// Codes that are not one of these three keywords are never missing, [general] included.
bool isMissing(Op keyword, const VmDateTime& value) {
    return keyword == Op::Time ? !hasTime(value)
                               : (keyword == Op::ShortDate || keyword == Op::LongDate) && !hasDate(value);
}

bool isBlank(Code code) {
    return code.op == Op::Literal && code.character() == ' ';
}

// "[shortdate] [time]" also serves a value that has only one of the two.
Section withoutMissingKeywords(Section section, const VmDateTime& value) {
    // The end is trimmed before the front. With a date but no time, "[shortdate] [time]" loses the
    // keyword and then the blank before it; with a time but no date, the front loop does the same
    // from the other side. The second test for empty is needed because the first loop may have
    // used up the section.
    if (!section.empty() && isMissing(section.back().op, value)) {
        do
            section = section.first(section.size() - 1);
        while (!section.empty() && isBlank(section.back()));
    }
    if (!section.empty() && isMissing(section.front().op, value)) {
        do
            section = section.subspan(1);
        while (!section.empty() && isBlank(section.front()));
    }
    return section;
}

void putSection(TextSink& out, Section section, const VmDateTime& value);

// Takes the value by copy because it may clear the time. A date at exactly midnight then counts as
// having no time, and putSection trims the time and the blank. A midnight without a date keeps its
// time, as nothing else would be left to show.
void putGeneral(TextSink& out, VmDateTime value) {
    static constexpr Code kBoth[] = {{Op::ShortDate}, {Op::Literal, ' '}, {Op::Time}};
    if (hasDate(value) && isMidnight(value))
        value.hour = VM_NO_TIME;
    putSection(out, kBoth, value);
}

void putSection(TextSink& out, Section section, const VmDateTime& value) {
    // Settled before the first code is written, since the half-day mark usually follows the hour
    // it affects. A nested regional format makes this choice for itself from its own codes.
    const bool halfDays = std::ranges::any_of(section, &Code::isHalfDay);
    // A value without a date writes nothing for date parts, while one without a time writes time
    // parts from an empty VmDateTime. A missing keyword in the middle of the section is passed
    // over, but the literals around it stay.
    for (const Code code : withoutMissingKeywords(section, value)) {
        if (code.op == Op::Literal)
            out.put(code.character());
        else if (code.op == Op::General)
            putGeneral(out, value);
        else if (code.isKeyword() && !isMissing(code.op, value))
            putSection(out, regionalSection(code.op), value);
        else if (code.isDatePart() && hasDate(value))
            putDatePart(out, code, value);
        else if (code.isTimePart())
            putTimePart(out, code, hasTime(value) ? value : VmDateTime{}, halfDays);
    }
}

// The month name becomes a two-digit month number and the year gets its full form. Literals and
// the fraction pass unchanged.
Code editFormOf(Code code) {
    switch (code.op) {
    case Op::MonthName: return {Op::Month, 2};
    case Op::Year: return {Op::Year, kFullYear};
    case Op::Day:
    case Op::Month:
    case Op::Hour:
    case Op::Minute:
    case Op::Second: return {code.op, 2};
    default: return code;
    }
}

// Keywords are expanded first so that weekdays and half-day marks inside the regional formats are
// removed too. Without half-day marks, putSection later writes the hour as stored, so 15 stays 15.
// The first section alone is kept, between a Kind code and an End code.
Program editFormOf(const void* format) {
    std::vector<Code> codes = expandKeywords(firstSection(format, FormatKind::DateTime), true, true);
    removeCodes(codes, [](Code code) { return code.op == Op::DayName || code.isHalfDay(); });
    Program program{{Op::Kind, static_cast<uint8_t>(FormatKind::DateTime)}};
    for (const Code code : codes)
        program.push_back(editFormOf(code));
    program.push_back({Op::End});
    return program;
}

}  // namespace

// Regional codes are copied in as they are and not expanded a second time. The result owns its
// codes and no longer refers to the regional settings.
std::vector<Code> expandKeywords(Section section, bool generalDate, bool generalTime) {
    std::vector<Code> codes;
    const auto append = [&](Op keyword) { std::ranges::copy(regionalSection(keyword), std::back_inserter(codes)); };
    for (const Code code : section) {
        if (code.op == Op::General) {
            if (generalDate)
                append(Op::ShortDate);
            // The blank belongs between the two parts, so it is left out when one of them is not
            // asked for.
            if (generalDate && generalTime)
                codes.push_back({Op::Literal, ' '});
            if (generalTime)
                append(Op::Time);
        } else if (code.isKeyword()) {
            append(code.op);
        } else {
            codes.push_back(code);
        }
    }
    return codes;
}

// Literals before an unwanted code go with it, while those after it go just when nothing is kept
// in front. Weekday, comma, blank, day becomes day; day, blank, weekday, blank, month becomes day,
// blank, month, with one blank left as the separator.
void removeCodes(std::vector<Code>& codes, bool (*unwanted)(Code)) {
    std::vector<Code> kept;
    bool skipLiterals = false;
    for (const Code code : codes) {
        if (unwanted(code)) {
            while (!kept.empty() && kept.back().op == Op::Literal)
                kept.pop_back();
            skipLiterals = kept.empty();
        } else if (code.op != Op::Literal || !skipLiterals) {
            kept.push_back(code);
            skipLiterals = false;
        }
    }
    codes = std::move(kept);
}

}  // namespace vm

using namespace vm;

// A value with neither date nor time is treated like a null. If the format has no null section,
// the empty section writes nothing.
uint32_t VM_API vmFormatDateTime(char* buffer, int size, const void* format, const VmDateTime* value, int isNull) {
    TextSink out{buffer, size};
    if (isNull || !value || (!hasDate(*value) && !hasTime(*value))) {
        const Section section = findSection(format, FormatKind::DateTime, kNullSection).value_or(Section{});
        putSection(out, section, kNullDateTime);
        return colorOf(section);
    }
    const Section section = firstSection(format, FormatKind::DateTime);
    putSection(out, section, *value);
    return colorOf(section);
}

// Running out of memory becomes a result code here, so that std::bad_alloc does not leave the
// exported function.
int VM_API vmFormatToEditForm(void* editFormat, const void* format, int size) try {
    return storeProgram(editFormat, size, editFormOf(format));
} catch (const std::bad_alloc&) {
    return VM_FORMAT_INVALID;
}
