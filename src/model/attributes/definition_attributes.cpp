/*
 * Builds the attribute tables of a whole definition, a band, a group and the HTML settings, and
 * walks the expressions that a definition holds itself. Each helper adds one family of names,
 * bound by pointer to the record's fields, together with the rules on who may use them, the
 * accepted ranges and the work that follows a change. Helpers are shared between records: bands
 * and HTML settings appear under a prefix in the definition's table and without one in their own.
 * Some helpers set the prefix and others rely on the one in force, so their order matters.
 */
#include "model/attributes/tables.h"
#include "model/definition.h"

namespace {

using enum RvValueForm;
using enum RvRule;
using enum RvAfter;

// The bound that is not given keeps its default, so this range runs from 0 to the largest int.
constexpr RvRange kNotNegative{.low = 0};
constexpr RvRange kPositive{.low = 1};
constexpr RvRange kSetting{0, kMaxSetting};
constexpr RvRange kPositiveSetting{1, kMaxSetting};

// Describe works these out when asked.
constexpr std::string_view kAnswers[] = {
    "bands",
    "column.count",
    "data",
    "data.htmltable",
    "firstrowonpage",
    "horizontalscrollmaximum",
    "horizontalscrollmaximum2",
    "htmltable.stylesheet",
    "lastrowonpage",
    "name",
    "nested",
    "objects",
    "printer",
    "selected.data",
    "storage",
    "syntax",
    "syntax.data",
    "table.gridcolumns",
    "table.select.attribute",
    "table.sqlselect",
    "type",
    "verticalscrollmaximum",
};

// No single field holds these; Modify has a handler for each.
constexpr std::string_view kLiveProperties[] = {
    "crosstab.columns",
    "crosstab.rows",
    "crosstab.sourcenames",
    "crosstab.staticmode",
    "crosstab.values",
    "detail.text",
    "footer.text",
    "header.text",
    "horizontalscrollposition",
    "horizontalscrollposition2",
    "horizontalscrollsplit",
    "querymode",
    "querysort",
    "selected",
    "storagepagesize",
    "table.crosstabdata",
    "table.data.storage",
    "table.filter",
    "table.procedure",
    "table.select",
    "table.sort",
    "verticalscrollposition",
};

void addGeneral(RvAttributeTable& table, RvDefinition& view) {
    table.add("attributes", AttributeList).is({NotCompiled, NotModified});
    table.add("color", Integer, view.color).then({Repaint, Mirror});
    // Clearing comes last, so that the definition's own pointer is left without TrackMouse
    // whatever was set before. The band pointers further down do not clear it.
    table.add("pointer", Pointer, view.pointer).then(Mirror).after.clear(TrackMouse);
    // The last enumerator serves as the upper bound, so a unit added behind it is out of range
    // until this line names the new one. The same holds for processing and table.updatewhere.
    table.add("units", Integer, view.units)
        .within({0, static_cast<int>(RvUnits::ThousandthsCentimetre)})
        .is(NotModified);
    table.add("processing", Integer, view.processing)
        .within({0, static_cast<int>(RvProcessing::RichText)})
        .then(Repaint);
    table.add("timer_interval", Integer, view.timerInterval);
    table.add("font.bias", Integer, view.fontBias).then({Repaint, Mirror});
    table.add("message.title", EscapedString, view.messageTitle).then(Mirror);
    table.add("rows_per_detail", Integer, view.rowsPerDetail).within(kPositive).is(NotModified);
    // The two ranges differ on purpose: 0 lies outside 1 and up, which a definition is held to,
    // but inside 0 and up, which Modify is held to. Giving the Modify range last makes it stand
    // whatever within has set.
    table.add("row.resize", Integer, view.rowResize).within(kPositive).modifiedWithin(kNotNegative).then(Repaint);
    table.add("selected.mouse", YesNo, {view.stateFlags, RvState::MouseSelection});
    // The three rules shut out listings, Describe and Modify, which leaves only the definition to
    // give this value.
    table.add("grid.color", Integer, view.gridColor).is({NotListed, NotDescribed, NotModified});
    table.add("grid.columnmove", YesNo, {view.modeFlags, RvMode::GridColumnMove});
    table.add("grid.lines", Integer, view.gridLines).then({RefreshPointer, Repaint});
    table.add("crosstab.dynamic").is({NotListed, NotDescribed});
    table.add("crosstab.ignorenew").is({NotListed, NotDescribed});
    table.add("ole.client.class", EscapedString, view.table().oleClientClass).then(Mirror);
    table.add("ole.client.name", EscapedString, view.table().oleClientName).then(Mirror);
}

void addPrint(RvAttributeTable& table, RvDefinition& view) {
    // For settings that change the shape of the page or what fits on it: the metrics are worked
    // out again and the layout follows at once.
    constexpr Flags<RvAfter> kNewPage{Mirror, PageMetrics, RelayoutNow};
    RvPrintSettings& print = view.print;
    table.usePrefix("print.");
    table.add("documentname", EscapedString, print.documentName).then(Mirror);
    table.add("filename", EscapedString, print.fileName).is(EmptyWhenAbsent).then(Mirror);
    table.add("page.range", EscapedString, print.pageRange).is(EmptyWhenAbsent).then(Mirror);
    table.add("page.rangeinclude", Integer, print.pageRangeInclude).modifiedWithin({0, 2}).then(Mirror);
    // The left and right margins also rebuild the grid, which the top and bottom margins do not
    // ask for.
    table.add("margin.left", Integer, print.marginLeft).then({Mirror, PageMetrics, GridRebuild});
    table.add("margin.right", Integer, print.marginRight).then({Mirror, PageMetrics, GridRebuild});
    table.add("margin.top", Integer, print.marginTop).then({Mirror, PageMetrics});
    table.add("margin.bottom", Integer, print.marginBottom).then({Mirror, PageMetrics});
    table.add("orientation", Integer, print.orientation).within({0, 3}).then(kNewPage);
    table.add("paper.size", Integer, print.paperSize).within(kSetting).then(kNewPage);
    table.add("scale", Integer, print.scale).within(kNotNegative).then(kNewPage);
    table.add("paper.source", Integer, print.paperSource).within(kSetting).then(kNewPage);
    table.add("color", Integer, print.color).within({0, 2}).then(kNewPage);
    // Here Modify has the narrower range: 40000 passes for a definition but is above the 32000
    // that Modify takes. For columns.width it is the wider one, as it lets 0 through.
    table.add("columns", Integer, print.columns).within(kPositive).modifiedWithin(kPositiveSetting).then(kNewPage);
    table.add("columns.width", Integer, print.columnsWidth)
        .within(kPositive)
        .modifiedWithin(kNotNegative)
        .then(kNewPage);
    table.add("copies", Integer, print.copies).within(kNotNegative).then(Mirror);
    table.add("duplex", Integer, print.duplex).within({0, 3}).then(Mirror);
    table.add("quality", Integer, print.quality).within({0, 4}).then(Mirror);
    table.add("collate", YesNo, {view.modeFlags, RvMode::PrintCollate}).then(Mirror);
    table.add("prompt", YesNo, {view.modeFlags, RvMode::PrintPrompt}).then(Mirror);
    table.add("buttons", YesNo, {view.auxFlags, RvAux::PrintButtons});
    table.add("preview", YesNo, {view.stateFlags, RvState::Paged});
    table.add("preview.buttons", YesNo, {view.auxFlags, RvAux::PreviewButtons});
    table.add("preview.rulers", YesNo, {view.stateFlags, RvState::PreviewRulers}).is(NotCompiled).then(Mirror);
    table.add("preview.zoom", Integer, view.previewZoom).is(NotCompiled).within({.high = kMaxSetting}).then(Mirror);
}

void addLabel(RvAttributeTable& table, RvLabelSettings& label) {
    // Only Modify is held to 0 to 32000; the range for a definition stays that of a whole int.
    // Each size asks for Relabel, as the other label settings do.
    const auto addSize = [&](std::string_view name, int& size) {
        table.add(name, Integer, size).modifiedWithin(kSetting).then(Relabel);
    };
    table.usePrefix("label.");
    table.add("name", EscapedString, label.name).then(Relabel);
    addSize("width", label.width);
    addSize("height", label.height);
    addSize("rows", label.rows);
    addSize("rows.spacing", label.rowsSpacing);
    addSize("columns", label.columns);
    addSize("columns.spacing", label.columnsSpacing);
    table.add("topdown", YesNo, label.topDown).then(Relabel);
    table.add("sheet", YesNo, label.sheet).then(Relabel);
    table.add("shape", LabelShape, label.shape).then(Relabel);
    addSize("ellipse_height", label.ellipseHeight);
    addSize("ellipse_width", label.ellipseWidth);
}

// Once there is a window, the control holds the settings; these are the ones that it starts with.
void addRichText(RvAttributeTable& table, RvRichTextDef& text) {
    // Each option is one bit of text.options, so names can be added without a new field. Nothing
    // is returned, and an exception for a single option has to be made through the table
    // afterwards.
    const auto addOption = [&](std::string_view name, RvRichTextOption option) {
        table.add(name, YesNo, {text.options, option}).is(RichTextOnly).then(RelayoutNow);
    };
    table.usePrefix("richtext.");
    table.add("backcolor", Integer, text.backColor).is(RichTextOnly).then(RelayoutNow);
    table.add("inputfieldbackcolor", Integer, text.inputFieldBackColor).is(RichTextOnly).then(RelayoutNow);
    table.add("initialfile", String, text.initialFile).is({NotDescribed, NotModified});
    // Shares its bit with readonly further down, so a change through either name shows in both.
    addOption("displayonly", RvRichTextOption::ReadOnly);
    addOption("headerfooter", RvRichTextOption::HeaderFooter);
    addOption("inputfieldnamesvisible", RvRichTextOption::InputFieldNamesVisible);
    addOption("inputfieldsvisible", RvRichTextOption::InputFieldsVisible);
    addOption("pictureframe", RvRichTextOption::PictureFrame);
    addOption("popmenu", RvRichTextOption::PopMenu);
    addOption("readonly", RvRichTextOption::ReadOnly);
    addOption("returnsvisible", RvRichTextOption::ReturnsVisible);
    addOption("rulerbar", RvRichTextOption::RulerBar);
    addOption("spacesvisible", RvRichTextOption::SpacesVisible);
    addOption("tabbar", RvRichTextOption::TabBar);
    addOption("tabsvisible", RvRichTextOption::TabsVisible);
    addOption("toolbar", RvRichTextOption::ToolBar);
    addOption("wordwrap", RvRichTextOption::WordWrap);
    // The lookup takes the full name, prefix included, and needs a name that is already there, so
    // it must follow the addOption call for headerfooter. The rule joins RichTextOnly: the option
    // can be described but not modified.
    table["richtext.headerfooter"].is(NotModified);
}

// Names are made from prefix and attribute, as "header." and "height" give header.height; an empty
// prefix gives plain height. The rules passed in go to every entry of the band, which is how the
// definition's table keeps them out of its own statement. The prefix stays set on return.
void addBand(RvAttributeTable& table, std::string_view prefix, RvBand& band, Flags<RvRule> rules = {}) {
    const bool isDetail = band.kind == RvBandKind::Detail;
    table.usePrefix(prefix);
    table.add("height", Integer, band.height).is(rules).then(RelayoutNow);
    // The second argument switches Mirror on or off, so among the bands only the detail band ends
    // up with it for its colour.
    table.add("color", Number, band.color).is(rules).then(Repaint).after.set(Mirror, isDetail);
    table.add("pointer", Pointer, band.pointer).is(rules).then(Mirror);
    // Other bands get no such entry at all, so looking up header.height.autosize finds nothing
    // rather than an entry that is barred by a rule.
    if (isDetail)
        table.add("height.autosize", YesNo, band.heightAutosize).is(rules).then(Relayout);
}

void addHelp(RvAttributeTable& table, RvHelpSettings& help) {
    // The return type has to be a reference. Plain deduction would hand back a copy, and the
    // then(Mirror) that follows would change that copy instead of the entry in the table.
    const auto addText = [&](std::string_view name, std::string& text) -> RvAttribute& {
        return table.add(name, String, text).is({NotCompiled, EmptyWhenAbsent});
    };
    table.usePrefix("help.");
    table.add("command", Integer, help.command).is(NotCompiled).then(Mirror);
    addText("file", help.file).then(Mirror);
    addText("typeid", help.topic).then(Mirror);
    addText("typeid.importfile", help.importFile).then(Mirror);
    addText("typeid.retrieve.argument", help.retrieveArgument).then(Mirror);
    addText("typeid.retrieve.criteria", help.retrieveCriteria).then(Mirror);
    addText("typeid.saveas", help.saveAs).then(Mirror);
    addText("typeid.setcrosstab", help.setCrosstab).then(Mirror);
    addText("typeid.setfilter", help.setFilter).then(Mirror);
    addText("typeid.setsort", help.setSort).then(Mirror);
    addText("typeid.setsortexpr", help.setSortExpr).then(Mirror);
}

// Leaves the prefix to the caller, unlike the band and help helpers, because the same six names
// serve both with "htmltable." and without a prefix.
void addHtml(RvAttributeTable& table, RvHtmlSettings& html, Flags<RvRule> rules) {
    table.add("border", Number, html.border).is(rules);
    table.add("cellpadding", Number, html.cellPadding).is(rules);
    table.add("cellspacing", Number, html.cellSpacing).is(rules);
    table.add("generatecss", Boolean, html.generateCss).is(rules);
    table.add("nowrap", Boolean, html.noWrap).is(rules);
    table.add("width", Number, html.width).is(rules);
}

// What another statement gives, or only a running RecordView has.
void addRunTime(RvAttributeTable& table, RvDefinition& view) {
    RvTableDesc& source = view.table();
    // The explicit reference type lets within, then and is reach the stored entry and not a copy.
    // The field is passed on as an lvalue, so a string is bound in place, while an RvScalarField
    // is copied into the entry and may be a temporary.
    const auto add = [&](std::string_view name, RvValueForm form, auto&& field) -> RvAttribute& {
        return table.add(name, form, field).is(NotCompiled);
    };
    table.usePrefix({});
    add("zoom", Integer, view.zoom).within(kPositiveSetting).then({RelayoutNow, Mirror});
    // The field type must be written out here: the lambda's auto parameter cannot deduce a braced
    // list, as table.add can with its declared parameter types.
    add("readonly", YesNo, RvScalarField{view.stateFlags, RvState::ReadOnly}).then(Repaint);
    add("showdefinition", YesNo, RvScalarField{view.stateFlags, RvState::ShowDefinition}).then({Repaint, Mirror});
    add("syntax.modified", YesNo, RvScalarField{view.stateFlags, RvState::SyntaxModified}).then(CarryOver);
    add("sparse", String, view.sparseNames).is(EmptyWhenAbsent).then(Repaint);
    add("retrieve.asneeded", YesNo, RvScalarField{source.flags, RvTableFlag::RetrieveAsNeeded});
    add("table.language", EscapedString, source.language).is(NotListed);
    add("table.updatekeyinplace", YesNo, RvScalarField{source.flags, RvTableFlag::UpdateKeyInPlace});
    add("table.updatetable", EscapedString, source.updateTable);
    add("table.updatewhere", Integer, source.updateWhere).within({0, static_cast<int>(RvUpdateWhere::KeyAndModified)});
    // Barred from definitions, listings and Describe, this name is left for Modify alone. It goes
    // straight to the table because the lambda above demands a field.
    table.add("queryclear").is({NotCompiled, NotListed, NotDescribed});
    // These two are only the start of a longer path.
    table.add("header").is({NotCompiled, NotDescribed, NotModified});
    table.add("trailer").is({NotCompiled, NotDescribed, NotModified});
    // These entries hold no field, so calling scalar(), text() or expression() on one throws
    // std::bad_variant_access. Code that walks the table has to look at the form or the name
    // first. The same goes for the live properties below.
    for (const std::string_view name : kAnswers)
        table.add(name).is({NotCompiled, NotModified});
    for (const std::string_view name : kLiveProperties)
        table.add(name).is(NotCompiled);
}

}  // namespace

