/*
 * Turns the attributes of a graph object into settings of an engine graph, evaluating them for one
 * row. Settings sets the type first, then colours, view, axes and texts, and fills in default
 * expressions at the end. Tables pair attributes with engine fields or setters, and code maps
 * translate the definition's numbers. For the most part an attribute that is not written leaves
 * the graph's own value in place. bgrFontHeightsOf repeats just the choice of text and its height,
 * so that a live graph can be checked for a change of device or zoom.
 */
#include "bgraph/feed/settings.h"

#include <algorithm>
#include <span>

#include "bgraph/feed/row_values.h"
#include "common/numbers.h"
#include "expr/attributes.h"
#include "model/color.h"
#include "model/graph_object.h"
#include "window/paint/fonts.h"

namespace {

// The engine's codes, indexed by a definition's.
struct CodeMap {
    // The span refers to the static arrays below, which must outlive the map.
    std::span<const int> codes;
    // Stands in for a code that is negative or past the end of the table.
    int other;

    int operator()(int code) const { return code >= 0 && code < std::ssize(codes) ? codes[code] : other; }
};

constexpr int kLineCodes[] = {BGR_LINE_NONE, BGR_LINE_SOLID,    BGR_LINE_DASH,
                              BGR_LINE_DOT,  BGR_LINE_DASH_DOT, BGR_LINE_DASH_DOT_DOT};
// The position in each table is the definition's code, so the order and the repeated entries
// matter: tick codes 0 and 3 both mean outside.
constexpr int kTickCodes[] = {BGR_TICK_OUTSIDE, BGR_TICK_NONE, BGR_TICK_INSIDE, BGR_TICK_OUTSIDE, BGR_TICK_STRADDLE};
constexpr int kScaleCodes[] = {BGR_SCALE_LINEAR, BGR_SCALE_LINEAR, BGR_SCALE_LOG_10, BGR_SCALE_LOG_E};
constexpr int kValueCodes[] = {BGR_VALUES_ACTUAL, BGR_VALUES_ACTUAL, BGR_VALUES_CUMULATIVE, BGR_VALUES_PERCENTAGE,
                               BGR_VALUES_CUMULATIVE_PERCENT};
// Bottom has no entry here. Code 4, like any other outside 0 to 3, gets it from the fallback of
// kLegend.
constexpr int kLegendCodes[] = {BGR_LEGEND_NONE, BGR_LEGEND_LEFT, BGR_LEGEND_RIGHT, BGR_LEGEND_TOP};
constexpr int kSortCodes[] = {BGR_SORT_NONE, BGR_SORT_ASCENDING, BGR_SORT_DESCENDING};
constexpr int kAlignmentCodes[] = {BGR_ALIGN_LEFT, BGR_ALIGN_RIGHT, BGR_ALIGN_CENTER};

constexpr CodeMap kLine{kLineCodes, BGR_LINE_SOLID};
constexpr CodeMap kTick{kTickCodes, BGR_TICK_OUTSIDE};
constexpr CodeMap kScale{kScaleCodes, BGR_SCALE_LINEAR};
constexpr CodeMap kValueDisplay{kValueCodes, BGR_VALUES_ACTUAL};
constexpr CodeMap kLegend{kLegendCodes, BGR_LEGEND_BOTTOM};
constexpr CodeMap kSort{kSortCodes, BGR_SORT_NONE};
constexpr CodeMap kAlignment{kAlignmentCodes, BGR_ALIGN_LEFT};

// Pairs an axis attribute with the engine field that takes it, so that applyAxis can handle them
// in one loop.
struct AxisSetting {
    RvAttr RvGraphAxis::*attribute;
    int BgrAxis::*setting;
    const CodeMap* map = nullptr;  // Without one, a flag or a count.
};

// A new entry whose attribute holds a definition code needs its map, or the raw code would be
// stored as a number.
constexpr AxisSetting kAxisSettings[] = {
    {&RvGraphAxis::autoScale, &BgrAxis::autoScale},
    {&RvGraphAxis::shadeBackEdge, &BgrAxis::shadeBackEdge},
    {&RvGraphAxis::majorDivisions, &BgrAxis::majorDivisions},
    {&RvGraphAxis::minorDivisions, &BgrAxis::minorDivisions},
    {&RvGraphAxis::displayEveryNLabels, &BgrAxis::labelEveryN},
    {&RvGraphAxis::frame, &BgrAxis::frame, &kLine},
    {&RvGraphAxis::primaryLine, &BgrAxis::primaryLine, &kLine},
    {&RvGraphAxis::secondaryLine, &BgrAxis::secondaryLine, &kLine},
    {&RvGraphAxis::majorGridLine, &BgrAxis::majorGridLine, &kLine},
    {&RvGraphAxis::minorGridLine, &BgrAxis::minorGridLine, &kLine},
    {&RvGraphAxis::dropLines, &BgrAxis::dropLines, &kLine},
    {&RvGraphAxis::originLine, &BgrAxis::originLine, &kLine},
    {&RvGraphAxis::majorTic, &BgrAxis::majorTick, &kTick},
    {&RvGraphAxis::minorTic, &BgrAxis::minorTick, &kTick},
    {&RvGraphAxis::scaleType, &BgrAxis::scaleType, &kScale},
    {&RvGraphAxis::scaleValue, &BgrAxis::valueDisplay, &kValueDisplay},
};

// These go through setters instead of plain fields, and apply ignores the results that the setters
// return.
constexpr std::pair<RvAttr RvGraph::*, int (BgrGraph::*)(int)> kViewSettings[] = {
    {&RvGraph::perspective, &BgrGraph::setPerspective},
    {&RvGraph::rotation, &BgrGraph::setRotation},
    {&RvGraph::depth, &BgrGraph::setDepth},
    {&RvGraph::elevation, &BgrGraph::setElevation},
    {&RvGraph::spacing, &BgrGraph::setGap},
    {&RvGraph::overlapPercent, &BgrGraph::setOverlap},
};

// The engine's type is the position in kBgrTypes of the entry with this definition code. A code
// found nowhere becomes a bar graph.
int engineTypeOf(int definitionCode) {
    const auto found = std::ranges::find(kBgrTypes, definitionCode, &BgrTypeTraits::definitionCode);
    return found != std::end(kBgrTypes) ? found - std::begin(kBgrTypes) : BGR_TYPE_BAR;
}

// Each keyword of a text block stands on its own: a font keyword replaces only its own part of the font.
struct FontPart {
    RvAttr RvFont::*attribute;
    void (*take)(LOGFONTA& font, const LOGFONTA& written);
};

// Windows keeps pitch and family in one byte, so each keyword must preserve the other's half. With
// 0x22 in the font and 0x31 written, the family keyword alone gives 0x32 and the pitch keyword
// alone gives 0x21.
constexpr BYTE kPitchBits = 0x0F, kFamilyBits = 0xF0;

constexpr FontPart kFontParts[] = {
    {&RvFont::charset, [](LOGFONTA& font, const LOGFONTA& written) { font.lfCharSet = written.lfCharSet; }},
    {&RvFont::face,
     [](LOGFONTA& font, const LOGFONTA& written) { std::ranges::copy(written.lfFaceName, font.lfFaceName); }},
    {&RvFont::family,
     [](LOGFONTA& font, const LOGFONTA& written) {
         font.lfPitchAndFamily = (font.lfPitchAndFamily & kPitchBits) | (written.lfPitchAndFamily & kFamilyBits);
     }},
    {&RvFont::height, [](LOGFONTA& font, const LOGFONTA& written) { font.lfHeight = written.lfHeight; }},
    {&RvFont::italic, [](LOGFONTA& font, const LOGFONTA& written) { font.lfItalic = written.lfItalic; }},
    {&RvFont::pitch,
     [](LOGFONTA& font, const LOGFONTA& written) {
         font.lfPitchAndFamily = (font.lfPitchAndFamily & kFamilyBits) | (written.lfPitchAndFamily & kPitchBits);
     }},
    {&RvFont::strikethrough, [](LOGFONTA& font, const LOGFONTA& written) { font.lfStrikeOut = written.lfStrikeOut; }},
    {&RvFont::weight, [](LOGFONTA& font, const LOGFONTA& written) { font.lfWeight = written.lfWeight; }},
    {&RvFont::width, [](LOGFONTA& font, const LOGFONTA& written) { font.lfWidth = written.lfWidth; }},
    {&RvFont::underline, [](LOGFONTA& font, const LOGFONTA& written) { font.lfUnderline = written.lfUnderline; }},
    {&RvFont::orientation, [](LOGFONTA& font, const LOGFONTA& written) { font.lfOrientation = written.lfOrientation; }},
    {&RvFont::escapement, [](LOGFONTA& font, const LOGFONTA& written) { font.lfEscapement = written.lfEscapement; }},
};

// The font is left out because pieTextOf fills it keyword by keyword from kFontParts.
constexpr RvAttr RvGraphText::*kTextParts[] = {
    &RvGraphText::backColor, &RvGraphText::textColor, &RvGraphText::alignment,
    &RvGraphText::format,    &RvGraphText::autoSize,  &RvGraphText::displayExpression,
};

// On a pie graph, the pie labels look like the legend until their own block gives them a colour; whatever else their
// block writes is theirs either way.
RvGraphText pieTextOf(const RvGraph& object) {
    // Works on a copy, so the definition keeps its gaps and later calls decide afresh.
    RvGraphText text = object.pieText;
    // One written colour, text or background, is enough to stop all borrowing. A block that writes
    // just a height keeps that height and takes its colours, format and remaining font keywords
    // from the legend.
    if (text.backColor || text.textColor)
        return text;
    const auto fill = [](RvAttr& own, const RvAttr& legend) {
        if (!own)
            own = legend;
    };
    for (const auto part : kTextParts)
        fill(text.*part, object.legendText.*part);
    for (const FontPart& part : kFontParts)
        fill(text.font.*part.attribute, object.legendText.font.*part.attribute);
    return text;
}

// Both applyText and bgrFontHeightsOf choose the text here, so the heights they work out come from
// the same source. Outside pie graphs the pie labels use the legend's text unchanged.
RvGraphText textOf(const RvGraph& object, BgrTextKind kind, bool isPie) {
    switch (kind) {
    case BgrTextKind::Title: return object.titleText;
    case BgrTextKind::SeriesAxisLabel: return object.seriesAxis.labelText;
    case BgrTextKind::CategoryAxisLabel: return object.categoryAxis.labelText;
    case BgrTextKind::ValueAxisLabel: return object.valuesAxis.labelText;
    case BgrTextKind::SeriesAxis: return object.seriesAxis.text;
    case BgrTextKind::CategoryAxis: return object.categoryAxis.text;
    case BgrTextKind::ValueAxis: return object.valuesAxis.text;
    case BgrTextKind::Legend: return object.legendText;
    default: return isPie ? pieTextOf(object) : object.legendText;
    }
}

// Evaluates one object's attributes for one row and writes them to the graph. It holds references,
// so the graph and the view must outlive it.
class Settings {
public:
    Settings(BgrGraph& graph, RvInstance& view, int row) : graph_{graph}, view_{view}, row_{row} {}

