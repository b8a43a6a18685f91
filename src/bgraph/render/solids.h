// The compound shapes of graphs: bars, boxes, slices and bands.
#pragma once

#include "bgraph/render/scene.h"

// How far the top and the side of a solid bar of that width reach up and to the right.
int bgrSolidOffset(int barWidth);

// The top and the side of a flat bar, behind its front. The long one of the two faces is painted last.
void bgrAddBarRelief(BgrScene& scene, const BgrMark& mark, const BgrBox& front, int offset, const BgrStyle& style,
                     bool lying);

// These take the mark's depth and up to five behind it.
void bgrAddBox(BgrScene& scene, const BgrMark& mark, const BgrBox& front, int z, int thickness, const BgrStyle& style);
void bgrAddBand(BgrScene& scene, const BgrMark& mark, const BgrPolygon& outline, int z, int thickness,
                const BgrStyle& style);

// Angles are radians and grow clockwise; 0 points to the left.
struct BgrSector {
    POINT center;
    int radius;
    double from;
    double to;
};

POINT bgrPointAt(POINT center, double distance, double angle);

void bgrAddSlice(BgrScene& scene, const BgrMark& mark, const BgrSector& sector, const BgrStyle& style);
void bgrAddSlab(BgrScene& scene, const BgrMark& mark, const BgrSector& sector, int z, int thickness,
                const BgrStyle& style);
