// The settings and bounds of one of a graph's three axes.
#pragma once

#include <string>
#include <string_view>

#include "bgraph/model/graph_type.h"
#include "bgraph/model/text_attr.h"

enum class BgrAxisKind { Series = BGR_AXIS_SERIES, Category = BGR_AXIS_CATEGORY, Value = BGR_AXIS_VALUE };

// The plain settings are stored as callers give them. Setters that refuse a value change nothing.
struct BgrAxis {
    BgrAxisKind kind = BgrAxisKind::Series;
    std::string label;
    BgrTextAttr labelAttr;
    BgrTextAttr textAttr;  // Of the texts at the ticks.

    int autoScale = TRUE;
    int scaleType = BGR_SCALE_LINEAR;
    int valueDisplay = BGR_VALUES_ACTUAL;
    int majorDivisions = 0;  // 0 is automatic.
    int minorDivisions = 0;
    int labelEveryN = 0;
    double roundTo = 0;
    int roundToUnit = BGR_UNIT_DEFAULT;

    int frame = BGR_LINE_SOLID;
    int primaryLine = BGR_LINE_SOLID;  // Without it nothing of the axis is drawn.
    int secondaryLine = BGR_LINE_NONE;
    int majorGridLine = BGR_LINE_NONE;
    int minorGridLine = BGR_LINE_NONE;
    int dropLines = BGR_LINE_NONE;
    int originLine = BGR_LINE_NONE;
    int majorTick = BGR_TICK_OUTSIDE;
    int minorTick = BGR_TICK_NONE;
    int shadeBackEdge = FALSE;

    // Only the graph changes the type, as data of the old type must go.
    BgrDataType dataType = BgrDataType::String;
    // An axis that scales itself has its bounds rewritten whenever the graph is drawn.
    double minimum = 0;
    double maximum = 0;
    BgrValue earliest;
    BgrValue latest;

    BgrAxis() = default;
    BgrAxis(BgrAxisKind axisKind, const BgrTextAttr& text);

    BgrTextKind labelKind() const { return static_cast<BgrTextKind>(BGR_TEXT_SERIES_AXIS_LABEL + index()); }
    BgrTextKind textKind() const { return static_cast<BgrTextKind>(BGR_TEXT_SERIES_AXIS + index()); }
    int objectType() const { return BGR_OBJECT_SERIES_AXIS + index(); }
    int labelObjectType() const { return BGR_OBJECT_SERIES_LABEL + index(); }
    bool isShown() const { return primaryLine != BGR_LINE_NONE; }
    bool hasFrame() const { return frame != BGR_LINE_NONE; }

    // The alignments, the label's direction and the data type with which the axis starts in such a graph.
    void applyDefaults(BgrBaseType base);
    void adoptDataType(BgrDataType type);
    int setRoundToUnit(int unit);

    // These answer BGR_UNCHANGED unless the axis holds numbers.
    int setMinimum(double value) { return setRange(value, maximum); }
    int setMaximum(double value) { return setRange(minimum, value); }
    int setRange(double low, double high);

    int setEarliest(const RvDateTime& record);
    int setLatest(const RvDateTime& record);
    int setRange(const RvDateTime& low, const RvDateTime& high);

    // Bounds as typed and as shown for typing. An axis of strings has none.
    int setMinimumText(std::string_view text);
    int setMaximumText(std::string_view text);
    int setRangeTexts(std::string_view low, std::string_view high);
    std::optional<std::string> minimumText() const { return boundText(minimum, earliest); }
    std::optional<std::string> maximumText() const { return boundText(maximum, latest); }

private:
    int index() const { return static_cast<int>(kind); }
    std::optional<std::string> boundText(double number, const BgrValue& moment) const;
};
