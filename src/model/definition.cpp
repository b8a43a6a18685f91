/*
 * Keeps the bands, groups and objects of a definition in order and finds objects by name. bands()
 * fixes the order, objects() follows it, and rebuildNames() enters names in that order, so it also
 * settles which of several equal names is found. Code that renames, removes or replaces objects
 * must call rebuildNames() afterwards, or the index goes on answering for the old state.
 */
#include "model/definition.h"

#include <algorithm>
#include <atomic>

#include "model/objects.h"

namespace {

RvBand& bandOnDemand(std::unique_ptr<RvBand>& band, RvBandKind kind) {
    if (!band)
        band = std::make_unique<RvBand>(kind);
    return *band;
}

// One atomic counter serves all definitions, so no two calls get the same number, even from
// different threads. The first is 1, which leaves 0 for a definition that has entered no name.
uint64_t newNamesVersion() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

}  // namespace

RvDefinition::RvDefinition()
    : detail{std::make_unique<RvBand>(RvBandKind::Detail)},
      footer{std::make_unique<RvBand>(RvBandKind::Footer)},
      summary{std::make_unique<RvBand>(RvBandKind::Summary)},
      lastComputeId{kComputeIdBase},
      table_{std::make_shared<RvTableDesc>()} {
    // header() takes the front of the list without a check, so the first header has to exist from
    // the start.
    addHeader(1);
}

std::shared_ptr<RvTableDesc> RvDefinition::exchangeTable(std::shared_ptr<RvTableDesc> table) {
    return std::exchange(table_, std::move(table));
}

// The number is one more than the stored index: header[1] has index 0.
RvBand* RvDefinition::findHeader(int number) const {
    const auto found = std::ranges::find_if(headers, [&](const auto& band) { return band->index + 1 == number; });
    return found == headers.end() ? nullptr : found->get();
}

RvBand& RvDefinition::addHeader(int number) {
    auto band = std::make_unique<RvBand>(RvBandKind::Header);
    band->index = number - 1;
    // Inserting before the first index that is not lower keeps the list sorted. A second band with
    // the same number goes ahead of the older one, and findHeader() then answers the new one.
    const auto place = std::ranges::find_if(headers, [&](const auto& other) { return other->index >= band->index; });
    return **headers.insert(place, std::move(band));
}

RvBand& RvDefinition::backgroundBand() {
    return bandOnDemand(background, RvBandKind::Background);
}

RvBand& RvDefinition::foregroundBand() {
    return bandOnDemand(foreground, RvBandKind::Foreground);
}

RvGroup& RvDefinition::addGroup(int level) {
    auto group = std::make_unique<RvGroup>();
    group->setLevel(level);
    // The list stays sorted by level; a group of an existing level goes ahead of the one already
    // there.
    const auto place = std::ranges::find_if(groups, [&](const auto& other) { return other->level >= level; });
    return **groups.insert(place, std::move(group));
}

std::vector<RvBand*> RvDefinition::bands() const {
    std::vector<RvBand*> all;
    if (foreground)
        all.push_back(foreground.get());
    for (const auto& band : headers)
        all.push_back(band.get());
    all.insert(all.end(), {detail.get(), footer.get(), summary.get()});
    for (const auto& group : groups)
        all.insert(all.end(), {&group->header, &group->trailer});
    if (background)
        all.push_back(background.get());
    return all;
}

std::vector<RvObject*> RvDefinition::objects() const {
    // The pointers own nothing; the bands and the rich text keep the objects alive.
    std::vector<RvObject*> all;
    const auto take = [&](const RvObjectList& list) {
        for (const auto& object : list)
            all.push_back(object.get());
    };
    for (const RvBand* band : bands())
        take(band->objects);
    take(richText.inputFields);
    take(richText.computes);
    return all;
}

RvObject* RvDefinition::findObject(std::string_view name) const {
    const auto found = names_.find(name);
    return found == names_.end() ? nullptr : found->second.get();
}

void RvDefinition::enterName(RvObject& object) {
    if (object.name.empty())
        return;
    // The version moves even when the name is already taken and the index keeps its earlier
    // object.
    namesVersion_ = newNamesVersion();
    RvObjectRef& entry = names_[object.name];
    if (!entry)
        entry = &object;
}

void RvDefinition::rebuildNames() {
    names_.clear();
    // Needed besides the change in enterName(), for a definition that is left without any named
    // object.
    namesVersion_ = newNamesVersion();
    for (RvObject* object : objects())
        enterName(*object);
}

RvCrosstabDef* RvDefinition::crosstabObject() const {
    // The foreground band is null until first used, so it is tested before the search.
    if (processing != RvProcessing::Crosstab || !foreground)
        return nullptr;
    for (const auto& object : foreground->objects) {
        if (auto* crosstab = object->as<RvCrosstabDef>())
            return crosstab;
    }
    return nullptr;
}

int RvDefinition::takeComputeId() {
    // The first id is 1001 and the last 32000. The counter then stays put, so further calls give 0
    // too.
    return lastComputeId < kMaxComputeId ? ++lastComputeId : 0;
}
