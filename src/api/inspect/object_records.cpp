// The records of the objects of each kind.
#include "api/inspect/caller_blocks.h"
#include "base/pool.h"
#include "common/bytes.h"
#include "compiler/crosstab_names.h"
#include "expr/compile.h"
#include "model/objects.h"
#include "services/inspection.h"

namespace {

// The members are filled by position, so the order here has to follow the declaration of the
// record. The same holds for the other infoOf overloads. An attribute that is not set comes out as
// null.
RvInfoFont infoOf(const RvFont& font) {
    return {rvInfoSource(font.height),  rvInfoSource(font.width),       rvInfoSource(font.weight),
            rvInfoSource(font.italic),  rvInfoSource(font.underline),   rvInfoSource(font.strikethrough),
            rvInfoSource(font.charset), rvInfoSource(font.pitch),       rvInfoSource(font.family),
            rvInfoSource(font.face),    rvInfoSource(font.orientation), rvInfoSource(font.escapement)};
}

RvInfoPen infoOf(const RvPen& pen) {
    return {rvInfoSource(pen.style), rvInfoSource(pen.width), rvInfoSource(pen.color)};
}
RvInfoBrush infoOf(const RvBrush& brush) {
    return {rvInfoSource(brush.color), rvInfoSource(brush.hatch)};
}
RvInfoBackground infoOf(const RvBackground& background) {
    return {rvInfoSource(background.mode), rvInfoSource(background.color)};
}

// The nested font comes first and is built by the overload for RvFont, so a change to the font
// record reaches every display text as well.
RvInfoDispAttr infoOf(const RvGraphText& text) {
    return {infoOf(text.font),
            rvInfoSource(text.backColor),
            rvInfoSource(text.textColor),
            rvInfoSource(text.alignment),
            rvInfoSource(text.format),
            rvInfoSource(text.autoSize),
            rvInfoSource(text.displayExpression)};
}

// The last two members are whole display records, one made from the text of the axis and one from
// its label text. A new plain attribute has to go where the record declares it, or all the values
// after it shift by one.
RvInfoAxis infoOf(const RvGraphAxis& axis) {
    return {rvInfoSource(axis.autoScale),
            rvInfoSource(axis.displayEveryNLabels),
            rvInfoSource(axis.dropLines),
            rvInfoSource(axis.frame),
            rvInfoSource(axis.label),
            rvInfoSource(axis.majorDivisions),
            rvInfoSource(axis.majorGridLine),
            rvInfoSource(axis.majorTic),
            rvInfoSource(axis.maximumValue),
            rvInfoSource(axis.minimumValue),
            rvInfoSource(axis.maxValDateTime),
            rvInfoSource(axis.minValDateTime),
            rvInfoSource(axis.minorDivisions),
            rvInfoSource(axis.minorGridLine),
            rvInfoSource(axis.minorTic),
            rvInfoSource(axis.originLine),
            rvInfoSource(axis.primaryLine),
            rvInfoSource(axis.roundTo),
            rvInfoSource(axis.roundToUnit),
            rvInfoSource(axis.scaleType),
            rvInfoSource(axis.scaleValue),
            rvInfoSource(axis.secondaryLine),
            rvInfoSource(axis.shadeBackEdge),
            infoOf(axis.text),
            infoOf(axis.labelText)};
}

// An attribute made of several items is judged by its first one alone. With a number followed by a
// text, the answer is the kind of the number. An attribute without items is judged as a whole.
uint16_t typeOf(const RvAttr& attribute) {
    return static_cast<uint16_t>(
        rvExprResultKind(attribute && !attribute->items.empty() ? attribute->items.front() : attribute));
}

// The records order their members differently, but name them alike.
template <class Record, class Object>
void fillCommon(Record& record, const Object& object) {
    // These four members are required of every record, and a record type without one of them does
    // not compile. The name points into the object's own string, so it is valid only while the
    // object lives and keeps that name. An empty name is given as null.
    record.name = rvInfoName(object.name);
    record.visible = rvInfoSource(object.visible);
    record.tag = rvInfoSource(object.tag);
    record.pointer = rvInfoSource(object.pointer);
    // Only x is tested, and it stands for all four, so a record that declares x has to declare y,
    // width and height too.
    if constexpr (requires { record.x; }) {
        record.x = rvInfoSource(object.x);
        record.y = rvInfoSource(object.y);
        record.width = rvInfoSource(object.width);
        record.height = rvInfoSource(object.height);
    }
    // The test looks at the record alone. If the record has the member and the object does not,
    // compilation fails, so a mismatch cannot turn into a silently empty value. The tests that
    // follow work the same way.
    if constexpr (requires { record.border; })
        record.border = rvInfoSource(object.border);
    if constexpr (requires { record.color; })
        record.color = rvInfoSource(object.color);
    if constexpr (requires { record.alignment; })
        record.alignment = rvInfoSource(object.alignment);
    if constexpr (requires { record.format; })
        record.format = rvInfoSource(object.format);
    if constexpr (requires { record.text; })
        record.text = rvInfoSource(object.text);
    if constexpr (requires { record.fileName; })
        record.fileName = rvInfoSource(object.fileName);
    // From here on the members are nested records, and the type of the object's member picks the
    // infoOf overload that builds them.
    if constexpr (requires { record.font; })
        record.font = infoOf(object.font);
    if constexpr (requires { record.background; })
        record.background = infoOf(object.background);
    if constexpr (requires { record.pen; })
        record.pen = infoOf(object.pen);
    if constexpr (requires { record.brush; })
        record.brush = infoOf(object.brush);
}

// Turns the flag set of an object into separate members. The first six have to exist in every
// record, and the last three are filled only where the record declares them.
template <class Record>
void fillFlags(Record& record, Flags<RvObjectFlag> flags) {
    record.resizeable = flags.has(RvObjectFlag::Resizeable);
    record.moveable = flags.has(RvObjectFlag::Moveable);
    record.slideLeft = flags.has(RvObjectFlag::SlideLeft);
    record.slideUpAllAbove = flags.has(RvObjectFlag::SlideUpAllAbove);
    record.slideUpDirectlyAbove = flags.has(RvObjectFlag::SlideUpDirectlyAbove);
    record.hideSnaked = flags.has(RvObjectFlag::HideSnaked);
    if constexpr (requires { record.heightAutosize; })
        record.heightAutosize = flags.has(RvObjectFlag::HeightAutosize);
    if constexpr (requires { record.sizeToDisplay; })
        record.sizeToDisplay = flags.has(RvObjectFlag::SizeToDisplay);
    if constexpr (requires { record.rightToLeft; })
        record.rightToLeft = flags.has(RvObjectFlag::RightToLeft);
}

// Clears the record, fills in what all kinds have, and leaves the rest to `fillOwn`.
template <class Object, class Record>
void read(const RvInfoContext* context, RvInfoObject any, Record* record, auto&& fillOwn) {
    // Without a record there is nowhere to report to, so nothing happens. Otherwise the record is
    // cleared before the context is examined, and a caller with a closed context or an object of
    // another kind gets an empty record, not old values.
    if (!record)
        return;
    *record = {};
    rvInspect(context, [&](RvInstance& view) {
        // Covers both a null object and one that cannot be taken as the kind asked for.
        const Object* object = any ? any->as<Object>() : nullptr;
        // The answer of rvInspect is not used here, so the caller learns of a refusal only from
        // the empty record.
        if (!object)
            return false;
        fillCommon(*record, *object);
        fillFlags(*record, object->flags);
        // Comes last, so a kind may replace a value that the common part has set. If it fails, for
        // instance because memory runs out, the members filled up to then stay in the record.
        fillOwn(*record, *object, view);
        return true;
    });
}

// The same without a context, for the kinds whose records need nothing of the instance.
template <class Object, class Record>
Record recordOf(const RvObject& any, auto&& fillOwn) {
    // Starts out zeroed and is returned that way for an object of another kind. There is no
    // instance to enter here, so a filler passed to this function takes two arguments, where one
    // passed to read takes three.
    Record record{};
    if (const Object* object = any.as<Object>()) {
        fillCommon(record, *object);
        fillFlags(record, object->flags);
        fillOwn(record, *object);
    }
    return record;
}

// Accepts any number of arguments, so it fits both read and recordOf.
constexpr auto kNothingMore = [](auto&&...) {};

// Some members change their meaning with the edit kind, so a reader has to know the kind before
// using displayColumn, limit or editFormat. Kinds other than the three tested here get only the
// style word, the name and the limit.
void fillEditStyle(RvInfoColumnRecord& record, const RvColumnStyle& style) {
    record.editStyle = style.word();
    record.editName = rvInfoSource(style.name);
    // Only a first value for the edit mask kind, which replaces it below.
    record.limit = static_cast<uint16_t>(style.limit);
    if (style.kind == RvEditKind::DropDownView) {
        // These are plain names, not attributes, so it is an empty string that turns into null
        // here.
        record.ddrvName = rvInfoName(style.ddrv.name);
        record.displayColumn = rvInfoName(style.ddrv.displayColumn);
        record.dataColumn = rvInfoName(style.ddrv.dataColumn);
        record.percentWidth = static_cast<uint16_t>(style.ddrv.percentWidth);
        record.lines = static_cast<uint16_t>(style.ddrv.lines);
    } else if (style.kind == RvEditKind::Edit) {
        record.editFormat = rvInfoSource(style.editFormat);
        record.focusRectangle = style.focusRectangle;
    } else if (style.kind == RvEditKind::EditMask) {
        record.editFormat = rvInfoSource(style.mask.mask);
        // An edit mask has no display column, and the member carries the spin range instead. In
        // the same way limit carries the spin increment: a style with limit 20 and increment 5
        // reports 5.
        record.displayColumn = rvInfoSource(style.mask.spinRange);
        record.limit = static_cast<uint16_t>(style.mask.spinIncrement);
        record.focusRectangle = style.focusRectangle;
    }
}

// Shared by rvInfoColumnOf, which has no context, and rvInfoColumn, which has one, so it may not
// depend on the instance.
void fillColumn(RvInfoColumnRecord& record, const RvColumn& object) {
    constexpr int kTabStep = 10;
    fillEditStyle(record, object.style);
    record.protect = rvInfoSource(object.protect);
    // The record counts from 1 where the object counts from 0, so a stored 0 is reported as 1.
    record.rowInDetail = object.rowInDetail + 1;
    record.column = static_cast<uint16_t>(object.column);
    // A tab sequence of 0 means none was given, and the column number supplies the order in steps
    // of ten. Column 3 then reports 30, while a sequence of 25 is reported as it is.
    record.tabOrder = static_cast<uint16_t>(object.tabSequence != 0 ? object.tabSequence : object.column * kTabStep);
    record.bitmapName = object.fieldFlags.has(RvFieldFlag::BitmapName);
    record.accelerator = object.accelerator;
    // Built from two sources: the first three bits come from the field flags, and the
    // right-to-left bit from the general object flags that fillFlags also reads.
    record.flags = (object.fieldFlags.has(RvFieldFlag::CriteriaRequired) ? RV_INFO_CRITERIA_REQUIRED : 0) |
                   (object.fieldFlags.has(RvFieldFlag::CriteriaOverrideEdit) ? RV_INFO_CRITERIA_OVERRIDE_EDIT : 0) |
                   (object.fieldFlags.has(RvFieldFlag::CrosstabRepeat) ? RV_INFO_CROSSTAB_REPEAT : 0) |
                   (object.flags.has(RvObjectFlag::RightToLeft) ? RV_INFO_RIGHT_TO_LEFT : 0);
}

void fillCompute(RvInfoComputeRecord& record, const RvCompute& object) {
    record.expression = rvInfoSource(object.expression);
    // Worked out from the expression on each call, not read from a stored type.
    record.resultType = typeOf(object.expression);
    record.crosstabRepeat = object.fieldFlags.has(RvFieldFlag::CrosstabRepeat);
}

// For a context's reader, which also gets the instance.
constexpr auto withoutView(auto fill) {
    return [fill](auto& record, const auto& object, RvInstance&) { fill(record, object); };
}

}  // namespace

