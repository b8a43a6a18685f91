// The records of the RecordView as a whole and of its table.
#include <ranges>

#include "api/inspect/caller_blocks.h"
#include "data/sql/select_text.h"
#include "expr/attributes.h"
#include "expr/compile.h"
#include "model/objects.h"
#include "model/units.h"
#include "props/describe/answers.h"

namespace {

void fillPrinting(RvInfoViewRecord& record, const RvInstance& view) {
    const RvPrintSettings& print = view.print;
    copyText(record.documentName, sizeof record.documentName, print.documentName.value_or(""));
    record.orientation = print.orientation;
    record.marginLeft = print.marginLeft;
    record.marginRight = print.marginRight;
    record.marginTop = print.marginTop;
    record.marginBottom = print.marginBottom;
    record.printColumnsWidth = print.columnsWidth;
    record.printColumns = static_cast<uint16_t>(print.columns);
    record.paperSize = static_cast<uint16_t>(print.paperSize);
    record.paperSource = static_cast<uint16_t>(print.paperSource);
    record.printPrompt = view.modeFlags.has(RvMode::PrintPrompt);
    record.printButtons = view.auxFlags.has(RvAux::PrintButtons);
    record.previewButtons = view.auxFlags.has(RvAux::PreviewButtons);
}

void fillLabel(RvInfoViewRecord& record, const RvLabelSettings& label) {
    record.rowsPerDetail = 1;
    record.labelName = rvInfoSource(label.name);
    record.labelWidth = static_cast<uint16_t>(label.width);
    record.labelHeight = static_cast<uint16_t>(label.height);
    record.labelRows = static_cast<uint16_t>(label.rows);
    record.labelRowsSpacing = static_cast<uint16_t>(label.rowsSpacing);
    record.labelColumns = static_cast<uint16_t>(label.columns);
    record.labelColumnsSpacing = static_cast<uint16_t>(label.columnsSpacing);
    record.labelEllipseHeight = static_cast<uint16_t>(label.ellipseHeight);
    record.labelEllipseWidth = static_cast<uint16_t>(label.ellipseWidth);
    record.labelTopDown = label.topDown;
    record.labelSheet = label.sheet;
    record.labelShape =
        static_cast<int>(RvShapeObject::holds(label.shape) ? label.shape : RvObjectKind::RoundRectangle);
}

uint16_t fieldFlags(RvInstance& view, const RvFieldObject& field) {
    return RV_FIELD_VISIBLE | (field.fieldFlags.has(RvFieldFlag::LineRemove) ? RV_FIELD_LINE_REMOVE : 0) |
           (field.fieldFlags.has(RvFieldFlag::Multiline) ? RV_FIELD_MULTILINE : 0) |
           (field.flags.has(RvObjectFlag::WidthAutosize) ? 0 : RV_FIELD_FIXED_WIDTH) |
           (rvExprEvalNumberAttr(view, field.alignment, view.table().currentRow) == 1 ? RV_FIELD_RIGHT_ALIGNED : 0);
}

// Each later field goes in right behind the first. The records outlive the context.
template <class Record>
const Record* fieldList(RvInstance& view, const RvObjectList& fields, const RvCallerBlocks& blocks) {
    Record* head = nullptr;
    for (const auto& object : fields) {
        const RvFieldObject& field = *object->as<RvFieldObject>();
        Record* record = blocks.make<Record>();
        record->name = rvInfoName(field.name);
        record->format = rvInfoSource(field.format);
        record->flags = fieldFlags(view, field);
        record->width = static_cast<uint16_t>(rvExprEvalNumberAttr(view, field.width, view.table().currentRow));
        if constexpr (std::is_same_v<Record, RvInfoComputeField>) {
            const RvAttr& expression = field.as<RvCompute>()->expression;
            record->expression = rvInfoSource(expression);
            record->resultType = static_cast<uint16_t>(rvExprResultKind(expression));
        }
        if (head) {
            record->next = head->next;
            head->next = record;
        } else {
            head = record;
        }
    }
    return head;
}

void fillRichText(RvInfoViewRecord& record, RvInstance& view, const RvCallerBlocks& blocks) {
    const RvRichTextDef& settings = view.richText;
    record.detailText = rvInfoSource(settings.detailText);
    record.headerText = rvInfoSource(settings.headerText);
    record.footerText = rvInfoSource(settings.footerText);
    record.initialFile = rvInfoSource(settings.initialFile);
    record.computeFields = fieldList<RvInfoComputeField>(view, settings.computes, blocks);
    record.columnFields = fieldList<RvInfoColumnField>(view, settings.inputFields, blocks);
    record.headerFooter = settings.options.has(RvRichTextOption::HeaderFooter);
    record.wordWrap = settings.options.has(RvRichTextOption::WordWrap);
    record.returnsVisible = settings.options.has(RvRichTextOption::ReturnsVisible);
    record.spacesVisible = settings.options.has(RvRichTextOption::SpacesVisible);
    record.tabsVisible = settings.options.has(RvRichTextOption::TabsVisible);
    record.inputFieldsVisible = settings.options.has(RvRichTextOption::InputFieldsVisible);
    record.pictureFrame = settings.options.has(RvRichTextOption::PictureFrame);
    record.inputFieldNamesVisible = settings.options.has(RvRichTextOption::InputFieldNamesVisible);
    record.popMenu = settings.options.has(RvRichTextOption::PopMenu);
    record.toolBar = settings.options.has(RvRichTextOption::ToolBar);
    record.tabBar = settings.options.has(RvRichTextOption::TabBar);
    record.rulerBar = settings.options.has(RvRichTextOption::RulerBar);
    record.displayOnly = settings.options.has(RvRichTextOption::ReadOnly);
    record.unitsPerInch = rvRichTextUnitsPerInch(view);
    record.inputFieldBackColor = settings.inputFieldBackColor;
    record.backColor = settings.backColor;
}

RvInfoArgument describeArgument(const RvArgument& argument) {
    RvInfoArgument entry{};
    copyText(entry.name, sizeof entry.name, argument.name);
    switch (argument.type) {
    case RvColumnType::Number: entry.type = RV_ARGTYPE_NUMBER; break;
    case RvColumnType::Char: entry.type = RV_ARGTYPE_STRING; break;
    case RvColumnType::DateTime: entry.type = RV_ARGTYPE_DATETIME; break;
    case RvColumnType::Date: entry.type = RV_ARGTYPE_DATE; break;
    case RvColumnType::Time: entry.type = RV_ARGTYPE_TIME; break;
    default: return entry;
    }
    entry.type += argument.isList;
    return entry;
}

std::string dataStatement(const RvTableSpec& table) {
    std::string text = "data(";
    for (const std::vector<RvValue>& row : table.inlineRows) {
        for (const RvColumnDesc& column : table.columns | std::views::drop(1)) {
            if (column.type == RvColumnType::Blob || column.isDestroyed() || column.compute)
                continue;
            const auto literal =
                column.number < std::ssize(row) ? rvDataLiteral(row[column.number], column.type) : std::nullopt;
            text += literal ? *literal + ", " : "null ";
        }
    }
    return text + ") ";
}

}  // namespace

