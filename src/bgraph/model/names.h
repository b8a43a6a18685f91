// The display names of the graph engine's codes, and the lists that offer them in dialogs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bgraph/model/graph.h"

enum class BgrFamily {
    GraphType,
    ObjectType,
    DataType,
    TextKind,
    LegendPosition,
    RoundToUnit,
    ScaleType,
    SortOrder,
    Symbol,
    FontStyle,  // A sum of kBgrItalic and kBgrBold.
    LineType,
    TickType,
    ValueDisplay,
    Alignment,
    Rotation,  // Any escapement, which is named after the nearest of five angles.
};

inline constexpr int kBgrItalic = 1;
inline constexpr int kBgrBold = 2;

// Names come from this module when it has them, and else from the library.
void bgrSetResourceModule(HINSTANCE module);
// Null until one is set.
HINSTANCE bgrResourceModule();

std::optional<std::string> bgrNameOf(BgrFamily family, int code);
// The first code of exactly that name.
std::optional<int> bgrCodeOf(BgrFamily family, std::string_view name);

// The codes that a dialog offers, in its order. The family must be one whose offer is always the same.
std::vector<int> bgrChoices(BgrFamily family);
std::vector<int> bgrDataTypeChoices(bool withString);
std::vector<int> bgrTextKindChoices(bool isPie);
// The last is the one to select.
std::vector<int> bgrRoundToUnitChoices(BgrDataType type);
std::vector<int> bgrScaleTypeChoices(const BgrGraph& graph);

enum class BgrListKind { ComboBox, ListBox };

// Replaces the entries of the control by the names of the codes.
void bgrFillList(HWND control, BgrFamily family, const std::vector<int>& codes,
                 BgrListKind kind = BgrListKind::ComboBox);

// What the title and the axis labels of a new graph read.
std::string bgrPlaceholderText();
std::string bgrSampleSeriesName(int index);
