// The masks of numbers. Whole digits are inserted, as on a calculator; those of the fraction are overwritten.
#include <algorithm>
#include <functional>
#include <utility>

#include "common/text.h"
#include "vm/edit_mask/mask.h"
#include "vm/format/number_format.h"
#include "vm/value/regional.h"

namespace vm {
namespace {

// Room for any double in full.
constexpr int kLongestNumber = 512;

// The whole text must be one number: take() eats it from the front, and anything left over refuses
// it. The bound on its magnitude, checked in both directions, keeps the digits within the buffer
// that formatted() uses.
std::optional<Digits> parseDigits(std::string_view text) {
    text = trim(text);
    const std::optional<Digits> number = Digits::take(text, regional().decimalSeparator);
    return number && text.empty() && std::abs(number->wholeDigits()) < kLongestNumber / 2 ? number : std::nullopt;
}

// Nothing for a text that is no decimal, which spin() reads as "no limit" or as a null value.
std::optional<VmDecimal> parseDecimal(const std::string& text) {
    VmDecimal value;
    return vmDecimalFromText(&value, text.c_str(), VM_DECIMAL_OWN_SCALE) == VM_DECIMAL_OK ? std::optional{value}
                                                                                          : std::nullopt;
}

// An empty program is passed as null, which selects the general format.
std::string formatted(const Program& program, const Digits& number) {
    std::array<char, kLongestNumber> text;
    TextSink out{text.data(), kLongestNumber};
    formatNumber(out, program.empty() ? nullptr : program.data(), number);
    return text.data();
}

// Keeps the typed digits as two plain strings and builds the shown text from them on each request.
// Carets are therefore carried over an edit by counting digits, since grouping and literals may
// shift around them.
class NumberMask : public CopyableMask<NumberMask> {
public:
    explicit NumberMask(const std::vector<Code>& codes) : layout_{codes} {
        // Without a point this is the end, so all codes belong to the whole part and
        // fractionCodes_ stays empty.
        const auto point = std::ranges::find(codes, Op::Point, &Code::op);
        wholeCodes_.push_back({Op::Kind, static_cast<uint8_t>(FormatKind::Number)});
        for (const Code code : std::span{codes.begin(), point}) {
            // setValue() has already scaled the digits by layout_.scalePower, so codes that scale
            // must not reach the formatter too. The thousands commas are dropped and a percent
            // sign becomes a plain character.
            if (code.op != Op::Thousands)
                wholeCodes_.push_back(code.op == Op::Percent ? Code{Op::Literal, code.argument} : code);
        }
        // Zero must not look like null.
        const auto units = std::find_if(wholeCodes_.rbegin(), wholeCodes_.rend(), std::mem_fn(&Code::isDigit));
        // The last digit code is made a required one: "###" shows a zero as "0", not as an empty
        // text.
        if (units != wholeCodes_.rend())
            units->op = Op::Digit;
        else
            wholeCodes_.push_back({Op::Digit});
        // A section comes without its End code, which the formatter needs to find the end of the
        // program.
        wholeCodes_.push_back({Op::End});
        fractionCodes_.assign(point, codes.end());
    }

    // Digits are stored as shown, not as in the data: with a scale power of 2, the value 0.125
    // becomes whole "12" and fraction "5" in a mask with one decimal. Whole digits beyond the
    // mask's places are kept here; only typing and spinning check that limit.
    bool setValue(std::string_view value) override {
        clear();
        std::optional<Digits> number = parseDigits(value);
        if (!number)
            return value.empty();
        number->multiplyByPowerOfTen(layout_.scalePower);
        number->round(layout_.fractionPlaces);
        // Starting at power 0 or higher gives the whole part at least one digit, so 0.5 is stored
        // as "0" and "5", and a plain zero differs from null.
        for (int power = std::max(number->wholeDigits() - 1, 0); power >= -number->fractionDigits(); --power)
            (power >= 0 ? whole_ : fraction_) += number->at(power);
        negative_ = number->isNegative();
        return true;
    }

    std::string value() const override {
        // A lone sign or point is still a null value.
        if (whole_.empty() && fraction_.empty())
            return {};
        // The leading zero makes a number of a fraction without whole digits: "" and "5" are read
        // as "0.5".
        Digits number = parseDigits((negative_ ? "-0" : "0") + whole_ + '.' + fraction_).value_or(Digits{});
        number.multiplyByPowerOfTen(-layout_.scalePower);
        return formatted({}, number);
    }

    std::string text() const override { return isBlank() ? sign() : wholeText() + fractionText(); }

    bool isPlace(int position) const override {
        const std::string shown = text();
        return position >= 0 && position < std::ssize(shown) &&
               (isDigit(shown[position]) || (position == 0 && negative_));
    }

