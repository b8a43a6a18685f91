// How the exports reach a series or one of its items. What does not exist gives BGR_FAILED, unless another code is
// named.
#pragma once

#include "bgraph/api/live_graph.h"

// The body runs only for a series that exists. The missing code lets a caller tell an absent
// series from other failures, such as a stale graph handle.
template <class Body>
int bgrReadSeries(BgrGraphHandle graph, int number, Body body, int missing = BGR_FAILED) {
    return bgrRead(graph, [&](const BgrGraph& model) -> int {
        const BgrSeries* series = model.data.series(number);
        return series ? body(*series) : missing;
    });
}

// For the getters that tell a missing series from a missing variable.
template <class Out, class Value>
int bgrAnswerForSeries(BgrGraphHandle graph, int number, Out* out, Value valueOf) {
    // The variable is tested before the series is looked up, so a null variable gives BGR_FAILED
    // even if the series does not exist either.
    const auto answer = [&](const BgrSeries& series) { return bgrAnswer(out, valueOf(series)); };
    return out ? bgrReadSeries(graph, number, answer, BGR_NO_SERIES) : BGR_FAILED;
}

template <class Value>
int bgrAnswerLineType(BgrGraphHandle graph, int number, int* penStyle, short* width, Value lineTypeOf) {
    // The packed type goes to a local first. The caller's two variables are written together on
    // success and stay untouched on failure.
    int lineType = 0;
    const int result = penStyle && width ? bgrAnswerForSeries(graph, number, &lineType, lineTypeOf) : BGR_FAILED;
    if (result == BGR_OK) {
        *penStyle = bgrPenStyle(lineType);
        *width = static_cast<short>(bgrPenWidth(lineType));
    }
    return result;
}

// For changes of looks only: the picture becomes stale, but the data mode is left alone.
template <class Body>
int bgrChangeSeries(BgrGraphHandle graph, int number, Body body) {
    return bgrChange(graph, [&](BgrGraph& model) -> int {
        BgrSeries* series = model.data.series(number);
        return series ? body(*series) : BGR_FAILED;
    });
}

// For changes of data: success also marks the data as real. The body gets the graph too, for
// changes that reach beyond the one series.
template <class Body>
int bgrChangeSeriesData(BgrGraphHandle graph, int number, Body body) {
    return bgrChangeData(graph, [&](BgrGraph& model) -> int {
        BgrSeries* series = model.data.series(number);
        return series ? body(model, *series) : BGR_FAILED;
    });
}

inline int bgrStoreSymbol(int& setting, int symbol) {
    return symbol == BGR_SYMBOL_NAMED ? BGR_FAILED : bgrStore(setting, symbol);
}