void RV_API rvInfoBitmap(RvInfoContext* context, RvInfoObject any, RvInfoBitmapRecord* result) {
    read<RvBitmap>(context, any, result, [](RvInfoBitmapRecord& record, const RvBitmap& object, RvInstance&) {
        record.invert = rvInfoSource(object.invert);
    });
}

void RV_API rvInfoBlob(RvInfoContext* context, RvInfoObject any, RvInfoBlobRecord* result) {
    read<RvTableBlob>(context, any, result, [](RvInfoBlobRecord& record, const RvTableBlob& object, RvInstance& view) {
        // The database name belongs to the column description in the table, not to the object,
        // which is why this kind needs the instance. If the column is not found, the name is null.
        const RvColumnDesc* column = view.table().findColumn(object.column);
        record.dbName = column ? rvInfoName(column->dbName) : nullptr;
        // The table and the key clause are passed without the test for emptiness that rvInfoName
        // makes, so an empty one arrives as an empty text and not as null.
        record.table = object.table.c_str();
        record.keyClause = object.keyClause.c_str();
        record.templateFile = rvInfoSource(object.templateFile);
        record.oleClass = rvInfoSource(object.oleClass);
        record.clientName = rvInfoSource(object.clientName);
    });
}

void RV_API rvInfoButton(RvInfoContext* context, RvInfoObject any, RvInfoButtonRecord* result) {
    read<RvButton>(context, any, result, [](RvInfoButtonRecord& record, const RvButton& object, RvInstance&) {
        record.action = rvInfoSource(object.action);
        record.vTextAlign = rvInfoSource(object.vTextAlign);
        record.hTextAlign = rvInfoSource(object.hTextAlign);
        // Buttons keep these two in a flag set of their own, apart from the general flags that
        // read has already handled.
        record.defaultPicture = object.buttonFlags.has(RvButtonFlag::DefaultPicture);
        record.suppressEventProcessing = object.buttonFlags.has(RvButtonFlag::SuppressEventProcessing);
    });
}