    // A sign is accepted wherever the caret stands: '-' toggles, '+' clears. A point or the
    // regional separator jumps to the fraction. Any other character must be a digit.
    std::optional<int> type(int caret, char character) override {
        if (character == '-' || character == '+') {
            const bool was = std::exchange(negative_, character == '-' && !negative_);
            // The caret moves with the sign before it: from 3 to 4 when the minus appears, and
            // back when it goes. At 0 it stays there.
            return std::max(caret + negative_ - was, 0);
        }
        if ((character == '.' || character == regional().decimalSeparator) && layout_.fractionPlaces > 0) {
            pointTyped_ = true;
            return pointPosition() + 1;
        }
        if (!isDigit(character))
            return std::nullopt;
        // A blank mask shows no zero, but pointPosition() counts one, so carets and point can be
        // compared only when the mask is not blank.
        const bool inFraction = !isBlank() && showsPoint() && caret > pointPosition();
        return inFraction || layout_.wholePlaces == 0 ? typeFraction(caret, character) : typeWhole(caret, character);
    }

    // Works on digits, not characters. In "1,234.50", erasing 1 to 3 finds two whole digits right
    // of the range and one inside it, which turns whole_ from "1234" into "134" and puts the caret
    // after the 1.
    int erase(int start, int end) override {
        const int point = pointPosition();
        const bool all = start <= 0 && end >= std::ssize(text());
        // These counts read the shown text, so they must be taken before either string changes.
        const int right = digitsBetween(end, point);
        const int erasedWhole = digitsBetween(start, std::min(end, point));
        // Required zeros are shown without being stored, so the count may pass the end of
        // fraction_, where erase() would throw.
        const size_t fractionStart = std::min<size_t>(digitsBetween(point, start), fraction_.size());
        fraction_.erase(fractionStart, digitsBetween(std::max(start, point), end));
        // The zero shown for an empty whole part is not stored either; hence the limits at 0.
        const int wholeEnd = std::max(static_cast<int>(whole_.size()) - right, 0);
        whole_.erase(std::max(wholeEnd - erasedWhole, 0), std::min(erasedWhole, wholeEnd));
        // The sign stands at position 0 and goes with any range that starts there.
        negative_ &= start > 0;
        pointTyped_ = start > point && !fraction_.empty();
        if (all)
            clear();
        return std::min<int>(start > point ? start : caretBefore(right), std::ssize(text()));
    }

    bool isFilledAt(int caret) const override {
        if (layout_.fractionPlaces == 0)
            return std::ssize(whole_) >= layout_.wholePlaces;
        return digitsBetween(pointPosition(), caret) >= layout_.fractionPlaces;
    }

    // A null value counts as zero. The answer is true even when the value stays, because false
    // would mean that numbers have no order.
    bool spin(int, double amount, const SpinRange& range) override {
        const std::optional<VmDecimal> lowest = parseDecimal(range.lowest), highest = parseDecimal(range.highest);
        VmDecimal step, next = parseDecimal(value()).value_or(VmDecimal{});
        vmDecimalFromDouble(&step, amount);
        if (vmDecimalAdd(&next, &next, &step) != VM_DECIMAL_OK)
            return true;
        // The highest limit is applied last and wins if the two cross.
        if (lowest && vmDecimalCompare(&next, &*lowest) < 0)
            next = *lowest;
        if (highest && vmDecimalCompare(&next, &*highest) > 0)
            next = *highest;
        // A result too wide for the mask is dropped. With a scale power of 2 and two whole places,
        // 0.99 + 0.01 would need three, so 0.99 stays.
        if (Digits{next}.wholeDigits() + layout_.scalePower <= layout_.wholePlaces)
            setValue(formatted({}, Digits{next}));
        return true;
    }

    bool startsSelected() const override { return true; }

private:
    void clear() {
        whole_.clear();
        fraction_.clear();
        negative_ = pointTyped_ = false;
    }

    // The sign does not count, so text() shows a lone "-" while the user starts a negative number.
    bool isBlank() const { return whole_.empty() && fraction_.empty() && !pointTyped_; }
    bool showsPoint() const { return pointTyped_ || !fraction_.empty() || layout_.requiredFraction > 0; }
    std::string sign() const { return negative_ ? "-" : ""; }
    // The sign is put in front by hand because whole_ holds bare digits; this also keeps it in
    // "-0" while a fraction is still to be typed.
    std::string wholeText() const { return sign() + formatted(wholeCodes_, parseDigits(whole_).value_or(Digits{})); }
    int pointPosition() const { return static_cast<int>(wholeText().size()); }

