#include "bgraph/model/records.h"

#include <cstring>

#include "common/text.h"

namespace {

// Hands each setting that is stored as given, with its field of the record, to an assignment in either direction.
template <class Axis, class Record, class Exchange>
void exchangeSettings(Axis& axis, Record& record, Exchange exchange) {
    static constexpr std::pair<int BgrAxis::*, int32_t BgrAxisRecord::*> kWords[] = {
        {&BgrAxis::autoScale, &BgrAxisRecord::autoScale},
        {&BgrAxis::valueDisplay, &BgrAxisRecord::valueDisplay},
        {&BgrAxis::scaleType, &BgrAxisRecord::scaleType},
        {&BgrAxis::frame, &BgrAxisRecord::frame},
        {&BgrAxis::primaryLine, &BgrAxisRecord::primaryLine},
        {&BgrAxis::secondaryLine, &BgrAxisRecord::secondaryLine},
        {&BgrAxis::majorGridLine, &BgrAxisRecord::majorGridLine},
        {&BgrAxis::minorGridLine, &BgrAxisRecord::minorGridLine},
        {&BgrAxis::dropLines, &BgrAxisRecord::dropLines},
        {&BgrAxis::originLine, &BgrAxisRecord::originLine},
        {&BgrAxis::majorTick, &BgrAxisRecord::majorTick},
        {&BgrAxis::minorTick, &BgrAxisRecord::minorTick},
        {&BgrAxis::shadeBackEdge, &BgrAxisRecord::shadeBackEdge},
    };
    for (const auto& [setting, field] : kWords)
        exchange(axis.*setting, record.*field);
}

// The second axis of a graph's record does not begin on a word boundary.
struct alignas(double) AlignedAxisRecord : BgrAxisRecord {};

// The dates of a record are not aligned either.
void writeBound(void* field, const BgrValue& bound, bool fixed) {
    VmDateTime moment{};
    if (fixed)
        moment = bound.dateTime() ? *bound.dateTime() : RvDateTime{};
    std::memcpy(field, &moment, sizeof moment);
}

RvDateTime readBound(const void* field) {
    VmDateTime moment;
    std::memcpy(&moment, field, sizeof moment);
    return moment;
}

}  // namespace

void bgrAxisToRecord(const BgrAxis& axis, BgrAxisRecord& record) {
    AlignedAxisRecord filled{record};
    exchangeSettings(axis, filled, [](int setting, int32_t& field) { field = setting; });
    filled.label = axis.label.c_str();
    filled.roundTo = axis.roundTo;
    filled.roundToUnit = axis.roundToUnit;
    filled.majorDivisions = static_cast<int16_t>(axis.majorDivisions);
    filled.minorDivisions = static_cast<int16_t>(axis.minorDivisions);
    filled.labelEveryN = static_cast<int16_t>(axis.labelEveryN);
    filled.dataType = static_cast<int>(axis.dataType);
    axis.textAttr.write(filled.text);
    axis.labelAttr.write(filled.labelText);

    const bool fixedNumbers = !axis.autoScale && axis.dataType == BgrDataType::Number;
    const bool fixedMoments = !axis.autoScale && bgrIsTemporal(axis.dataType);
    filled.minimum = fixedNumbers ? axis.minimum : 0;
    filled.maximum = fixedNumbers ? axis.maximum : 0;
    writeBound(&filled.earliest, axis.earliest, fixedMoments);
    writeBound(&filled.latest, axis.latest, fixedMoments);
    record = filled;
}

void bgrAxisFromRecord(BgrGraph& graph, BgrAxisKind kind, const BgrAxisRecord& record) {
    const AlignedAxisRecord given{record};
    BgrAxis& axis = graph.axis(kind);
    exchangeSettings(axis, given, [](int& setting, int32_t field) { setting = field; });
    axis.label = textOf(given.label);
    axis.roundTo = given.roundTo;
    axis.majorDivisions = given.majorDivisions;
    axis.minorDivisions = given.minorDivisions;
    axis.labelEveryN = given.labelEveryN;

    // The record may point at the axis' own format, which a change of type rewrites.
    const std::string format{given.text.format ? given.text.format : axis.textAttr.format()};
    if (bgrIsDataType(given.dataType))
        graph.setDataType(kind, static_cast<BgrDataType>(given.dataType));
    axis.setRoundToUnit(given.roundToUnit);
    BgrDisplayAttributes text = given.text;
    text.format = format.c_str();
    axis.textAttr.read(text);
    axis.labelAttr.read(given.labelText);
    graph.supplyDefaultExpressions();

    axis.minimum = axis.maximum = 0;
    axis.earliest = axis.latest = {};
    if (axis.autoScale)
        return;
    if (bgrIsTemporal(axis.dataType))
        axis.setRange(readBound(&given.earliest), readBound(&given.latest));
    else
        axis.setRange(given.minimum, given.maximum);
}

std::optional<BgrGraph> bgrGraphFromRecord(const BgrGraphRecord& record) {
    const BgrColor shade =
        record.useDefaults ? bgrHalfColor(bgrResolveColor(record.backColor)) & kBgrRgbMask : record.shadeColor;
    BgrGraph graph{record.width, record.height, BgrStyle{record.color, record.backColor, shade}};
    if (record.useDefaults)
        return graph;
    if (graph.setType(record.type) == BGR_FAILED)
        return std::nullopt;
    graph.border = record.border;
    graph.legend = record.legend;
    graph.overlap = record.overlap;
    graph.gap = record.gap;
    graph.elevation = record.elevation;
    graph.rotation = record.rotation;
    graph.perspective = record.perspective;
    graph.depth = record.depth;
    graph.title = textOf(record.title);
    graph.text(BgrTextKind::Title).read(record.titleText);
    graph.text(BgrTextKind::Legend).read(record.legendText);
    graph.text(BgrTextKind::PieLabels).read(record.pieText);
    for (const BgrAxis& axis : graph.axes())
        bgrAxisFromRecord(graph, axis.kind, record.axes[static_cast<size_t>(axis.kind)]);
    graph.setCategorySort(record.categorySort);
    graph.setSeriesSort(record.seriesSort);
    return graph;
}

void bgrGraphCopySettings(BgrGraph& target, const BgrGraph& source) {
    target.setType(source.type());
    target.setGap(source.gap);
    target.setOverlap(source.overlap);
    target.legend = source.legend;
    target.title = source.title;
    for (const BgrTextKind kind : {BgrTextKind::Title, BgrTextKind::Legend, BgrTextKind::PieLabels})
        bgrGraphCopyText(target, source, kind);
    target.setSeriesSort(source.data.seriesSort());
    target.setCategorySort(source.data.categorySort());
}

void bgrGraphCopy3D(BgrGraph& target, const BgrGraph& source) {
    target.setElevation(source.elevation);
    target.setRotation(source.rotation);
    target.setPerspective(source.perspective);
    target.setDepth(source.depth);
}

void bgrGraphCopyAxis(BgrGraph& target, const BgrGraph& source, BgrAxisKind kind) {
    BgrAxisRecord record{};
    bgrAxisToRecord(source.axis(kind), record);
    bgrAxisFromRecord(target, kind, record);
}

void bgrGraphCopyText(BgrGraph& target, const BgrGraph& source, BgrTextKind kind) {
    BgrDisplayAttributes record{};
    source.text(kind).write(record);
    target.text(kind).read(record);
    target.supplyDefaultExpressions();
}
