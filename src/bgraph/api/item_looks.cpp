// The exports that read and change how single items look.
#include "bgraph/api/series_access.h"

namespace {

// The limit itself is allowed, so percentages from 0 to 500 are stored.
constexpr int kFarthestExplosion = 500;

// The style that the item is drawn in.
template <class Out, class Value>
int answerFromStyle(BgrGraphHandle graph, int number, int position, Out* out, Value valueOf) {
    return bgrRead(graph, [&](const BgrGraph& model) -> int {
        const BgrSeries* series = model.data.series(number);
        const BgrItem* item = series ? series->items.find(position) : nullptr;
        // The item must exist even for a pie, whose slice style is then asked by position and not
        // by item.
        if (!item)
            return BGR_FAILED;
        return bgrAnswer(out, valueOf(model.isPie() ? series->sliceStyle(position) : series->styleOf(*item)));
    });
}

// Gives the colour in effect, which need not be one set on the item: the item's own style is
// optional.
int getColor(BgrGraphHandle graph, int series, int item, BgrColorRole role, COLORREF* color) {
    return answerFromStyle(graph, series, item, color, [&](const BgrStyle& style) { return style.color(role); });
}

// Builds a reader for the bgrAnswer helpers from a member function of BgrSeries. The lambda is
// returned and outlives this call, so it must capture by value. A missing item yields BGR_UNKNOWN
// as the code itself.
auto codeOfItem(int position, int (BgrSeries::*codeOf)(const BgrItem&) const) {
    return [=](const BgrSeries& series) -> int {
        const BgrItem* item = series.items.find(position);
        return item ? (series.*codeOf)(*item) : BGR_UNKNOWN;
    };
}

// The shared path of the item setters: it finds the series and the item, and gives BGR_FAILED if
// the item is missing. The body gets the series too, because an item's own style is reached
// through its series.
template <class Body>
int changeItem(BgrGraphHandle graph, int number, int position, Body body) {
    return bgrChangeSeries(graph, number, [&](BgrSeries& series) -> int {
        BgrItem* item = series.items.find(position);
        return item ? body(series, *item) : BGR_FAILED;
    });
}

// Writes to the item's own style, while getColor reads the one in effect, so setting one item's
// colour is not a change to the series.
int setColor(BgrGraphHandle graph, int number, int position, BgrColorRole role, COLORREF color) {
    return changeItem(graph, number, position,
                      [&](BgrSeries& series, BgrItem& item) { return series.ownStyle(item).setColor(role, color); });
}

}  // namespace

int RV_API BGR_GetItemColor(BgrGraphHandle graph, int series, int item, COLORREF* color) {
    return getColor(graph, series, item, BgrColorRole::Main, color);
}

int RV_API BGR_GetItemBkColor(BgrGraphHandle graph, int series, int item, COLORREF* color) {
    return getColor(graph, series, item, BgrColorRole::Background, color);
}

int RV_API BGR_GetItemShadeColor(BgrGraphHandle graph, int series, int item, COLORREF* color) {
    return getColor(graph, series, item, BgrColorRole::Shade, color);
}

int RV_API BGR_GetItemFill(BgrGraphHandle graph, int series, int item, short* pattern) {
    return answerFromStyle(graph, series, item, pattern, std::mem_fn(&BgrStyle::pattern));
}

int RV_API BGR_GetItemLineColor(BgrGraphHandle graph, int series, int item, COLORREF* color) {
    return bgrAnswerForSeries(graph, series, color, [&](const BgrSeries& owner) {
        const BgrItem* found = owner.items.find(item);
        // A missing item answers black here, where the colour getters above give BGR_FAILED.
        return found ? owner.lineStyleOf(*found).color() : kBgrBlack;
    });
}

int RV_API BGR_GetItemLineType(BgrGraphHandle graph, int series, int item, int* type) {
    // The shared getter wants a place for the width, which is dropped here.
    short width = 0;
    return BGR_GetItemLineTypeEx(graph, series, item, type, &width);
}

