// The exports that read and change the settings of a graph as a whole.
#include "bgraph/api/live_graph.h"

namespace {

// The value itself is the result, so a failure is told apart only by the code that bgrRead returns
// for it.
int get(BgrGraphHandle graph, int BgrGraph::*setting) {
    return bgrRead(graph, [&](const BgrGraph& model) { return model.*setting; });
}

// This overload takes a plain field. Whatever number comes in is stored without a range check, and
// the picture becomes stale even if the value is the same as before.
int set(BgrGraphHandle graph, int BgrGraph::*setting, int value) {
    return bgrChange(graph, [&](BgrGraph& model) { return bgrStore(model.*setting, value); });
}

// This overload takes a setter, which can refuse a value with a negative result. The kind of
// member named in the call decides between the two, so moving a setting from field to setter needs
// no change of the call's form.
int set(BgrGraphHandle graph, int (BgrGraph::*setter)(int), int value) {
    return bgrChange(graph, [&](BgrGraph& model) { return (model.*setter)(value); });
}

// A COLORREF is unsigned and cannot carry a negative code, so failure is CLR_INVALID.
COLORREF getColor(BgrGraphHandle graph, BgrColorRole role) {
    return bgrRead<COLORREF>(
        graph, [&](const BgrGraph& model) { return model.style.color(role); }, CLR_INVALID);
}

int setColor(BgrGraphHandle graph, BgrColorRole role, COLORREF color) {
    return bgrChange(graph, [&](BgrGraph& model) {
        // The result is kept across the refresh because bgrChange needs it last, to decide whether
        // the picture is stale.
        const int result = model.style.setColor(role, color);
        // Generated data is brought up to date for the main and background colors. The shade color
        // does not take part in this.
        if (role != BgrColorRole::Shade)
            model.refreshGeneratedData();
        return result;
    });
}

}  // namespace

int RV_API BGR_GetGraphType(BgrGraphHandle graph) {
    return bgrRead(graph, std::mem_fn(&BgrGraph::type));
}

int RV_API BGR_SetGraphType(BgrGraphHandle graph, int type) {
    return set(graph, &BgrGraph::setType, type);
}

int RV_API BGR_Get3D(BgrGraphHandle graph) {
    return get(graph, &BgrGraph::is3D);
}

// With this off, the axis page disables all controls of the series axis.
int RV_API BGR_Set3D(BgrGraphHandle graph, int flag) {
    return set(graph, &BgrGraph::set3D, flag);
}

int RV_API BGR_Get3DObjects(BgrGraphHandle graph) {
    return get(graph, &BgrGraph::solid);
}

// The flag is not reduced to 0 or 1: a caller that stores 5 reads 5 back.
int RV_API BGR_Set3DObjects(BgrGraphHandle graph, int flag) {
    return set(graph, &BgrGraph::solid, flag);
}

int RV_API BGR_GetStacked(BgrGraphHandle graph) {
    return get(graph, &BgrGraph::stacked);
}

// While this is set, the axis page does not let the user pick a data type for the value axis.
int RV_API BGR_SetStacked(BgrGraphHandle graph, int flag) {
    return set(graph, &BgrGraph::stacked, flag);
}

int RV_API BGR_GetBorder(BgrGraphHandle graph) {
    return get(graph, &BgrGraph::border);
}

int RV_API BGR_SetBorder(BgrGraphHandle graph, int flag) {
    return set(graph, &BgrGraph::border, flag);
}

int RV_API BGR_GetLegend(BgrGraphHandle graph) {
    return get(graph, &BgrGraph::legend);
}

// The position is stored unchecked, so code that reads the legend setting must cope with any
// number.
int RV_API BGR_SetLegend(BgrGraphHandle graph, int position) {
    return set(graph, &BgrGraph::legend, position);
}

int RV_API BGR_GetOverlap(BgrGraphHandle graph) {
    return get(graph, &BgrGraph::overlap);
}

// The percentage arrives as a short and is widened to the setter's int, so the setter sees -32768
// to 32767 and decides which of these it takes.
int RV_API BGR_SetOverlap(BgrGraphHandle graph, short percent) {
    return set(graph, &BgrGraph::setOverlap, percent);
}

int RV_API BGR_GetGap(BgrGraphHandle graph) {
    return get(graph, &BgrGraph::gap);
}

int RV_API BGR_SetGap(BgrGraphHandle graph, short percent) {
    return set(graph, &BgrGraph::setGap, percent);
}