// Returns the record by value, but its name still points into the object, so the object has to
// outlive the use of the record.
RvInfoColumnRecord rvInfoColumnOf(const RvObject& object) {
    return recordOf<RvColumn, RvInfoColumnRecord>(object, fillColumn);
}

RvInfoTextRecord rvInfoTextOf(const RvObject& object) {
    return recordOf<RvText, RvInfoTextRecord>(object, kNothingMore);
}

void RV_API rvInfoColumn(RvInfoContext* context, RvInfoObject any, RvInfoColumnRecord* result) {
    read<RvColumn>(context, any, result, withoutView(fillColumn));
}

void RV_API rvInfoCompute(RvInfoContext* context, RvInfoObject any, RvInfoComputeRecord* result) {
    read<RvCompute>(context, any, result, withoutView(fillCompute));
}

void RV_API rvInfoGraph(RvInfoContext* context, RvInfoObject any, RvInfoGraphRecord* result) {
    read<RvGraph>(context, any, result, [](RvInfoGraphRecord& record, const RvGraph& object, RvInstance&) {
        record.graphType = rvInfoSource(object.graphType);
        record.backColor = rvInfoSource(object.backColor);
        record.shadeColor = rvInfoSource(object.shadeColor);
        record.perspective = rvInfoSource(object.perspective);
        record.rotation = rvInfoSource(object.rotation);
        record.title = rvInfoSource(object.title);
        record.series = rvInfoSource(object.series);
        record.seriesSort = rvInfoSource(object.seriesSort);
        record.category = rvInfoSource(object.category);
        record.categorySort = rvInfoSource(object.categorySort);
        record.values = rvInfoSource(object.values);
        record.spacing = rvInfoSource(object.spacing);
        record.depth = rvInfoSource(object.depth);
        record.elevation = rvInfoSource(object.elevation);
        record.overlapPercent = rvInfoSource(object.overlapPercent);
        record.legend = rvInfoSource(object.legend);
        // Each of these three texts brings its own font and colours, independent of the font and
        // colours of the graph itself.
        record.titleText = infoOf(object.titleText);
        record.pieText = infoOf(object.pieText);
        record.legendText = infoOf(object.legendText);
        record.seriesAxis = infoOf(object.seriesAxis);
        record.categoryAxis = infoOf(object.categoryAxis);
        record.valuesAxis = infoOf(object.valuesAxis);
        record.range = static_cast<uint16_t>(object.range);
        // The three types are derived from the same attributes whose sources are given above. If
        // the values consist of two expressions, valuesType describes the first.
        record.seriesType = typeOf(object.series);
        record.categoryType = typeOf(object.category);
        record.valuesType = typeOf(object.values);
    });
}

