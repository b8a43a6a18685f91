/*
 * Guards the settings of a graph and carries each change through to whatever depends on it. A new
 * type resets the view, legend, axes and series from the traits table, and a new data type drops
 * the data that no longer fits. Setters that shape generated data end by making it again, which
 * must come last because it reads the new settings. Items enter through insertItem or setItem,
 * which decide whether the category goes into the shared list or, in a scatter graph, into the
 * item as its own x value. Neither checks the type of a value; that is what admit is for, and it
 * has to be called before them.
 */
#include "bgraph/model/graph.h"

#include <algorithm>
#include <cmath>

#include "bgraph/model/names.h"
#include "common/numbers.h"

namespace {

constexpr int kLinesPerGraph = 20;
constexpr double kTitleScale = 1.5;
constexpr int kLongestSide = 1 << 20;  // Keeps the arithmetic of the layout within 32 bits.

struct View {
    int elevation;
    int rotation;
    int perspective;
    int depth;
};
constexpr View kUsualView{20, -20, 2, 100};
constexpr View kPieView{-60, -20, 1, 50};

struct Limits {
    int least;
    int most;
};
constexpr Limits kOverlapLimits{0, 100};
constexpr Limits kGapLimits{0, 999};
constexpr Limits kDepthLimits{10, 500};
constexpr Limits kAngleLimits{-90, 90};
constexpr Limits kPerspectiveLimits{1, 100};

// Stores the nearest allowed value even when it reports BGR_CLAMPED: a gap of 1200 is kept as 999.
int setWithin(int& setting, int value, Limits limits) {
    setting = std::clamp(value, limits.least, limits.most);
    return setting == value ? BGR_OK : BGR_CLAMPED;
}

int usableSide(int length) {
    return std::clamp(length, 0, kLongestSide);
}

}  // namespace

std::string_view bgrDefaultExpression(BgrTextKind kind, bool isPie) {
    static constexpr std::string_view kExpressions[kBgrTextKindCount] = {
        "title",           "seriesaxislabel", "categoryaxislabel",
        "valuesaxislabel", "series",          "category",
        "value",           "series",          R"(if(seriescount > 1, series,string(percentofseries,"0.00%")))",
    };
    // The legend of a pie borrows the entry of the category axis, as it lists categories rather
    // than series.
    return kExpressions[bgrIndexOf(kind == BgrTextKind::Legend && isPie ? BgrTextKind::CategoryAxis : kind)];
}

BgrGraph::BgrGraph(int width, int height, const BgrStyle& look)
    : style{look}, title{bgrPlaceholderText()}, width_{usableSide(width)}, height_{usableSide(height)} {
    BgrTextAttr plain;
    plain.style = style;
    plain.style.setColor(BgrColorRole::Background, BGR_COLOR_TRANSPARENT);
    // A height of 400 gives 20, and the title below gets 30. Saturating first keeps the result at
    // 1638 or less.
    plain.font.lfHeight = saturate<int16_t>(height_) / kLinesPerGraph;
    legendAttr_ = pieAttr_ = titleAttr_ = plain;

    titleAttr_.font.lfHeight = static_cast<int>(std::lround(plain.font.lfHeight * kTitleScale));
    titleAttr_.font.lfWeight = FW_BOLD;
    titleAttr_.alignment = {BgrHAlign::Center, BgrVAlign::Top};
    for (const BgrAxisKind kind : {BgrAxisKind::Series, BgrAxisKind::Category, BgrAxisKind::Value}) {
        axis(kind) = BgrAxis{kind, plain};
        axis(kind).label = title;
    }
    // Needs the axes assigned above, since it sets their defaults. It also sets the legend's
    // expression, which the next call then leaves as it is because that call fills empty ones
    // only.
    applyTypeDefaults();
    supplyDefaultExpressions();
}

int BgrGraph::setType(int type) {
    if (!bgrIsGraphType(type))
        return BGR_FAILED;
    if (type == type_)
        return BGR_UNCHANGED;
    // Compares with the old type, so it must run before type_ is assigned. The format is reset on
    // the way into a scatter graph and on the way out.
    if (type == BGR_TYPE_SCATTER || type_ == BGR_TYPE_SCATTER)
        axis(BgrAxisKind::Category).textAttr.setFormat(kBgrGeneralFormat);
    type_ = type;
    applyTypeDefaults();
    refreshGeneratedData();
    return BGR_OK;
}

