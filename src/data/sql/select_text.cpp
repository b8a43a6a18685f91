#include "data/sql/select_text.h"

#include <fmt/format.h>
#include <kfvm/sql.h>

#include "base/sql_references.h"
#include "common/numbers.h"
#include "data/query/merge.h"
#include "data/sql/result_columns.h"
#include "data/sql/retrieve.h"
#include "model/instance.h"

namespace {

// The select text with something written in the place of each host variable.
template <class Write>
std::string withHostVariables(const RvTableSpec& table, Write write) {
    std::string text;
    auto variable = table.hostVariables.begin();
    for (const char c : table.selectText) {
        if (c == kHostVariableMark && variable != table.hostVariables.end())
            text += write(*variable++);
        else
            text += c;
    }
    return text;
}

void addArgument(RvSqlText& sql, const RvArgumentValue& argument) {
    // No database takes "in ()", and nothing is in a list of null either.
    if (argument.elements.empty())
        sql.addValue(RvNull{}, argument.type);
    std::string_view separator;
    for (const RvValue& element : argument.elements) {
        sql << std::exchange(separator, ",");
        sql.addValue(element, argument.type);
    }
}

bool describesColumns(std::span<const VmDbColumn> results, const RvTableSpec& table) {
    return std::ranges::equal(results, rvFetchedColumns(table), [&](const VmDbColumn& result, int number) {
        const RvColumnType own = rvColumnTypeOf(result);
        const RvColumnType type = table.columns[number].type;
        return own == type || (rvIsNumeric(own) && rvIsNumeric(type)) || (result.flags & VM_DB_COLUMN_UNTYPED);
    });
}

void chooseUpdateTable(VmDbStatement* statement, RvTableSpec& table, const std::string& sql) {
    VmSqlTable read{};
    if (vmDbSelectTables(statement, sql.c_str(), &read, 1) != 1 || read.name.length == 0) {
        table.updateTable.reset();
        return;
    }
    const size_t start = read.owner.length > 0 ? read.owner.start : read.name.start;
    std::string name = sql.substr(start, read.name.start + read.name.length - start);
    if (!table.updateTable || !equalsNoCase(*table.updateTable, name))
        table.updateTable = std::move(name);
}

// An updatable table must go on getting the columns that it has.
bool checkNewSelect(RvInstance& view, std::string_view select) {
    const std::optional<RvDbStatement> statement = rvDbStatementBegin(view);
    if (!statement)
        return false;
    const std::optional<std::string> sql = rvSelectToSql(*statement, select);
    std::optional<std::span<const VmDbColumn>> results;
    if (sql && vmDbPrepare(*statement, sql->c_str()) == VM_DB_OK)
        results = rvDescribeResult(*statement);
    if (results && describesColumns(*results, view.table())) {
        chooseUpdateTable(*statement, view.table(), *sql);
        return true;
    }
    rvRetrieveError(view, rvDbFailureOf(*statement, results ? RvString::ColumnListsDiffer : RvString::SelectError),
                    std::string{select});
    return false;
}

// The select with a mark for each reference, which carries the index of its argument, because merging and converting
// may repeat or reorder the marks. A plain select's references are found again as this database reads it; a
// description's are its own.
std::string markedSelect(const RvTableDesc& table, VmDbStatement* statement) {
    if (rvIsKfSelect(table.selectText)) {
        return withHostVariables(table, [](const RvHostVariable& variable) {
            return fmt::format("{}{}", kHostVariableMark, variable.argument);
        });
    }
    const std::string written = withHostVariables(table, [](const RvHostVariable& variable) { return variable.name; });
    std::string select;
    size_t copied = 0;
    for (const VmSqlSpan& reference : rvArgumentReferences(statement, written)) {
        const std::string_view name = std::string_view{written}.substr(reference.start + 1, reference.length - 1);
        const auto argument = std::ranges::find_if(
            table.arguments, [&](const RvArgument& each) { return equalsNoCase(each.name, name); });
        // One that names no argument is left to the database, which takes it for a parameter of its own or refuses it.
        if (argument == table.arguments.end())
            continue;
        select.append(written, copied, reference.start - copied);
        select += fmt::format("{}{}", kHostVariableMark, argument - table.arguments.begin());
        copied = reference.start + reference.length;
    }
    return select.append(written, copied);
}

}  // namespace