// addGeneral must come first, while the new table still has an empty prefix. The detail, summary
// and footer bands are dereferenced without a test, so the definition must already own them.
RvAttributeTable rvAttributesOf(RvDefinition& definition) {
    RvAttributeTable table;
    addGeneral(table, definition);
    addPrint(table, definition);
    addLabel(table, definition.label);
    addRichText(table, definition.richText);
    addBand(table, "header.", definition.header(), NotCompiled);
    addBand(table, "detail.", *definition.detail, NotCompiled);
    addBand(table, "summary.", *definition.summary, NotCompiled);
    addBand(table, "footer.", *definition.footer, NotCompiled);
    addHelp(table, definition.help);
    // addHtml sets no prefix, and without this line its names would still go under "help.", giving
    // help.border instead of htmltable.border.
    table.usePrefix("htmltable.");
    addHtml(table, definition.html, NotCompiled);
    addRunTime(table, definition);
    return table;
}

// No rules are passed, so a band's own statement may give the values that are marked NotCompiled
// in the definition's table.
RvAttributeTable rvAttributesOf(RvBand& band) {
    RvAttributeTable table;
    addBand(table, {}, band);
    return table;
}

RvAttributeTable rvAttributesOf(RvGroup& group) {
    RvAttributeTable table;
    // The group's own names are added before the bands, because addBand leaves its prefix behind:
    // added last, level would be called trailer.level.
    table.add("level", Integer, group.level).is(Required);
    // Required, yet bound to no field: whoever reads the statement must handle it by name, as with
    // sort.
    table.add("by").is(Required);
    table.add("sort");
    table.add("newpage", YesNo, group.newPage);
    table.add("resetpagecount", YesNo, group.resetPageCount);
    addBand(table, "header.", group.header);
    addBand(table, "trailer.", group.trailer);
    return table;
}

