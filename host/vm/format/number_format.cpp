/*
 * Writes numbers through the sections of a format program. The exported functions turn their value
 * into Digits, and format picks the section by sign and zero and decides whether the sign stays.
 * SectionWriter then reads the section twice: NumberLayout first counts what the placeholders ask
 * for, so that the number can be scaled and rounded, and write goes through the codes to put out
 * the digits. A currency code leads from SectionWriter back into format with the regional currency
 * program.
 */
#include "vm/format/number_format.h"

#include <kfvm/format.h>

#include <cmath>
#include <cstdlib>

#include "vm/value/regional.h"

namespace vm {
namespace {

// The values are the positions of the sections within a format and go to findSection as such, so
// their order matters.
enum SectionIndex { kPositive, kNegative, kZero, kNull };

constexpr int kGroupSize = 3;
constexpr int kPercentPower = 2;

// Beyond these the general format writes an exponent; between them lies every decimal.
constexpr int kMaxPlainDoubleDigits = 21;
// 0.0000001 has six zeros after the point and stays plain; 0.00000001 has seven and gets an
// exponent. At the other end 1e20, with 21 digits, is plain and 1e21 is not.
constexpr int kMaxPlainLeadingZeros = 6;

bool needsExponent(const Digits& number) {
    return number.wholeDigits() > kMaxPlainDoubleDigits || number.wholeDigits() < -kMaxPlainLeadingZeros;
}

void putPlain(TextSink& out, const Digits& number) {
    // Starting no lower than power 0 puts a zero before the point, so a half is 0.5. The separator
    // comes just before the digit of power -1, and so never without a fraction. The sign is left
    // to the caller.
    for (int power = std::max(number.wholeDigits() - 1, 0); power >= -number.fractionDigits(); --power) {
        if (power == -1)
            out.put(regional().decimalSeparator);
        out.put(number.at(power));
    }
}

void putGeneral(TextSink& out, Digits number, bool exact) {
    if (exact || !needsExponent(number)) {
        putPlain(out, number);
        return;
    }
    // Leaves one whole digit: 1.5e25 has 26 whole digits, so the exponent is 25 and the text
    // 1.5e+25.
    const int exponent = number.wholeDigits() - 1;
    number.multiplyByPowerOfTen(-exponent);
    putPlain(out, number);
    out.put(exponent < 0 ? "e-" : "e+");
    out.putNumber(std::abs(exponent));
}

uint32_t format(TextSink& out, const void* program, Digits number, bool exact);

// Writes one section. The number's sign is written in front, unless it has been dropped.
class SectionWriter {
public:
    SectionWriter(TextSink& out, Section section, const Digits& number, bool exact)
        : out_{out}, section_{section}, layout_{section}, given_{number}, number_{number}, exact_{exact} {
        // Scaling comes before rounding: 0.256 in a percent format without decimals becomes 25.6
        // and then 26, where rounding first would give 0. A section without digit placeholders is
        // not rounded, so [general] keeps its decimals.
        number_.multiplyByPowerOfTen(layout_.scalePower);
        if (layout_.scientific)
            splitOffExponent();
        else if (layout_.wholePlaces + layout_.fractionPlaces > 0)
            number_.round(layout_.fractionPlaces);
        // The power of the next whole digit to write. Three required places start 5 at power 2,
        // which gives 005.
        nextPower_ = std::max(number_.wholeDigits(), layout_.requiredWhole) - 1;
        // Optional places show just the digits there are, required ones are filled up: 1.5 with
        // one required and two optional places shows one decimal, and 2 with two required places
        // shows two.
        shownFraction_ = std::max(std::min(number_.fractionDigits(), layout_.fractionPlaces), layout_.requiredFraction);
    }

    // The sign goes before the leading literals too. A section whose value comes from a currency
    // code gets no sign here, because the nested format call deals with it.
    void write() {
        const auto showsValue = [](Code code) { return code.isDigit() || code.op == Op::General; };
        if (number_.isNegative() && std::ranges::any_of(section_, showsValue))
            out_.put('-');
        for (const Code code : section_)
            write(code);
    }

private:
    void splitOffExponent() {
        if (number_.isZero())
            return;
        // With one whole and two fraction places, 9.996 rounds to 10.00 in the first pass; the
        // second pass finds one digit too many and leaves 1.00 with the exponent raised by one.
        // Zero keeps the exponent 0.
        const int whole = std::max(layout_.requiredWhole, 1);
        for (int pass = 0; pass < 2; ++pass) {  // Rounding may carry into a new digit.
            const int excess = number_.wholeDigits() - whole;
            exponent_ += excess;
            number_.multiplyByPowerOfTen(-excess);
            number_.round(layout_.fractionPlaces);
        }
    }

    // Group, thousands and colour codes write nothing at their own position; the first two have
    // already acted through layout_. Currency gets given_, the number before scaling and rounding,
    // since the nested format does its own.
    void write(Code code) {
        switch (code.op) {
        case Op::Literal:
        case Op::Percent: out_.put(code.character()); break;
        case Op::General: putGeneral(out_, number_, exact_); break;
        case Op::Currency: format(out_, regional().currency.program.data(), given_, exact_); break;
        case Op::Digit:
        case Op::OptionalDigit: writeDigit(); break;
        case Op::Point: writePoint(); break;
        case Op::Exponent:
        case Op::SignedExponent: writeExponent(code); break;
        default: break;
        }
    }

    // Placeholders count down in powers: three whole and two fraction places stand for 2, 1, 0,
    // -1, -2. Placeholders of an exponent fall below the last fraction place, which shownFraction_
    // never passes, so they write nothing here; writeExponent has already written those digits.
    void writeDigit() {
        const int power = layout_.wholePlaces - 1 - placesUsed_++;
        if (power >= 0)
            writeWholeDownTo(power);
        else if (-power <= shownFraction_)
            out_.put(number_.at(power));
    }

