// The exports that read and change the settings, bounds and data types of axes.
#include "bgraph/api/live_graph.h"
#include "bgraph/model/records.h"
#include "common/text.h"
#include "data/values/conversion.h"

namespace {

// Runs the body on one axis of the graph and answers its result. The index is checked before the
// graph is touched, and the cast to BgrAxisKind happens only for an index that passed. Result is
// deduced from `failed` where that is given, and is int otherwise.
template <class Result = int, class Body>
Result readAxis(BgrGraphHandle graph, int index, Body body, Result failed = BGR_FAILED) {
    const auto read = [&](const BgrGraph& model) { return body(model.axis(static_cast<BgrAxisKind>(index))); };
    return bgrIsAxis(index) ? bgrRead<Result>(graph, read, failed) : failed;
}

// The counterpart of readAxis for changes: the body gets an axis that it may write to, and its
// result goes to bgrChange.
template <class Body>
int changeAxis(BgrGraphHandle graph, int index, Body body) {
    // The check has to come first, since the index goes straight into axes().
    return bgrIsAxis(index) ? bgrChange(graph, [&](BgrGraph& model) { return body(model.axes()[index]); }) : BGR_FAILED;
}

// The pointer to member picks the field, so one function serves all the int settings. The setting
// itself is the answer, and BGR_FAILED stands for a bad index.
int getSetting(BgrGraphHandle graph, int index, int BgrAxis::*setting) {
    return readAxis(graph, index, std::mem_fn(setting));
}

double getNumber(BgrGraphHandle graph, int index, double BgrAxis::*setting) {
    // The 0.0 does two things: it makes the result a double, so that fractions survive, and it is
    // the answer for a bad index. An axis may hold 0.0 as well.
    return readAxis(graph, index, std::mem_fn(setting), 0.0);
}

// The value is passed on as given, with no check of its range here. Settings that need more than a
// plain store have setters of their own on BgrAxis, which the exports call through changeAxis.
int setSetting(BgrGraphHandle graph, int index, int BgrAxis::*setting, int value) {
    return changeAxis(graph, index, [&](BgrAxis& axis) { return bgrStore(axis.*setting, value); });
}

// A bound is a BgrValue, which need not hold a date and time. Where it holds none, the answer is
// BGR_FAILED and the record is left as it was.
int getMoment(BgrGraphHandle graph, int index, BgrValue BgrAxis::*bound, VmDateTime* record) {
    return readAxis(graph, index, [&](const BgrAxis& axis) -> int {
        const RvDateTime* moment = (axis.*bound).dateTime();
        return moment ? bgrAnswer(record, *moment) : BGR_FAILED;
    });
}

// A record with a part out of range, such as month 13 or hour 24, is refused as no value.
RvDateTime momentOf(const VmDateTime* record) {
    // A null record gives the same empty moment as one out of range, so the setters below hand
    // both on to the axis instead of refusing them here.
    return record && rvHasPartsInRange(RvDateTime{*record}) ? RvDateTime{*record} : RvDateTime{};
}

// The type goes out through the pointer and the result tells only of success, so no type can be
// mistaken for BGR_FAILED.
int getDataType(BgrGraphHandle graph, int index, int* type) {
    return readAxis(graph, index, [&](const BgrAxis& axis) { return bgrAnswer(type, axis.dataType); });
}

// Takes the kind of axis instead of an index, as its callers name a fixed axis, so no index needs
// checking. The change is made by the graph, not by the axis alone.
int setDataType(BgrGraphHandle graph, BgrAxisKind kind, int type) {
    return bgrChange(graph, [&](BgrGraph& model) -> int {
        // Both conditions must hold: the graph lets its data types be changed, and the number is a
        // known data type. The second also guards the cast in the next line, which would accept
        // any int.
        const bool allowed = model.allowsDataTypeChange && bgrIsDataType(type);
        return allowed ? model.setDataType(kind, static_cast<BgrDataType>(type)) : BGR_FAILED;
    });
}

}  // namespace

// The three getters of data types differ only in the axis index that they pass, and share the
// check and the answer in getDataType.
int RV_API BGR_GetSeriesDataType(BgrGraphHandle graph, int* type) {
    return getDataType(graph, BGR_AXIS_SERIES, type);
}

