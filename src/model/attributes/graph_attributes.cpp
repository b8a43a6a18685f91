/*
 * Binds the fields of a graph to attribute names in a table that the caller has already begun. The
 * graph's plain attributes go in first, then the three axes, then nine blocks of text settings.
 * Axes and texts each set a prefix before adding short names, so one list of names serves many
 * fields. The prefix is not set back afterwards, so an attribute with an unprefixed name has to be
 * added before the first axis. The entries refer to the graph's own fields, so the graph must
 * outlive the table.
 */
#include "model/attributes/families.h"

namespace {

using enum RvValueForm;

// Under the prefix "series." the name "label" stands for "series.label". No new section is started
// here, unlike in addText, and the axis's two text blocks are left to the caller.
void addAxis(RvAttributeTable& table, std::string_view prefix, RvGraphAxis& axis) {
    table.usePrefix(prefix);
    table.add("autoscale", Number, axis.autoScale);
    table.add("displayeverynlabels", Number, axis.displayEveryNLabels);
    table.add("droplines", Number, axis.dropLines);
    table.add("frame", Number, axis.frame);
    table.add("label", Text, axis.label);
    table.add("majordivisions", Number, axis.majorDivisions);
    table.add("majorgridline", Number, axis.majorGridLine);
    table.add("majortic", Number, axis.majorTic);
    table.add("maximumvalue", Double, axis.maximumValue);
    table.add("minimumvalue", Double, axis.minimumValue);
    // The limits exist both as numbers and as date-times, in separate fields, so setting one form
    // leaves the other as it was.
    table.add("maxvaldatetime", DateTime, axis.maxValDateTime);
    table.add("minvaldatetime", DateTime, axis.minValDateTime);
    table.add("minordivisions", Number, axis.minorDivisions);
    table.add("minorgridline", Number, axis.minorGridLine);
    table.add("minortic", Number, axis.minorTic);
    table.add("originline", Number, axis.originLine);
    table.add("primaryline", Number, axis.primaryLine);
    table.add("roundto", Double, axis.roundTo);
    table.add("roundtounit", Number, axis.roundToUnit);
    table.add("scaletype", Number, axis.scaleType);
    table.add("scalevalue", Number, axis.scaleValue);
    table.add("secondaryline", Number, axis.secondaryLine);
    table.add("shadebackedge", Number, axis.shadeBackEdge);
}

void addText(RvAttributeTable& table, std::string_view prefix, RvGraphText& text) {
    table.startSection();
    table.usePrefix(prefix);
    table.add("alignment", Number, text.alignment);
    table.add("autosize", Number, text.autoSize);
    table.add("backcolor", Number, text.backColor);
    // The names nest under the prefix, as in "title.dispattr.font.face". The width is a plain
    // number here, and the empty set means that a font change brings no follow-up of its own.
    rvAddFontAttributes(table, text.font, Number, {});
    table.add("format", Text, text.format);
    table.add("textcolor", Number, text.textColor);
    table.add("displayexpression", Text, text.displayExpression);
}

}  // namespace

// The syntax writer gives the attributes of one prefix in the order in which they are added here.
void rvAddGraphAttributes(RvAttributeTable& table, RvGraph& graph) {
    // A bit in the object's flags rather than a field of the graph, hence the pair of flag set and
    // bit.
    table.add("sizetodisplay", OneOrZero, {graph.flags, RvObjectFlag::SizeToDisplay}).then(RvAfter::Repaint);
    table.add("range", Integer, graph.range);
    table.add("graphtype", Number, graph.graphType);
    table.add("title", Text, graph.title);
    table.add("legend", Number, graph.legend);
    table.add("color", Number, graph.color);
    table.add("backcolor", Number, graph.backColor);
    table.add("shadecolor", Number, graph.shadeColor);
    table.add("depth", Number, graph.depth);
    table.add("elevation", Number, graph.elevation);
    table.add("overlappercent", Number, graph.overlapPercent);
    table.add("perspective", Number, graph.perspective);
    table.add("rotation", Number, graph.rotation);
    table.add("spacing", Number, graph.spacing);
    table.add("series", List, graph.series);
    // Spelled in full because no axis prefix is set yet; added after the "series." axis, the same
    // name would get the prefix twice.
    table.add("series.sort", Number, graph.seriesSort);
    table.add("category", List, graph.category);
    table.add("category.sort", Number, graph.categorySort);
    table.add("values", List, graph.values);

    addAxis(table, "series.", graph.seriesAxis);
    addAxis(table, "category.", graph.categoryAxis);
    addAxis(table, "values.", graph.valuesAxis);

    addText(table, "category.dispattr.", graph.categoryAxis.text);
    addText(table, "category.labeldispattr.", graph.categoryAxis.labelText);
    addText(table, "values.dispattr.", graph.valuesAxis.text);
    addText(table, "values.labeldispattr.", graph.valuesAxis.labelText);
    addText(table, "series.dispattr.", graph.seriesAxis.text);
    addText(table, "series.labeldispattr.", graph.seriesAxis.labelText);
    addText(table, "title.dispattr.", graph.titleText);
    addText(table, "legend.dispattr.", graph.legendText);
    addText(table, "pie.dispattr.", graph.pieText);
}
