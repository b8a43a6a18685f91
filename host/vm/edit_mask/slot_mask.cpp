/*
 * Keeps a mask as two parallel arrays, one with the kind of each position and one with the
 * character shown there. TextMask::parse fills both and must succeed before the mask is used.
 * SlotMask then does the editing: it finds the next place that is not a literal, overwrites it in
 * place and never shifts the rest. TextMask adds how a stored value is laid into the places and
 * read back from them, and may lengthen both arrays for a long value.
 */
#include "vm/edit_mask/slot_mask.h"

#include <kfvm/text.h>

#include <algorithm>
#include <utility>

#include "common/text.h"

namespace vm {
namespace {

// Upper and Lower convert a character and accept all; the digit and letter slots refuse what does
// not belong, with an empty answer.
std::optional<char> fit(Slot slot, char c) {
    switch (slot) {
    case Slot::Upper: return vmCharFold(c);
    case Slot::Lower: CharLowerBuffA(&c, 1); return c;
    case Slot::Digit: return isDigit(c) ? std::optional{c} : std::nullopt;
    case Slot::Letter: return IsCharAlphaA(c) ? std::optional{c} : std::nullopt;
    case Slot::LetterOrDigit: return IsCharAlphaNumericA(c) ? std::optional{c} : std::nullopt;
    default: return c;
    }
}

std::optional<Slot> slotOf(char code) {
    switch (lowerAscii(code)) {
    case '!': return Slot::Upper;
    case '^': return Slot::Lower;
    case '#': return Slot::Digit;
    case 'a': return Slot::LetterOrDigit;
    case 'x': return Slot::Any;
    default: return std::nullopt;
    }
}

class TextMask : public CopyableMask<TextMask, SlotMask> {
public:
    bool parse(std::string_view mask) {
        char quote = '\0';
        bool escaped = false;
        for (const char c : mask) {
            // An escape lasts for one character. Inside quotes, a backslash and the other kind of
            // quote are plain text. So ##-\# gives two digit places and the literals "-" and "#".
            if (std::exchange(escaped, false) || (quote && c != quote))
                addSlot(Slot::Literal, c);
            else if (c == '\'' || c == '"')
                quote = quote ? '\0' : c;
            else if (c == '\\')
                escaped = true;
            else
                addSlot(slotOf(c).value_or(Slot::Literal), slotOf(c) ? kEmpty : c);
        }
        // Remembered because setValue() may append places, which the next call has to remove.
        ownLength_ = text_.size();
        // An open quote, a trailing backslash or a mask of literals alone is invalid.
        return !quote && !escaped && nextPlace(0) < length();
    }

    // A stored value is shown as it is, even where it could not be typed; what is too long gets places of its own.
    bool setValue(std::string_view value) override {
        // The places of an earlier, longer value must go before the rest is blanked.
        slots_.resize(ownLength_);
        text_.resize(ownLength_);
        erase(0, length());
        // For ##-##, both "12-34" and "1234" end up as "12-34": the first is taken whole, the
        // second fills the places in turn.
        if (hasOwnLiterals(value)) {
            text_ = value;
            return true;
        }
        int position = 0;
        for (const char c : value) {
            position = nextPlace(position);
            if (position == length())
                addSlot(Slot::Any);
            // A character that does not fit is kept, while one for an Upper or Lower slot is still
            // converted.
            text_[position] = fit(slots_[position], c).value_or(c);
            ++position;
        }
        return true;
    }

    // Literals are left out and trailing blanks cut, but inner blanks stay: "1 -3 " in ##-## gives
    // "1 3".
    std::string value() const override {
        std::string typed;
        for (int position = nextPlace(0); position < length(); position = nextPlace(position + 1))
            typed += text_[position];
        return std::string{trimRight(typed, " ")};
    }

    bool spin(int, double, const SpinRange&) override { return false; }

private:
    bool hasOwnLiterals(std::string_view value) const {
        if (value.size() != text_.size() || std::ranges::count(slots_, Slot::Literal) == 0)
            return false;
        for (int position = 0; position < length(); ++position) {
            // Editing leaves literals untouched, so text_ still holds those of the mask to compare
            // with.
            if (!isPlace(position) && value[position] != text_[position])
                return false;
        }
        return true;
    }

    size_t ownLength_ = 0;
};

}  // namespace

void SlotMask::addSlot(Slot slot, char literal) {
    // Both arrays must grow together, as positions index either.
    slots_.push_back(slot);
    text_ += literal;
}

bool SlotMask::isPlace(int position) const {
    return position >= 0 && position < length() && slots_[position] != Slot::Literal;
}

int SlotMask::nextPlace(int position) const {
    while (position < length() && !isPlace(position))
        ++position;
    return std::min(position, length());
}

std::optional<int> SlotMask::type(int caret, char character) {
    // In ##-##, typing 1 and 2 leaves the caret at 3, past the dash. A dash typed now matches the
    // literal just before that place and changes nothing.
    const int place = nextPlace(caret);
    // The caret passes literals by itself; typing one of those that it has just passed is harmless.
    for (int position = place - 1; position >= 0 && !isPlace(position); --position) {
        if (text_[position] == character)
            return place;
    }
    const std::optional<char> fitted = place < length() ? fit(slots_[place], character) : std::nullopt;
    if (!fitted)
        return std::nullopt;
    text_[place] = *fitted;
    return nextPlace(place + 1);
}

int SlotMask::erase(int start, int end) {
    // Only places are blanked; literals in the range stay and nothing moves up.
    for (int position = nextPlace(start); position < std::min(end, length()); position = nextPlace(position + 1))
        text_[position] = kEmpty;
    return start;
}

std::unique_ptr<Mask> makeTextMask(std::string_view mask) {
    auto made = std::make_unique<TextMask>();
    return made->parse(mask) ? std::move(made) : nullptr;
}

}  // namespace vm
