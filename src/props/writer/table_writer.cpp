#include "base/quoting.h"
#include "data/sql/select_text.h"
#include "model/attributes/words.h"
#include "model/code_table.h"
#include "model/names.h"
#include "model/objects.h"
#include "props/writer/syntax_text.h"

namespace {

// A check box makes its column's values from its own settings.
std::optional<std::string> valuesOf(const RvInstance& view, const RvColumnDesc& column) {
    if (const auto* object = column.object.as<RvColumn>(); object && object->style.kind == RvEditKind::CheckBox)
        return std::nullopt;
    if (column.codeTable)
        return column.codeTable->text();
    return view.window ? std::nullopt : column.values;
}

void writeColumn(RvSyntaxText& out, RvColumnDesc& column) {
    const RvAttributeTable table = rvAttributesOf(column);
    out.put("column=(");
    if (column.compute)
        out.write(table["compute"]);
    else
        out.print("type={} ", column.isBlob() ? "blob" : rvColumnTypeText(column));
    out.writeIfSet(table, {"key", "identity", "update"});
    out.write(table["updatewhereclause"]);
    out.writeIfSet(table, {"criteria.dialog"});
    out.write(table, {"validation", "validationmsg", "initial"});
    if (!column.name.empty())
        out.print("name={} ", column.name);
    if (!column.compute || !column.dbName.empty())
        out.print("dbname={} ", rvSyntaxString(column.dbName));
    if (const std::optional<std::string> values = valuesOf(out.view, column))
        out.print("\r\n values={} ", rvSyntaxString(*values));
    out.put(" )\r\n");
}

// A dynamic crosstab works its columns out at every retrieve.
void writeCrosstabData(RvSyntaxText& out, const RvTableSpec& table) {
    const RvCrosstabDef* crosstab = rvWrittenCrosstab(out.view);
    if (!crosstab || crosstab->dynamic)
        return;
    for (size_t i = 0; i < table.crosstabData.size(); ++i)
        out.print("crosstabdata{}={} ", i == 0 ? "" : fmt::format("({})", i), rvSyntaxString(table.crosstabData[i]));
}

void writeLine(RvSyntaxText& out, std::string_view text) {
    out.print(" {}\r\n ", text);
}

void writeSource(RvSyntaxText& out, const RvTableSpec& table) {
    if (table.hasDatabaseSource()) {
        const std::string_view name = table.source == RvSourceKind::Select ? "retrieve" : "procedure";
        writeLine(out, fmt::format("{}={}", name, rvSyntaxString(rvGetSelectText(out.view, false).value_or(""))));
    } else if (table.source == RvSourceKind::Unbound) {
        writeLine(out, "unbound = \"yes\"");
    }
    if (table.language)
        writeLine(out, "language=" + rvSyntaxString(*table.language));
    if (table.updateTable) {
        writeLine(out, fmt::format("update={} updatewhere={} updatekeyinplace={}", rvSyntaxString(*table.updateTable),
                                   static_cast<int>(table.updateWhere),
                                   rvYesNo(table.flags.has(RvTableFlag::UpdateKeyInPlace))));
    }
    if (table.flags.has(RvTableFlag::RetrieveAsNeeded))
        writeLine(out, "retrieve.asneeded=yes");
    if (table.diskStorage)
        writeLine(out, "data.storage=disk");
}

void writeArguments(RvSyntaxText& out, const RvTableSpec& table) {
    std::vector<std::string> arguments;
    arguments.reserve(table.arguments.size());
    for (const RvArgument& argument : table.arguments) {
        arguments.push_back(fmt::format("({}, {}{})", rvSyntaxString(argument.name),
                                        rvWordOfValue(kArgumentTypeWords, argument.type),
                                        argument.isList ? "list" : ""));
    }
    if (table.hasArgumentClause || !arguments.empty())
        out.print(" arguments=({})\r\n", join(arguments, ", "));
}

}  // namespace

void rvSyntaxWriteTable(RvSyntaxText& out) {
    RvTableDesc& table = out.view.table();
    out.put("table(");
    for (int number = 1; number <= table.columnCount(); ++number) {
        if (out.positionOf(number) != 0)
            writeColumn(out, *table.findColumn(number));
    }
    writeCrosstabData(out, table);
    writeSource(out, table);
    writeArguments(out, table);
    if (!table.sort.empty())
        out.print(" sort=\"{}\"\r\n", out.sortText(table.sort));
    if (table.filter)
        writeLine(out, "filter=" + out.literal(table.filter));
    if (table.sortSequence)
        writeLine(out, "sort.sequence=" + rvSyntaxString(*table.sortSequence));
    out.put(kEndOfStatement);
}
