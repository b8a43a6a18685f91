// A value being typed into a template, apart from any window. Positions are offsets into the shown text.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

struct SpinRange {
    std::string lowest, highest;  // Data texts; empty for no limit.
};

class Mask {
public:
    virtual ~Mask() = default;
    virtual std::unique_ptr<Mask> clone() const = 0;

    // False, with the mask left empty, for a value that it cannot hold.
    virtual bool setValue(std::string_view value) = 0;
    virtual std::string value() const = 0;
    virtual std::string text() const = 0;

    // Whether the user's own character stands at the position, or could.
    virtual bool isPlace(int position) const = 0;
    // Both answer the new caret; typing answers nothing for a character that does not belong there.
    virtual std::optional<int> type(int caret, char character) = 0;
    virtual int erase(int start, int end) = 0;
    // Whether the last place lies before the caret.
    virtual bool isFilledAt(int caret) const = 0;
    // False for a mask that has no order.
    virtual bool spin(int caret, double amount, const SpinRange& range) = 0;

    // Whether typing starts by replacing the whole value, or overwrites it from the left.
    virtual bool startsSelected() const = 0;
};

template <class Derived, class Base = Mask>
class CopyableMask : public Base {
public:
    std::unique_ptr<Mask> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }

private:
    // Only the class that it copies derives from it.
    CopyableMask() = default;
    friend Derived;
};

struct MaskCode {
    std::string display, data;
};

// Each is null for an invalid mask.
std::unique_ptr<Mask> makeTextMask(std::string_view mask);
std::unique_ptr<Mask> makeNumberMask(std::string_view mask);
std::unique_ptr<Mask> makeDateMask(std::string_view mask, int kind);
std::unique_ptr<Mask> makeMask(std::string_view mask, int kind);
std::unique_ptr<Mask> makeCodeMask(std::vector<MaskCode> codes);

// A blank mask for a text asks for no template at all.
bool isFreeText(std::string_view mask, int kind);

}  // namespace vm
