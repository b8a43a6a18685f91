// Bands, which own the objects, and groups, which own a header and a trailer band.
#pragma once

#include <memory>
#include <vector>

#include "common/scope.h"
#include "model/aggregate.h"
#include "model/object.h"
#include "model/sort_keys.h"

// The values are the band codes in the names of stored streams.
enum class RvBandKind : uint16_t {
    Detail = 1,
    Header = 2,
    Footer = 3,
    Summary = 4,
    GroupHeader = 5,
    GroupTrailer = 6,
    Background = 7,
    Foreground = 8,
};

using RvObjectList = std::vector<std::shared_ptr<RvObject>>;

// Its objects point back at it, so a band stays where it was made.
struct RvBand : RvLayerStates, NonCopyable {
    explicit RvBand(RvBandKind bandKind) : kind{bandKind} {}

    // Puts the object on top of the others.
    RvObject& add(std::shared_ptr<RvObject> object);
    // Hands the object back, or null when it is not here.
    std::shared_ptr<RvObject> remove(const RvObject& object);
    // Takes the other band's settings and a clone of each of its objects.
    void copyFrom(const RvBand& other);

    bool scrollsWithRows() const { return kind == RvBandKind::Detail || kind == RvBandKind::Summary; }

    const RvBandKind kind;
    int index = 0;   // From 0: header[index + 1], or the level of the group.
    int height = 0;  // In the definition's units.
    bool heightAutosize = false;
    RvAttr color, pointer;
    RvObjectList objects;  // In drawing order, bottom-most first.
};

struct RvGroup {
    void setLevel(int newLevel) { level = header.index = trailer.index = newLevel; }

    int level = 0;  // From 0, the outermost; as written while a definition is being compiled.
    RvBand header{RvBandKind::GroupHeader};
    RvBand trailer{RvBandKind::GroupTrailer};
    std::vector<RvAttr> by;
    RvSortKeyList sort;
    RvAggregateList aggregates;
    bool newPage = false;
    bool resetPageCount = false;
};
