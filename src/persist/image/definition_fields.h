// Where each field of a definition lives in its image block. One list per block kind serves writing, reading and the
// conversion of the other byte order. References that are not plain attributes, texts or fonts (bands, objects,
// lists, rows) are placed by the writer and loader themselves, at the offsets named in kInstanceLayout and beside
// each list below.
#pragma once

#include "model/column_object.h"
#include "model/composite_objects.h"
#include "model/definition.h"
#include "model/drawing_objects.h"
#include "model/graph_object.h"
#include "persist/image/block_io.h"
#include "persist/image/node_layout.h"

namespace rv_image {

// Block sizes.
inline constexpr size_t kInstanceSize = 914;
// A size may exceed what its fields need: bandFields ends at 50 + 2 = 52 of these 64 bytes. Bytes
// that nothing places keep the zeros RvImageBlocks::add filled in. They still count, because
// RvImageLoader::block accepts a block only when its length equals the size asked for, so changing
// a constant changes which images can be read.
inline constexpr size_t kBandSize = 64;
// The twelve references of fontFields end at 48. graphTextFields, which holds its font inline,
// also goes on at 60, so both uses reserve the same room.
inline constexpr size_t kFontSize = 60;
inline constexpr size_t kRichTextSize = 58;
// Exactly the seven 4-byte references of htmlTableFields, with the last at 24. An eighth field
// would need a larger block, or put would refuse the write.
inline constexpr size_t kHtmlTableSize = 28;
// The flags of headFields at 34 take the last two bytes of the head, so the kind part follows
// without a gap.
inline constexpr size_t kObjectHeadSize = 36;
inline constexpr size_t kColumnRecordSize = 64;
inline constexpr size_t kTableHeadSize = 256;

// Object block sizes by kind; the kind part starts at kObjectHeadSize.
inline constexpr size_t kObjectSizes[] = {84, 116, 94, 96, 80, 96, 104, 80, 80, 1176, 64, 76, 128, 111, 80};

// The references of the instance block that the writer and loader place themselves.
struct InstanceLayout {
    // instanceFields leaves these offsets alone, and a new field there has to keep clear of them.
    // Two entries that overlap are not detected: each passes the length check, and the later write
    // replaces the bytes of the earlier one.
    size_t table = 28;
    size_t headers = 32, footer = 36, detail = 40, summary = 44, background = 48, foreground = 52;
    size_t groups = 56;
    size_t pageAggregates = 308, pageResults = 312, objectAggregates = 316, objectResults = 320;
    size_t richText = 740;
    size_t htmlTable = 824;
};
inline constexpr InstanceLayout kInstanceLayout;

// The references of a band block that the writer and loader place themselves: its chain, its objects.
inline constexpr size_t kBandNext = 0, kBandPrevious = 4, kBandFirstObject = 16, kBandLastObject = 20;
// And of a group block.
inline constexpr size_t kGroupNext = 0, kGroupPrevious = 4, kGroupHeader = 8, kGroupTrailer = 12, kGroupSort = 16,
                        kGroupAggregates = 20, kGroupByCount = 30, kGroupBy = 40;
// And of the table description: the pair and reference lists, the rows and the column records.
inline constexpr size_t kTableSort = 4, kTableHostVariables = 8, kTableArguments = 12, kTableRowCount = 196,
                        kTableRows = 200, kTableCrosstabData = 212, kTableColumnCount = 226, kTableSource = 244,
                        kTableUpdateTable = 104, kTableAggregates = 152, kTableAggregateResults = 156;
// And of the rich-text record: its two object chains.
inline constexpr size_t kRichTextComputes = 32, kRichTextInputFields = 36;
// And of an object's head.
inline constexpr size_t kObjectNext = 0, kObjectPrevious = 4, kObjectBand = 16, kObjectKind = 32;

// What an attribute that is not a list holds after its tree: a bitmap's default text at 12, the unit and format type,
// and the default text and number, or date and time, from 16.
template <class IO, class Attr>
void attrDefaultFields(IO& io, Attr& value) {
    if (value.kind == RvAttrKind::Bitmap)
        io.text(12, value.defaultText);
    io.template word<uint8_t>(14, value.unit);
    io.template word<uint8_t>(15, value.formatType);
    // The bytes from 16 on have two shapes: a date and time, or a text reference with a number at
    // 20. Nothing in these bytes tells which, so value.kind must already be set when an attribute
    // is read, and must be the kind it was written with.
    if (rvAttrHoldsDateTime(value.kind)) {
        io.dateTime(16, value.defaultDateTime);
    } else {
        if (value.kind != RvAttrKind::Bitmap)
            io.text(16, value.defaultText);
        io.real(20, value.defaultNumber);
    }
}

// Places twelve references from the start of the given view. The view may be a font block or a
// stretch inside a larger block, as in graphTextFields, which is why the offsets are relative.
template <class IO, class Font>
void fontFields(IO& io, Font& font) {
    io.attr(0, font.charset);
    io.attr(4, font.face);
    io.attr(8, font.family);
    io.attr(12, font.height);
    io.attr(16, font.italic);
    io.attr(20, font.pitch);
    io.attr(24, font.strikethrough);
    io.attr(28, font.weight);
    io.attr(32, font.width);
    io.attr(36, font.underline);
    io.attr(40, font.orientation);
    io.attr(44, font.escapement);
}

// The definition is const when written and mutable when read, and the same body compiles for both
// because its type is a template parameter. Each call carries its own offset and uses no result of
// another, so the order of the lines is free; offset and width are what the format fixes. Changing
// either makes existing images read differently.
template <class IO, class Definition>
void instanceFields(IO& io, Definition& view) {
    io.template word<uint16_t>(148, view.processing);
    io.template word<int32_t>(164, view.timerInterval);
    io.template word<int32_t>(204, view.gridColor);
    io.template word<uint16_t>(270, view.units);
    io.template word<int32_t>(336, view.reportWidth);
    io.text(372, view.messageTitle);
    io.template word<int16_t>(380, view.gridLines);
    io.template word<int16_t>(384, view.fontBias);
    io.template word<int16_t>(386, view.rowResize);
    io.template word<int32_t>(392, view.zoom);

    // Must be a reference: when reading, the calls assign through it, and a copy would drop the
    // values. The deduced type also keeps the const of a definition that is being written.
    auto& print = view.print;
    io.text(400, print.documentName);
    io.text(404, print.fileName);
    io.text(408, print.pageRange);
    io.template word<int32_t>(412, print.marginLeft);
    io.template word<int32_t>(416, print.marginRight);
    io.template word<int32_t>(420, print.marginTop);
    io.template word<int32_t>(424, print.marginBottom);
    io.template word<int32_t>(428, print.columnsWidth);
    io.template word<int16_t>(432, print.orientation);
    io.template word<int16_t>(434, print.paperSize);
    io.template word<int16_t>(436, print.paperSource);
    io.template word<int16_t>(438, print.copies);
    io.template word<int16_t>(440, print.quality);
    io.template word<int16_t>(442, print.color);
    io.template word<int16_t>(444, print.duplex);
    io.template word<int16_t>(446, print.scale);
    io.template word<int16_t>(448, print.columns);
    io.template word<int16_t>(450, print.pageRangeInclude);
    io.text(456, view.sparseNames);

    auto& label = view.label;
    io.text(488, label.name);
    io.template word<int16_t>(492, label.width);
    io.template word<int16_t>(494, label.height);
    io.template word<int16_t>(496, label.rows);
    io.template word<int16_t>(498, label.rowsSpacing);
    io.template word<int16_t>(500, label.columns);
    io.template word<int16_t>(502, label.columnsSpacing);
    io.template word<uint16_t>(504, label.topDown);
    io.template word<uint16_t>(506, label.sheet);
    io.template word<uint16_t>(508, label.shape);
    io.template word<int16_t>(510, label.ellipseHeight);
    io.template word<int16_t>(512, label.ellipseWidth);

    io.template word<int32_t>(516, view.rowsPerDetail);
    io.attr(520, view.pointer);
    io.template word<int16_t>(524, view.lastComputeId);

    auto& help = view.help;
    // The help settings are not contiguous. The file sits at 460, directly behind the sparse names
    // at 456, while the others start at 550, behind the label block.
    io.text(460, help.file);
    io.template word<int16_t>(550, help.command);
    io.text(568, help.topic);
    io.text(572, help.importFile);
    io.text(576, help.retrieveArgument);
    io.text(580, help.retrieveCriteria);
    io.text(584, help.saveAs);
    io.text(588, help.setCrosstab);
    io.text(592, help.setFilter);
    io.text(596, help.setSort);
    io.text(600, help.setSortExpr);

    io.template word<int32_t>(840, view.previewZoom);
    io.template word<uint32_t>(848, view.color);
    // The width named here is the one in the image. RvBlockIn::flags reads that many bytes into
    // the flag set's own word type before it rebuilds the set, so the two widths may differ as
    // long as the bits in use fit both.
    io.template flags<uint32_t>(856, view.stateFlags);
    io.template flags<uint32_t>(860, view.modeFlags);
    io.template flags<uint32_t>(864, view.auxFlags);
}

template <class IO, class Html>
void htmlTableFields(IO& io, Html& html) {
    io.attr(0, html.generateCss);
    io.attr(4, html.noWrap);
    io.attr(8, html.border);
    io.attr(12, html.cellSpacing);
    io.attr(16, html.cellPadding);
    io.text(20, html.styleSheet);
    io.attr(24, html.width);
}

// The list starts at 12 and skips 32 and 36, where the two object chains go.
template <class IO, class RichText>
void richTextFields(IO& io, RichText& richText) {
    io.text(12, richText.detailText);
    io.text(16, richText.headerText);
    io.text(20, richText.footerText);
    io.text(24, richText.initialFile);
    io.template word<uint32_t>(40, richText.backColor);
    io.template word<uint32_t>(44, richText.inputFieldBackColor);
    // Offset 50 is not a multiple of four. That works because put and get copy the bytes with
    // memcpy instead of accessing the block through a typed pointer.
    io.template flags<uint32_t>(50, richText.options);
}

// The gaps belong to the references placed elsewhere: 0 and 4 for the chain, and 16 and 20 for the
// first and last object. That is why the pointer follows the colour at 24 and not at 16.
template <class IO, class Band>
void bandFields(IO& io, Band& band) {
    io.template word<int32_t>(8, band.height);
    io.attr(12, band.color);
    io.attr(24, band.pointer);
    io.template word<uint16_t>(44, band.index);
    io.template word<uint16_t>(50, band.heightAutosize);
}

// The level is two bytes wide and ends at 30, where kGroupByCount begins. The two single bytes at
// 32 and 33 follow that count, so a wider level would run into it.
template <class IO, class Group>
void groupFields(IO& io, Group& group) {
    io.template word<uint16_t>(28, group.level);
    io.template word<uint8_t>(32, group.newPage);
    io.template word<uint8_t>(33, group.resetPageCount);
}

// Several neighbours are placed by the writer and loader: the column count at 226 ends where
// updateWhere starts, and kTableSource at 244 has one byte before diskStorage at 245. Widening any
// of these overwrites the next.
template <class IO, class Table>
void tableFields(IO& io, Table& table) {
    io.text(20, table.selectText);
    io.attr(84, table.filter);
    io.text(140, table.language);
    io.text(164, table.sortSequence);
    io.text(168, table.oleClientClass);
    io.text(172, table.oleClientName);
    io.template word<uint16_t>(228, table.updateWhere);
    io.template flags<uint16_t>(230, table.flags);
    io.template word<uint8_t>(245, table.diskStorage);
}

// A column record; the reader takes its number from its place.
template <class IO, class Column>
void columnRecordFields(IO& io, Column& column) {
    // Offsets count from the start of the 64-byte record, whose first 12 bytes this list leaves
    // out. It also skips 32, 44 and 52, so what follows a skipped word must keep its offset and
    // not move up.
    io.text(12, column.name);
    io.text(16, column.dbName);
    io.attr(20, column.compute);
    io.text(24, column.initial);
    io.text(28, column.values);
    io.attr(36, column.validation);
    io.attr(40, column.validationMessage);
    io.template word<int32_t>(48, column.length);
    io.template flags<uint16_t>(56, column.flags);
    io.template word<uint8_t>(58, column.type);
    io.template word<uint8_t>(59, column.decimals);
}

// Leaves out the chain at 0 and 4, the band at 16 and the kind at 32. The kind cannot wait for a
// field list: partFields selects the derived type by it, so an object of the right type with its
// kind set must exist before its part is read.
template <class IO, class Object>
void headFields(IO& io, Object& object) {
    io.text(8, object.name);
    io.attr(12, object.visible);
    io.attr(20, object.tag);
    io.attr(24, object.pointer);
    io.template flags<uint16_t>(34, object.flags);
}

// x, y, height and width from the offset on.
template <class IO, class Object>
void boxFields(IO& io, size_t at, Object& object) {
    // Height comes before width. With an offset of 44, as in shapeFields, x lands at 44, y at 48,
    // height at 52 and width at 56, and the next free offset is 60.
    io.attr(at, object.x);
    io.attr(at + 4, object.y);
    io.attr(at + 8, object.height);
    io.attr(at + 12, object.width);
}

// Objects that show a text of their own: the font, then the box, the border, the background and the colour from 4.
template <class IO, class Object>
void faceFields(IO& io, Object& object) {
    // One 4-byte reference to a separate font block, unlike the inline font of graphTextFields.
    // This is what lets the box start at 4.
    io.font(0, object.font);
    boxFields(io, 4, object);
    io.attr(20, object.border);
    io.attr(24, object.background.mode);
    io.attr(28, object.background.color);
    io.attr(32, object.color);
}

// Columns, computed fields and texts: the face, then the alignment at 36.
template <class IO, class Object>
void textualFields(IO& io, Object& object) {
    // The face ends with the colour at 32, so 36 is the first offset left to the kinds that build
    // on it. Moving a field in the face moves it for columns, computed fields, texts and buttons
    // alike.
    faceFields(io, object);
    io.attr(36, object.alignment);
}

// The box ends at 60, where RoundRectangle appends its two ellipse sizes. The words at 12, 16, 28
// and 32 are not used by this list.
template <class IO, class Shape>
void shapeFields(IO& io, Shape& shape) {
    io.attr(0, shape.pen.style);
    io.attr(4, shape.pen.width);
    io.attr(8, shape.pen.color);
    io.attr(20, shape.brush.hatch);
    io.attr(24, shape.brush.color);
    io.attr(36, shape.background.mode);
    io.attr(40, shape.background.color);
    boxFields(io, 44, shape);
}

// A graph text is 84 bytes long: 60 for the inline font, then six references from 60 to 80. The
// callers depend on that length, as their next offset follows directly: the title text at 56 ends
// at 140, where the pie text starts.
template <class IO, class Text>
void graphTextFields(IO& io, Text& text) {
    fontFields(io, text.font);
    io.attr(60, text.backColor);
    io.attr(64, text.textColor);
    io.attr(68, text.alignment);
    io.attr(72, text.format);
    io.attr(76, text.autoSize);
    io.attr(80, text.displayExpression);
}

// An axis takes 260 bytes: 23 references up to 92, then two graph texts of 84 bytes, at 92 and
// 176. Adding a field would shift both texts and everything behind the axis in a graph.
template <class IO, class Axis>
void graphAxisFields(IO& io, Axis& axis) {
    io.attr(0, axis.autoScale);
    io.attr(4, axis.displayEveryNLabels);
    io.attr(8, axis.dropLines);
    io.attr(12, axis.frame);
    io.attr(16, axis.label);
    io.attr(20, axis.majorDivisions);
    io.attr(24, axis.majorGridLine);
    io.attr(28, axis.majorTic);
    io.attr(32, axis.maximumValue);
    io.attr(36, axis.minimumValue);
    io.attr(40, axis.maxValDateTime);
    io.attr(44, axis.minValDateTime);
    io.attr(48, axis.minorDivisions);
    io.attr(52, axis.minorGridLine);
    io.attr(56, axis.minorTic);
    io.attr(60, axis.originLine);
    io.attr(64, axis.primaryLine);
    io.attr(68, axis.roundTo);
    io.attr(72, axis.roundToUnit);
    io.attr(76, axis.scaleType);
    io.attr(80, axis.scaleValue);
    io.attr(84, axis.secondaryLine);
    io.attr(88, axis.shadeBackEdge);
    // A shifted view on the same block. It needs a name because the field lists take their view by
    // non-const reference, which a temporary cannot bind to. Shifts add up: for the category axis
    // at 228 of a part that starts at 36, the charset of this font lies at 36 + 228 + 92 = 356.
    auto text = io.at(92);
    graphTextFields(text, axis.text);
    auto labelText = io.at(176);
    graphTextFields(labelText, axis.labelText);
}

// The column's edit style: the style word at 56, and at 64 a record for the kinds that have settings of their own.
template <class IO, class Style>
void editStyleFields(IO& io, Style& style, RvEditKind kind) {
    // The offsets count from the start of the separate record, not from the column's part. The
    // kind is passed in because the record does not name it, so it must be known before the record
    // is read. A kind handled here also needs its size in editStyleSize.
    switch (kind) {
    case RvEditKind::DropDownView:
        io.text(0, style.ddrv.name);
        io.text(4, style.ddrv.displayColumn);
        io.text(8, style.ddrv.dataColumn);
        io.template word<int16_t>(12, style.ddrv.percentWidth);
        io.template word<int16_t>(14, style.ddrv.lines);
        break;
    case RvEditKind::Edit: io.attr(0, style.editFormat); break;
    case RvEditKind::EditMask:
        io.attr(0, style.mask.mask);
        io.text(4, style.mask.spinRange);
        io.template word<int32_t>(8, style.mask.spinIncrement);
        break;
    case RvEditKind::CheckBox:
        io.text(0, style.checkBox.text);
        io.text(4, style.checkBox.on);
        io.text(8, style.checkBox.off);
        io.text(12, style.checkBox.other);
        break;
    default: break;
    }
}

// The size of that record; 0 for a kind without one.
constexpr size_t editStyleSize(RvEditKind kind) {
    switch (kind) {
    // The four fields end at 14 + 2 = 16, and the record has 20 bytes. Edit likewise uses 4 of its
    // 8, while EditMask and CheckBox fill theirs exactly.
    case RvEditKind::DropDownView: return 20;
    case RvEditKind::Edit: return 8;
    case RvEditKind::EditMask: return 12;
    case RvEditKind::CheckBox: return 16;
    // Has to cover the same kinds as the default of editStyleFields: with size 0 there is no room
    // for any field.
    default: return 0;
    }
}

// The kind part of an object, its offsets counted from the part's start. Column edit-style records are placed by
// the writer and loader at 64.
template <class IO, class Object>
void partFields(IO& io, Object& object) {
    // The cast in rvRecordOf is unchecked, so object.kind must match the actual derived type.
    // There is no default: a kind without a case would pass through with no part fields written or
    // read. The fifteen kinds handled here match the fifteen entries of kObjectSizes, and a new
    // kind needs both.
    switch (object.kind) {
    case RvObjectKind::Bitmap: {
        auto& bitmap = rvRecordOf<RvBitmap>(object);
        // The box fills 0 to 15, so the kind's own fields start at 16. Table blobs, graphs,
        // reports and OLE objects open the same way.
        boxFields(io, 0, bitmap);
        io.attr(16, bitmap.border);
        io.attr(20, bitmap.fileName);
        io.attr(24, bitmap.stretch);
        io.attr(28, bitmap.invert);
        io.attr(32, bitmap.transparentColor);
        io.attr(36, bitmap.rotation);
        io.attr(40, bitmap.page);
        break;
    }
    case RvObjectKind::Column: {
        auto& column = rvRecordOf<RvColumn>(object);
        textualFields(io, column);
        io.attr(40, column.format);
        io.attr(44, column.protect);
        io.template flags<uint16_t>(48, column.fieldFlags);
        io.template word<int16_t>(50, column.rowInDetail);
        io.template word<int16_t>(52, column.column);
        io.template word<int16_t>(54, column.tabSequence);
        io.styleWord(56, column.style);
        // The next field is at 68, because 64 holds the reference to the record that
        // editStyleFields fills.
        io.text(60, column.style.name);
        io.template word<uint8_t>(68, column.accelerator);
        io.template word<int16_t>(70, column.style.limit);
        io.template word<int16_t>(72, column.style.imeMode);
        // The last byte of the part. It needs 75 bytes, or 111 together with the 36 of the head.
        io.template word<uint8_t>(74, column.style.focusRectangle);
        break;
    }
    case RvObjectKind::Compute: {
        auto& compute = rvRecordOf<RvCompute>(object);
        textualFields(io, compute);
        io.attr(40, compute.format);
        io.attr(44, compute.expression);
        io.template flags<uint16_t>(48, compute.fieldFlags);
        io.template word<int16_t>(50, compute.id);
        break;
    }
    case RvObjectKind::Ellipse:
    // Both kinds share one record type and one layout; the kind in the head is what tells them
    // apart.
    case RvObjectKind::Rectangle: shapeFields(io, rvRecordOf<RvShapeObject>(object)); break;
    case RvObjectKind::RoundRectangle: {
        auto& shape = rvRecordOf<RvRoundRectangle>(object);
        shapeFields(io, shape);
        io.attr(60, shape.ellipseHeight);
        io.attr(64, shape.ellipseWidth);
        break;
    }
    case RvObjectKind::Line: {
        auto& line = rvRecordOf<RvLine>(object);
        // A line has end points in place of a box, and its background comes before the pen, so
        // shapeFields does not fit.
        io.attr(0, line.background.mode);
        io.attr(4, line.background.color);
        io.attr(8, line.pen.style);
        io.attr(12, line.pen.width);
        io.attr(16, line.pen.color);
        io.attr(28, line.x1);
        io.attr(32, line.y1);
        io.attr(36, line.x2);
        io.attr(40, line.y2);
        break;
    }
    case RvObjectKind::Text: {
        auto& text = rvRecordOf<RvText>(object);
        textualFields(io, text);
        io.attr(40, text.text);
        break;
    }
    case RvObjectKind::TableBlob: {
        auto& blob = rvRecordOf<RvTableBlob>(object);
        boxFields(io, 0, blob);
        io.text(16, blob.table);
        io.text(20, blob.keyClause);
        io.attr(24, blob.border);
        io.attr(28, blob.templateFile);
        io.attr(32, blob.oleClass);
        io.attr(36, blob.clientName);
        io.template word<int16_t>(40, blob.column);
        break;
    }
    case RvObjectKind::Graph: {
        auto& graph = rvRecordOf<RvGraph>(object);
        boxFields(io, 0, graph);
        io.attr(16, graph.border);
        io.attr(20, graph.graphType);
        io.attr(24, graph.color);
        io.attr(28, graph.backColor);
        io.attr(32, graph.shadeColor);
        io.attr(36, graph.series);
        io.attr(40, graph.seriesSort);
        io.attr(44, graph.category);
        io.attr(48, graph.categorySort);
        io.attr(52, graph.values);
        // The offsets from here on follow from the lengths of the nested parts: 56 + 84 = 140, 140
        // + 84 = 224 for the title, and the axes from 228 at 260 bytes each, at 488 and 748,
        // ending at 1008. The legend text at 1036 ends at 1120, where the range begins.
        auto titleText = io.at(56);
        graphTextFields(titleText, graph.titleText);
        auto pieText = io.at(140);
        graphTextFields(pieText, graph.pieText);
        io.attr(224, graph.title);
        auto categoryAxis = io.at(228);
        graphAxisFields(categoryAxis, graph.categoryAxis);
        auto seriesAxis = io.at(488);
        graphAxisFields(seriesAxis, graph.seriesAxis);
        auto valuesAxis = io.at(748);
        graphAxisFields(valuesAxis, graph.valuesAxis);
        io.attr(1008, graph.perspective);
        io.attr(1012, graph.rotation);
        io.attr(1016, graph.elevation);
        io.attr(1020, graph.depth);
        io.attr(1024, graph.spacing);
        io.attr(1028, graph.overlapPercent);
        io.attr(1032, graph.legend);
        auto legendText = io.at(1036);
        graphTextFields(legendText, graph.legendText);
        io.template word<int16_t>(1120, graph.range);
        break;
    }
    case RvObjectKind::Crosstab: {
        auto& crosstab = rvRecordOf<RvCrosstabDef>(object);
        // Starts directly with its own references: this kind stores no box, border or colour in
        // its part.
        io.attr(0, crosstab.columns);
        io.attr(4, crosstab.rows);
        io.attr(8, crosstab.values);
        io.text(12, crosstab.sourceNames);
        io.template word<uint8_t>(16, crosstab.crosstabOnly);
        io.template word<uint8_t>(17, crosstab.dynamic);
        break;
    }
    case RvObjectKind::Report: {
        // The nest arguments are a reference list at 32, placed by the writer and loader.
        auto& report = rvRecordOf<RvReport>(object);
        boxFields(io, 0, report);
        io.attr(16, report.border);
        io.text(20, report.criteria);
        io.text(24, report.dataObject);
        io.template word<int16_t>(28, report.nestIndex);
        // Ends at 32, where the list of nest arguments begins, so the flags cannot grow in place.
        io.template flags<uint16_t>(30, report.reportFlags);
        break;
    }
    case RvObjectKind::Ole: {
        auto& ole = rvRecordOf<RvOle>(object);
        boxFields(io, 0, ole);
        io.attr(16, ole.border);
        io.attr(20, ole.groupBy);
        io.attr(24, ole.target);
        io.template word<int16_t>(40, ole.activation);
        io.template word<int16_t>(42, ole.displayType);
        io.template word<int16_t>(44, ole.contentsAllowed);
        io.template word<int16_t>(46, ole.linkUpdateOptions);
        io.template word<int16_t>(48, ole.range);
        io.template word<int16_t>(50, ole.type);
        io.template word<int32_t>(56, ole.binaryIndex);
        io.text(80, ole.clientName);
        break;
    }
    case RvObjectKind::Button: {
        auto& button = rvRecordOf<RvButton>(object);
        // Shares the face but not textualFields, since a button keeps its action at 36 and has two
        // alignments of its own at 40 and 44.
        faceFields(io, button);
        io.attr(36, button.action);
        io.attr(40, button.vTextAlign);
        io.attr(44, button.hTextAlign);
        io.attr(48, button.fileName);
        io.attr(52, button.text);
        io.attr(56, button.transparentColor);
        io.attr(60, button.rotation);
        io.attr(64, button.page);
        io.template flags<uint16_t>(72, button.buttonFlags);
        break;
    }
    case RvObjectKind::GroupBox: {
        auto& box = rvRecordOf<RvGroupBox>(object);
        io.font(0, box.font);
        io.attr(4, box.x);
        io.attr(8, box.y);
        io.attr(12, box.height);
        // The word at 16 is skipped, so the width is at 20, and the border, background and colour
        // lie 4 bytes further on than in faceFields. That is why neither boxFields nor faceFields
        // can be used here.
        io.attr(20, box.width);
        io.attr(24, box.border);
        io.attr(28, box.background.mode);
        io.attr(32, box.background.color);
        io.attr(36, box.color);
        io.attr(40, box.text);
        break;
    }
    }
}

}  // namespace rv_image
