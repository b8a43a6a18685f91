// Compiles the text of a display format into codes.
#include <kfvm/format.h>
#include <windows.h>

#include <algorithm>
#include <new>

#include "common/numbers.h"
#include "common/text.h"
#include "vm/format/codes.h"
#include "vm/value/date_time.h"

namespace vm {
namespace {

constexpr std::pair<std::string_view, COLORREF> kColors[] = {
    {"black", RGB(0, 0, 0)},       {"blue", RGB(0, 0, 255)},      {"cyan", RGB(0, 255, 255)},
    {"green", RGB(0, 255, 0)},     {"magenta", RGB(255, 0, 255)}, {"red", RGB(255, 0, 0)},
    {"white", RGB(255, 255, 255)}, {"yellow", RGB(255, 255, 0)},
};

struct Keyword {
    std::string_view name;
    FormatKind kind;
    Op op;
};

// A name counts only for its own kind, so [date] in a number format is not a keyword and fails as
// a color.
constexpr Keyword kKeywords[] = {
    {"currency", FormatKind::Number, Op::Currency},     {"date", FormatKind::DateTime, Op::ShortDate},
    {"shortdate", FormatKind::DateTime, Op::ShortDate}, {"longdate", FormatKind::DateTime, Op::LongDate},
    {"time", FormatKind::DateTime, Op::Time},
};

constexpr int kNumberSections = 4;  // positive, negative, zero, null
constexpr int kOtherSections = 2;   // value, null

std::optional<COLORREF> findColor(std::string_view name) {
    for (const auto& [known, color] : kColors) {
        if (equalsNoCase(name, known))
            return color;
    }
    const std::optional<COLORREF> color = parseNumber<COLORREF>(name);
    // A number is a color value with red in its low byte: [255] is pure red. Anything above white
    // does not fit three bytes and is refused.
    return color && *color <= RGB(255, 255, 255) ? color : std::nullopt;
}

// "m" is the minute next to an hour or a second, and the month elsewhere.
void resolveMinutes(std::span<Code> section) {
    // Points to the last date or time part; literals between are passed over. In "hh:mm" the hour
    // decides, in "mm:ss" the second corrects the part before it, and "dd/mm" keeps its month.
    // Names such as "mmm" are separate codes and stay.
    Code* previous = nullptr;
    for (Code& code : section) {
        if (!code.isDatePart() && !code.isTimePart())
            continue;
        if (previous && previous->op == Op::Hour && code.op == Op::Month)
            code.op = Op::Minute;
        if (previous && previous->op == Op::Month && code.op == Op::Second)
            previous->op = Op::Minute;
        previous = &code;
    }
}

// A comma groups between the whole digits, divides by a thousand after the last digit, and is itself elsewhere.
void resolveCommas(std::span<Code> section) {
    // Missing parts are given by the end: without an exponent it is the section's end, and without
    // a point or a digit those iterators equal it, so the comparisons below still hold.
    const auto end = std::ranges::find_if(section, &Code::isExponent);
    const auto point = std::ranges::find(section.begin(), end, Op::Point, &Code::op);
    auto lastDigit = end;
    for (auto code = section.begin(); code != end; ++code)
        lastDigit = code->isDigit() ? code : lastDigit;
    for (auto code = section.begin(); code != section.end(); ++code) {
        if (code->op != Op::Group)
            continue;
        // Earlier commas are already resolved, so in "0,," the second one follows a Thousands code
        // and divides again.
        const bool afterDigit = code != section.begin() && (code[-1].isDigit() || code[-1].op == Op::Thousands);
        const bool beforeDigit = code + 1 != section.end() && code[1].isDigit();
        // In "#,##0" the comma has digits on both sides and stays a Group. In "0.0,0" it lies
        // behind the point but before the last digit, and becomes a literal.
        if (afterDigit && code > lastDigit && code < end)
            code->op = Op::Thousands;
        else if (!afterDigit || !beforeDigit || code > point)
            *code = {Op::Literal, ','};
    }
}

// Consumes rest_ from the front and appends codes to program_. Each step either takes its text and
// emits codes or leaves the text for the next attempt. run() moves the program out, so an instance
// serves once, and the text must outlive it.
class Compiler {
public:
    Compiler(std::string_view text, FormatKind kind) : rest_{text}, kind_{kind} {}