int RV_API BGR_GetItemLineTypeEx(BgrGraphHandle graph, int series, int item, int* type, short* width) {
    // The item keeps type and width in one code, which this helper splits into the two answers.
    // BGR_SetItemLineTypeEx joins them again.
    return bgrAnswerLineType(graph, series, type, width, codeOfItem(item, &BgrSeries::lineTypeOf));
}

int RV_API BGR_GetItemBitmapEnum(BgrGraphHandle graph, int series, int item, int* symbol) {
    return bgrAnswerForSeries(graph, series, symbol, codeOfItem(item, &BgrSeries::symbolOf));
}

int RV_API BGR_GetItemPieExplodePercent(BgrGraphHandle graph, int series, int item, int* percent) {
    const auto answer = [&](const BgrSeries& owner) -> int {
        const BgrItem* found = owner.items.find(item);
        return found ? bgrAnswer(percent, found->explodePercent) : BGR_FAILED;
    };
    // A null percent is refused before the series is looked up, so it gives BGR_FAILED even where
    // the series is missing too. A missing series alone gives BGR_NO_SERIES, and a missing item
    // BGR_FAILED.
    return percent ? bgrReadSeries(graph, series, answer, BGR_NO_SERIES) : BGR_FAILED;
}

int RV_API BGR_SetItemColor(BgrGraphHandle graph, int series, int item, COLORREF color) {
    return setColor(graph, series, item, BgrColorRole::Main, color);
}

int RV_API BGR_SetItemBkColor(BgrGraphHandle graph, int series, int item, COLORREF color) {
    return setColor(graph, series, item, BgrColorRole::Background, color);
}

int RV_API BGR_SetItemShadeColor(BgrGraphHandle graph, int series, int item, COLORREF color) {
    return setColor(graph, series, item, BgrColorRole::Shade, color);
}

int RV_API BGR_SetItemFill(BgrGraphHandle graph, int series, int item, int pattern) {
    return changeItem(graph, series, item,
                      [&](BgrSeries& owner, BgrItem& found) { return owner.ownStyle(found).setPattern(pattern); });
}

int RV_API BGR_SetItemLineColor(BgrGraphHandle graph, int series, int item, COLORREF color) {
    return changeItem(graph, series, item, [&](BgrSeries& owner, BgrItem& found) {
        // The line has a style of its own, apart from the fill, and its colour sits in the Main
        // role there.
        return owner.ownLineStyle(found).setColor(BgrColorRole::Main, color);
    });
}

int RV_API BGR_ResetItemColors(BgrGraphHandle graph, int series, int item) {
    return changeItem(graph, series, item, [](BgrSeries&, BgrItem& found) {
        // Dropping the own style also drops the pattern set by BGR_SetItemFill, as it is kept in
        // the same style. The line type, the symbol and the explode percentage are separate fields
        // and stay.
        found.style = found.lineStyle = std::nullopt;
        return BGR_OK;
    });
}

int RV_API BGR_SetItemLineType(BgrGraphHandle graph, int series, int item, int type) {
    return changeItem(graph, series, item, [&](BgrSeries&, BgrItem& found) { return bgrStore(found.lineType, type); });
}

int RV_API BGR_SetItemLineTypeEx(BgrGraphHandle graph, int series, int item, int type, short width) {
    // Packs both numbers into the one code that the item stores, so the plain setter can do the
    // rest.
    return BGR_SetItemLineType(graph, series, item, bgrLineType(type, width));
}

int RV_API BGR_SetItemBitmapEnum(BgrGraphHandle graph, int series, int item, int symbol) {
    return changeItem(graph, series, item,
                      [&](BgrSeries&, BgrItem& found) { return bgrStoreSymbol(found.symbol, symbol); });
}

int RV_API BGR_SetItemPieExplodePercent(BgrGraphHandle graph, int series, int item, int percent) {
    // Checked before the graph is entered, so a percentage out of range changes nothing.
    if (percent < 0 || percent > kFarthestExplosion)
        return BGR_FAILED;
    return changeItem(graph, series, item,
                      [&](BgrSeries&, BgrItem& found) { return bgrStore(found.explodePercent, percent); });
}