void RV_API rvInfoGroupBox(RvInfoContext* context, RvInfoObject any, RvInfoGroupBoxRecord* result) {
    read<RvGroupBox>(context, any, result, kNothingMore);
}

void RV_API rvInfoLine(RvInfoContext* context, RvInfoObject any, RvInfoLineRecord* result) {
    read<RvLine>(context, any, result, [](RvInfoLineRecord& record, const RvLine& object, RvInstance&) {
        // The two end points are attributes of the line alone, so the common part does not fill
        // them.
        record.x1 = rvInfoSource(object.x1);
        record.y1 = rvInfoSource(object.y1);
        record.x2 = rvInfoSource(object.x2);
        record.y2 = rvInfoSource(object.y2);
    });
}

void RV_API rvInfoOle(RvInfoContext* context, RvInfoObject any, RvInfoOleRecord* result) {
    // Captures the context because the contents are allocated in its pool and heap. The body runs
    // only for an open context, so the pointer can be followed here without another test.
    read<RvOle>(context, any, result, [&](RvInfoOleRecord& record, const RvOle& object, RvInstance&) {
        record.target = rvInfoSource(object.target);
        record.groupBy = rvInfoSource(object.groupBy);
        record.clientName = rvInfoSource(object.clientName);
        record.activation = object.activation;
        record.displayType = object.displayType;
        record.contentsAllowed = object.contentsAllowed;
        record.linkUpdateOptions = object.linkUpdateOptions;
        record.range = object.range;
        record.type = static_cast<uint16_t>(object.type);
        // Tells only whether there is an index, not which one.
        record.hasBinaryIndex = object.binaryIndex != 0;
        // Without contents, data keeps the null from the clearing in read.
        if (object.contents) {
            // The size goes in front as a 32-bit number, so that a reader of the bare pointer can
            // tell how much follows. The packed string ends with this block, hence the copy into
            // memory of the host's pool.
            const std::string block = packBytes(uint32_t{object.contents->size()}, *object.contents);
            record.data = std::memcpy(RvCallerBlocks{*context}.make<char>(block.size()), block.data(), block.size());
        }
    });
}

