/*
 * Moves objects in and out of a band's list, pointing each added object back at the band.
 */
#include "model/band.h"

#include <algorithm>

RvObject& RvBand::add(std::shared_ptr<RvObject> object) {
    RvObject& added = *objects.emplace_back(std::move(object));
    added.band = this;
    return added;
}

std::shared_ptr<RvObject> RvBand::remove(const RvObject& object) {
    const auto found = std::ranges::find(objects, &object, [](const auto& held) { return held.get(); });
    if (found == objects.end())
        return nullptr;
    // Taken out before the erase, so that the caller receives the band's share of the ownership.
    std::shared_ptr<RvObject> removed = std::move(*found);
    objects.erase(found);
    return removed;
}

// `kind` is constant and stays as it was. Clones go through add(), so they point at this band and
// not at the other.
void RvBand::copyFrom(const RvBand& other) {
    index = other.index;
    height = other.height;
    heightAutosize = other.heightAutosize;
    color = other.color;
    pointer = other.pointer;
    objects.clear();
    for (const auto& object : other.objects)
        add(object->clone());
}
