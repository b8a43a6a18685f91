#include "model/row.h"

RvRow::Extras& RvRow::extras() {
    if (!extras_)
        extras_ = std::make_unique<Extras>();
    return *extras_;
}

const RvRowLayout& RvRow::sharedLayout(int slot) const {
    static const RvRowLayout kBlank;
    if (!extras_)
        return kBlank;
    const auto found = extras_->layouts.find(slot);
    return found == extras_->layouts.end() ? kBlank : found->second;
}

void RvRow::dropLayout(int slot) {
    if (slot == 0)
        layout_ = {};
    else if (extras_)
        extras_->layouts.erase(slot);
}

const RvRow::Originals& RvRow::originals() const {
    static const Originals kNone;
    return extras_ ? extras_->originals : kNone;
}

void RvRow::setOriginal(int column, RvValue value) {
    extras().originals.insert_or_assign(column, std::move(value));
}

void RvRow::dropOriginal(int column) {
    if (extras_)
        extras_->originals.erase(column);
}

void RvRow::dropOriginals() {
    if (extras_)
        extras_->originals.clear();
}

const RvRow::OleCells& RvRow::oleCells() const {
    static const OleCells kNone;
    return extras_ ? extras_->oleCells : kNone;
}

RvOleCell* RvRow::oleCell(int column) const {
    const auto found = oleCells().find(column);
    return found == oleCells().end() ? nullptr : found->second.get();
}

void RvRow::setOleCell(int column, std::shared_ptr<RvOleCell> cell) {
    if (cell)
        extras().oleCells.insert_or_assign(column, std::move(cell));
    else if (extras_)
        extras_->oleCells.erase(column);
}

void RvRow::dropOleCells() {
    if (extras_)
        extras_->oleCells.clear();
}
