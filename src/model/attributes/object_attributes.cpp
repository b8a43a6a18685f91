/*
 * Builds the table that ties attribute names to an object's fields, along with the rules for each
 * name and the follow-up work that a change calls for. rvAttributesOf picks an addOwn overload by
 * the object's concrete type; that overload runs the shared helpers from the general to the
 * specific, and addGroups then appends the background, brush, pen and font sections. Later steps
 * look up entries by name to refine them, so the helper that adds an entry has to run first. The
 * table is built afresh on each call and refers to the object's own fields, so the object must
 * outlive it.
 */
#include "model/attributes/families.h"
#include "model/attributes/tables.h"
#include "model/objects.h"

namespace {

using enum RvValueForm;
using enum RvRule;
using enum RvAfter;

// Pairs the shared flag set with one bit, so that a single bit can serve as an attribute of its
// own.
RvScalarField flagOf(RvObject& object, RvObjectFlag flag) {
    return {object.flags, flag};
}

// Entries added without a field carry only a value form, which has to tell the reader of the table
// where the value comes from. The pointer gets no follow-up here; the helpers and overloads that
// need one add it later.
void addCommon(RvAttributeTable& table, RvObject& object) {
    table.add("attributes", AttributeList).is({NotCompiled, NotModified});
    table.add("type", KindName).is({NotCompiled, NotModified});
    table.add("name", Word, object.name).is(NotModified);
    table.add("band", Band).is(NotModified);
    table.add("visible", Number, object.visible);
    table.add("tag", Text, object.tag);
    table.add("pointer", Pointer, object.pointer);
    table.add("moveable", OneOrZero, flagOf(object, RvObjectFlag::Moveable)).then(TrackMouse);
    table.add("resizeable", OneOrZero, flagOf(object, RvObjectFlag::Resizeable)).then(TrackMouse);
    table.add("hidesnaked", OneOrZero, flagOf(object, RvObjectFlag::HideSnaked)).is(NotListed).then(TrackMouse);
    table.add("slideleft", YesNo, flagOf(object, RvObjectFlag::SlideLeft));
    // Two flag bits stand behind this attribute, so it has a form of its own instead of YesNo on
    // one flag; rvSlideUpWord and rvSetSlideUp translate it.
    table.add("slideup", SlideUp);
}

void addBox(RvAttributeTable& table, RvBoxObject& box) {
    // Columns and computed fields are field objects and get the rule tied to the band; every other
    // box must give its position and size outright.
    const RvRule needed = box.as<RvFieldObject>() ? RequiredInBand : Required;
    addCommon(table, box);
    // Only the horizontal measures, x and width, ask for GrowWidth; y and height do not affect how
    // wide the content is.
    table.add("x", XLength, box.x).is(needed).then(GrowWidth);
    table.add("y", YLength, box.y).is(needed);
    table.add("height", YLength, box.height).is(needed);
    table.add("width", XLength, box.width).is(needed).then(GrowWidth);
}

// The border counts towards the width as x and width do. An OLE object does not come through here,
// because its border follows other rules.
void addFramed(RvAttributeTable& table, RvFramedObject& object) {
    addBox(table, object);
    table.add("border", Number, object.border).then(GrowWidth);
}

// Adds an effect to entries that are already in the table, on top of those they have: the width of
// a picture keeps GrowWidth from addBox and gains ReloadPicture.
void markAll(RvAttributeTable& table, std::initializer_list<std::string_view> names, RvAfter after) {
    for (const std::string_view name : names)
        table[name].then(after);
}

// A text, a computed field or a column.
void addAlignedText(RvAttributeTable& table, RvTextualObject& object) {
    addFramed(table, object);
    table.add("color", Number, object.color);
    table.add("alignment", Number, object.alignment);
    table.add("height.autosize", YesNo, flagOf(object, RvObjectFlag::HeightAutosize)).then(Relayout);
    // Has to follow addFramed, because "border" and "pointer" were put in the table by the more
    // general helpers.
    markAll(table, {"color", "alignment", "border", "pointer"}, CarryOver);
    // A second name for the border. It stays out of the list of attributes, and rvForEachAttribute
    // skips aliases, so the one value is not visited twice.
    table.addAlias("accent", "border");
    table["accent"].is(NotListed);
}

// The part that columns and computed fields share. Their own yes/no settings live in fieldFlags,
// apart from the flags that every object has.
void addField(RvAttributeTable& table, RvFieldObject& field) {
    addAlignedText(table, field);
    table.add("format", Format, field.format).then(CarryOver);
    // Has neither form nor field, so the entry only makes the name known and carries its rules;
    // the value has to be found elsewhere.
    table.add("coltype").is({NotCompiled, NotModified});
    table.add("width.autosize", YesNo, flagOf(field, RvObjectFlag::WidthAutosize))
        .is({RichTextOnly, DescribedAsDigit, ModifiedAsDigit});
    table.add("lineremove", YesNo, {field.fieldFlags, RvFieldFlag::LineRemove}).is(RichTextOnly);
    table.add("multiline", YesNo, {field.fieldFlags, RvFieldFlag::Multiline}).is(RichTextOnly);
    table.add("crosstab.repeat", YesNo, {field.fieldFlags, RvFieldFlag::CrosstabRepeat})
        .is({NotListed, NotDescribed, NotModified});
    // The grid effects are attached here and not in addBox, so that moving a shape or a picture
    // does not disturb the grid. After this, x has both GrowWidth and GridMove.
    table["x"].then(GridMove);
    table["width"].then(GridApply);
    table["visible"].then(GridRebuild);
}

void addShape(RvAttributeTable& table, RvShapeObject& shape) {
    addBox(table, shape);
    table["pointer"].then(CarryOver);
}

// Serves the shapes that have no overload of their own. A round rectangle is a shape too, but its
// exact overload is the better match and wins.
void addOwn(RvAttributeTable& table, RvShapeObject& shape) {
    addShape(table, shape);
}

void addOwn(RvAttributeTable& table, RvRoundRectangle& shape) {
    addShape(table, shape);
    table.add("ellipseheight", YLength, shape.ellipseHeight);
    table.add("ellipsewidth", XLength, shape.ellipseWidth);
}

// A line has two end points instead of a position and size, so it starts from addCommon and skips
// addBox. Both x values can widen the content, so both ask for GrowWidth.
void addOwn(RvAttributeTable& table, RvLine& line) {
    addCommon(table, line);
    table.add("x1", XLength, line.x1).is(Required).then(GrowWidth);
    table.add("y1", YLength, line.y1).is(Required);
    table.add("x2", XLength, line.x2).is(Required).then(GrowWidth);
    table.add("y2", YLength, line.y2).is(Required);
    table["pointer"].then(CarryOver);
}

// A template because bitmaps and buttons are reached here through fields of the same names, while
// addFramed needs only their common framed base.
template <class Picture>
void addPicture(RvAttributeTable& table, Picture& picture) {
    addFramed(table, picture);
    table.add("filename", Text, picture.fileName);
    table.add("transparentcolor", Number, picture.transparentColor);
    table.add("rotation", Number, picture.rotation);
    table.add("page", Number, picture.page);
    // "height" and "width" come from addBox and are marked as well, since a picture is loaded
    // again when its size changes and not only when its file does.
    markAll(table, {"filename", "transparentcolor", "rotation", "page", "height", "width"}, ReloadPicture);
}

void addOwn(RvAttributeTable& table, RvBitmap& bitmap) {
    addPicture(table, bitmap);
    table.add("stretch", Number, bitmap.stretch).is({NotListed, NotDescribed}).then(ReloadPicture);
    table.add("invert", Number, bitmap.invert);
}

void addOwn(RvAttributeTable& table, RvButton& button) {
    addPicture(table, button);
    table.add("text", Text, button.text);
    // On a button the colour is tied to the picture, so a change reloads it; on a text or a field
    // the colour is marked CarryOver instead.
    table.add("color", Number, button.color).then(ReloadPicture);
    table.add("action", Number, button.action);
    table.add("htextalign", Number, button.hTextAlign);
    table.add("vtextalign", Number, button.vTextAlign);
    // Only Describe is given the digit rule here, whereas "width.autosize" of a field has it for
    // Modify too.
    table.add("defaultpicture", YesNo, {button.buttonFlags, RvButtonFlag::DefaultPicture}).is(DescribedAsDigit);
    table.add("suppresseventprocessing", YesNo, {button.buttonFlags, RvButtonFlag::SuppressEventProcessing})
        .is(DescribedAsDigit);
    // Keeps the entry that addFramed made, but closes it to Describe and Modify.
    table["border"].is({NotDescribed, NotModified});
}

void addOwn(RvAttributeTable& table, RvText& text) {
    addAlignedText(table, text);
    table.add("text", Text, text.text).is(Required);
}

// Does not pass through addAlignedText, so a group box has no "alignment" and no "accent", and has
// to mark its own entries for CarryOver.
void addOwn(RvAttributeTable& table, RvGroupBox& box) {
    addFramed(table, box);
    table.add("text", Text, box.text);
    table.add("color", Number, box.color);
    table.add("righttoleft", OneOrZero, flagOf(box, RvObjectFlag::RightToLeft)).is({NotDescribed, NotModified});
    markAll(table, {"color", "border", "pointer"}, CarryOver);
}

void addOwn(RvAttributeTable& table, RvCompute& compute) {
    addField(table, compute);
    table.add("expression", Expression, compute.expression).is(Required);
}

void addOwn(RvAttributeTable& table, RvColumn& column) {
    addField(table, column);
    rvAddColumnAttributes(table, column);
}

void addOwn(RvAttributeTable& table, RvGraph& graph) {
    addFramed(table, graph);
    // addCommon keeps this name off the list of attributes; for a graph the rule is taken away
    // again, so that it is listed.
    table["hidesnaked"].rules.clear(NotListed);
    table["band"].is(Required);
    // Comes last, since it leaves the table on the prefix of its final text block and any plain
    // name added afterwards would fall under it.
    rvAddGraphAttributes(table, graph);
}

void addOwn(RvAttributeTable& table, RvTableBlob& blob) {
    addFramed(table, blob);
    table.add("id", Integer, blob.column).is({Required, NotModified});
    table.add("table", EscapedString, blob.table).is({Required, EmptyWhenAbsent});
    table.add("keyclause", EscapedString, blob.keyClause).is({Required, EmptyWhenAbsent});
    table.add("template", Text, blob.templateFile);
    table.add("oleclass", Text, blob.oleClass);
    table.add("clientname", Text, blob.clientName).is(Required);
    table["band"].is(Required);
    table["hidesnaked"].is({NotDescribed, NotModified});
}

void addOwn(RvAttributeTable& table, RvReport& report) {
    addFramed(table, report);
    table.add("height.autosize", YesNo, flagOf(report, RvObjectFlag::HeightAutosize));
    table.add("criteria", String, report.criteria);
    table.add("dataobject", String, report.dataObject);
    // The arguments are a list in the report and not one field, so the entry only makes the name
    // known; rvForEachAttribute walks the list separately.
    table.add("nest_arguments");
    table.add("newpage", YesNo, {report.reportFlags, RvReportFlag::NewPage});
    table.add("trail_footer", YesNo, {report.reportFlags, RvReportFlag::TrailFooter});
    table["band"].is(Required);
    table["moveable"].is(NotModified);
    table["resizeable"].is(NotModified);
    table["hidesnaked"].is({NotDescribed, NotModified});
    // Has to stay below the additions, because it looks up names from addCommon, addBox and
    // addFramed as well as those added just above.
    markAll(table,
            {"x", "y", "width", "border", "height.autosize", "dataobject", "slideleft", "newpage", "trail_footer"},
            Relayout);
}

void addOwn(RvAttributeTable& table, RvOle& ole) {
    addBox(table, ole);
    // Added here in place of addFramed, because this border is not described and does not ask for
    // GrowWidth.
    table.add("border", Number, ole.border).is(NotDescribed);
    table.add("sizetodisplay", OneOrZero, flagOf(ole, RvObjectFlag::SizeToDisplay)).is({NotDescribed, NotModified});
    table.add("groupby", List, ole.groupBy);
    table.add("target", List, ole.target);
    table.add("clientname", String, ole.clientName);
    table.add("range", Integer, ole.range);
    // The bounds apply to a modified value and include both ends: 0 or 1 here, and 0, 1 or 2 for
    // "contentsallowed".
    table.add("activation", Integer, ole.activation).is(NotListed).modifiedWithin({0, 1});
    table.add("displaytype", Integer, ole.displayType).modifiedWithin({0, 1});
    table.add("contentsallowed", Integer, ole.contentsAllowed).modifiedWithin({0, 2});
    table.add("linkupdateoptions", Integer, ole.linkUpdateOptions).modifiedWithin({0, 1});
    table.add("binaryindex", Integer, ole.binaryIndex).is(NotModified);
    table["band"].is(Required);
    table["pointer"].then(CarryOver);
    // A definition gives the OLE type under the name by which Describe asks for the kind.
    table["type"].rules.clear(NotCompiled);
    // addCommon made this entry without a field. It now stands for the object's own type value,
    // which is what a definition fills in.
    table["type"].field = RvScalarField{ole.type};
}

// Only a definition can name a crosstab's attributes directly.
void addOwn(RvAttributeTable& table, RvCrosstabDef& crosstab) {
    // addCommon is not called for a crosstab, so the band is added here, without the NotModified
    // rule, and names such as "visible" or "tag" are absent from its table.
    table.add("band", Band);
    table.add("columns", List, crosstab.columns);
    table.add("rows", List, crosstab.rows);
    table.add("values", List, crosstab.values);
    table.add("sourcenames", String, crosstab.sourceNames);
    table.add("crosstabonly", YesNo, crosstab.crosstabOnly);
}

// `after` is joined to CarryOver and does not replace it, so the default empty set leaves
// CarryOver alone in force. Each group starts a section of its own, which keeps its attributes
// together.
void addGroup(RvAttributeTable& table, RvBackground& background, Flags<RvAfter> after = {}) {
    table.startSection();
    table.add("background.mode", Number, background.mode).then(CarryOver).then(after);
    table.add("background.color", Number, background.color).then(CarryOver).then(after);
}

void addGroup(RvAttributeTable& table, RvBrush& brush) {
    table.startSection();
    table.add("brush.hatch", Number, brush.hatch).then(CarryOver);
    table.add("brush.color", Number, brush.color).then(CarryOver);
}

void addGroup(RvAttributeTable& table, RvPen& pen) {
    table.startSection();
    table.add("pen.style", Number, pen.style).then(CarryOver);
    // A length along x, unlike the plain numbers around it, so it is measured in the units of the
    // definition.
    table.add("pen.width", XLength, pen.width).then(CarryOver);
    table.add("pen.color", Number, pen.color).then(CarryOver);
}

// The first type that matches decides, and an object that is none of these gets no groups. Shapes
// have all three groups; a line has no brush.
void addGroups(RvAttributeTable& table, RvObject& object) {
    if (auto* textual = object.as<RvTextualObject>()) {
        // A column's background also concerns its editor, so a change there asks for a new one;
        // texts and computed fields pass the empty set.
        addGroup(table, textual->background, object.as<RvColumn>() ? NewEditor : Flags<RvAfter>{});
        table.startSection();
        rvAddFontAttributes(table, textual->font, XLength, CarryOver);
    } else if (auto* shape = object.as<RvShapeObject>()) {
        addGroup(table, shape->background);
        addGroup(table, shape->brush);
        addGroup(table, shape->pen);
    } else if (auto* line = object.as<RvLine>()) {
        addGroup(table, line->background);
        addGroup(table, line->pen);
    }
}

}  // namespace