int RV_API BGR_GetCategoryDataType(BgrGraphHandle graph, int* type) {
    return getDataType(graph, BGR_AXIS_CATEGORY, type);
}

int RV_API BGR_GetValueDataType(BgrGraphHandle graph, int* type) {
    return getDataType(graph, BGR_AXIS_VALUE, type);
}

// Answers BGR_FAILED for a graph that does not allow changes of data type, even if the type is the
// one already set.
int RV_API BGR_SetSeriesDataType(BgrGraphHandle graph, int type) {
    return setDataType(graph, BgrAxisKind::Series, type);
}

int RV_API BGR_SetCategoryDataType(BgrGraphHandle graph, int type) {
    return setDataType(graph, BgrAxisKind::Category, type);
}

int RV_API BGR_SetValueDataType(BgrGraphHandle graph, int type) {
    return setDataType(graph, BgrAxisKind::Value, type);
}

// A null record is passed on as a null graph. The body dereferences the record, so it relies on
// bgrRead not running it for a null graph.
int RV_API BGR_GetAxisValues(BgrGraphHandle graph, int axis, BgrAxisRecord* record) {
    return readAxis(record ? graph : nullptr, axis, [&](const BgrAxis& found) {
        bgrAxisToRecord(found, *record);
        return BGR_OK;
    });
}

// Goes to bgrChange directly, because bgrAxisFromRecord needs the whole graph and the kind of
// axis, not one axis. That bypasses the index check in changeAxis, so the check is made here,
// together with the one for the record.
int RV_API BGR_SetAxisValues(BgrGraphHandle graph, int axis, const BgrAxisRecord* record) {
    return bgrChange(record && bgrIsAxis(axis) ? graph : nullptr, [&](BgrGraph& model) {
        bgrAxisFromRecord(model, static_cast<BgrAxisKind>(axis), *record);
        return BGR_OK;
    });
}

int RV_API BGR_GetAxisAutoScale(BgrGraphHandle graph, int axis) {
    return getSetting(graph, axis, &BgrAxis::autoScale);
}

// The flag is not reduced to 0 or 1 on the way: a 5 is handed to the store as 5.
int RV_API BGR_SetAxisAutoScale(BgrGraphHandle graph, int axis, int flag) {
    return setSetting(graph, axis, &BgrAxis::autoScale, flag);
}

int RV_API BGR_GetAxisFrame(BgrGraphHandle graph, int axis) {
    return getSetting(graph, axis, &BgrAxis::frame);
}

int RV_API BGR_SetAxisFrame(BgrGraphHandle graph, int axis, int lineType) {
    return setSetting(graph, axis, &BgrAxis::frame, lineType);
}

int RV_API BGR_GetAxisPrimaryLine(BgrGraphHandle graph, int axis) {
    return getSetting(graph, axis, &BgrAxis::primaryLine);
}

int RV_API BGR_SetAxisPrimaryLine(BgrGraphHandle graph, int axis, int lineType) {
    return setSetting(graph, axis, &BgrAxis::primaryLine, lineType);
}

int RV_API BGR_GetAxisSecondaryLine(BgrGraphHandle graph, int axis) {
    return getSetting(graph, axis, &BgrAxis::secondaryLine);
}

int RV_API BGR_SetAxisSecondaryLine(BgrGraphHandle graph, int axis, int lineType) {
    return setSetting(graph, axis, &BgrAxis::secondaryLine, lineType);
}

int RV_API BGR_GetAxisMajorGridLine(BgrGraphHandle graph, int axis) {
    return getSetting(graph, axis, &BgrAxis::majorGridLine);
}

int RV_API BGR_SetAxisMajorGridLine(BgrGraphHandle graph, int axis, int lineType) {
    return setSetting(graph, axis, &BgrAxis::majorGridLine, lineType);
}

int RV_API BGR_GetAxisMinorGridLine(BgrGraphHandle graph, int axis) {
    return getSetting(graph, axis, &BgrAxis::minorGridLine);
}

int RV_API BGR_SetAxisMinorGridLine(BgrGraphHandle graph, int axis, int lineType) {
    return setSetting(graph, axis, &BgrAxis::minorGridLine, lineType);
}

int RV_API BGR_GetAxisDropLines(BgrGraphHandle graph, int axis) {
    return getSetting(graph, axis, &BgrAxis::dropLines);
}

