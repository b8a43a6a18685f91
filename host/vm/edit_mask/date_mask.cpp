// The masks of dates and times: a display format whose every field has a fixed width.
#include <fmt/format.h>
#include <kfvm/edit_mask.h>
#include <kfvm/text.h>

#include <algorithm>

#include "common/numbers.h"
#include "common/text.h"
#include "vm/edit_mask/slot_mask.h"
#include "vm/format/date_format.h"
#include "vm/value/regional.h"

namespace vm {
namespace {

// Lays a date format out as a row of character slots and treats stretches of them as fields that
// can be typed, read and spun. makeDateMask compiles the format and drops the codes that do not
// suit the kind, and DateMask turns the rest into slots and fields. The text is the state that
// typing changes: read turns it into a checked Moment, and show writes a Moment back. base_ keeps
// the moment last loaded or spun and supplies the parts that have no field.
struct Moment {
    int year, month, day, hour, minute, second, microsecond;
    auto operator<=>(const Moment&) const = default;
};

// A half-open stretch of the text: start belongs to the field, end() does not.
struct Field {
    Code code;
    int start, width;
    int end() const { return start + width; }
};

// The microseconds that one step of the last shown digit is worth. If kFractionDigits is 6, three
// digits give 1000.
int fractionUnit(int digits) {
    int unit = 1;
    for (; digits < kFractionDigits; ++digits)
        unit *= 10;
    return unit;
}

int wrap(int64_t value, int lowest, int count) {
    // December plus one is (13 - 1) % 12 + 1 = 1. January minus one leaves a remainder of -1,
    // which the added count turns into 11 and so into month 12.
    return static_cast<int>(((value - lowest) % count + count) % count) + lowest;
}

int longestMonthName() {
    // The width is at least 1, and large enough for every month name of the region.
    size_t longest = 1;
    for (const CalendarName& name : regional().names.months)
        longest = std::max(longest, name.abbreviated.size());
    return static_cast<int>(longest);
}

std::optional<int> monthBeginningWith(std::string_view typed) {
    const auto& months = regional().names.months;
    const auto found = std::ranges::find_if(months, [&](const CalendarName& name) {
        // Case does not matter and the earliest month wins: with English names, "ju" is June. A
        // typed text longer than the name does not match.
        return std::ranges::equal(name.abbreviated.substr(0, typed.size()), typed, {}, vmCharFold, vmCharFold);
    });
    return typed.empty() || found == months.end() ? std::nullopt : std::optional<int>{found - months.begin() + 1};
}

class DateMask : public CopyableMask<DateMask, SlotMask> {
public:
    DateMask(const std::vector<Code>& codes, int kind) : kind_{kind} {
        for (const Code code : codes) {
            if (code.op == Op::Literal)
                addSlot(Slot::Literal, code.character());
            else if (!code.isColor())
                addField(code);
        }
    }

    bool hasFields() const { return !fields_.empty(); }

    bool setValue(std::string_view value) override {
        erase(0, length());
        // A failed parse leaves base_ empty and the fields cleared. Empty text is accepted in that
        // same state, as no date.
        base_ = parse(value);
        if (base_)
            show(*base_);
        return base_ || value.empty();
    }

    std::string value() const override {
        if (std::ranges::all_of(fields_, [&](const Field& field) { return typedIn(field).empty(); }))
            return {};
        if (const std::optional<Moment> moment = read())
            return literal(*moment);
        // The regional order might make sense of what the mask's order does not.
        return parse(text_) ? text_ + '?' : text_;
    }

    std::optional<int> type(int caret, char character) override {
        const Field* field = fieldAt(nextPlace(caret));
        // One letter fills the whole field wherever the caret stands in it, and the caret moves on
        // to the next place.
        if (field && field->code.isHalfDay() && (lowerAscii(character) == 'a' || lowerAscii(character) == 'p')) {
            write(*field, halfDayText(*field, lowerAscii(character) == 'p'));
            return nextPlace(field->end());
        }
        // The slots of this field are letter slots, so other letters have to be turned away here.
        if (field && field->code.isHalfDay() && isLetter(character))
            return std::nullopt;
        // A separator ends a field early: "3/" is March.
        if (field && caret > field->start && field->end() < length() && !isPlace(field->end()) &&
            character == text_[field->end()]) {
            const std::string typed{trim(text_.substr(field->start, caret - field->start))};
            // The "3" before the caret becomes "03". A year is not padded, because "24" still has
            // to be seen as two digits by readField, and "0024" would be the year 24.
            const bool pads = slots_[field->start] == Slot::Digit && field->code.op != Op::Year;
            write(*field, pads ? std::string(field->width - typed.size(), '0') + typed : typed);
            return nextPlace(field->end());
        }
        return SlotMask::type(caret, character);
    }