    void apply(const RvGraph& object) {
        // The type comes before the texts, because applyText asks the graph whether it is a pie.
        graph_.setType(engineTypeOf(number(object.graphType)));
        graph_.border = FALSE;
        setColor(graph_.style, BgrColorRole::Main, object.color);
        setColor(graph_.style, BgrColorRole::Background, object.backColor);
        setColor(graph_.style, BgrColorRole::Shade, object.shadeColor);
        // A view attribute that is not written never reaches its setter, so the graph keeps the
        // value it had.
        for (const auto& [attribute, setter] : kViewSettings) {
            if (object.*attribute)
                (graph_.*setter)(number(object.*attribute));
        }
        setText(graph_.title, object.title);
        if (object.legend)
            graph_.legend = kLegend(number(object.legend));

        // The sort is set only if the axis has expressions and a sort is written. applyAxis runs
        // first in the condition and does its work even when there is no sort.
        if (applyAxis(BgrAxisKind::Series, object.seriesAxis, object.series, object) && object.seriesSort)
            graph_.setSeriesSort(kSort(number(object.seriesSort)));
        if (applyAxis(BgrAxisKind::Category, object.categoryAxis, object.category, object) && object.categorySort)
            graph_.setCategorySort(kSort(number(object.categorySort)));
        applyAxis(BgrAxisKind::Value, object.valuesAxis, object.values, object);
        // The remaining kinds belong to the axes and are applied by applyAxis.
        for (const BgrTextKind kind : {BgrTextKind::Title, BgrTextKind::Legend, BgrTextKind::PieLabels})
            applyText(kind, object);
        // Comes after the axes and texts, since these may set display expressions of their own.
        graph_.supplyDefaultExpressions();
    }

private:
    int number(const RvAttr& attribute) const { return rvExprEvalUnitsAttr(view_, attribute, row_); }