bool rvIsKfSelect(std::string_view select) {
    return startsWithNoCase(select, "KFSELECT");
}

std::optional<std::string> rvSelectToSql(VmDbStatement* statement, std::string_view select) {
    std::string sql{select};
    if (rvIsKfSelect(select)) {
        const char* converted = vmKfSelectToSql(statement, sql.c_str());
        if (!converted)
            return std::nullopt;
        sql = converted;
    }
    if (!sql.empty()) {
        const ScopedValue keepsFirst{sql.front(), char{sql.front()}};
        vmSqlJoinLines(statement, sql.data());
    }
    return sql;
}

std::optional<std::string> rvGetSelectText(RvInstance& view, bool applyQuery) {
    if (view.table().selectText.empty())
        return std::nullopt;
    std::string text = withHostVariables(view.table(), [](const RvHostVariable& variable) { return variable.name; });
    VmDbStatement* transaction = applyQuery ? rvActiveTransaction(view) : nullptr;
    return transaction ? rvQueryApply(view, transaction, text) : text;
}

std::optional<std::string> rvSelectFromKFSelect(RvInstance& view) {
    if (view.table().source != RvSourceKind::Select)
        return std::nullopt;
    std::optional<std::string> text = rvGetSelectText(view, true);
    if (VmDbStatement* transaction = rvActiveTransaction(view); transaction && text && rvIsKfSelect(*text)) {
        if (const char* sql = vmKfSelectToSql(transaction, text->c_str()))
            return sql;
    }
    return text;
}

int rvSetSQLSelect(RvInstance& view, std::string_view select) {
    if (view.table().source != RvSourceKind::Select || !view.table().arguments.empty())
        return -1;
    if (view.table().updateTable && !checkNewSelect(view, select))
        return -1;
    view.table().selectText = select;
    return 1;
}

std::optional<RvSqlText> rvBuildSelectSQL(RvInstance& view, VmDbStatement* statement, const RvArgumentValues& arguments,
                                          bool mayBind) {
    const RvTableDesc& table = view.table();
    const std::string select = markedSelect(table, statement);
    const bool hasVariables = select.find(kHostVariableMark) != std::string::npos;
    std::string queried = rvQueryApply(view, statement, select);
    // Criteria and a sort may go after the select's last token, which must have ended there; a description's values
    // are checked as it is converted.
    if (queried != select && !rvIsKfSelect(select) && vmDbCheckEnd(statement, select.c_str()) != VM_DB_OK)
        return std::nullopt;
    // A select that takes arguments is checked even where it names none that the database reads as one: its author
    // meant them to be put in.
    const bool placesText = hasVariables || queried != select || !table.arguments.empty();
    std::optional<std::string> built = std::move(queried);
    if (!hasVariables || rvIsKfSelect(*built))
        built = rvSelectToSql(statement, *built);
    if (!built)
        return std::nullopt;

    const bool binds = mayBind && vmDbRequest(statement, VM_DB_ASK_ARGUMENT_STYLE) != VM_DB_BIND_LITERALS &&
                       std::ranges::none_of(arguments, &RvArgumentValue::isList);
    RvSqlText sql{statement, binds};
    std::string_view rest = *built;
    for (size_t mark; hasVariables && (mark = rest.find(kHostVariableMark)) != std::string_view::npos;) {
        sql << rest.substr(0, mark);
        rest.remove_prefix(mark + 1);
        if (const std::optional<size_t> index = takeNumber<size_t>(rest); index && *index < arguments.size())
            addArgument(sql, arguments[*index]);
    }
    sql << rest;
    // What was put in stays apart from the select's own literals only where the database ends them as they were read.
    if (placesText && vmDbCheckLiterals(statement, sql.text.c_str()) != VM_DB_OK)
        return std::nullopt;
    return sql;
}

int rvDbPrepareProcedure(VmDbStatement* statement, std::string_view procedure) {
    constexpr size_t kMaxDigits = 5;
    const std::string_view digits =
        procedure.substr(0, std::min(procedure.find_first_not_of("0123456789"), kMaxDigits));
    const std::string call{trimLeft(procedure.substr(digits.size()), " ")};
    return vmDbExecuteProcedure(statement, call.c_str(), parseNumber<int>(digits).value_or(1));
}
