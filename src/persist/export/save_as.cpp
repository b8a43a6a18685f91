#include "persist/export/save_as.h"

#include <recordview/exchange.h>
#include <recordview/results.h>

#include <array>
#include <span>

#include "base/strings.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/scope.h"
#include "common/wide.h"
#include "compiler/compile.h"
#include "data/query/query_mode.h"
#include "data/sql/statement.h"
#include "data/values/entry.h"
#include "model/instance.h"
#include "persist/export/html_table.h"
#include "persist/print/metafile.h"
#include "persist/report/elements.h"
#include "persist/report/ole_data.h"
#include "persist/report/report_file.h"
#include "persist/storage/own_storage.h"
#include "services/persist.h"
#include "services/props.h"

namespace {

struct WrittenColumn {
    int number;
    RvColumnType type;
    VmSaveAsKind kind;
    int width;
};

std::optional<WrittenColumn> writtenAs(const RvColumnDesc& column) {
    constexpr int kNumberWidth = 8;
    if (column.isDestroyed())
        return std::nullopt;
    switch (column.type) {
    case RvColumnType::Char: return WrittenColumn{column.number, column.type, VM_SAVE_CHAR, column.length - 1};
    case RvColumnType::DateTime:
    case RvColumnType::Date:
    case RvColumnType::Time: {
        const auto kind = static_cast<VmSaveAsKind>(VM_SAVE_DATETIME + static_cast<int>(column.type) -
                                                    static_cast<int>(RvColumnType::DateTime));
        return WrittenColumn{column.number, column.type, kind, column.length};
    }
    case RvColumnType::Decimal: return WrittenColumn{column.number, column.type, VM_SAVE_DECIMAL, column.decimals};
    case RvColumnType::Number:
    case RvColumnType::Real:
    case RvColumnType::Long:
    case RvColumnType::UnsignedLong: return WrittenColumn{column.number, column.type, VM_SAVE_NUMBER, kNumberWidth};
    default: return std::nullopt;
    }
}

// What follows the last dot of the database name, or else of the name.
std::string headingOf(const RvColumnDesc& column) {
    const std::string& name = !column.dbName.empty() ? column.dbName : column.name;
    if (name.empty())
        return "col_" + std::to_string(column.number);
    return std::string{rvLastNamePart(name)};
}

// An SQL file makes the table that its rows came from: the one that they are written back to, or else the table of
// the first column that names one.
std::string sqlTableOf(const RvTableDesc& table, std::span<const WrittenColumn> columns) {
    if (table.updateTable && !table.updateTable->empty())
        return *table.updateTable;
    for (const WrittenColumn& column : columns) {
        const std::string& name = table.columns[column.number].dbName;
        if (const size_t last = rvLastNamePart(name).size(); last + 1 < name.size())
            return name.substr(0, name.size() - last - 1);
    }
    return {};
}

// Whole numbers are declared as such; every other number as the double that its kind gives.
const char* sqlTypeOf(RvColumnType type) {
    switch (type) {
    case RvColumnType::Long: return "INTEGER";
    case RvColumnType::UnsignedLong: return "BIGINT";
    case RvColumnType::Real: return "REAL";
    default: return nullptr;
    }
}

// With a statement, texts, dates and times of an SQL file are written as that database writes them, so that a text
// means itself there whatever the database makes of a backslash.
bool writeValue(VmTableWriter* writer, const RvValueView& value, VmDbStatement* statement, RvColumnType type) {
    if (rvIsNull(value))
        return vmSaveAsValue(writer, nullptr);
    if (statement && std::holds_alternative<RvDateTime>(value))
        return vmSaveAsLiteral(writer, rvSqlLiteral(statement, value, type).c_str());
    if (const auto* text = std::get_if<std::string_view>(&value)) {
        const std::string plain{*text};
        return statement ? vmSaveAsTextLiteral(writer, plain.c_str(), rvSqlLiteral(statement, value, type).c_str())
                         : vmSaveAsValue(writer, plain.c_str());
    }
    if (const auto* moment = std::get_if<RvDateTime>(&value))
        return vmSaveAsValue(writer, static_cast<const VmDateTime*>(moment));
    if (const auto* decimal = std::get_if<RvDecimal>(&value))
        return vmSaveAsValue(writer, static_cast<const VmDecimal*>(decimal));
    // A real is written with the digits that it is shown with, which read back as the same real.
    const auto* real = std::get_if<float>(&value);
    const double number = real ? widenedReal(*real) : rvNumberOf(value).value_or(0);
    return vmSaveAsValue(writer, &number);
}

}  // namespace