    // Only the field at the caret turns, around its own range.
    bool spin(int caret, double amount, const SpinRange& range) override {
        const std::optional<Moment> current = read();
        Moment moment = current.value_or(fallback());
        // A caret just behind a field still belongs to it.
        const Field* field = isPlace(caret) ? fieldAt(caret) : fieldAt(caret - 1);
        // If the text is no valid date yet, the first spin only fills in the fallback, without a
        // step.
        if (current)
            turn(moment, field ? *field : fields_.front(), saturate<int>(amount));
        // A bound that is missing or cannot be parsed compares the moment with itself and so has
        // no effect. The upper bound is applied last and wins if the two cross.
        moment = std::max(moment, parse(range.lowest).value_or(moment));
        moment = std::min(moment, parse(range.highest).value_or(moment));
        base_ = moment;
        show(moment);
        return true;
    }

private:
    void addField(Code code) {
        int width = 2;
        if (code.op == Op::Year || code.op == Op::Fraction)
            width = code.argument;
        else if (code.op == Op::MonthName)
            width = longestMonthName();
        else if (code.op == Op::HalfDayLetter)
            width = 1;
        // The field is recorded before its slots are added, while length() is still its start.
        fields_.push_back({code, length(), width});
        for (int i = 0; i < width; ++i)
            addSlot(code.op == Op::MonthName || code.isHalfDay() ? Slot::Letter : Slot::Digit);
    }

    const Field* fieldAt(int position) const {
        const auto found = std::ranges::find_if(
            fields_, [&](const Field& field) { return position >= field.start && position < field.end(); });
        return found == fields_.end() ? nullptr : &*found;
    }

    bool hasHalfDays() const {
        return std::ranges::any_of(fields_, [](const Field& field) { return field.code.isHalfDay(); });
    }

    std::string_view typedIn(const Field& field) const {
        return trim(std::string_view{text_}.substr(field.start, field.width));
    }

    void write(const Field& field, std::string typed) {
        // Padded or cut to the exact width, so that the fields behind it keep their positions.
        typed.resize(field.width, kEmpty);
        text_.replace(field.start, field.width, typed);
    }

    std::optional<Moment> parse(std::string_view text) const {
        VmDateTime value;
        if (vmDateTimeParse(&value, std::string{text}.c_str(),
                            kind_ == VM_MASK_TIME ? VM_PARSE_TIME : VM_PARSE_DATETIME))
            return std::nullopt;
        return momentOf(value);
    }

    Moment momentOf(VmDateTime value) const {
        // All times get the same date, so that comparing them with the spin range depends on the
        // time alone.
        if (kind_ == VM_MASK_TIME)
            setDate(value, VM_BASE_YEAR, 1, 1);
        // VmDateTime counts years from VM_BASE_YEAR and months from 0, while Moment holds the
        // calendar numbers.
        return {value.year + VM_BASE_YEAR,          value.month + 1, value.day, value.hour, value.minute, value.second,
                static_cast<int>(value.microsecond)};
    }

    // What the mask has no field for stays as it was loaded; in a new value it is today, at midnight.
    Moment fallback() const {
        VmDateTime today;
        vmDateTimeNow(&today);
        setTime(today, 0, 0, 0, 0);
        // On the 31st, a new value in a month-and-year mask would otherwise become 31 February as
        // soon as 02 is typed.
        if (std::ranges::none_of(fields_, [](const Field& field) { return field.code.op == Op::Day; }))
            today.day = 1;
        return base_.value_or(momentOf(today));
    }

    std::string literal(const Moment& moment) const {
        const std::string date = fmt::format("{:04}-{:02}-{:02}", moment.year, moment.month, moment.day);
        const std::string time =
            fmt::format("{:02}:{:02}:{:02}:{:06}", moment.hour, moment.minute, moment.second, moment.microsecond);
        return kind_ == VM_MASK_DATE ? date : kind_ == VM_MASK_TIME ? time : date + ' ' + time;
    }

    static std::string halfDayText(const Field& field, bool afternoon) {
        const std::string upper = afternoon ? "PM" : "AM";
        // The case follows the letter in the format.
        return field.code.character() == 'a' ? toLower(upper) : upper;
    }

    std::string fieldText(const Field& field, const Moment& moment) const {
        const auto digits = [&](int number) { return fmt::format("{:0{}}", number, field.width); };
        switch (field.code.op) {
        case Op::Year: return digits(field.width == kFullYear ? moment.year : moment.year % 100);
        case Op::Month: return digits(moment.month);
        case Op::MonthName: return regional().names.months[moment.month - 1].abbreviated;
        case Op::Day: return digits(moment.day);
        // The hour is shown on the 12-hour clock only when the mask also has a field that tells
        // the halves of the day apart.
        case Op::Hour: return digits(hasHalfDays() ? hourOfHalfDay(moment.hour) : moment.hour);
        case Op::Minute: return digits(moment.minute);
        case Op::Second: return digits(moment.second);
        // With six fraction digits, 123456 microseconds in a field of width 3 show as 123456 /
        // 1000 = 123.
        case Op::Fraction: return digits(moment.microsecond / fractionUnit(field.width));
        default: return halfDayText(field, moment.hour >= kHoursPerHalfDay);
        }
    }

    void show(const Moment& moment) {
        for (const Field& field : fields_)
            write(field, fieldText(field, moment));
    }

