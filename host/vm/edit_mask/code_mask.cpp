// The mask that offers the entries of a code table, and nothing else.
#include <kfvm/text.h>

#include <algorithm>

#include "vm/edit_mask/mask.h"

namespace vm {
namespace {

// Keeps a choice from a fixed list as an index, where -1 means that no entry is chosen and
// unlisted_ holds what is shown instead. Setting a value looks the entry up, while typing and
// spinning move the index around the list. Copies of the mask share one constant list, so cloning
// it copies only the index and the unlisted text. The index arithmetic divides by the length of
// the list, so makeCodeMask builds no mask for an empty one.
class CodeMask : public CopyableMask<CodeMask> {
public:
    explicit CodeMask(std::vector<MaskCode> codes)
        : codes_{std::make_shared<const std::vector<MaskCode>>(std::move(codes))} {}

    // The text of a null value is the display text of its entry.
    bool setValue(std::string_view value) override {
        // Data wins over display when a text occurs as both, and the first of equal entries is
        // taken.
        auto found = std::ranges::find(*codes_, value, &MaskCode::data);
        if (found == codes_->end())
            found = std::ranges::find(*codes_, value, &MaskCode::display);
        index_ = found == codes_->end() ? -1 : static_cast<int>(found - codes_->begin());
        unlisted_ = index_ < 0 ? value : "";
        return true;
    }

    std::string value() const override { return index_ < 0 ? unlisted_ : (*codes_)[index_].data; }
    std::string text() const override { return index_ < 0 ? unlisted_ : (*codes_)[index_].display; }
    bool isPlace(int position) const override { return position >= 0 && position < std::ssize(text()); }

    // A character chooses the next entry that begins with it.
    std::optional<int> type(int, char character) override {
        for (int step = 1; step <= count(); ++step) {
            // From -1 the search begins at entry 0. The last step comes back to the current entry,
            // so a sole match stays chosen.
            const int index = (index_ + step) % count();
            if (vmCharFold((*codes_)[index].display[0]) == vmCharFold(character)) {
                index_ = index;
                return 0;
            }
        }
        return std::nullopt;
    }

    int erase(int, int) override {
        index_ = -1;
        unlisted_.clear();
        return 0;
    }

    bool isFilledAt(int) const override { return false; }

    bool spin(int, double amount, const SpinRange&) override {
        // With three entries and none chosen, up gives 0 and down gives (0 + 3 - 1) % 3 = 2, the
        // last.
        index_ = amount > 0 ? (index_ + 1) % count() : (std::max(index_, 0) + count() - 1) % count();
        return true;
    }

    bool startsSelected() const override { return false; }

private:
    int count() const { return static_cast<int>(codes_->size()); }

    std::shared_ptr<const std::vector<MaskCode>> codes_;
    int index_ = -1;
    std::string unlisted_;
};

}  // namespace

std::unique_ptr<Mask> makeCodeMask(std::vector<MaskCode> codes) {
    return codes.empty() ? nullptr : std::make_unique<CodeMask>(std::move(codes));
}

}  // namespace vm