    std::optional<Program> run() {
        emit(Op::Kind, static_cast<int>(kind_));
        // A blank format compiles as the general one, which gives the program a section with
        // something to show.
        if (trim(rest_).empty())
            rest_ = "[general]";
        for (int left = kind_ == FormatKind::Number ? kNumberSections : kOtherSections; left > 0; --left) {
            if (!compileSection())
                return std::nullopt;
            const bool more = take(";");
            emit(more ? Op::NextSection : Op::End);
            if (!more)
                return std::move(program_);
        }
        // Reached when a semicolon follows the last section allowed, as in a number format with
        // five sections.
        return std::nullopt;
    }

private:
    void emit(Op op, int argument = 0) { program_.push_back({op, static_cast<uint8_t>(argument)}); }

    bool take(std::string_view text) {
        // Ignores case, and takes nothing unless the whole text matches, so alternatives can be
        // tried in turn.
        const bool found = startsWithNoCase(rest_, text);
        rest_.remove_prefix(found ? text.size() : 0);
        return found;
    }

    char takeCharacter() {
        const char c = rest_.front();
        rest_.remove_prefix(1);
        return c;
    }

    // The opening character has been taken.
    std::optional<std::string_view> takeUntil(char closing) {
        // Without the closing character nothing is taken, and the caller fails the whole format.
        const size_t end = rest_.find(closing);
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view inside = rest_.substr(0, end);
        rest_.remove_prefix(end + 1);
        return inside;
    }

    bool compileSection() {
        // An index, because program_ may move its storage while it grows.
        const size_t start = program_.size();
        // Each section may have its own point and exponent.
        hasPoint_ = hasExponent_ = false;
        // A quoted or escaped semicolon is consumed by compileItem(), so it does not end the
        // section.
        while (!rest_.empty() && !rest_.starts_with(';')) {
            if (!compileItem())
                return false;
        }
        // Commas and minutes depend on their neighbors, so they are settled once the section is
        // complete.
        const std::span section = std::span{program_}.subspan(start);
        resolveMinutes(section);
        resolveCommas(section);
        // "[red]" alone colors the value in its general form, while a section without any code
        // stays empty.
        if (!section.empty() && std::ranges::all_of(section, &Code::isColor))
            emit(Op::General);
        return true;
    }

    bool compileItem() {
        if (take("["))
            return compileKeyword();
        if (rest_.starts_with('"') || rest_.starts_with('\'')) {
            // The quote just taken is also the one to look for, so the other kind may stand
            // inside.
            const std::optional<std::string_view> quoted = takeUntil(takeCharacter());
            for (const char c : quoted.value_or(""))
                emit(Op::Literal, c);
            return quoted.has_value();
        }
        // After a backslash the placeholders are not tried, so the next character becomes a
        // literal; with none left the format is invalid. Other characters without a meaning of
        // their own are literals too.
        if (!take("\\") && compilePlaceholder())
            return true;
        if (rest_.empty())
            return false;
        emit(Op::Literal, takeCharacter());
        return true;
    }

    bool compileKeyword() {
        const std::optional<std::string_view> name = takeUntil(']');
        if (!name)
            return false;
        // Tested before the table, since every kind of format accepts it.
        if (equalsNoCase(*name, "general")) {
            emit(Op::General);
            return true;
        }
        for (const Keyword& keyword : kKeywords) {
            if (keyword.kind == kind_ && equalsNoCase(*name, keyword.name)) {
                emit(keyword.op);
                return true;
            }
        }
        const std::optional<COLORREF> color = findColor(*name);
        if (color) {
            // These three must stay adjacent and in this order, as colorOf() reads them from the
            // first one on.
            emit(Op::Red, GetRValue(*color));
            emit(Op::Green, GetGValue(*color));
            emit(Op::Blue, GetBValue(*color));
        }
        return color.has_value();
    }