    // The parts of a time may be left empty, and are 0 then.
    bool readField(const Field& field, Moment& moment, std::optional<bool>& afternoon) const {
        const std::string_view typed = typedIn(field);
        // Text that is no number becomes -1, as does an empty date part.
        const int number = typed.empty() && field.code.isTimePart() ? 0 : parseNumber<int>(typed).value_or(-1);
        switch (field.code.op) {
        case Op::Year:
            // Two digits that are those of the loaded year keep its century.
            if (typed.size() != 2 || field.width == kFullYear || !base_ || number != base_->year % 100)
                moment.year = typed.size() == 2 ? yearOfTwoDigits(number) : number;
            // An odd count of digits is a year still being typed, such as "202", and makes the
            // whole date unreadable. In a two-digit field over a loaded 1924, "24" stays 1924,
            // because moment already holds that year.
            return typed.size() % 2 == 0 && number >= 0;
        case Op::Month: moment.month = number; break;
        case Op::MonthName: moment.month = monthBeginningWith(typed).value_or(0); break;
        case Op::Day: moment.day = number; break;
        case Op::Hour: moment.hour = number; break;
        case Op::Minute: moment.minute = number; break;
        case Op::Second: moment.second = number; break;
        // The digits typed decide the unit, not the width of the field: with six fraction digits,
        // a lone "5" is 5 * 100000 microseconds, half a second.
        case Op::Fraction: moment.microsecond = number * fractionUnit(static_cast<int>(typed.size())); break;
        // An empty field leaves the half open, and the hour is then taken as it stands.
        default: afternoon = typed.empty() ? std::nullopt : std::optional{lowerAscii(typed.front()) == 'p'};
        }
        return true;
    }

    std::optional<Moment> read() const {
        // Starting from the fallback keeps the parts that the mask does not show.
        Moment moment = fallback();
        std::optional<bool> afternoon;
        for (const Field& field : fields_) {
            if (!readField(field, moment, afternoon))
                return std::nullopt;
        }
        // Done after the loop because the half-day field may stand before or after the hour. An
        // hour above 12, such as 15, is kept as typed.
        if (afternoon && moment.hour >= 0 && moment.hour <= kHoursPerHalfDay)
            moment.hour = hourOfDay(moment.hour, *afternoon);
        VmDateTime value;
        const auto [year, month, day, hour, minute, second, microsecond] = moment;
        // The call serves as the check that the parts form a real date, and its result is not
        // used.
        return vmDateTimeMake(&value, year, month, day, hour, minute, second, microsecond) == 0 ? std::optional{moment}
                                                                                                : std::nullopt;
    }

    // A field turns without carrying into its neighbours: a step up from December gives January of
    // the same year.
    static void turn(Moment& moment, const Field& field, int64_t steps) {
        constexpr int kHoursPerDay = 2 * kHoursPerHalfDay;
        switch (field.code.op) {
        case Op::Year: moment.year = static_cast<int>(std::clamp<int64_t>(moment.year + steps, 1, 9999)); break;
        case Op::Month:
        case Op::MonthName: moment.month = wrap(moment.month + steps, 1, kMonthsPerYear); break;
        case Op::Day: moment.day = wrap(moment.day + steps, 1, vmDaysInMonth(moment.year, moment.month)); break;
        case Op::Hour: moment.hour = wrap(moment.hour + steps, 0, kHoursPerDay); break;
        case Op::Minute: moment.minute = wrap(moment.minute + steps, 0, 60); break;
        case Op::Second: moment.second = wrap(moment.second + steps, 0, 60); break;
        case Op::Fraction:
            moment.microsecond =
                wrap(moment.microsecond + steps * fractionUnit(field.width), 0, kMicrosecondsPerSecond);
            break;
        // Any step switches the half, whatever its size or direction: 15 becomes 27 % 24 = 3.
        default: moment.hour = wrap(moment.hour + kHoursPerHalfDay, 0, kHoursPerDay);
        }
        // Must follow the turn of a year or month: 31 January 2024 turned to February becomes the
        // 29th.
        moment.day = std::min(moment.day, vmDaysInMonth(moment.year, moment.month));
    }

    int kind_;
    std::vector<Field> fields_;
    // Empty for a new value.
    std::optional<Moment> base_;
};

}  // namespace

std::unique_ptr<Mask> makeDateMask(std::string_view mask, int kind) {
    const std::optional<Program> program = compileFormat(mask, FormatKind::DateTime);
    if (!program)
        return nullptr;
    std::vector<Code> codes =
        expandKeywords(firstSection(program->data(), FormatKind::DateTime), kind != VM_MASK_TIME, kind != VM_MASK_DATE);
    // Names of weekdays go because the fields have no case for them and would treat them as a
    // half-day mark.
    removeCodes(codes, [](Code code) { return code.op == Op::DayName; });
    if (kind == VM_MASK_DATE)
        removeCodes(codes, [](Code code) { return code.isTimePart(); });
    if (kind == VM_MASK_TIME)
        removeCodes(codes, [](Code code) { return code.isDatePart(); });
    auto made = std::make_unique<DateMask>(codes, kind);
    // spin falls back on the first field, so a mask without fields is not handed out.
    return made->hasFields() ? std::move(made) : nullptr;
}

}  // namespace vm