    // A null result counts as 0, so it does not reach an axis as the null marker.
    double amount(const RvAttr& attribute) const {
        const double value = rvExprEvalDoubleAttr(view_, attribute, row_);
        return rvIsNull(value) ? 0 : value;
    }

    // An attribute that is not written keeps the present text, while one that evaluates to null
    // clears it.
    void setText(std::string& text, const RvAttr& attribute) const {
        if (attribute)
            text = rvExprEvalStringAttr(view_, attribute, row_).value_or("");
    }

    void setColor(BgrStyle& style, BgrColorRole role, const RvAttr& attribute) const {
        if (!attribute)
            return;
        const auto color = static_cast<RvColorWord>(number(attribute));
        // Transparency is kept as it is for backgrounds and shades. The main colour is resolved in
        // every case, as are other colours that are not transparent.
        style.setColor(role, role != BgrColorRole::Main && rvIsTransparent(color) ? color : rvResolveColor(color));
    }

    // An axis without expressions is left alone.
    bool applyAxis(BgrAxisKind kind, const RvGraphAxis& given, const RvAttr& expressions, const RvGraph& object) {
        if (!expressions || expressions->items.empty())
            return false;
        // The first expression alone decides the axis type, even if later ones in the list are of
        // another kind.
        graph_.setDataType(kind, bgrDataTypeOf(expressions->items.front()));
        BgrAxis& axis = graph_.axis(kind);
        for (const auto& [attribute, setting, map] : kAxisSettings) {
            // Values without a map are cut to the 16-bit range, so 40000 becomes 32767 rather than
            // wrapping to a negative number.
            if (given.*attribute)
                axis.*setting = map ? (*map)(number(given.*attribute)) : saturate<int16_t>(number(given.*attribute));
        }
        setText(axis.label, given.label);
        applyBounds(axis, given);
        if (given.roundTo)
            axis.roundTo = amount(given.roundTo);
        if (given.roundToUnit) {
            const int unit = number(given.roundToUnit);
            // A unit outside the range from years to microseconds falls back to the default unit.
            axis.setRoundToUnit(unit >= BGR_UNIT_YEARS && unit <= BGR_UNIT_MICROSECONDS ? unit : BGR_UNIT_DEFAULT);
        }
        applyText(axis.textKind(), object);
        applyText(axis.labelKind(), object);
        return true;
    }