int RV_API BGR_SetAxisDropLines(BgrGraphHandle graph, int axis, int lineType) {
    return setSetting(graph, axis, &BgrAxis::dropLines, lineType);
}

int RV_API BGR_GetAxisOriginLine(BgrGraphHandle graph, int axis) {
    return getSetting(graph, axis, &BgrAxis::originLine);
}

int RV_API BGR_SetAxisOriginLine(BgrGraphHandle graph, int axis, int lineType) {
    return setSetting(graph, axis, &BgrAxis::originLine, lineType);
}

// This and the other plain getters and setters differ only in the member that they name. A new int
// setting needs just such a pair, with the same member in both.
int RV_API BGR_GetAxisMajorTic(BgrGraphHandle graph, int axis) {
    return getSetting(graph, axis, &BgrAxis::majorTick);
}

int RV_API BGR_SetAxisMajorTic(BgrGraphHandle graph, int axis, int tickType) {
    return setSetting(graph, axis, &BgrAxis::majorTick, tickType);
}

int RV_API BGR_GetAxisMinorTic(BgrGraphHandle graph, int axis) {
    return getSetting(graph, axis, &BgrAxis::minorTick);
}

int RV_API BGR_SetAxisMinorTic(BgrGraphHandle graph, int axis, int tickType) {
    return setSetting(graph, axis, &BgrAxis::minorTick, tickType);
}

int RV_API BGR_GetAxisShadeBackEdge(BgrGraphHandle graph, int axis) {
    return getSetting(graph, axis, &BgrAxis::shadeBackEdge);
}

int RV_API BGR_SetAxisShadeBackEdge(BgrGraphHandle graph, int axis, int flag) {
    return setSetting(graph, axis, &BgrAxis::shadeBackEdge, flag);
}

int RV_API BGR_GetAxisScaleType(BgrGraphHandle graph, int axis) {
    return getSetting(graph, axis, &BgrAxis::scaleType);
}

int RV_API BGR_SetAxisScaleType(BgrGraphHandle graph, int axis, int scaleType) {
    return setSetting(graph, axis, &BgrAxis::scaleType, scaleType);
}

// What the export calls the value type is the axis's valueDisplay. It is separate from the
// dataType that BGR_GetValueDataType answers.
int RV_API BGR_GetAxisValueType(BgrGraphHandle graph, int axis) {
    return getSetting(graph, axis, &BgrAxis::valueDisplay);
}

int RV_API BGR_SetAxisValueType(BgrGraphHandle graph, int axis, int valueDisplay) {
    return setSetting(graph, axis, &BgrAxis::valueDisplay, valueDisplay);
}

// The setting is an int and is narrowed to short for the caller, as is BGR_FAILED. A count stored
// through the setter below came in as a short, so it comes back whole.
short RV_API BGR_GetAxisMajorDivs(BgrGraphHandle graph, int axis) {
    return static_cast<short>(getSetting(graph, axis, &BgrAxis::majorDivisions));
}

int RV_API BGR_SetAxisMajorDivs(BgrGraphHandle graph, int axis, short count) {
    return setSetting(graph, axis, &BgrAxis::majorDivisions, count);
}

short RV_API BGR_GetAxisMinorDivs(BgrGraphHandle graph, int axis) {
    return static_cast<short>(getSetting(graph, axis, &BgrAxis::minorDivisions));
}

int RV_API BGR_SetAxisMinorDivs(BgrGraphHandle graph, int axis, short count) {
    return setSetting(graph, axis, &BgrAxis::minorDivisions, count);
}

// Unlike the counts of divisions, the number goes out through the pointer, and the result tells
// only whether that worked.
int RV_API BGR_GetAxisLabelEveryN(BgrGraphHandle graph, int axis, short* every) {
    return readAxis(graph, axis, [&](const BgrAxis& found) { return bgrAnswer(every, found.labelEveryN); });
}

int RV_API BGR_SetAxisLabelEveryN(BgrGraphHandle graph, int axis, short every) {
    return setSetting(graph, axis, &BgrAxis::labelEveryN, every);
}

double RV_API BGR_GetAxisRoundTo(BgrGraphHandle graph, int axis) {
    return getNumber(graph, axis, &BgrAxis::roundTo);
}

