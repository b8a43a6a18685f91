#include "bgraph/model/names.h"

#include <algorithm>
#include <array>

#include "base/strings.h"

namespace {

constexpr size_t kLongestName = 64;
constexpr int kRotations[] = {0, kBgrEighthTurn, kBgrQuarterTurn, kBgrSevenEighthsTurn, kBgrThreeQuarterTurn};

// The names of the codes first..last are consecutive resources.
struct NameRun {
    BgrFamily family;
    RvString firstName;
    int first;
    int last;
};

constexpr NameRun kRuns[] = {
    {BgrFamily::GraphType, RvString::GraphType0, 0, BGR_TYPE_COUNT},
    {BgrFamily::ObjectType, RvString::GraphObjectType0, BGR_OBJECT_GRAPH, BGR_OBJECT_VALUE_AXIS},
    {BgrFamily::ObjectType, RvString::GraphObjectType12, BGR_OBJECT_DISPLAY_DEFINITION, BGR_OBJECT_INVALID},
    {BgrFamily::DataType, RvString::GraphDataType1, BGR_DATA_STRING, BGR_DATA_TIME},
    {BgrFamily::TextKind, RvString::GraphTextKind1, BGR_TEXT_TITLE, BGR_TEXT_PIE_LABELS},
    {BgrFamily::LegendPosition, RvString::GraphLegendPosition0, BGR_LEGEND_NONE, BGR_LEGEND_BOTTOM},
    {BgrFamily::RoundToUnit, RvString::GraphRoundToUnit0, BGR_UNIT_DEFAULT, BGR_UNIT_STRING_DEFAULT},
    {BgrFamily::ScaleType, RvString::GraphScaleType0, BGR_SCALE_LINEAR, BGR_SCALE_LOG_E},
    {BgrFamily::SortOrder, RvString::GraphSortOrder0, BGR_SORT_NONE, BGR_SORT_DESCENDING},
    {BgrFamily::Symbol, RvString::GraphSymbol1, BGR_SYMBOL_HOLLOW_BOX, BGR_SYMBOL_LAST},
    {BgrFamily::FontStyle, RvString::GraphFontStyle0, 0, kBgrBold + kBgrItalic},
    {BgrFamily::LineType, RvString::GraphLineType0, BGR_LINE_SOLID, BGR_LINE_NONE},
    {BgrFamily::TickType, RvString::GraphTickType0, BGR_TICK_NONE, BGR_TICK_STRADDLE},
    {BgrFamily::ValueDisplay, RvString::GraphValueDisplay0, BGR_VALUES_ACTUAL, BGR_VALUES_CUMULATIVE_PERCENT},
    {BgrFamily::Alignment, RvString::GraphAlignment0, BGR_ALIGN_LEFT, BGR_ALIGN_RIGHT},
    {BgrFamily::Rotation, RvString::GraphRotation0, 0, 0},
    {BgrFamily::Rotation, RvString::GraphRotation1, kBgrEighthTurn, kBgrEighthTurn},
    {BgrFamily::Rotation, RvString::GraphRotation2, kBgrQuarterTurn, kBgrQuarterTurn},
    {BgrFamily::Rotation, RvString::GraphRotation3, kBgrSevenEighthsTurn, kBgrSevenEighthsTurn},
    {BgrFamily::Rotation, RvString::GraphRotation4, kBgrThreeQuarterTurn, kBgrThreeQuarterTurn},
};

HINSTANCE resourceModule = nullptr;

std::string load(RvString first, int offset = 0) {
    const unsigned id = static_cast<unsigned>(first) + offset;
    std::array<char, kLongestName> name{};
    if (resourceModule && LoadStringA(resourceModule, id, name.data(), name.size()) > 0)
        return name.data();
    return rvMessageLoad(static_cast<RvString>(id));
}

int namedRotation(int escapement) {
    const int angle = bgrNormalAngle(escapement);
    if (angle <= kBgrHalfTurn)
        return angle == 0 ? 0 : angle <= kBgrEighthTurn ? kBgrEighthTurn : kBgrQuarterTurn;
    return angle < kBgrSevenEighthsTurn ? kBgrThreeQuarterTurn : kBgrSevenEighthsTurn;
}

}  // namespace

void bgrSetResourceModule(HINSTANCE module) {
    resourceModule = module;
}

HINSTANCE bgrResourceModule() {
    return resourceModule;
}

std::optional<std::string> bgrNameOf(BgrFamily family, int code) {
    if (family == BgrFamily::Rotation)
        code = namedRotation(code);
    for (const NameRun& run : kRuns) {
        if (run.family == family && code >= run.first && code <= run.last)
            return load(run.firstName, code - run.first);
    }
    return std::nullopt;
}

