// The compiled form of display formats: a flat run of two-byte codes, which needs no alignment and holds no pointers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vm {

enum class FormatKind : uint8_t { Number, DateTime, String };

// Where a code has an argument, its comment says what that is. The width of a date or time code is its letter count.
enum class Op : uint8_t {
    End,
    Kind,  // FormatKind; the first code
    NextSection,
    Literal,  // the character
    Red,      // intensity, as for the next two
    Green,
    Blue,

    General,
    Currency,
    ShortDate,
    LongDate,
    Time,

    Digit,
    OptionalDigit,
    Point,
    Group,
    Thousands,
    Percent,
    Exponent,        // the letter
    SignedExponent,  // the letter

    Day,
    DayName,
    Month,
    MonthName,
    Year,
    Hour,
    Minute,
    Second,
    Fraction,
    HalfDay,        // "a" or "A"
    HalfDayLetter,  // "a" or "A"

    Character,
};

struct Code {
    Op op;
    uint8_t argument = 0;

    char character() const { return static_cast<char>(argument); }
    bool isColor() const { return op >= Op::Red && op <= Op::Blue; }
    bool isKeyword() const { return op >= Op::General && op <= Op::Time; }
    bool isDigit() const { return op == Op::Digit || op == Op::OptionalDigit; }
    bool isExponent() const { return op == Op::Exponent || op == Op::SignedExponent; }
    bool isDatePart() const { return op >= Op::Day && op <= Op::Year; }
    bool isTimePart() const { return op >= Op::Hour && op <= Op::HalfDayLetter; }
    bool isHalfDay() const { return op == Op::HalfDay || op == Op::HalfDayLetter; }
};

inline constexpr uint8_t kAbbreviatedName = 3;
inline constexpr uint8_t kFullName = 4;
inline constexpr uint8_t kFullYear = 4;

// From Op::Kind to Op::End.
using Program = std::vector<Code>;
using Section = std::span<const Code>;

std::optional<Program> compileFormat(std::string_view text, FormatKind kind);

// Copies a program into a caller's buffer and answers as the exported compilers do.
int storeProgram(void* buffer, int size, const Program& program);

// None when the format has no such section. A null format, or one of another kind, has one: the general format.
std::optional<Section> findSection(const void* format, FormatKind kind, int index);

// The section for values of an ordinary kind, which every format has.
Section firstSection(const void* format, FormatKind kind);

// As the formatters answer it.
uint32_t colorOf(Section section);

}  // namespace vm