// setSetting takes int members only, so this double is stored through changeAxis directly.
int RV_API BGR_SetAxisRoundTo(BgrGraphHandle graph, int axis, double amount) {
    return changeAxis(graph, axis, [&](BgrAxis& found) { return bgrStore(found.roundTo, amount); });
}

int RV_API BGR_GetAxisRoundToUnit(BgrGraphHandle graph, int axis, int* unit) {
    return readAxis(graph, axis, [&](const BgrAxis& found) { return bgrAnswer(unit, found.roundToUnit); });
}

// The axis's own setter decides about the unit and gives the result, whereas the amount to round
// to is stored directly.
int RV_API BGR_SetAxisRoundToUnit(BgrGraphHandle graph, int axis, int unit) {
    return changeAxis(graph, axis, [&](BgrAxis& found) { return found.setRoundToUnit(unit); });
}

// Reads the numeric bound. The bound as a date and time is another member, read by
// BGR_GetAxisMinValDateTime.
double RV_API BGR_GetAxisMinVal(BgrGraphHandle graph, int axis) {
    return getNumber(graph, axis, &BgrAxis::minimum);
}

double RV_API BGR_GetAxisMaxVal(BgrGraphHandle graph, int axis) {
    return getNumber(graph, axis, &BgrAxis::maximum);
}

// The number comes by pointer, and a null one is turned into a null graph, so that the body, which
// dereferences it, is not meant to run.
int RV_API BGR_SetAxisMinVal(BgrGraphHandle graph, int axis, const double* minimum) {
    return changeAxis(minimum ? graph : nullptr, axis, [&](BgrAxis& found) { return found.setMinimum(*minimum); });
}

int RV_API BGR_SetAxisMaxVal(BgrGraphHandle graph, int axis, const double* maximum) {
    return changeAxis(maximum ? graph : nullptr, axis, [&](BgrAxis& found) { return found.setMaximum(*maximum); });
}

// Both bounds are required and reach the axis in one call. With 0 to 10 set, moving to 20 to 30
// through the two single setters, minimum first, would pass through 20 to 10.
int RV_API BGR_SetAxisMinMaxVal(BgrGraphHandle graph, int axis, const double* minimum, const double* maximum) {
    return changeAxis(minimum && maximum ? graph : nullptr, axis,
                      [&](BgrAxis& found) { return found.setRange(*minimum, *maximum); });
}

// Null texts are not refused here, unlike null numbers above; they go through textOf, and
// setRangeTexts makes of the texts what it can and gives the result.
int RV_API BGR_SetAxisMinMaxValString(BgrGraphHandle graph, int axis, const char* minimum, const char* maximum) {
    return changeAxis(graph, axis,
                      [&](BgrAxis& found) { return found.setRangeTexts(textOf(minimum), textOf(maximum)); });
}

// Fails also for a valid axis, where its earliest bound holds no date and time.
int RV_API BGR_GetAxisMinValDateTime(BgrGraphHandle graph, int axis, VmDateTime* minimum) {
    return getMoment(graph, axis, &BgrAxis::earliest, minimum);
}

int RV_API BGR_GetAxisMaxValDateTime(BgrGraphHandle graph, int axis, VmDateTime* maximum) {
    return getMoment(graph, axis, &BgrAxis::latest, maximum);
}

// A null record does not stop the call, as a null number does in BGR_SetAxisMinVal: setEarliest is
// called with an empty moment, and its result is the answer.
int RV_API BGR_SetAxisMinValDateTime(BgrGraphHandle graph, int axis, const VmDateTime* minimum) {
    return changeAxis(graph, axis, [&](BgrAxis& found) { return found.setEarliest(momentOf(minimum)); });
}

int RV_API BGR_SetAxisMaxValDateTime(BgrGraphHandle graph, int axis, const VmDateTime* maximum) {
    return changeAxis(graph, axis, [&](BgrAxis& found) { return found.setLatest(momentOf(maximum)); });
}

// Each record is judged alone. A maximum with month 13 arrives as an empty moment while a good
// minimum arrives unchanged, and setRange, in its form for moments, gets both in one call.
int RV_API BGR_SetAxisMinMaxValDateTime(BgrGraphHandle graph, int axis, const VmDateTime* minimum,
                                        const VmDateTime* maximum) {
    return changeAxis(graph, axis,
                      [&](BgrAxis& found) { return found.setRange(momentOf(minimum), momentOf(maximum)); });
}