// Shared by objects and by the text blocks of graphs. Objects measure the font width as an x
// length and graphs as a plain number, so the caller gives the form. The caller also starts the
// section, and `after` is put on every font attribute alike.
void rvAddFontAttributes(RvAttributeTable& table, RvFont& font, RvValueForm widthForm, Flags<RvAfter> after) {
    table.add("font.charset", Number, font.charset).then(after);
    table.add("font.face", Text, font.face).then(after);
    table.add("font.family", Number, font.family).then(after);
    table.add("font.height", Number, font.height).then(after);
    table.add("font.italic", Number, font.italic).then(after);
    table.add("font.pitch", Number, font.pitch).then(after);
    table.add("font.strikethrough", Number, font.strikethrough).then(after);
    table.add("font.weight", Number, font.weight).then(after);
    table.add("font.width", widthForm, font.width).then(after);
    table.add("font.underline", Number, font.underline).then(after);
    table.add("font.escapement", Number, font.escapement).then(after);
    table.add("font.orientation", Number, font.orientation).then(after);
}

RvAttributeTable rvAttributesOf(RvObject& object) {
    RvAttributeTable table;
    // The visit hands over the concrete type, so the overload is chosen at compile time. A new
    // kind of object needs an addOwn of its own unless a base class overload suits it.
    rvVisit(object, [&](auto& record) { addOwn(table, record); });
    addGroups(table, object);
    return table;
}

RvAttributeTable rvAttributesOf(RvColumn& object, RvColumnDesc& column) {
    RvAttributeTable table;
    addOwn(table, object);
    // Stands before addGroups, which starts new sections; the attributes of the table column thus
    // follow directly on those of the column object.
    rvAddTableColumnAttributes(table, column);
    addGroups(table, object);
    return table;
}

void rvForEachAttribute(RvObject& object, const RvAttrVisitor& visit) {
    // The loop keeps the temporary table alive until it ends. What the visitor writes reaches the
    // object, because the entries refer to its fields.
    for (const RvAttribute& attribute : rvAttributesOf(object)) {
        // The form is tested first, since expression() is asked only of entries that hold one;
        // aliases and empty values are passed over.
        if (attribute.isExpression() && !attribute.has(Alias) && attribute.expression())
            visit(attribute.expression());
    }
    // The nested arguments have no field in the table, so the loop above cannot reach them.
    if (auto* report = object.as<RvReport>()) {
        for (RvAttr& argument : report->nestArguments)
            visit(argument);
    }
}
