/*
 * Writes one object of a view as a statement of its syntax. A column or table blob whose table
 * column has no position in the output is left out; for the rest, ObjectWriter prints the kind,
 * the common attributes and then those of the writeOwn overload for the object's type. Most values
 * go through the object's attribute table, and the order of the names in each list is the order in
 * the text. Fields of a rich-text view have a shorter form with its own entry point.
 */
#include "base/quoting.h"
#include "model/attributes/words.h"
#include "model/objects.h"
#include "props/writer/syntax_text.h"

namespace {

// The internal mark for "no tab stop" is written as 0.
int tabSequenceOf(const RvColumn& column) {
    return column.tabSequence == kNoTabStop ? 0 : column.tabSequence;
}

// Knows the order of each kind's attributes.
class ObjectWriter {
public:
    // Keeps references to the output and the object, so both must outlive the writer.
    ObjectWriter(RvSyntaxText& out, RvObject& object) : out_{out}, object_{object}, table_{rvAttributesOf(object)} {}

    void writeStatement() {
        out_.print("{}(", rvWordOfValue(kObjectKindWords, object_.kind));
        // A crosstab has no common part; its writeOwn prints the band itself.
        if (!object_.as<RvCrosstabDef>())
            writeCommon();
        // The overload is chosen by the record's type. RvShapeObject takes the shapes that have no
        // overload of their own, such as the rounded rectangle.
        rvVisit(object_, [&](const auto& record) { writeOwn(record); });
        out_.put(kEndOfStatement);
    }

    void writeRichTextField(const RvColumn& column) {
        out_.print("column(id={} ", out_.positionOf(column.column));
        // The name is written only when it differs from that of the table column, to which the id
        // already leads.
        if (column.name != out_.view.table().findColumn(column.column)->name)
            write({"name"});
        write({"width", "alignment", "format", "visible"});
        out_.print("tabsequence={} ", tabSequenceOf(column));
        write({"lineremove", "multiline", "width.autosize"});
        out_.put(kEndOfStatement);
    }

    // The form for a field that is not a column. It has an expression in place of an id, and no
    // tab sequence.
    void writeRichTextField() {
        out_.put("compute(");
        write({"name", "lineremove", "multiline", "width.autosize", "width", "alignment", "format", "expression",
               "visible"});
        out_.put(kEndOfStatement);
    }

private:
    void write(RvNames names) { out_.write(table_, names); }
    void writeIfSet(RvNames names) { out_.writeIfSet(table_, names); }
    void writeBox() { write({"x", "y", "height", "width"}); }

    // Families go in the order of their table.
    template <class Belongs>
    void writeAll(Belongs belongs) {
        for (const RvAttribute& attribute : table_) {
            if (belongs(attribute))
                out_.write(attribute);
        }
    }
    // Each group is finished before the next begins, so the order of the arguments counts as well
    // as that of the table. The match is on the start of the name.
    void writeGroups(RvNames groups) {
        for (const std::string_view group : groups)
            writeAll([&](const RvAttribute& attribute) { return attribute.name.starts_with(group); });
    }
    // Compares the whole prefix, unlike writeGroups. "series." does not take in
    // "series.dispattr.", which is why the graph lists each of them.
    void writePrefixed(RvNames prefixes) {
        for (const std::string_view prefix : prefixes)
            writeAll([&](const RvAttribute& attribute) { return attribute.prefix == prefix; });
    }

    void writeCommon() {
        write({"name", "visible", "pointer", "tag"});
        writeIfSet(
            {"moveable", "sizetodisplay", "resizeable", "righttoleft", "slideleft", "height.autosize", "hidesnaked"});
        // With neither flag set, "slideup" is left out altogether.
        if (object_.flags.hasAny({RvObjectFlag::SlideUpAllAbove, RvObjectFlag::SlideUpDirectlyAbove}))
            out_.print("slideup={} ", rvSlideUpWord(object_));
        out_.print("band={} ", rvBandName(out_.view, *object_.band));
    }

    void writeOwn(const RvBitmap&) {
        write({"filename", "x", "y", "height", "width", "stretch", "border", "invert", "rotation", "page",
               "transparentcolor"});
    }

    void writeOwn(const RvCompute&) {
        writeGroups({"font.", "background."});
        write({"color", "x", "y", "height", "width", "format", "expression", "alignment", "border", "crosstab.repeat"});
    }

