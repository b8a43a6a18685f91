// One business graph as plain data: its type, look, axes and contents. A copy is a deep copy.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "bgraph/model/axis.h"
#include "bgraph/model/data.h"

// Generated data is made again whenever a setting that shapes it changes.
enum class BgrDataMode { Real, Test, SampleOfOne, SampleOfThree };

// Operations answer BGR_OK, BGR_UNCHANGED or BGR_CLAMPED, or a negative result when they refuse and change nothing.
// Whoever changes a graph that is on show marks its picture as stale.
class BgrGraph {
public:
    // A column graph without data, whose title and axis labels read "(None)".
    BgrGraph(int width, int height, const BgrStyle& look = {});

    BgrStyle style;
    std::string title;
    BgrData data;
    BgrDataMode dataMode = BgrDataMode::Real;

    int is3D = FALSE;
    int solid = FALSE;
    int stacked = FALSE;
    int border = TRUE;
    int legend = BGR_LEGEND_BOTTOM;
    int xIsString = FALSE;  // Kept for callers only.
    int allowsDataTypeChange = TRUE;

    int overlap = 0;  // Percent of a bar's width.
    int gap = 100;    // Percent of a bar's width.
    int depth = 0;    // Percent of the plot's width.
    int elevation = 0;
    int rotation = 0;
    int perspective = 0;

    int type() const { return type_; }
    BgrBaseType base() const { return kBgrTypes[type_].base; }
    bool isPie() const { return base() == BgrBaseType::Pie; }
    bool isBar() const { return base() == BgrBaseType::Bar; }
    bool isScatter() const { return base() == BgrBaseType::Scatter; }
    // Also resets the view, the legend's place, the axes and the series to the defaults of the type.
    int setType(int type);
    int set3D(int flag);
    int setOverlap(int percent);
    int setGap(int percent);
    int setDepth(int percent);
    int setElevation(int degrees);
    int setRotation(int degrees);
    int setPerspective(int amount);

    int width() const { return width_; }
    int height() const { return height_; }
    // Answers whether the size changed.
    bool resize(int width, int height);
    // Gives the auto-sized texts the height that suits the size of the graph.
    void scaleTexts();

    BgrAxis& axis(BgrAxisKind kind) { return axes_[static_cast<size_t>(kind)]; }
    const BgrAxis& axis(BgrAxisKind kind) const { return axes_[static_cast<size_t>(kind)]; }
    std::span<BgrAxis> axes() { return axes_; }
    // A new type drops the data of the old one. None stands for the usual type of the axis.
    int setDataType(BgrAxisKind kind, BgrDataType type);
    // Whether such values may go on the axis, which changes its type, and drops data, to take them.
    bool admit(BgrAxisKind kind, BgrDataType type);
    bool admit(const BgrValue& category, const BgrValue& value);

    BgrTextAttr& text(BgrTextKind kind);
    const BgrTextAttr& text(BgrTextKind kind) const { return const_cast<BgrGraph&>(*this).text(kind); }
    // Gives each text that has no expression the usual one.
    void supplyDefaultExpressions();

    // Answers the number of the series of that name, which is made if there is none.
    int addSeries(std::string_view name, int position = 0);
    int removeSeries(int number);
    int setSeriesSort(int order);
    int setCategorySort(int order);

    // Both answer the item's position; 0 appends. With a category, the item goes where that category is.
    int insertItem(BgrSeries& series, int position, std::optional<BgrValue> category, BgrValue value);
    int setItem(BgrSeries& series, int position, std::optional<BgrValue> category, BgrValue value);

    void generateData(BgrDataMode mode);
    void refreshGeneratedData();

private:
    bool takesDataType(BgrAxisKind kind, BgrDataType type) const;
    void changeDataType(BgrAxisKind kind, BgrDataType type);
    void applyTypeDefaults();
    void applySeriesDefaults(int number);
    void applyDefaultsToAllSeries();

    int type_ = BGR_TYPE_COLUMN;
    int width_;
    int height_;
    std::array<BgrAxis, BGR_AXIS_COUNT> axes_;
    BgrTextAttr titleAttr_;
    BgrTextAttr legendAttr_;
    BgrTextAttr pieAttr_;
};

// Puts a point into a series: before the item at the position, or over it. 0 appends. Answers the position.
int bgrInsertPoint(BgrSeries& series, int position, BgrValue x, BgrValue y);
int bgrSetPoint(BgrSeries& series, int position, BgrValue x, BgrValue y);

// The expression that a text starts with.
std::string_view bgrDefaultExpression(BgrTextKind kind, bool isPie);