// Ovals and rectangles share one record type, so the record does not show which of the two
// functions filled it.
void RV_API rvInfoOval(RvInfoContext* context, RvInfoObject any, RvInfoShapeRecord* result) {
    read<RvEllipse>(context, any, result, kNothingMore);
}

void RV_API rvInfoRect(RvInfoContext* context, RvInfoObject any, RvInfoShapeRecord* result) {
    read<RvRectangle>(context, any, result, kNothingMore);
}

void RV_API rvInfoReport(RvInfoContext* context, RvInfoObject any, RvInfoReportRecord* result) {
    read<RvReport>(context, any, result, [&](RvInfoReportRecord& record, const RvReport& object, RvInstance&) {
        record.criteria = rvInfoSource(object.criteria);
        record.dataObject = rvInfoSource(object.dataObject);
        // The list is null if there are no arguments. An argument that is not set still takes its
        // place, so three arguments with the second unset give a count of 3 and a null in the
        // middle, and the positions stay right.
        record.nestArguments = RvCallerBlocks{*context}.counted<RvInfoTextList>(
            object.nestArguments, [](const RvAttr& argument) { return rvInfoSource(argument); });
        record.newPage = object.reportFlags.has(RvReportFlag::NewPage);
        record.trailFooter = object.reportFlags.has(RvReportFlag::TrailFooter);
    });
}

void RV_API rvInfoRoundRect(RvInfoContext* context, RvInfoObject any, RvInfoRoundRectRecord* result) {
    read<RvRoundRectangle>(context, any, result,
                           [](RvInfoRoundRectRecord& record, const RvRoundRectangle& object, RvInstance&) {
                               // The two measures of the corner ellipse are all that this record
                               // adds to the common part.
                               record.ellipseWidth = rvInfoSource(object.ellipseWidth);
                               record.ellipseHeight = rvInfoSource(object.ellipseHeight);
                           });
}

void RV_API rvInfoText(RvInfoContext* context, RvInfoObject any, RvInfoTextRecord* result) {
    read<RvText>(context, any, result, kNothingMore);
}

// Unlike the others, it leaves what it does not fill as it was.
void RV_API rvInfoCrosstab(RvInfoContext* context, RvInfoObject any, RvInfoCrosstabRecord* record) {
    // Does not go through read, which would clear the record. The record is therefore tested for
    // null here, together with the object.
    rvInspect(context, [&](RvInstance& view) {
        const auto* object = any ? any->as<RvCrosstabDef>() : nullptr;
        if (!object || !record)
            return false;
        record->columns = rvInfoSource(object->columns);
        record->rows = rvInfoSource(object->rows);
        record->values = rvInfoSource(object->values);
        // Clears just the two bits that are set again below. Other bits that the caller keeps in
        // flags survive, and a crosstab bit left from an earlier call does not.
        record->flags &= ~(RV_INFO_CROSSTAB_ONLY | RV_INFO_CROSSTAB_DYNAMIC);
        record->flags |=
            (object->crosstabOnly ? RV_INFO_CROSSTAB_ONLY : 0) | (object->dynamic ? RV_INFO_CROSSTAB_DYNAMIC : 0);
        // If there are no names, sourceNames keeps the value the caller had in it. The list is
        // made with a null heap, not the heap of the context, and rvDeleteCrosstabSourceList
        // releases it.
        if (const auto names = rvCrosstabSourceNameList(view); !names.empty())
            record->sourceNames = RvCallerBlocks{context->pool, nullptr}.textList(names);
        return true;
    });
}

// The list of a definition that has ended has gone with its pool.
void RV_API rvDeleteCrosstabSourceList(RvHandle definition, VmList* names) {
    if (!RvInstance::fromHandle(definition))
        return;
    // The texts were allocated one by one, so they are freed one by one, and before the list,
    // which is still needed to reach them.
    for (uint32_t index = 0; index < vmListCount(names); ++index)
        RvPool::free(vmListItem(names, index));
    vmListDestroy(names);
}