void BgrGraph::applyTypeDefaults() {
    const BgrTypeTraits& traits = kBgrTypes[type_];
    is3D = traits.is3D;
    solid = traits.solid;
    stacked = traits.stacked;

    const View& view = type_ == BGR_TYPE_PIE_3D ? kPieView : kUsualView;
    elevation = view.elevation;
    rotation = view.rotation;
    perspective = view.perspective;
    depth = view.depth;

    // A hidden legend stays hidden; a visible one loses the place it was given.
    if (legend != BGR_LEGEND_NONE)
        legend = isPie() ? BGR_LEGEND_LEFT : BGR_LEGEND_BOTTOM;
    legendAttr_.expression = bgrDefaultExpression(BgrTextKind::Legend, isPie());
    for (BgrAxis& each : axes_)
        each.applyDefaults(traits.base);
    for (int number = 1; number <= data.seriesCount(); ++number)
        data.series(number)->applyTypeDefaults(traits.base, number);
}

int BgrGraph::set3D(int flag) {
    // Turning the third dimension off is accepted for every type, turning it on just for types
    // that have it.
    if (flag && !kBgrTypes[type_].is3D)
        return BGR_FAILED;
    is3D = flag;
    return BGR_OK;
}

int BgrGraph::setOverlap(int percent) {
    // Tests the type and not base(), so the stacked, solid and three-dimensional variants refuse
    // an overlap.
    return type_ == BGR_TYPE_BAR || type_ == BGR_TYPE_COLUMN ? setWithin(overlap, percent, kOverlapLimits) : BGR_FAILED;
}

int BgrGraph::setGap(int percent) {
    return setWithin(gap, percent, kGapLimits);
}

int BgrGraph::setDepth(int percent) {
    return setWithin(depth, percent, kDepthLimits);
}

int BgrGraph::setElevation(int degrees) {
    return setWithin(elevation, degrees, kAngleLimits);
}

int BgrGraph::setRotation(int degrees) {
    return setWithin(rotation, degrees, kAngleLimits);
}

int BgrGraph::setPerspective(int amount) {
    return setWithin(perspective, amount, kPerspectiveLimits);
}

bool BgrGraph::resize(int width, int height) {
    // Compares the clamped sides, so a width of -5 counts as no change for a graph whose width is
    // 0.
    if (usableSide(width) == width_ && usableSide(height) == height_)
        return false;
    width_ = usableSide(width);
    height_ = usableSide(height);
    scaleTexts();
    return true;
}

void BgrGraph::scaleTexts() {
    // Goes by the shorter side: 600 by 300 gives 15, and 22 for the title.
    const int height = saturate<int16_t>(std::min(width_, height_)) / kLinesPerGraph;
    for (const BgrTextKind kind : kBgrTextKinds)
        text(kind).setAutoHeight(kind == BgrTextKind::Title ? static_cast<int>(height * kTitleScale) : height);
}

bool BgrGraph::takesDataType(BgrAxisKind kind, BgrDataType type) const {
    if (type == BgrDataType::None)
        return false;
    switch (kind) {
    case BgrAxisKind::Series: return type == BgrDataType::String;
    case BgrAxisKind::Category: return type != BgrDataType::String || !isScatter();
    // The parts of a pie or a stack are added up, which takes numbers.
    default: return isPie() || stacked ? type == BgrDataType::Number : type != BgrDataType::String;
    }
}

void BgrGraph::changeDataType(BgrAxisKind kind, BgrDataType type) {
    static constexpr int kResets[] = {BGR_RESET_SERIES, BGR_RESET_CATEGORIES, BGR_RESET_ITEMS};
    // The reset follows the axis: a new series type drops the series, a new category type the
    // categories, a new value type just the items. Items go in all three cases.
    data.reset(kResets[static_cast<size_t>(kind)]);
    axis(kind).adoptDataType(type);
}

int BgrGraph::setDataType(BgrAxisKind kind, BgrDataType type) {
    // None becomes String for the series axis, Number for the value axis, and for the category
    // axis String, or Number in a scatter graph.
    if (type == BgrDataType::None)
        type = takesDataType(kind, BgrDataType::String) ? BgrDataType::String : BgrDataType::Number;
    if (type == axis(kind).dataType)
        return BGR_UNCHANGED;
    if (!takesDataType(kind, type))
        return BGR_FAILED;
    changeDataType(kind, type);
    refreshGeneratedData();
    return BGR_OK;
}

bool BgrGraph::admit(BgrAxisKind kind, BgrDataType type) {
    if (!takesDataType(kind, type))
        return false;
    BgrAxis& target = axis(kind);
    if (type == target.dataType)
        return true;
    // Two types that both have a date meet in DateTime, which keeps the data. Other changes of
    // type drop it.
    if (bgrHasDate(type) && bgrHasDate(target.dataType))
        target.dataType = BgrDataType::DateTime;
    else
        changeDataType(kind, type);
    return true;
}

bool BgrGraph::admit(const BgrValue& category, const BgrValue& value) {
    // A refused value must not cost the data that a new type of category would drop.
    if (!value.isNull() && !takesDataType(BgrAxisKind::Value, value.type()))
        return false;
    // The category goes first, and a refusal there leaves the value axis untouched. The value
    // cannot be refused any more, since its test does not depend on the category. Null parts are
    // skipped and change no type.
    return (category.isNull() || admit(BgrAxisKind::Category, category.type())) &&
           (value.isNull() || admit(BgrAxisKind::Value, value.type()));
}

