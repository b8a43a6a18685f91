// What each of the graph types is made of.
#pragma once

#include <recordview/graph_types.h>

#include <iterator>

// Bars lie, columns stand.
enum class BgrBaseType { Area, Bar, Column, Line, Pie, Scatter };

struct BgrTypeTraits {
    BgrBaseType base;
    int definitionCode;  // The "graphtype" of a definition and of display expressions.
    bool is3D = false;
    bool solid = false;  // A flat graph whose bars have a top and a side.
    bool stacked = false;
};

inline constexpr BgrTypeTraits kBgrTypes[] = {
    {BgrBaseType::Area, 1},
    {BgrBaseType::Bar, 2},
    {.base = BgrBaseType::Bar, .definitionCode = 3, .is3D = true},
    {.base = BgrBaseType::Bar, .definitionCode = 4, .solid = true},
    {.base = BgrBaseType::Bar, .definitionCode = 5, .stacked = true},
    {.base = BgrBaseType::Bar, .definitionCode = 6, .solid = true, .stacked = true},
    {BgrBaseType::Column, 7},
    {.base = BgrBaseType::Column, .definitionCode = 8, .is3D = true},
    {.base = BgrBaseType::Column, .definitionCode = 9, .solid = true},
    {.base = BgrBaseType::Column, .definitionCode = 10, .stacked = true},
    {.base = BgrBaseType::Column, .definitionCode = 11, .solid = true, .stacked = true},
    {BgrBaseType::Line, 12},
    {BgrBaseType::Pie, 13},
    {BgrBaseType::Scatter, 14},
    {.base = BgrBaseType::Pie, .definitionCode = 17, .is3D = true},
    {.base = BgrBaseType::Area, .definitionCode = 15, .is3D = true},
    {.base = BgrBaseType::Line, .definitionCode = 16, .is3D = true},
};
static_assert(std::size(kBgrTypes) == BGR_TYPE_COUNT);

constexpr bool bgrIsGraphType(int type) {
    return type >= 0 && type < BGR_TYPE_COUNT;
}

constexpr bool bgrAllowsOverlay(BgrBaseType base) {
    return base == BgrBaseType::Area || base == BgrBaseType::Bar || base == BgrBaseType::Column;
}
