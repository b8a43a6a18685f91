// Masks of a fixed length, whose places are overwritten: those of texts, dates and times.
#pragma once

#include "vm/edit_mask/mask.h"

namespace vm {

enum class Slot : char { Literal, Any, Upper, Lower, Digit, Letter, LetterOrDigit };

class SlotMask : public Mask {
public:
    std::string text() const override { return text_; }
    bool isPlace(int position) const override;
    std::optional<int> type(int caret, char character) override;
    int erase(int start, int end) override;
    bool isFilledAt(int caret) const override { return nextPlace(caret) == length(); }
    bool startsSelected() const override { return false; }

protected:
    static constexpr char kEmpty = ' ';

    int length() const { return static_cast<int>(text_.size()); }
    void addSlot(Slot slot, char literal = kEmpty);
    // The first place at or after the position; the length when there is none.
    int nextPlace(int position) const;

    std::vector<Slot> slots_;
    std::string text_;
};

}  // namespace vm