long rvSaveAsTable(RvInstance& view, const RvSaveAsRequest& request) {
    std::vector<WrittenColumn> columns;
    const RvTableDesc& table = view.table();
    for (int number = 1; number <= table.columnCount(); ++number) {
        if (const auto written = writtenAs(table.columns[number]))
            columns.push_back(*written);
    }
    // The caller's connection is asked, or the view's own, which it makes as a retrieve does; a view with neither is
    // not made to ask for one only to save a file.
    std::optional<RvDbStatement> statement;
    if (request.format == RV_SAVE_SQL && table.source != RvSourceKind::None &&
        (rvTransactionOf(table) || rvConnectsByItself(table)))
        statement = rvDbStatementBegin(view);
    view.checkAlive();
    VmDbStatement* literals = statement ? static_cast<VmDbStatement*>(*statement) : nullptr;
    std::array<char, 512> reason{};
    VmTableWriter* writer =
        vmSaveAsOpenWithReason(request.format, request.fileName.c_str(), request.flags, reason.data(), reason.size());
    if (!writer) {
        view.state<RvSaveAsOutcome>().reason = reason.data();
        return RV_ERROR;
    }
    bool written = true;
    for (const WrittenColumn& column : columns) {
        written = written &&
                  vmSaveAsHeading(writer, headingOf(table.columns[column.number]).c_str(), column.width, column.kind);
        if (const char* type = sqlTypeOf(column.type); type && request.format == RV_SAVE_SQL)
            written = written && vmSaveAsColumnType(writer, type);
    }
    if (const std::string name = sqlTableOf(table, columns); !name.empty() && request.format == RV_SAVE_SQL)
        written = written && vmSaveAsTableName(writer, name.c_str());
    const RvRowStore& rows = *table.rows;
    const int rowCount = rows.count();
    std::string scratch;
    // An SQL file is read as the table's own rows, where a text that came cut short would pass for the whole of it.
    std::string refusal;
    for (int row = 0; written && row < rowCount; ++row) {
        const RvRow& record = rows.row(row);
        for (const WrittenColumn& column : columns) {
            if (written && request.format == RV_SAVE_SQL && record.isCut(column.number, RvStandIn::Current)) {
                refusal = rvMessageLoad(RvString::CutTextNotSaved,
                                        {std::to_string(row + 1), headingOf(table.columns[column.number])});
                written = false;
            }
            written = written && writeValue(writer, rows.view(record, column.number, scratch), literals, column.type);
        }
    }
    const bool ended = vmSaveAsEndWithReason(writer, written, reason.data(), reason.size());
    view.state<RvSaveAsOutcome>().reason = refusal.empty() ? reason.data() : refusal;
    return ended ? rowCount : RV_ERROR;
}

long rvSaveAsHtmlFile(RvInstance& view, const std::string& fileName) {
    const RvHtmlTable html = rvGenerateHtmlTable(view);
    if (html.styleSheet.empty() || html.table.empty())
        return RV_ERROR;
    // The file is in the code page, and says so before anything else.
    FileOutcome written = writeWholeFile(fileName, rvHtmlCharsetDeclaration(GetACP()) + html.styleSheet + html.table);
    view.state<RvSaveAsOutcome>().reason = std::move(written.reason);
    return written ? view.table().rowCount() : RV_ERROR;
}

long rvSaveAsReportFile(RvInstance& view, const std::string& fileName) {
    const std::string syntax = rvDescribeText(view, "recordview.syntax");
    view.checkAlive();
    // The definition as its text compiles, not what was generated into the view: a crosstab generates it again.
    const RvCompiled copy = syntax.empty() ? RvCompiled{} : rvCompileQuietly(syntax, view.ownerContext);
    if (!copy.view)
        return RV_ERROR;
    const auto saveOle = [&](IStorage& storage) {
        if (!view.modeFlags.has(RvMode::HasOle))
            return true;
        const ComPtr<IStorage> ole = rvOpenSubStorage(storage, rv_elements::kOleStorage, rv_elements::kOpenMode);
        return ole && rvSaveOleData(*ole.Get(), view);
    };
    FileOutcome saved = rvSaveNewCompoundFile(fileName, [&](IStorage& storage) {
        return rvSaveDefinition(storage, *copy.view, syntax) == 1 && saveOle(storage) &&
               rvSaveChildDefinitions(storage, view) == RV_OK && rvSaveRows(storage, &view) == RV_OK;
    });
    view.state<RvSaveAsOutcome>().reason = std::move(saved.reason);
    return saved ? view.table().rowCount() : RV_ERROR;
}

long rvSaveAsDispatch(RvInstance& view, WPARAM wParam, LPARAM lParam) {
    view.state<RvSaveAsOutcome>().reason.clear();
    RvSaveAsRequest request{lParam ? reinterpret_cast<const char*>(lParam) : "", static_cast<int>(wParam)};
    const bool clipboard = request.format == RV_SAVE_CLIPBOARD || request.format == -RV_SAVE_CLIPBOARD;
    if (!clipboard && (request.format == 0 || request.fileName.empty())) {
        if (view.isQuiet() || !view.window)
            return RV_SAVE_CANCELLED;
        if (request.format == 0)
            request = {request.fileName, RV_SAVE_TEXT, VM_SAVE_HEADINGS};
        if (!rvSaveAsPrompt(view, request))
            return RV_SAVE_CANCELLED;
        view.checkAlive();
    }
    if (request.format < 0) {
        request.format = -request.format;
        request.flags |= VM_SAVE_HEADINGS;
    }
    const WaitCursor wait;
    // What is typed is saved as every other value; in query mode that is a criterion, and the data rows are saved.
    if (view.stateFlags.has(RvState::EditPending))
        rvSetItemFromText(view);
    view.checkAlive();
    const RvDataRowsScope dataRows{view};
    switch (request.format) {
    case RV_SAVE_REPORT: return rvSaveAsReportFile(view, request.fileName);
    case RV_SAVE_METAFILE: return rvSaveAsMetafile(view, request.fileName, view.state<RvSaveAsOutcome>().reason);
    case RV_SAVE_HTML: return rvSaveAsHtmlFile(view, request.fileName);
    default: return rvSaveAsTable(view, request);
    }
}
