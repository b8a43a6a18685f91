#include "bgraph/model/axis.h"

namespace {

constexpr double kDefaultMaximum = 100;

bool unitSuits(int unit, BgrDataType type) {
    switch (type) {
    case BgrDataType::String: return unit == BGR_UNIT_STRING_DEFAULT;
    case BgrDataType::Number: return unit == BGR_UNIT_UNITS;
    case BgrDataType::DateTime: return unit >= BGR_UNIT_YEARS && unit <= BGR_UNIT_MICROSECONDS;
    case BgrDataType::Date: return unit >= BGR_UNIT_YEARS && unit <= BGR_UNIT_DAYS;
    case BgrDataType::Time: return unit >= BGR_UNIT_HOURS && unit <= BGR_UNIT_MICROSECONDS;
    default: return false;
    }
}

}  // namespace

BgrAxis::BgrAxis(BgrAxisKind axisKind, const BgrTextAttr& text) : kind{axisKind}, labelAttr{text}, textAttr{text} {
    shadeBackEdge = kind == BgrAxisKind::Category;
    if (kind == BgrAxisKind::Value) {
        maximum = kDefaultMaximum;
        originLine = BGR_LINE_SOLID;
    }
}

void BgrAxis::applyDefaults(BgrBaseType base) {
    const bool vertical = kind == (base == BgrBaseType::Bar ? BgrAxisKind::Category : BgrAxisKind::Value);
    labelAttr.alignment = {BgrHAlign::Center, vertical ? BgrVAlign::Baseline : BgrVAlign::Top};
    labelAttr.font.lfEscapement = vertical ? kBgrQuarterTurn : 0;
    if (kind == BgrAxisKind::Series)
        textAttr.alignment = {BgrHAlign::Left, BgrVAlign::Baseline};
    else if (vertical)
        textAttr.alignment = {BgrHAlign::Right, BgrVAlign::Baseline};
    else
        textAttr.alignment = {BgrHAlign::Center, BgrVAlign::Top};

    const bool isScatterX = kind == BgrAxisKind::Category && base == BgrBaseType::Scatter;
    if (isScatterX) {
        maximum = kDefaultMaximum;
        majorDivisions = 0;
        originLine = BGR_LINE_SOLID;
    }
    dataType = kind == BgrAxisKind::Value || isScatterX ? BgrDataType::Number : BgrDataType::String;
    textAttr.setValueType(dataType);
}

void BgrAxis::adoptDataType(BgrDataType type) {
    dataType = type;
    textAttr.setValueType(type);
    if (bgrIsTemporal(type))
        roundToUnit = BGR_UNIT_DEFAULT;
    else
        roundToUnit = type == BgrDataType::Number ? BGR_UNIT_UNITS : BGR_UNIT_STRING_DEFAULT;
}

int BgrAxis::setRoundToUnit(int unit) {
    if (unit != BGR_UNIT_DEFAULT && !unitSuits(unit, dataType))
        return BGR_FAILED;
    roundToUnit = unit;
    return BGR_OK;
}

int BgrAxis::setRange(double low, double high) {
    if (dataType != BgrDataType::Number)
        return BGR_UNCHANGED;
    if (!(low < high))
        return BGR_FAILED;
    minimum = low;
    maximum = high;
    return BGR_OK;
}

int BgrAxis::setEarliest(const RvDateTime& record) {
    const BgrValue low{record};
    if (low.isNull())
        return BGR_BAD_BOUND;
    if (!latest.isNull() && latest.compare(low) <= 0)
        return BGR_EMPTY_RANGE;
    earliest = low;
    return BGR_OK;
}

int BgrAxis::setLatest(const RvDateTime& record) {
    const BgrValue high{record};
    if (earliest.isNull())
        return BGR_FAILED;
    if (high.isNull())
        return BGR_BAD_LATEST;
    if (high.compare(earliest) <= 0)
        return BGR_LATEST_TOO_EARLY;
    latest = high;
    return BGR_OK;
}

int BgrAxis::setRange(const RvDateTime& low, const RvDateTime& high) {
    if (low.isNull())
        return BGR_FAILED;
    if (high.isNull())
        return BGR_BAD_MAXIMUM;
    if (BgrValue{high}.compare(BgrValue{low}) <= 0)
        return BGR_EMPTY_RANGE;
    earliest = BgrValue{low};
    latest = BgrValue{high};
    return BGR_OK;
}

int BgrAxis::setMinimumText(std::string_view text) {
    if (dataType == BgrDataType::String)
        return BGR_UNCHANGED;
    const std::optional<BgrValue> value = bgrValueFromText(text, dataType);
    if (!value)
        return BGR_FAILED;
    if (value->number())
        return setMinimum(*value->number()) == BGR_OK ? BGR_OK : BGR_BAD_BOUND;
    earliest = *value;
    return BGR_OK;
}

int BgrAxis::setMaximumText(std::string_view text) {
    if (dataType == BgrDataType::String)
        return BGR_UNCHANGED;
    const std::optional<BgrValue> value = bgrValueFromText(text, dataType);
    if (!value)
        return BGR_FAILED;
    if (value->number())
        return setMaximum(*value->number()) == BGR_OK ? BGR_OK : BGR_BAD_BOUND;
    if (value->compare(earliest) <= 0)
        return BGR_BAD_BOUND;
    latest = *value;
    return BGR_OK;
}

int BgrAxis::setRangeTexts(std::string_view low, std::string_view high) {
    const std::optional<BgrValue> first = bgrValueFromText(low, dataType);
    const std::optional<BgrValue> last = bgrValueFromText(high, dataType);
    if (dataType == BgrDataType::String || !first)
        return BGR_FAILED;
    if (!last)
        return BGR_BAD_MAXIMUM;
    if (last->compare(*first) <= 0)
        return BGR_EMPTY_RANGE;
    return first->number() ? setRange(*first->number(), *last->number())
                           : setRange(*first->dateTime(), *last->dateTime());
}

std::optional<std::string> BgrAxis::boundText(double number, const BgrValue& moment) const {
    if (dataType == BgrDataType::Number)
        return bgrFormatValue(BgrValue{number}).text;
    if (bgrIsTemporal(dataType))
        return bgrFormatValue(moment, textAttr.formatFor(moment.type())).text;
    return std::nullopt;
}