    void writeOwn(const RvShapeObject& shape) {
        writeGroups({"pen.", "brush.", "background."});
        writeBox();
        // The ellipse sizes exist only for the rounded rectangle; the other shapes end with the
        // box.
        if (shape.as<RvRoundRectangle>())
            write({"ellipseheight", "ellipsewidth"});
    }

    void writeOwn(const RvLine&) {
        writeGroups({"background.", "pen."});
        write({"x1", "y1", "x2", "y2"});
    }

    void writeOwn(const RvText&) {
        writeGroups({"font.", "background."});
        write({"color", "alignment", "border", "x", "y", "height", "width", "text"});
    }

    void writeOwn(const RvGroupBox&) {
        writeGroups({"font.", "background."});
        write({"color", "border", "x", "y", "height", "width", "text"});
    }

    void writeOwn(const RvButton&) {
        writeGroups({"font.", "background."});
        write({"filename", "action", "vtextalign", "htextalign", "x", "y", "height", "width", "color", "text"});
        write({"border", "rotation", "page", "transparentcolor"});
        out_.put(" ");
        write({"defaultpicture", "suppresseventprocessing"});
    }

    void writeOwn(const RvTableBlob& blob) {
        // The id is the column's position in the written table, not its number in the view, as the
        // two can differ when columns are left out.
        out_.print("id={} ", out_.positionOf(blob.column));
        writeBox();
        write({"table", "keyclause", "template", "oleclass", "clientname", "border"});
    }

    void writeOwn(const RvGraph& graph) {
        writeBox();
        write({"graphtype", "title"});
        writePrefixed({"title.dispattr.", "pie.dispattr."});
        write({"backcolor", "border", "color", "depth", "elevation", "legend"});
        writePrefixed({"legend.dispattr."});
        write({"overlappercent", "perspective", "rotation", "shadecolor", "spacing", "series", "series.sort",
               "category", "category.sort", "values"});
        writePrefixed({"series.", "series.dispattr.", "series.labeldispattr."});
        writePrefixed({"category.", "category.dispattr.", "category.labeldispattr."});
        writePrefixed({"values.", "values.dispattr.", "values.labeldispattr."});
        // Taken from the record rather than the attribute table, and printed with a leading space
        // of its own.
        out_.print(" range={}", graph.range);
    }

    void writeOwn(const RvCrosstabDef& crosstab) {
        write({"columns", "rows", "values"});
        if (crosstab.sourceNames)
            out_.print("sourcenames = {} ", rvSyntaxString(*crosstab.sourceNames));
        write({"crosstabonly"});
        // Stands in for the "band=" of writeCommon, which is skipped for a crosstab.
        out_.put(" band=foreground ");
    }

    void writeOwn(const RvReport& report) {
        writeBox();
        write({"border", "trail_footer"});
        writeIfSet({"newpage"});
        write({"criteria", "dataobject"});
        std::vector<std::string> arguments;
        arguments.reserve(report.nestArguments.size());
        // Each argument gets its own parentheses within the outer pair, so two arguments a and b
        // come out as nest_arguments=((a),(b)). Without arguments the whole attribute is left out.
        for (const RvAttr& argument : report.nestArguments)
            arguments.push_back(fmt::format("({})", out_.literal(argument)));
        if (!arguments.empty())
            out_.print("nest_arguments=({})", join(arguments, ","));
    }

    void writeOwn(const RvOle&) {
        writeBox();
        write({"border", "groupby", "target", "clientname", "range", "displaytype", "activation", "contentsallowed",
               "linkupdateoptions", "binaryindex"});
    }

    void writeOwn(const RvColumn& column) {
        out_.print("id={} ", out_.positionOf(column.column));
        // Rows are counted from 0 in the record and from 1 in the text: rowInDetail 0 is written
        // as 1. With one row per detail there is nothing to tell apart.
        if (out_.view.rowsPerDetail != 1)
            out_.print("row_in_detail={} ", column.rowInDetail + 1);
        writeBox();
        write({"color", "border", "alignment", "format", "protect"});
        writeIfSet({"bitmapname"});
        // A null character means that there is no accelerator. The address and length of 1 make a
        // one-character string, since the field has no terminator.
        if (column.accelerator != '\0')
            out_.print("accelerator={} ", rvSyntaxString({&column.accelerator, 1}));
        write({"edit.name"});
        writeStyle(column.style);
        write({"criteria.required", "criteria.override_edit", "crosstab.repeat"});
        writeGroups({"background.", "font."});
        out_.print("tabsequence={} ", tabSequenceOf(column));
    }