    bool compilePlaceholder() {
        switch (kind_) {
        case FormatKind::Number: return compileNumberPlaceholder();
        case FormatKind::DateTime: return compileDateTimePlaceholder();
        default: return compileIf("@", Op::Character);
        }
    }

    bool compileIf(std::string_view text, Op op) {
        // Saved before it is taken, because the codes for exponents and half days keep the case of
        // their letter.
        const char first = rest_.front();
        const bool found = take(text);
        if (found)
            emit(op, first);
        return found;
    }

    bool compileNumberPlaceholder() {
        // "e+" or "e-" is an exponent only before a digit placeholder, as in "0.0e+00"; otherwise
        // the letter is plain text.
        const bool digitsFollow = rest_.size() > 2 && (rest_[2] == '0' || rest_[2] == '#');
        if (!hasExponent_ && digitsFollow && (compileIf("e+", Op::SignedExponent) || compileIf("e-", Op::Exponent)))
            return hasExponent_ = true;
        // A second point, or one in the exponent, falls through and ends as a literal.
        if (!hasPoint_ && !hasExponent_ && compileIf(".", Op::Point))
            return hasPoint_ = true;
        return compileIf("0", Op::Digit) || compileIf("#", Op::OptionalDigit) || compileIf(",", Op::Group) ||
               compileIf("%", Op::Percent);
    }

    bool compileDateTimePlaceholder() {
        // Must come before the single letters, or the "m" in "am/pm" would be read as a month.
        if (compileIf("am/pm", Op::HalfDay) || compileIf("a/p", Op::HalfDayLetter))
            return true;
        const char letter = lowerAscii(rest_.front());
        if (std::string_view{"dmyhsf"}.find(letter) == std::string_view::npos)
            return false;
        int count = 0;
        // Counts the run in either case: "Mm" is two letters.
        while (take({&letter, 1}))
            ++count;
        const int width = std::min(count, 2);
        // Three letters ask for the short name and four or more for the full one: "ddd" gives 3,
        // "ddddd" gives 4. Years have two or four digits, so "yyy" counts as four.
        const int nameWidth = std::min<int>(count, kFullName);
        switch (letter) {
        case 'd': emit(count > 2 ? Op::DayName : Op::Day, nameWidth); break;
        // The month is provisional; resolveMinutes() may turn it into a minute.
        case 'm': emit(count > 2 ? Op::MonthName : Op::Month, nameWidth); break;
        case 'y': emit(Op::Year, count > 2 ? kFullYear : 2); break;
        case 'h': emit(Op::Hour, width); break;
        case 's': emit(Op::Second, width); break;
        default: emit(Op::Fraction, std::min(count, kFractionDigits)); break;
        }
        return true;
    }

    std::string_view rest_;
    FormatKind kind_;
    Program program_;
    bool hasPoint_ = false;
    bool hasExponent_ = false;
};

// The program is complete before anything is copied, so an invalid text leaves the caller's buffer
// untouched. Running out of memory gives the same answer as an invalid text, and that exception
// does not reach callers of the exported functions.
int compileInto(void* format, const char* text, int size, FormatKind kind) try {
    const std::optional<Program> program = compileFormat(textOf(text), kind);
    return program ? storeProgram(format, size, *program) : VM_FORMAT_INVALID;
} catch (const std::bad_alloc&) {
    return VM_FORMAT_INVALID;
}

}  // namespace

std::optional<Program> compileFormat(std::string_view text, FormatKind kind) {
    return Compiler{text, kind}.run();
}

}  // namespace vm

int VM_API vmFormatCompileNumber(void* format, const char* text, int size) {
    return vm::compileInto(format, text, size, vm::FormatKind::Number);
}

int VM_API vmFormatCompileDateTime(void* format, const char* text, int size) {
    return vm::compileInto(format, text, size, vm::FormatKind::DateTime);
}

int VM_API vmFormatCompileString(void* format, const char* text, int size) {
    return vm::compileInto(format, text, size, vm::FormatKind::String);
}
