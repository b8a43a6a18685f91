// The exports that make, name and style series.
#include "bgraph/api/series_access.h"
#include "common/text.h"

namespace {

// A missing series and a null variable both end as BGR_FAILED here, because bgrReadSeries is
// called without a code for the missing series.
int getColor(BgrGraphHandle graph, int number, BgrColorRole role, COLORREF* color) {
    return bgrReadSeries(graph, number,
                         [&](const BgrSeries& series) { return bgrAnswer(color, series.style.color(role)); });
}

// The result of the style is passed on, so a color that it refuses with a negative code does not
// make the picture stale.
int setColor(BgrGraphHandle graph, int number, BgrColorRole role, COLORREF color) {
    return bgrChangeSeries(graph, number, [&](BgrSeries& series) { return series.style.setColor(role, color); });
}

// The member pointer picks the name or the label. Both count as data, so a successful change also
// ends the generation of sample data.
int setText(BgrGraphHandle graph, int number, std::string BgrSeries::*field, const char* text) {
    return bgrChangeSeriesData(graph, number, [&](BgrGraph&, BgrSeries& series) {
        // The text is copied into a new string before the field is assigned. A caller may
        // therefore pass a pointer that came from the same field, as BGR_GetSeriesName returns.
        return bgrStore(series.*field, std::string{textOf(text)});
    });
}

}  // namespace

// The result of addSeries goes back to the caller unchanged. If it is negative, the data mode and
// the picture stay as they were.
int RV_API BGR_CreateSeries(BgrGraphHandle graph, const char* name, int position) {
    return bgrChangeData(graph, [&](BgrGraph& model) { return model.addSeries(textOf(name), position); });
}

int RV_API BGR_DestroySeries(BgrGraphHandle graph, int series) {
    return bgrChangeData(graph, [&](BgrGraph& model) { return model.removeSeries(series); });
}

// An unknown name gives BGR_FAILED instead of a series number.
int RV_API BGR_GetSeriesByName(BgrGraphHandle graph, const char* name) {
    return bgrRead(graph,
                   [&](const BgrGraph& model) { return model.data.findSeries(textOf(name)).value_or(BGR_FAILED); });
}

// The handle carries the id of the series and not its number. A number without a series gives 0,
// which is the null handle.
BgrSeriesHandle RV_API BGR_GetSeriesBySequence(BgrGraphHandle graph, int series) {
    return bgrRead<BgrSeriesHandle>(graph, [&](const BgrGraph& model) {
        const BgrSeries* found = model.data.series(series);
        return reinterpret_cast<BgrSeriesHandle>(uintptr_t{found ? found->id : 0});
    });
}

int RV_API BGR_GetSeriesCount(BgrGraphHandle graph) {
    return bgrRead(graph, [](const BgrGraph& model) { return model.data.seriesCount(); });
}

// The pointer leads into the graph's own string. It must not be used after the series is renamed
// or removed, or the graph is closed.
const char* RV_API BGR_GetSeriesName(BgrGraphHandle graph, int series) {
    return bgrRead<const char*>(graph, [&](const BgrGraph& model) {
        const BgrSeries* found = model.data.series(series);
        return found ? found->name.c_str() : nullptr;
    });
}

// A null name is refused before the graph is looked up, whereas BGR_SetSeriesLabel passes a null
// label on to textOf.
int RV_API BGR_SetSeriesName(BgrGraphHandle graph, int series, const char* name) {
    return name ? setText(graph, series, &BgrSeries::name, name) : BGR_FAILED;
}

int RV_API BGR_SetSeriesLabel(BgrGraphHandle graph, int series, const char* label) {
    return setText(graph, series, &BgrSeries::label, label);
}

int RV_API BGR_GetSeriesColor(BgrGraphHandle graph, int series, COLORREF* color) {
    return getColor(graph, series, BgrColorRole::Main, color);
}

int RV_API BGR_GetSeriesBkColor(BgrGraphHandle graph, int series, COLORREF* color) {
    return getColor(graph, series, BgrColorRole::Background, color);
}

int RV_API BGR_GetSeriesShadeColor(BgrGraphHandle graph, int series, COLORREF* color) {
    return getColor(graph, series, BgrColorRole::Shade, color);
}