    // Writes only the attributes of the column's own edit style. There is no default case, so a
    // new RvEditKind needs a case here or its style is missing from the text.
    void writeStyle(const RvColumnStyle& style) {
        switch (style.kind) {
        case RvEditKind::Edit: return writeEdit(style);
        case RvEditKind::DropDownList: return writeDropDownList(style);
        case RvEditKind::DropDownView: return writeDropDownView(style);
        case RvEditKind::EditMask: return writeEditMask(style);
        case RvEditKind::CheckBox:
            return write({"checkbox.lefttext", "checkbox.scale", "checkbox.threed", "checkbox.text", "checkbox.on",
                          "checkbox.off", "checkbox.other"});
        case RvEditKind::RadioButtons:
            return write(
                {"radiobuttons.columns", "radiobuttons.lefttext", "radiobuttons.scale", "radiobuttons.threed"});
        }
    }

    // An edit style always states its case. The two drop-down styles do so only when upper or
    // lower case is set, so one that takes any case writes nothing. The kind's own word forms the
    // start of the attribute name.
    void writeCase(const RvColumnStyle& style) {
        if (style.kind == RvEditKind::Edit || style.upperCase() || style.lowerCase())
            out_.print("{}.case={} ", rvWordOfValue(kEditKindWords, style.kind), rvLetterCaseWord(style));
    }

    void writeEdit(const RvColumnStyle& style) {
        write({"edit.format"});
        // Written only when the focus rectangle is turned off.
        if (!style.focusRectangle)
            write({"edit.focusrectangle"});
        write({"edit.autohscroll", "edit.autoselect", "edit.autovscroll"});
        writeCase(style);
        write({"edit.codetable", "edit.displayonly", "edit.hscrollbar", "edit.imemode", "edit.limit", "edit.password",
               "edit.vscrollbar", "edit.validatecode", "edit.nilisnull", "edit.required"});
    }

    void writeDropDownList(const RvColumnStyle& style) {
        write({"ddlb.allowedit", "ddlb.autohscroll", "ddlb.imemode", "ddlb.limit", "ddlb.showlist", "ddlb.sorted",
               "ddlb.useasborder", "ddlb.vscrollbar"});
        writeCase(style);
        write({"ddlb.nilisnull", "ddlb.required"});
    }

    void writeDropDownView(const RvColumnStyle& style) {
        write({"ddrv.allowedit", "ddrv.autohscroll", "ddrv.useasborder"});
        writeCase(style);
        write({"ddrv.datacolumn", "ddrv.displaycolumn", "ddrv.hscrollbar", "ddrv.hsplitscroll", "ddrv.imemode",
               "ddrv.limit", "ddrv.name", "ddrv.nilisnull", "ddrv.percentwidth"});
        writeIfSet({"ddrv.lines"});
        write({"ddrv.required", "ddrv.showlist", "ddrv.vscrollbar"});
    }

    void writeEditMask(const RvColumnStyle& style) {
        write({"editmask.focusrectangle", "editmask.autoskip", "editmask.required", "editmask.readonly",
               "editmask.codetable", "editmask.spin"});
        // The increment and range are written only for a mask with spin controls.
        if (style.has(RvMaskOption::Spin))
            write({"editmask.spinincr", "editmask.spinrange"});
        write({"editmask.mask", "editmask.imemode"});
        writeIfSet({"editmask.useformat"});
    }

    RvSyntaxText& out_;
    RvObject& object_;
    const RvAttributeTable table_;
};

// Only columns and table blobs refer to a table column by id. A position of 0 means that the
// written table does not have that column, so the statement would have nothing to refer to.
bool showsMissingColumn(const RvSyntaxText& out, const RvObject& object) {
    return (object.as<RvColumn>() || object.as<RvTableBlob>()) && out.positionOf(rvColumnNumberOf(object)) == 0;
}

}  // namespace

// An object whose column is missing is skipped without an error.
void rvSyntaxWriteObject(RvSyntaxText& out, RvObject& object) {
    if (!showsMissingColumn(out, object))
        ObjectWriter{out, object}.writeStatement();
}

void rvSyntaxWriteRichTextField(RvSyntaxText& out, RvObject& field) {
    if (showsMissingColumn(out, field))
        return;
    // The two overloads differ only in their argument: a column gets the form with an id, any
    // other field the computed one.
    ObjectWriter writer{out, field};
    if (const auto* column = field.as<RvColumn>())
        writer.writeRichTextField(*column);
    else
        writer.writeRichTextField();
}