RvAttributeTable rvAttributesOf(RvHtmlSettings& html) {
    RvAttributeTable table;
    addHtml(table, html, {});
    table.add("stylesheet", String, html.styleSheet);
    return table;
}

// Visits the expressions kept in the definition, its table columns, its bands and its groups. They
// are handed over by reference, so the visitor works on the stored expressions themselves. An
// expression field added to one of these records must be added here too, or the walk passes over
// it.
void rvForEachOwnAttribute(RvDefinition& definition, const RvAttrVisitor& visit) {
    // Takes the arguments from left to right and skips those that test false, so the visitor never
    // gets an absent expression. For a column with only a validation, it is called once.
    const auto visitPresent = [&](auto&... values) { ((values ? visit(values) : void()), ...); };
    const auto visitKeys = [&](RvSortKeyList& keys) {
        for (RvSortKey& key : keys)
            visitPresent(key.expression);
    };
    RvHtmlSettings& html = definition.html;
    visitPresent(definition.pointer, definition.table().filter);
    // The same six expressions that addHtml binds; the two lists have to be kept in step.
    visitPresent(html.border, html.cellPadding, html.cellSpacing, html.generateCss, html.noWrap, html.width);
    visitKeys(definition.table().sort);
    for (RvColumnDesc& column : definition.table().columns)
        visitPresent(column.compute, column.validation, column.validationMessage);
    for (RvBand* band : definition.bands())
        visitPresent(band->color, band->pointer);
    for (const auto& group : definition.groups) {
        // Groups add only their sort keys and their by expressions here; the colours and pointers
        // of their bands are visited only as far as bands() above returns those bands.
        visitKeys(group->sort);
        for (RvAttr& expression : group->by)
            visitPresent(expression);
    }
}
