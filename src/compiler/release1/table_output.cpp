// The table statement and the column statements, which can be written only when all records have been read.
#include <fmt/format.h>

#include "base/quoting.h"
#include "compiler/release1/records.h"
#include "model/column_object.h"

namespace {

// The low word of an edit style number is its kind. The high word is a limit or a number of columns, which leaves no
// room for options.
bool hasKind(const RvR1Column& column, RvEditKind kind) {
    return (LOWORD(column.editStyle) & static_cast<uint32_t>(kind)) != 0;
}

std::string setting(std::string_view keyword, const std::optional<std::string>& value) {
    return value ? fmt::format("{}={} ", keyword, rvSyntaxString(*value)) : std::string{};
}

// A name that is no word cannot be written, and such a column is known by its number.
std::string nameText(const RvR1Column& column) {
    return rvIsWord(column.name) ? fmt::format("name={} ", column.name) : std::string{};
}

// A stored column must have a database name, so its own serves where the table record gives none.
std::string databaseNameText(const RvR1Column& column) {
    if (!column.dbName)
        return column.type.empty() ? std::string{} : setting("dbname", column.name);
    const std::string& name = *column.dbName;
    if (name.size() < RvR1Column::kMarkerLength || name[0] != '(' || name[2] != ')')
        return setting("dbname", name);
    return setting("dbname", name.substr(RvR1Column::kMarkerLength)) + (name[1] == 'u' ? "update=yes " : "");
}

std::string columnLine(const RvR1Column& column) {
    std::string text = "column=(";
    text += column.type.empty() ? setting("compute", column.expression) : fmt::format("type={} ", column.type);
    text += nameText(column) + databaseNameText(column) + setting("initial", column.initial);
    if (!hasKind(column, RvEditKind::CheckBox))
        text += setting("values", column.values);
    if (column.key)
        text += "key=yes ";
    return text + setting("validation", column.validation) + ")\r\n";
}

// Entries end at "/", and "//" is a slash.
std::vector<std::string> entriesOf(std::string_view values) {
    std::vector<std::string> entries(1);
    for (size_t at = values.starts_with('/'); at < values.size(); ++at) {
        if (values[at] != '/' || values.substr(at).starts_with("//")) {
            entries.back() += values[at];
            at += values[at] == '/';
        } else if (at + 1 < values.size()) {
            entries.emplace_back();
        }
    }
    return entries;
}

// A check box must have a text and both states, so those that the values lack are empty.
std::string checkBoxText(std::string_view values) {
    const std::vector<std::string> entries = entriesOf(values);
    const auto data = [&](size_t index) {
        return index < entries.size() ? std::optional{entries[index].substr(entries[index].find('\t') + 1)}
                                      : std::nullopt;
    };
    const size_t tab = entries[0].find('\t');
    return setting("checkbox.text", entries[0].substr(0, tab == std::string::npos ? 0 : tab)) +
           setting("checkbox.on", data(0)) + setting("checkbox.off", data(1).value_or("")) +
           setting("checkbox.other", data(2));
}

std::string editStyleText(const RvR1Column& column) {
    const int count = HIWORD(column.editStyle);
    const auto limit = [&](std::string_view style) {
        return count != 0 ? fmt::format("{}.limit={} ", style, count) : "";
    };
    if (hasKind(column, RvEditKind::Edit))
        return fmt::format("edit.case=any edit.autoselect=no {}{}", column.values ? "edit.codetable=yes " : "",
                           limit("edit"));
    if (hasKind(column, RvEditKind::DropDownList))
        return "ddlb.sorted=no ddlb.allowedit=no " + limit("ddlb");
    if (hasKind(column, RvEditKind::CheckBox))
        return column.values ? checkBoxText(*column.values) : "";
    return hasKind(column, RvEditKind::RadioButtons) ? fmt::format("radiobuttons.columns={} ", count) : "";
}

}  // namespace

std::string rvR1TableStatement(const RvR1Table& table) {
    std::string text = "table(\r\n";
    for (const RvR1Column& column : table.columns)
        text += columnLine(column);
    if (!table.sourceKeyword.empty())
        text += setting(table.sourceKeyword, table.source);
    text += setting("update", table.updateTable) + setting("filter", table.filter);

    std::string keys, arguments;
    for (const auto& [column, descending] : table.sort)
        keys += fmt::format("{}{} ", column, descending ? 'D' : 'A');
    if (!keys.empty())
        text += setting("sort", keys);
    for (const auto& [name, type] : table.arguments)
        arguments += fmt::format("({},{})", rvSyntaxString(name), type);
    if (!arguments.empty())
        text += fmt::format("arguments=({}) ", arguments);
    return text + ")\r\n";
}

std::string rvR1ColumnStatement(RvR1Context& context, const RvR1Column& column) {
    const RvR1Table& table = context.table;
    const auto& font = context.declared<RvR1Font>(rvRequired(column.font ? column.font : table.defaultFont));
    const auto& background =
        context.declared<RvR1Background>(rvRequired(column.background ? column.background : table.defaultBackground));
    std::string text = fmt::format(
        R"(column(id={} border="{}" alignment="{}" color="{}" height="{}" tabsequence={} width="{}" x="{}" y="{}" {} {} )",
        column.id, column.accent, column.alignment, column.color, column.height, column.tabSequence, column.width,
        column.x, column.y, rvR1BackgroundText(background), rvR1FontText(font));
    text += nameText(column) + editStyleText(column);
    if (column.bitmap != 0)
        text += "bitmapname=yes ";
    if (column.format)
        text += "format=" + rvR1Constant(*column.format);
    return text + ")\r\n";
}
