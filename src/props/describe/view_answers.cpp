// The paths that begin with "recordview.".
#include <fmt/format.h>
#include <kfrtc/messages.h>

#include "base/pool.h"
#include "base/quoting.h"
#include "base/strings.h"
#include "data/sql/select_text.h"
#include "model/attributes/tables.h"
#include "model/names.h"
#include "model/objects.h"
#include "model/units.h"
#include "props/describe/answers.h"
#include "props/rich_text_control.h"
#include "props/writer/syntax_writer.h"
#include "services/crosstab.h"
#include "services/editor.h"
#include "services/frame.h"
#include "services/persist.h"
#include "window/grid/grid.h"
#include "window/input/cell_selection.h"
#include "window/layout/viewport.h"
#include "window/page/printer.h"

namespace {

// A source of another kind than asked for is answered with this, and the request goes on.
constexpr std::string_view kWrongSource = "!";

using Answer = std::optional<std::string>;
using Reader = Answer (*)(RvInstance& view);

Answer answer(std::string_view text) {
    return std::string{text};
}

Answer answer(int number) {
    return std::to_string(number);
}

Answer unitsX(const RvInstance& view, int pixels) {
    return answer(rvObjPixelsToUnitsX(view, pixels));
}

Answer rowOnPage(RvInstance& view, int row) {
    return answer(view.isRichText() ? rvSend(view, RTC_CURRENTROW) : std::min(row + 1, view.table().rowCount()));
}

Answer printerName(RvInstance& view) {
    const RvPrinter printer = rvGetPrinterDC(view, false);
    return printer.dc ? rvMessageLoad(RvString::PrinterOnPort, {printer.device, printer.port}) : answer(kAbsent);
}

Answer sqlSelect(RvInstance& view) {
    const std::optional<std::string> select = rvSelectFromKFSelect(view);
    return select ? rvSyntaxQuote(*select) : answer(kWrongSource);
}

Answer selectAsWritten(RvInstance& view) {
    switch (view.table().source) {
    case RvSourceKind::Select: return rvGetSelectText(view, false).value_or("");
    case RvSourceKind::Unbound: return answer(kAbsent);
    default: return answer(kWrongSource);
    }
}

Answer procedure(RvInstance& view) {
    return view.table().source == RvSourceKind::Procedure ? rvSyntaxQuote(rvGetSelectText(view, false).value_or(""))
                                                          : answer(kWrongSource);
}

Answer gridColumns(RvInstance& view) {
    const RvGridColumnTable* grid = rvGridColumns(view);
    if (!grid)
        return answer(kAbsent);
    std::vector<std::string> numbers;
    for (int index = 0; index < grid->size(); ++index) {
        if (const RvFieldObject* field = grid->objectAt(index))
            numbers.push_back(
                std::to_string(field->as<RvCompute>() ? field->as<RvCompute>()->id : rvColumnNumberOf(*field)));
    }
    return join(numbers, "\t");
}

const RvCrosstabDef& crosstabOf(const RvInstance& view) {
    const RvCrosstabDef* crosstab = rvFindCrosstabObject(view);
    rvRequire(crosstab != nullptr);
    return *crosstab;
}

Answer staticMode(RvInstance& view) {
    rvRequire(rvCrosstabDefinition(view) != nullptr);
    return answer(rvYesNo(rvCrosstabIsStatic(view)));
}

Answer querySort(RvInstance& view) {
    return answer(view.modeFlags.has(RvMode::QuerySortByName) ? "name"
                                                              : rvYesNo(view.modeFlags.has(RvMode::QuerySort)));
}

Answer storageMode(RvInstance& view) {
    return answer(rvWordOfValue(kStorageWords, view.table().diskStorage ? RvStorageMode::Disk : RvStorageMode::Memory));
}

// What a generated crosstab's definition answers.
constexpr RvWord<Reader> kDefinitionReaders[] = {
    {"bands", [](RvInstance& view) -> Answer { return rvDescribeBands(view); }},
    {"column.count", [](RvInstance& view) { return answer(view.table().columnCount()); }},
    {"crosstab.columns", [](RvInstance& view) -> Answer { return rvDescribeValue(crosstabOf(view).columns); }},
    {"crosstab.rows", [](RvInstance& view) -> Answer { return rvDescribeValue(crosstabOf(view).rows); }},
    {"crosstab.sourcenames", [](RvInstance& view) -> Answer { return crosstabOf(view).sourceNames.value_or(""); }},
    {"crosstab.values", [](RvInstance& view) -> Answer { return rvDescribeValue(crosstabOf(view).values); }},
    {"name", [](RvInstance&) { return answer("recordview"); }},
    {"nested", [](RvInstance& view) { return answer(rvYesNo(view.isNested())); }},
    {"objects", [](RvInstance& view) -> Answer { return rvDescribeObjects(view); }},
    {"print.preview.zoom",
     [](RvInstance& view) { return answer(view.previewZoom != 0 ? view.previewZoom : kRvNoZoom); }},
    {"printer", printerName},
    {"querymode", [](RvInstance& view) { return answer(rvYesNo(view.inQueryMode())); }},
    {"querysort", querySort},
    {"storagepagesize",
     [](RvInstance& view) -> Answer { return fmt::format("Storage Pagesize = {}", view.state<RvPool>().pageSize()); }},
    {"syntax", [](RvInstance& view) -> Answer { return rvSyntaxWrite(view); }},
    {"table.data.storage", storageMode},
    {"table.filter",
     [](RvInstance& view) -> Answer {
         return rvSyntaxQuote(view.table().filter ? rvSourceOf(view.table().filter) : kAbsent);
     }},
    {"table.gridcolumns", gridColumns},
    {"table.procedure", procedure},
    {"table.select", sqlSelect},
    {"table.select.attribute", selectAsWritten},
    {"table.sort",
     [](RvInstance& view) { return view.table().sort.empty() ? answer(kAbsent) : rvSortText(view.table().sort); }},
    {"table.sqlselect", sqlSelect},
    {"type", [](RvInstance&) { return answer("recordview"); }},
    {"zoom", [](RvInstance& view) { return answer(view.zoom != 0 ? view.zoom : kRvNoZoom); }},
};

// What always comes from the RecordView on screen.
constexpr RvWord<Reader> kShownReaders[] = {
    {"crosstab.staticmode", staticMode},
    {"data", rvDescribeData},
    {"data.htmltable", [](RvInstance& view) -> Answer { return rvGenerateHtmlTable(view).table; }},
    {"firstrowonpage", [](RvInstance& view) { return rowOnPage(view, view.table().firstVisibleRow); }},
    {"font.bias", [](RvInstance& view) { return answer(view.fontBias); }},
    {"horizontalscrollmaximum", [](RvInstance& view) { return unitsX(view, rvViewport(view).pane(false).range); }},
    {"horizontalscrollmaximum2", [](RvInstance& view) { return unitsX(view, rvViewport(view).pane(true).range); }},
    {"horizontalscrollposition", [](RvInstance& view) { return unitsX(view, rvViewport(view).pane(false).position); }},
    {"horizontalscrollposition2", [](RvInstance& view) { return unitsX(view, rvViewport(view).pane(true).position); }},
    {"horizontalscrollsplit", [](RvInstance& view) { return unitsX(view, rvViewport(view).split); }},
    {"htmltable.stylesheet", [](RvInstance& view) -> Answer { return rvGenerateHtmlTable(view).styleSheet; }},
    {"lastrowonpage", [](RvInstance& view) { return rowOnPage(view, view.table().lastVisibleRow); }},
    {"selected", [](RvInstance& view) -> Answer { return rvSelectToText(view); }},
    {"selected.data", [](RvInstance& view) -> Answer { return rvSelectCopyText(view); }},
    {"storage",
     [](RvInstance& view) -> Answer {
         return std::to_string(view.state<RvPool>().bytesInUse() + view.table().rows->bytesInUse());
     }},
    {"syntax.data", [](RvInstance& view) -> Answer { return rvDescribeDataStatement(view); }},
    {"verticalscrollmaximum",
     [](RvInstance& view) { return answer(rvObjPixelsToUnitsY(view, rvViewport(view).rangeY)); }},
    {"verticalscrollposition", [](RvInstance& view) { return answer(rvCurrentRowY(view)); }},
};

Answer crosstabData(const RvTableSpec& table, RvTokens& tokens, bool indexed) {
    const int index = indexed ? rvRequired(tokens.integer()) : 0;
    rvRequire(!indexed || tokens.accept(RvTokenKind::Close));
    const bool exists = index >= 0 && index < std::ssize(table.crosstabData);
    return answer(exists ? table.crosstabData[static_cast<size_t>(index)] : kAbsent);
}

Answer sectionText(RvInstance& view, std::string_view name) {
    const std::string text = view.isRichText() ? rvRichTextSection(view, rvSectionOf(name)) : "";
    return text.empty() ? Answer{} : rvSyntaxQuote(text);
}

Answer storedSetting(RvInstance& view, std::string_view name) {
    const RvAttributeTable table = rvAttributesOf(view);
    const RvAttribute& attribute = rvDescribable(view, table, name);
    rvRequire(attribute.prefix != "htmltable." || view.html.present);
    if (attribute.form == RvValueForm::AttributeList)
        return table.listing();
    if (attribute.name.ends_with(".text"))
        return sectionText(view, name);
    if (attribute.has(RvRule::RichTextOnly))
        attribute.scalar().set(rvRichTextSetting(view, attribute));
    return rvDescribeField(attribute);
}

}  // namespace

std::optional<std::string> rvDescribeRecordView(const RvDescribeScope& scope, std::string_view name) {
    if (const std::optional<RvBandPath> path = rvReadBandPath(scope.definition, name, scope.tokens))
        return rvDescribeField(rvAttributesOf(path->band)[path->attribute]);

    // After any other name a parenthesis is dropped.
    const bool indexed = scope.tokens.accept(RvTokenKind::Open);
    if (name == "table.crosstabdata")
        return crosstabData(scope.definition.table(), scope.tokens, indexed);
    if (const std::optional<Reader> reader = rvValueOfWord(kShownReaders, name))
        return (*reader)(scope.shown);
    if (const std::optional<Reader> reader = rvValueOfWord(kDefinitionReaders, name))
        return (*reader)(scope.definition);
    return storedSetting(name.starts_with("help.typeid") ? scope.shown : scope.definition, name);
}