    // The first placeholder takes all the digits for which there is none.
    void writeWholeDownTo(int power) {
        // With four whole places, the first one writes "1,234," of 1234567 when grouped. For 7 the
        // loop does nothing until the placeholder of power 0.
        for (; nextPower_ >= power; --nextPower_) {
            out_.put(number_.at(nextPower_));
            if (layout_.grouped && nextPower_ > 0 && nextPower_ % kGroupSize == 0)
                out_.put(regional().groupSeparator);
        }
    }

    // Without digit placeholders the point is plain text. Otherwise the remaining whole digits
    // must go out first: a format that starts with its point has no whole placeholder to write the
    // 12 of 12.5. The separator is left out when no decimals follow.
    void writePoint() {
        if (layout_.wholePlaces + layout_.fractionPlaces == 0) {
            out_.put('.');
            return;
        }
        writeWholeDownTo(0);
        if (shownFraction_ > 0)
            out_.put(regional().decimalSeparator);
    }

    void writeExponent(Code code) {
        out_.put(code.character());
        if (exponent_ < 0 || code.op == Op::SignedExponent)
            out_.put(exponent_ < 0 ? '-' : '+');
        out_.putNumber(std::abs(exponent_), layout_.requiredExponent);
    }

    TextSink& out_;
    Section section_;
    NumberLayout layout_;
    Digits given_;
    Digits number_;
    bool exact_;
    int exponent_ = 0;
    int nextPower_ = 0;
    int shownFraction_ = 0;
    int placesUsed_ = 0;
};

// Also true for an empty section.
bool isBareGeneral(Section section) {
    return std::ranges::all_of(section, [](Code code) { return code.isColor() || code.op == Op::General; });
}

// The section is chosen by the number as given, before rounding: 0.001 uses the first section even
// if it then shows as 0. With its own negative section in brackets, -5 becomes (5), and a currency
// code inside sees no sign either. Without one, the first section is used and the sign stays.
uint32_t format(TextSink& out, const void* program, Digits number, bool exact) {
    std::optional<Section> own;
    if (number.isZero() || number.isNegative())
        own = findSection(program, FormatKind::Number, number.isZero() ? kZero : kNegative);
    // A section for negative numbers says itself how they are marked, unless it only gives them a colour.
    if (own && !isBareGeneral(*own))
        number.dropSign();
    const Section section = own ? *own : firstSection(program, FormatKind::Number);
    SectionWriter{out, section, number, exact}.write();
    return colorOf(section);
}

// There is no number to place, so required digits and the point appear as their own characters and
// optional digits vanish.
uint32_t formatNull(TextSink& out, const void* program) {
    const Section section = findSection(program, FormatKind::Number, kNull).value_or(Section{});
    for (const Code code : section) {
        if (code.op == Op::Literal || code.op == Op::Point || code.op == Op::Percent || code.op == Op::Digit)
            out.put(code.character());
    }
    return colorOf(section);
}

template <class Float>
uint32_t formatFloat(TextSink out, const void* program, Float value, bool isNull) {
    if (isNull)
        return formatNull(out, program);
    if (std::isfinite(value))
        return format(out, program, Digits{value}, false);
    // NaN is tested first because it is not below zero and would otherwise read as Infinity. These
    // texts bypass the format, colour included.
    out.put(std::isnan(value) ? "NaN" : value < 0 ? "-Infinity" : "Infinity");
    return VM_FORMAT_NO_COLOR;
}

}  // namespace

NumberLayout::NumberLayout(Section section) {
    bool inFraction = false;
    for (const Code code : section) {
        const bool required = code.op == Op::Digit;
        // The exponent is tested first, because inFraction stays set after the point and would
        // claim its digits as decimals.
        if (code.isDigit() && scientific) {
            requiredExponent += required;
        } else if (code.isDigit() && inFraction) {
            ++fractionPlaces;
            // The position of the last required place, so an optional place before it is required
            // as well.
            requiredFraction = required ? fractionPlaces : requiredFraction;
        } else if (code.isDigit()) {
            ++wholePlaces;
            // Counts from the first required place on, so optional places to its right are
            // required too.
            requiredWhole += required || requiredWhole > 0;
        }
        inFraction |= code.op == Op::Point;
        grouped |= code.op == Op::Group;
        scientific |= code.isExponent();
        // A percent code adds 2 and a thousands code takes away 3, and repeated codes add up: two
        // thousands codes show 5000000 as 5.
        scalePower += (code.op == Op::Percent) * kPercentPower - (code.op == Op::Thousands) * kGroupSize;
    }
}

// Passes exact as true, so [general] writes a decimal in full, however long, and never with an
// exponent.
uint32_t formatNumber(TextSink& out, const void* program, Digits number) {
    return format(out, program, number, true);
}

}  // namespace vm

uint32_t VM_API vmFormatNumber(char* buffer, int size, const void* format, double value, int isNull) {
    return vm::formatFloat({buffer, size}, format, value, isNull);
}

uint32_t VM_API vmFormatReal(char* buffer, int size, const void* format, float value, int isNull) {
    return vm::formatFloat({buffer, size}, format, value, isNull);
}

uint32_t VM_API vmFormatDecimal(char* buffer, int size, const void* format, const VmDecimal* value, int isNull) {
    vm::TextSink out{buffer, size};
    return isNull || !value ? vm::formatNull(out, format) : vm::formatNumber(out, format, vm::Digits{*value});
}