void RV_API rvInfoRecordView(RvInfoContext* context, RvInfoViewRecord* result) {
    if (!result)
        return;
    RvInfoViewRecord& record = *result = {};
    rvInspect(context, [&](RvInstance& view) {
        record.timerInterval = view.timerInterval;
        record.color = view.color;
        record.rowsPerDetail = view.rowsPerDetail;
        record.pointer = rvInfoSource(view.pointer);
        record.units = static_cast<uint16_t>(view.units);
        record.processing = static_cast<uint16_t>(view.processing);
        record.gridLines = static_cast<uint16_t>(view.gridLines);
        record.rowResize = static_cast<uint16_t>(view.rowResize);
        record.oleClientClass = rvInfoSource(view.table().oleClientClass);
        record.oleClientName = rvInfoSource(view.table().oleClientName);
        record.gridColumnMove = view.modeFlags.has(RvMode::GridColumnMove);
        record.selectedMouse = view.stateFlags.has(RvState::MouseSelection);
        fillPrinting(record, view);
        if (view.processing == RvProcessing::Label)
            fillLabel(record, view.label);
        if (view.isRichText())
            fillRichText(record, view, {context->pool, nullptr});
        return true;
    });
}

void RV_API rvInfoTable(RvInfoContext* context, RvInfoTableRecord* record) {
    if (!record)
        return;
    *record = {};
    rvInspect(context, [&](RvInstance& view) {
        const RvTableDesc& table = view.table();
        const RvCallerBlocks blocks{*context};
        context->nextColumn = 0;
        auto* arguments = blocks.counted<RvInfoArgumentList>(table.arguments, describeArgument);
        if (arguments)
            arguments->capacity = arguments->count;
        *record = {
            .sort = blocks.sortList(table.sort),
            .arguments = arguments,
            .updateTable = rvInfoSource(table.updateTable),
            .filter = rvInfoSource(table.filter),
            .source =
                table.source == RvSourceKind::None ? nullptr : blocks.text(rvGetSelectText(view, false).value_or("")),
            .language = rvInfoSource(table.language),
            .data = table.inlineRows.empty() ? nullptr : blocks.text(dataStatement(table)),
            .columns = static_cast<uint16_t>(table.columnCount()),
            .sourceKind = static_cast<uint16_t>(table.source),
            .updateWhere = static_cast<uint16_t>(table.updateWhere),
            .updateKeyInPlace = table.flags.has(RvTableFlag::UpdateKeyInPlace),
            .updatable = table.updateTable && !table.keyColumns().empty(),
            .retrieveAsNeeded = table.flags.has(RvTableFlag::RetrieveAsNeeded),
            .diskStorage = table.diskStorage,
            .crosstabData = blocks.counted<RvInfoTextList>(table.crosstabData, std::mem_fn(&std::string::c_str))};
        return true;
    });
}
