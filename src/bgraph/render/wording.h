// Every text that one drawing of a graph shows, evaluated and formatted once, before anything is measured.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "bgraph/model/text_row.h"
#include "bgraph/render/scale.h"

struct BgrText {
    std::string text;    // Its tildes are expanded.
    BgrColor color = 0;  // The one that its format names, or 0.
};

class BgrWording {
public:
    BgrWording(const BgrGraph& graph, const std::array<BgrScale, BGR_AXIS_COUNT>& scales, BgrTextSource& source);

    // The title and an axis label have one text. An axis has one for each series, category or stop; the legend one for
    // each of its entries. A pie has one for each series, or for each item when it has a single series.
    // What is not shown has none.
    const std::vector<BgrText>& operator[](BgrTextKind kind) const { return texts_[bgrIndexOf(kind)]; }

private:
    std::array<std::vector<BgrText>, kBgrTextKindCount> texts_;
};