    std::string fractionText() const {
        std::string shown;
        int place = 0;
        for (const Code code : fractionCodes_) {
            if (code.op == Op::Point && showsPoint())
                shown += regional().decimalSeparator;
            else if (code.op == Op::Literal || code.op == Op::Percent)
                shown += code.character();
            else if (code.isDigit() && place < std::max<int>(fraction_.size(), layout_.requiredFraction))
                shown += place < std::ssize(fraction_) ? fraction_[place] : '0';
            // Digit codes count even when they show nothing, so that later ones still meet their
            // own digit. Stored digits come first, then zeros up to the required places.
            place += code.isDigit();
        }
        return shown;
    }

    // Literal text and separators are passed over, and an end before the start gives 0.
    int digitsBetween(int start, int end) const {
        const std::string shown = text();
        start = std::clamp<int>(start, 0, std::ssize(shown));
        return std::count_if(shown.begin() + start, shown.begin() + std::clamp<int>(end, start, std::ssize(shown)),
                             isDigit);
    }

    // The position just after the whole digit that has so many others to its right.
    int caretBefore(int digitsToTheRight) const {
        const std::string shown = wholeText();
        int caret = static_cast<int>(shown.size());
        // The counter drops only at digits, since the first test skips other characters. For
        // "1,234" and 2, the caret steps back over 4 and 3 and stops at position 3, after the 2.
        while (caret > 0 && (!isDigit(shown[caret - 1]) || digitsToTheRight-- > 0))
            --caret;
        return caret;
    }

    std::optional<int> typeWhole(int caret, char digit) {
        // A lone zero is replaced, so that typing 5 gives "5" and not "05".
        if (whole_ == "0")
            whole_.clear();
        if (std::ssize(whole_) >= layout_.wholePlaces)
            return std::nullopt;
        // The place is counted from the right, where grouping does not disturb it: a 2 typed at
        // caret 1 of "134" has two digits to its right, giving "1234" and a caret after the 2.
        const int right = std::min<int>(digitsBetween(caret, pointPosition()), std::ssize(whole_));
        whole_.insert(whole_.end() - right, digit);
        return caretBefore(right);
    }

    std::optional<int> typeFraction(int caret, char digit) {
        const int place = digitsBetween(pointPosition(), caret);
        if (place >= layout_.fractionPlaces)
            return std::nullopt;
        // Zeros that were merely shown become stored ones: typing 5 after the first zero of ".00"
        // stores "05".
        fraction_.resize(std::max<size_t>(fraction_.size(), place + 1), '0');
        fraction_[place] = digit;
        // The new digit is now part of the text, so the loop ends just behind it, past any
        // literals between.
        for (caret = pointPosition(); digitsBetween(pointPosition(), caret) <= place;)
            ++caret;
        return caret;
    }

    NumberLayout layout_;
    Program wholeCodes_;
    std::vector<Code> fractionCodes_;  // From the point on.
    // Bare digits, scaled as shown, without sign, point or grouping.
    std::string whole_, fraction_;
    bool negative_ = false;
    // Keeps an optional point visible before a digit follows it.
    bool pointTyped_ = false;
};

// Replaces the keywords by digit codes, since NumberMask needs to know each place, and drops
// colors.
void appendExpanded(std::vector<Code>& codes, Section section) {
    for (const Code code : section) {
        if (code.op == Op::Currency) {
            // The regional format says how an amount looks, not how large it may be.
            std::vector<Code> currency;
            appendExpanded(currency, firstSection(regional().currency.program.data(), FormatKind::Number));
            // The optional digits go before the first digit, which widens the whole part and
            // leaves the decimals alone.
            currency.insert(std::ranges::find_if(currency, &Code::isDigit), VM_DECIMAL_MAX_SCALE, {Op::OptionalDigit});
            codes.insert(codes.end(), currency.begin(), currency.end());
        } else if (code.op == Op::General) {
            codes.insert(codes.end(), VM_DECIMAL_MAX_DIGITS, {Op::OptionalDigit});
            codes.push_back({Op::Point});
            codes.insert(codes.end(), VM_DECIMAL_MAX_SCALE, {Op::OptionalDigit});
        } else if (!code.isColor()) {
            codes.push_back(code);
        }
    }
}

}  // namespace

std::unique_ptr<Mask> makeNumberMask(std::string_view mask) {
    const std::optional<Program> program = compileFormat(mask, FormatKind::Number);
    if (!program)
        return nullptr;
    std::vector<Code> codes;
    appendExpanded(codes, firstSection(program->data(), FormatKind::Number));
    // A mask must offer a digit to type, and an exponent has no place in the whole and fraction
    // strings. Sections after the first are ignored.
    const bool typable = std::ranges::any_of(codes, &Code::isDigit) && std::ranges::none_of(codes, &Code::isExponent);
    return typable ? std::make_unique<NumberMask>(codes) : nullptr;
}

}  // namespace vm
