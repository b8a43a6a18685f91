#include "model/row.h"

// May allocate, so code that only reads or erases tests extras_ first.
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
    // Slot 0 lies in the row itself and is reset; other slots are map entries and are erased.
    if (slot == 0)
        layout_ = {};
    else if (extras_)
        extras_->layouts.erase(slot);
}

void RvRow::markKeyUnread(bool unread) {
    // Clearing the mark on a row without extras needs no work, as it already reads as false.
    if (unread || extras_)
        extras().keyUnread = unread;
}

const RvRow::Originals& RvRow::originals() const {
    static const Originals kNone;
    return extras_ ? extras_->originals : kNone;
}

void RvRow::setOriginal(int column, Original value, bool isStandIn, std::string exact) {
    extras().originals.insert_or_assign(column, std::move(value));
    // Runs also when isStandIn is false, to remove a mark left by an earlier original.
    markStandIn(column, RvStandIn::Original, isStandIn, std::move(exact));
}

void RvRow::dropOriginal(int column) {
    if (extras_) {
        extras_->originals.erase(column);
        markStandIn(column, RvStandIn::Original, false);
    }
}

void RvRow::dropOriginals() {
    if (!extras_)
        return;
    extras_->originals.clear();
    for (auto& [column, standIn] : extras_->standIns) {
        standIn.versions.clear(RvStandIn::Original);
        standIn.cut.clear(RvStandIn::Original);
        standIn.original.clear();
    }
    // Entries still marked for Current survive; those with no version left are removed.
    std::erase_if(extras_->standIns, [](const auto& item) { return item.second.versions == Flags<RvStandIn>{}; });
}

bool RvRow::isStandIn(int column, RvStandIn version) const {
    if (!extras_ || extras_->standIns.empty())
        return false;
    // An unchanged item has no original of its own, so the question passes to the current value.
    if (version == RvStandIn::Original && !isChanged(column))
        version = RvStandIn::Current;
    const auto found = extras_->standIns.find(column);
    return found != extras_->standIns.end() && found->second.versions.has(version);
}

std::string_view RvRow::exactText(int column, RvStandIn version) const {
    if (!isStandIn(column, version))
        return {};
    // isStandIn redirected only its own copy of version; without repeating it here, the text of
    // the wrong version would be returned.
    if (version == RvStandIn::Original && !isChanged(column))
        version = RvStandIn::Current;
    const StandIn& standIn = extras_->standIns.at(column);
    return version == RvStandIn::Current ? standIn.current : standIn.original;
}

bool RvRow::isCut(int column, RvStandIn version) const {
    if (!isStandIn(column, version))
        return false;
    if (version == RvStandIn::Original && !isChanged(column))
        version = RvStandIn::Current;
    return extras_->standIns.at(column).cut.has(version);
}

void RvRow::markCut(int column, RvStandIn version) {
    // Must come first: it creates the entry that at() needs, and it clears the cut mark and the
    // exact text.
    markStandIn(column, version);
    extras_->standIns.at(column).cut.set(version);
}

void RvRow::markStandIn(int column, RvStandIn version, bool isStandIn, std::string exact) {
    if (isStandIn) {
        StandIn& standIn = extras().standIns[column];
        standIn.versions.set(version);
        // A new mark starts as not cut; markCut sets that afterwards.
        standIn.cut.clear(version);
        (version == RvStandIn::Current ? standIn.current : standIn.original) = std::move(exact);
        return;
    }
    if (!extras_)
        return;
    const auto found = extras_->standIns.find(column);
    if (found == extras_->standIns.end())
        return;
    found->second.versions.clear(version);
    found->second.cut.clear(version);
    (version == RvStandIn::Current ? found->second.current : found->second.original).clear();
    // An entry exists only while at least one version is marked.
    if (found->second.versions == Flags<RvStandIn>{})
        extras_->standIns.erase(found);
}

const RvRow::OleCells& RvRow::oleCells() const {
    static const OleCells kNone;
    return extras_ ? extras_->oleCells : kNone;
}

// The row keeps ownership; the pointer is null where the column has no cell.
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