    void applyBounds(BgrAxis& axis, const RvGraphAxis& given) const {
        // With one bound written, the other keeps the axis's current value, because setRange takes
        // both.
        if (given.minimumValue || given.maximumValue) {
            axis.setRange(given.minimumValue ? amount(given.minimumValue) : axis.minimum,
                          given.maximumValue ? amount(given.maximumValue) : axis.maximum);
        }
        const RvDateTime earliest = rvExprEvalDateTimeAttr(view_, given.minValDateTime, row_);
        const RvDateTime latest = rvExprEvalDateTimeAttr(view_, given.maxValDateTime, row_);
        // A latest moment sets both ends, even if the earliest is null. Without it, just the
        // earliest is handed on.
        if (!latest.isNull())
            axis.setRange(earliest, latest);
        else
            axis.setEarliest(earliest);
    }

    void applyText(BgrTextKind kind, const RvGraph& object) {
        const RvGraphText given = textOf(object, kind, graph_.isPie());
        BgrTextAttr& text = graph_.text(kind);
        setColor(text.style, BgrColorRole::Main, given.textColor);
        setColor(text.style, BgrColorRole::Background, given.backColor);
        // A written font height also re-evaluates autoSize, even when that keyword is absent, so
        // an earlier autoSize does not simply stay in force beside the new height.
        if (given.autoSize || given.font.height)
            text.autoSize = number(given.autoSize);
        if (given.alignment)
            text.alignment.horizontal = static_cast<BgrHAlign>(kAlignment(number(given.alignment)));
        if (given.font != RvFont{}) {
            // The whole font is evaluated once, but only the keywords written in the definition
            // are copied, so the engine's defaults survive in the rest.
            const LOGFONTA written = rvFontAttrToLogFont(view_, given.font, row_);
            for (const auto& [attribute, take] : kFontParts) {
                if (given.font.*attribute)
                    take(text.font, written);
            }
        }
        // Unlike setText, a null format leaves the present one in place.
        if (const std::optional<std::string> format = rvExprEvalStringAttr(view_, given.format, row_))
            text.setFormat(*format);
        setText(text.expression, given.displayExpression);
    }

    BgrGraph& graph_;
    RvInstance& view_;
    int row_;
};

}  // namespace

// Callers run this before feeding rows, as bgrFeedRows asks the graph whether it is a scatter
// graph.
void bgrApplySettings(BgrGraph& graph, RvInstance& view, const RvGraph& object, int row) {
    Settings{graph, view, row}.apply(object);
}

// Gives a height for each kind of text whose definition writes one. The others stay empty, which
// tells followDevice to leave them alone. The graph must already have its type, since that decides
// where the pie labels get their text.
BgrFontHeights bgrFontHeightsOf(const BgrGraph& graph, RvInstance& view, const RvGraph& object, int row) {
    BgrFontHeights heights;
    for (const BgrTextKind kind : kBgrTextKinds) {
        // A font with nothing but the height is enough here, as the other parts of the resulting
        // LOGFONT are dropped.
        if (const RvAttr height = textOf(object, kind, graph.isPie()).font.height)
            heights[bgrIndexOf(kind)] = rvFontAttrToLogFont(view, {.height = height}, row).lfHeight;
    }
    return heights;
}