BgrTextAttr& BgrGraph::text(BgrTextKind kind) {
    for (BgrAxis& each : axes_) {
        if (kind == each.labelKind() || kind == each.textKind())
            return kind == each.labelKind() ? each.labelAttr : each.textAttr;
    }
    // Kinds that belong to no axis end here; whatever is neither title nor legend gets the pie's
    // attributes.
    return kind == BgrTextKind::Title ? titleAttr_ : kind == BgrTextKind::Legend ? legendAttr_ : pieAttr_;
}

void BgrGraph::supplyDefaultExpressions() {
    for (const BgrTextKind kind : kBgrTextKinds) {
        if (text(kind).expression.empty())
            text(kind).expression = bgrDefaultExpression(kind, isPie());
    }
}

int BgrGraph::addSeries(std::string_view name, int position) {
    if (position < 0)
        return BGR_FAILED;
    // A known series is answered as it is, and the position is not heeded.
    if (const std::optional<int> known = data.findSeries(name))
        return *known;
    const int number = data.insertSeries(name, position);
    // Palette colors go by number. A series put before others renumbers them, so all are styled
    // anew and lose any look they were given; one added at the end leaves the rest alone.
    if (number == data.seriesCount())
        applySeriesDefaults(number);
    else
        applyDefaultsToAllSeries();
    return number;
}

int BgrGraph::removeSeries(int number) {
    if (!data.series(number))
        return BGR_FAILED;
    data.removeSeries(number);
    applyDefaultsToAllSeries();
    return BGR_OK;
}

// The number must exist, as the series is used without a check. The style is emptied first, so
// nothing set earlier survives.
void BgrGraph::applySeriesDefaults(int number) {
    BgrSeries& series = *data.series(number);
    series.style = {};
    series.style.usePaletteColor(number);
    series.style.setColor(BgrColorRole::Background, style.color() & kBgrRgbMask);
    series.applyTypeDefaults(base(), number);
}

void BgrGraph::applyDefaultsToAllSeries() {
    for (int number = 1; number <= data.seriesCount(); ++number)
        applySeriesDefaults(number);
}

int BgrGraph::setSeriesSort(int order) {
    if (order != data.seriesSort()) {
        // Sorted series take their styles along; colors are not dealt out again by number here.
        data.setSeriesSort(order);
        refreshGeneratedData();
    }
    return BGR_OK;
}

int BgrGraph::setCategorySort(int order) {
    if (order != data.categorySort()) {
        data.setCategorySort(order);
        refreshGeneratedData();
    }
    return BGR_OK;
}

int BgrGraph::insertItem(BgrSeries& series, int position, std::optional<BgrValue> category, BgrValue value) {
    // Cases with nothing to push aside go to setItem, which also refuses negative positions and
    // scatter points without a category.
    if (position < 0 || position > series.items.count() || (isScatter() && !category))
        return setItem(series, position, std::move(category), std::move(value));
    // Shifts the items of this series alone, as the list of categories is not touched.
    if (isScatter() || !category)
        return bgrInsertPoint(series, position, category.value_or(BgrValue{}), std::move(value));
    // With ascending categories A and C, inserting B answers 2 and moves the items of C to 3 in
    // every series, so the value lands in a free slot. If the category exists already, its item is
    // overwritten.
    return bgrSetPoint(series, data.insertCategory(std::move(*category), position), {}, std::move(value));
}

int BgrGraph::setItem(BgrSeries& series, int position, std::optional<BgrValue> category, BgrValue value) {
    if (position < 0)
        return BGR_FAILED;
    // The category alone decides the place here; the position has no further part. The item's x
    // stays null, so that categoryOf looks the category up in the list.
    if (category && !isScatter())
        return bgrSetPoint(series, data.insertCategory(std::move(*category)), {}, std::move(value));
    if (!category && isScatter())
        return BGR_FAILED;
    return bgrSetPoint(series, position, category.value_or(BgrValue{}), std::move(value));
}

int bgrInsertPoint(BgrSeries& series, int position, BgrValue x, BgrValue y) {
    // 0 has no item to push back and is left for bgrSetPoint to append; a negative position is
    // refused there.
    if (position > 0)
        series.items.insert(position);
    return bgrSetPoint(series, position, std::move(x), std::move(y));
}

int bgrSetPoint(BgrSeries& series, int position, BgrValue x, BgrValue y) {
    if (position < 0)
        return BGR_FAILED;
    if (position == 0)
        position = series.items.count() + 1;
    BgrItem& item = series.items.obtain(position);
    // x is overwritten together with the value, so a null x removes the one that the item had.
    item.x = std::move(x);
    item.value = std::move(y);
    return position;
}