std::optional<int> bgrCodeOf(BgrFamily family, std::string_view name) {
    for (const NameRun& run : kRuns) {
        for (int code = run.first; run.family == family && code <= run.last; ++code) {
            if (load(run.firstName, code - run.first) == name)
                return code;
        }
    }
    return std::nullopt;
}

std::vector<int> bgrChoices(BgrFamily family) {
    switch (family) {
    case BgrFamily::GraphType:
        return {BGR_TYPE_AREA,
                BGR_TYPE_BAR,
                BGR_TYPE_COLUMN,
                BGR_TYPE_LINE,
                BGR_TYPE_PIE,
                BGR_TYPE_SCATTER,
                BGR_TYPE_AREA_3D,
                BGR_TYPE_BAR_3D,
                BGR_TYPE_COLUMN_3D,
                BGR_TYPE_LINE_3D,
                BGR_TYPE_PIE_3D,
                BGR_TYPE_STACKED_BAR,
                BGR_TYPE_STACKED_COLUMN,
                BGR_TYPE_SOLID_BAR,
                BGR_TYPE_SOLID_COLUMN,
                BGR_TYPE_SOLID_STACKED_BAR,
                BGR_TYPE_SOLID_STACKED_COLUMN};
    case BgrFamily::LegendPosition:
        return {BGR_LEGEND_NONE, BGR_LEGEND_BOTTOM, BGR_LEGEND_TOP, BGR_LEGEND_LEFT, BGR_LEGEND_RIGHT};
    case BgrFamily::SortOrder: return {BGR_SORT_NONE, BGR_SORT_ASCENDING, BGR_SORT_DESCENDING};
    case BgrFamily::FontStyle: return {0, kBgrItalic, kBgrBold, kBgrBold + kBgrItalic};
    case BgrFamily::TickType: return {BGR_TICK_NONE, BGR_TICK_OUTSIDE, BGR_TICK_INSIDE, BGR_TICK_STRADDLE};
    case BgrFamily::Alignment: return {BGR_ALIGN_CENTER, BGR_ALIGN_LEFT, BGR_ALIGN_RIGHT};
    case BgrFamily::Rotation: return {std::begin(kRotations), std::end(kRotations)};
    default: return {};
    }
}

std::vector<int> bgrDataTypeChoices(bool withString) {
    static constexpr int kTypes[] = {BGR_DATA_STRING, BGR_DATA_NUMBER, BGR_DATA_DATE, BGR_DATA_TIME, BGR_DATA_DATETIME};
    return {std::begin(kTypes) + !withString, std::end(kTypes)};
}

std::vector<int> bgrTextKindChoices(bool isPie) {
    if (isPie)
        return {BGR_TEXT_TITLE, BGR_TEXT_LEGEND, BGR_TEXT_PIE_LABELS};
    return {BGR_TEXT_TITLE,
            BGR_TEXT_LEGEND,
            BGR_TEXT_SERIES_AXIS_LABEL,
            BGR_TEXT_CATEGORY_AXIS_LABEL,
            BGR_TEXT_VALUE_AXIS_LABEL,
            BGR_TEXT_SERIES_AXIS,
            BGR_TEXT_CATEGORY_AXIS,
            BGR_TEXT_VALUE_AXIS};
}

std::vector<int> bgrRoundToUnitChoices(BgrDataType type) {
    if (!bgrIsTemporal(type))
        return {type == BgrDataType::Number ? BGR_UNIT_UNITS : BGR_UNIT_STRING_DEFAULT};
    std::vector<int> units;
    if (type != BgrDataType::Time)
        units = {BGR_UNIT_YEARS, BGR_UNIT_MONTHS, BGR_UNIT_DAYS};
    if (type != BgrDataType::Date)
        units.insert(units.end(), {BGR_UNIT_HOURS, BGR_UNIT_MINUTES, BGR_UNIT_SECONDS, BGR_UNIT_MICROSECONDS});
    units.push_back(BGR_UNIT_DEFAULT);
    return units;
}

std::vector<int> bgrScaleTypeChoices(const BgrGraph& graph) {
    if (graph.isPie())
        return {BGR_SCALE_LINEAR};
    return {BGR_SCALE_LINEAR, BGR_SCALE_LOG_10, BGR_SCALE_LOG_E};
}

void bgrFillList(HWND control, BgrFamily family, const std::vector<int>& codes, BgrListKind kind) {
    const bool isCombo = kind == BgrListKind::ComboBox;
    SendMessageA(control, isCombo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
    for (const int code : codes) {
        const std::string name = bgrNameOf(family, code).value_or("");
        SendMessageA(control, isCombo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
}

std::string bgrPlaceholderText() {
    return load(RvString::GraphPlaceholder);
}

std::string bgrSampleSeriesName(int index) {
    return load(RvString::GraphSampleSeries0, index);
}
