// Numbers as people type them, and operations on names and characters.
#include <kfvm/text.h>
#include <windows.h>

#include <cmath>

#include "common/text.h"
#include "vm/value/digits.h"
#include "vm/value/regional.h"
#include "vm/value/text_sink.h"

using namespace vm;

namespace {

// Changes the decimal separator alone; group separators pass through.
char toC(char c) {
    return c == regional().decimalSeparator ? '.' : c;
}

// Where "." groups digits, "1.234" is still the C form of a fraction; only "1.234,5" shows that it is not.
bool isGrouped(std::string_view text) {
    return regional().groupSeparator != '.' || text.find(regional().decimalSeparator) != std::string_view::npos;
}

// Counts as grouping only after a digit and before exactly three digits: the comma in 1,234 does,
// those in 1,23 and 1,2345 do not.
bool isGroupSeparatorAt(std::string_view text, size_t at) {
    constexpr size_t kGroupSize = 3;
    if (text[at] != regional().groupSeparator || at == 0 || !isDigit(text[at - 1]))
        return false;
    const std::string_view after = text.substr(at + 1);
    return std::ranges::find_if_not(after, isDigit) - after.begin() == kGroupSize;
}

}  // namespace

int VM_API vmTextToDouble(const char* text, double* value) {
    *value = 0;
    std::string_view rest = trim(textOf(text));
    const std::optional<Digits> number = Digits::take(rest, regional().decimalSeparator);
    if (!number)
        return VM_NUMBER_NONE;
    const double read = number->toDouble();
    // The value stays 0 for a number too large for a double, and trailing text is reported ahead
    // of the range.
    if (std::isinf(read))
        return rest.empty() ? VM_NUMBER_OUT_OF_RANGE : VM_NUMBER_TRAILING_TEXT;
    *value = read;
    return rest.empty() ? VM_NUMBER_OK : VM_NUMBER_TRAILING_TEXT;
}

int VM_API vmIsNumberText(const char* text) {
    double value = 0;
    return vmTextToDouble(text, &value) == VM_NUMBER_OK;
}

int VM_API vmNumberTextToC(char* buffer, int size, const char* text) {
    TextSink out{buffer, size};
    for (const char c : textOf(text))
        out.put(toC(c));
    return out.written();
}

// With United States settings "$ 1,234.50" becomes "1234.50". The currency symbol is dropped
// wherever it stands, together with the spaces around it; other spaces inside the number are kept.
int VM_API vmNumberTextNormalize(char* buffer, int size, const char* text) {
    const std::string_view number = trim(textOf(text));
    const std::string_view symbol = regional().currencySymbol;
    const bool grouped = isGrouped(number);
    TextSink out{buffer, size};
    for (size_t at = 0; at < number.size();) {
        // The symbol is not empty, because makeRegional replaces an empty one. An empty symbol
        // would match here without moving on.
        if (const std::string_view rest = trimLeft(number.substr(at), " "); rest.starts_with(symbol)) {
            at = number.size() - trimLeft(rest.substr(symbol.size()), " ").size();
            continue;
        }
        if (!grouped || !isGroupSeparatorAt(number, at))
            out.put(toC(number[at]));
        ++at;
    }
    return out.written();
}

char VM_API vmCharFold(char character) {
    if (static_cast<unsigned char>(character) <= 127)
        return upperAscii(character);
    // Characters beyond ASCII depend on the system's code page. The buffer form takes a length, so
    // the single character needs no NUL.
    CharUpperBuffA(&character, 1);
    return character;
}

void VM_API vmNameToLabel(char* text) {
    // Works in place and keeps the length: FIRST_NAME becomes First Name. A null text ends the
    // loop at once.
    for (bool startsWord = true; text && *text; ++text) {
        if (*text == '_')
            *text = ' ';
        if (startsWord)
            *text = vmCharFold(*text);
        else
            CharLowerBuffA(text, 1);
        // Looks at the character after the underscore was replaced, so the letter behind it starts
        // a word.
        startsWord = isSpace(*text);
    }
}