int RV_API BGR_GetDepth(BgrGraphHandle graph) {
    return get(graph, &BgrGraph::depth);
}

int RV_API BGR_SetDepth(BgrGraphHandle graph, short percent) {
    return set(graph, &BgrGraph::setDepth, percent);
}

int RV_API BGR_GetElevation(BgrGraphHandle graph) {
    return get(graph, &BgrGraph::elevation);
}

// Angles, like the percentages above, go through a setter whose negative result reaches the caller
// and keeps the picture valid.
int RV_API BGR_SetElevation(BgrGraphHandle graph, short degrees) {
    return set(graph, &BgrGraph::setElevation, degrees);
}

int RV_API BGR_GetRotation(BgrGraphHandle graph) {
    return get(graph, &BgrGraph::rotation);
}

int RV_API BGR_SetRotation(BgrGraphHandle graph, short degrees) {
    return set(graph, &BgrGraph::setRotation, degrees);
}

int RV_API BGR_GetPerspective(BgrGraphHandle graph) {
    return get(graph, &BgrGraph::perspective);
}

int RV_API BGR_SetPerspective(BgrGraphHandle graph, short amount) {
    return set(graph, &BgrGraph::setPerspective, amount);
}

int RV_API BGR_GetXisString(BgrGraphHandle graph) {
    return get(graph, &BgrGraph::xIsString);
}

int RV_API BGR_SetXisString(BgrGraphHandle graph, int flag) {
    return set(graph, &BgrGraph::xIsString, flag);
}

// The axis page consults this flag before it enables its data type list. The export itself changes
// no axis.
int RV_API BGR_SetAllowDataTypeChange(BgrGraphHandle graph, int flag) {
    return set(graph, &BgrGraph::allowsDataTypeChange, flag);
}

// The order goes through a variable and the result is only a status, unlike the getters above that
// return the setting itself. A null variable gives BGR_FAILED.
int RV_API BGR_GetSeriesSort(BgrGraphHandle graph, int* order) {
    return bgrRead(graph, [&](const BgrGraph& model) { return bgrAnswer(order, model.data.seriesSort()); });
}

// The order is read from the data but set through the graph, whose setter can refuse it.
int RV_API BGR_SetSeriesSort(BgrGraphHandle graph, int order) {
    return set(graph, &BgrGraph::setSeriesSort, order);
}

int RV_API BGR_GetCategorySort(BgrGraphHandle graph, int* order) {
    return bgrRead(graph, [&](const BgrGraph& model) { return bgrAnswer(order, model.data.categorySort()); });
}

int RV_API BGR_SetCategorySort(BgrGraphHandle graph, int order) {
    return set(graph, &BgrGraph::setCategorySort, order);
}

COLORREF RV_API BGR_GetColor(BgrGraphHandle graph) {
    return getColor(graph, BgrColorRole::Main);
}

int RV_API BGR_SetColor(BgrGraphHandle graph, COLORREF color) {
    return setColor(graph, BgrColorRole::Main, color);
}

COLORREF RV_API BGR_GetBkColor(BgrGraphHandle graph) {
    return getColor(graph, BgrColorRole::Background);
}

int RV_API BGR_SetBkColor(BgrGraphHandle graph, COLORREF color) {
    return setColor(graph, BgrColorRole::Background, color);
}

COLORREF RV_API BGR_GetShadeColor(BgrGraphHandle graph) {
    return getColor(graph, BgrColorRole::Shade);
}

int RV_API BGR_SetShadeColor(BgrGraphHandle graph, COLORREF color) {
    return setColor(graph, BgrColorRole::Shade, color);
}

// Takes the same path as BGR_SetColor, so generated data is refreshed here too.
int RV_API BGR_SetAllColors(BgrGraphHandle graph, COLORREF color) {
    return BGR_SetColor(graph, color);
}

int RV_API BGR_SetAllBkColors(BgrGraphHandle graph, COLORREF color) {
    return BGR_SetBkColor(graph, color);
}

// The pattern is the result itself, whereas BGR_GetSeriesFill fills a variable.
int RV_API BGR_GetFill(BgrGraphHandle graph) {
    return bgrRead(graph, [](const BgrGraph& model) { return model.style.pattern(); });
}

int RV_API BGR_SetFill(BgrGraphHandle graph, int pattern) {
    return bgrChange(graph, [&](BgrGraph& model) { return model.style.setPattern(pattern); });
}