// The pattern is narrowed to the caller's short by bgrAnswer.
int RV_API BGR_GetSeriesFill(BgrGraphHandle graph, int series, short* pattern) {
    return bgrReadSeries(graph, series,
                         [&](const BgrSeries& found) { return bgrAnswer(pattern, found.style.pattern()); });
}

// From here on the getters answer BGR_NO_SERIES for a missing series, while the color and fill
// getters above answer BGR_FAILED.
int RV_API BGR_GetSeriesLineColor(BgrGraphHandle graph, int series, COLORREF* color) {
    return bgrAnswerForSeries(graph, series, color, [](const BgrSeries& found) { return found.lineLook().color(); });
}

// The extended getter refuses a null width, so a local takes the value that this caller did not
// ask for.
int RV_API BGR_GetSeriesLineType(BgrGraphHandle graph, int series, int* type) {
    short width = 0;
    return BGR_GetSeriesLineTypeEx(graph, series, type, &width);
}

// Style and width are kept together in the one lineType number, and bgrAnswerLineType takes them
// apart again.
int RV_API BGR_GetSeriesLineTypeEx(BgrGraphHandle graph, int series, int* type, short* width) {
    return bgrAnswerLineType(graph, series, type, width, std::mem_fn(&BgrSeries::lineType));
}

int RV_API BGR_GetSeriesBitmapEnum(BgrGraphHandle graph, int series, int* symbol) {
    return bgrAnswerForSeries(graph, series, symbol, std::mem_fn(&BgrSeries::symbol));
}

int RV_API BGR_GetSeriesOverlay(BgrGraphHandle graph, int series, int* flag) {
    return bgrAnswerForSeries(graph, series, flag, std::mem_fn(&BgrSeries::overlay));
}

int RV_API BGR_SetSeriesColor(BgrGraphHandle graph, int series, COLORREF color) {
    return setColor(graph, series, BgrColorRole::Main, color);
}

int RV_API BGR_SetSeriesBkColor(BgrGraphHandle graph, int series, COLORREF color) {
    return setColor(graph, series, BgrColorRole::Background, color);
}

int RV_API BGR_SetSeriesShadeColor(BgrGraphHandle graph, int series, COLORREF color) {
    return setColor(graph, series, BgrColorRole::Shade, color);
}

int RV_API BGR_SetSeriesFill(BgrGraphHandle graph, int series, int pattern) {
    return bgrChangeSeries(graph, series, [&](BgrSeries& found) { return found.style.setPattern(pattern); });
}

// Only the main color of the line style is set, the one color that this export offers.
int RV_API BGR_SetSeriesLineColor(BgrGraphHandle graph, int series, COLORREF color) {
    return bgrChangeSeries(graph, series,
                           [&](BgrSeries& found) { return found.ownLineStyle().setColor(BgrColorRole::Main, color); });
}

// The number is stored as it comes, with any width that bgrLineType has packed into it.
int RV_API BGR_SetSeriesLineType(BgrGraphHandle graph, int series, int type) {
    return bgrChangeSeries(graph, series, [&](BgrSeries& found) { return bgrStore(found.lineType, type); });
}

int RV_API BGR_SetSeriesLineTypeEx(BgrGraphHandle graph, int series, int type, short width) {
    return BGR_SetSeriesLineType(graph, series, bgrLineType(type, width));
}

// BGR_SYMBOL_NAMED is refused, which keeps the former symbol and leaves the picture valid.
int RV_API BGR_SetSeriesBitmapEnum(BgrGraphHandle graph, int series, int symbol) {
    return bgrChangeSeries(graph, series, [&](BgrSeries& found) { return bgrStoreSymbol(found.symbol, symbol); });
}

// The overlay setter needs the graph's base type and the series number too. bgrChangeSeries hands
// its body only the series, so the lookup is done here.
int RV_API BGR_SetSeriesOverlay(BgrGraphHandle graph, int series, int flag) {
    return bgrChange(graph, [&](BgrGraph& model) -> int {
        BgrSeries* found = model.data.series(series);
        return found ? found->setOverlay(flag, model.base(), series) : BGR_FAILED;
    });
}
