/*
 * Matches the result columns of a statement with the columns of a table, in both directions. For a
 * table that exists, rvFetchedColumns lists the columns a select supplies and rvDbBindColumns ties
 * such a list to the results by position, so list and select must have the same order. For a
 * result without a table, rvBuildResultTable makes the columns from the description. Table columns
 * are numbered from 1 and results from 0, and both ways rely on rvColumnTypeOf for the type of a
 * result.
 */
#include "data/sql/result_columns.h"

#include <fmt/format.h>

#include <unordered_set>

#include "compiler/crosstab_names.h"
#include "data/sql/result_names.h"
#include "data/sql/statement.h"
#include "model/instance.h"

namespace {

// Numeric types can stand in for one another, but dates and times only if one side is DateTime: a
// Date result can fill a DateTime column, not a Time column.
bool canBeFetchedAs(const VmDbColumn& result, RvColumnType type) {
    const RvColumnType own = rvColumnTypeOf(result);
    if (own == type || (result.flags & VM_DB_COLUMN_UNTYPED))
        return true;
    if (rvIsDateOrTime(own) && rvIsDateOrTime(type))
        return own == RvColumnType::DateTime || type == RvColumnType::DateTime;
    return rvIsNumeric(own) && rvIsNumeric(type);
}

// Characters take the length the database gives, other types the size of their stored value, and a
// blob 0.
int valueLength(const VmDbColumn& result, RvColumnType type) {
    switch (type) {
    case RvColumnType::Char: return static_cast<int>(result.length);
    case RvColumnType::Number: return sizeof(double);
    case RvColumnType::Decimal: return sizeof(RvDecimal);
    default: return rvIsDateOrTime(type) ? sizeof(RvDateTime) : rvIsNumeric(type) ? sizeof(int32_t) : 0;
    }
}

std::vector<std::string> derivedNames(std::span<const VmDbColumn> results, int tableCount) {
    std::vector<std::string> names;
    std::unordered_set<std::string> used;
    int collisions = 0;
    for (const VmDbColumn& result : results) {
        const std::string base =
            rvResultColumnName(result, {.number = std::ssize(names) + 1, .withTable = tableCount > 1});
        std::string name = base;
        // The counter is shared by all names, not kept for each: a, a, b, b become a, a_1, b, b_2.
        // The loop goes on while the numbered name is taken too.
        while (!used.insert(name).second)
            name = fmt::format("{}_{}", base, ++collisions);
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

// The numbers keep their gaps: of four columns with the second computed, 1, 3 and 4 are left.
std::vector<int> rvFetchedColumns(const RvTableSpec& table) {
    std::vector<int> numbers;
    for (int number = 1; number <= table.columnCount(); ++number) {
        const RvColumnDesc& column = table.columns[number];
        if (!column.compute && !column.isBlob() && !column.isDestroyed())
            numbers.push_back(number);
    }
    return numbers;
}

RvColumnType rvColumnTypeOf(const VmDbColumn& result) {
    switch (result.type) {
    case VM_DB_CHAR:
    case VM_DB_VARCHAR:
    case VM_DB_LONG_TEXT:
    case VM_DB_EXACT_TEXT: return RvColumnType::Char;
    case VM_DB_DOUBLE: return RvColumnType::Number;
    case VM_DB_DECIMAL: return RvColumnType::Decimal;
    case VM_DB_SMALLINT:
    case VM_DB_LONG: return RvColumnType::Long;
    case VM_DB_ULONG: return RvColumnType::UnsignedLong;
    case VM_DB_REAL: return RvColumnType::Real;
    case VM_DB_DATE: return RvColumnType::Date;
    case VM_DB_TIME: return RvColumnType::Time;
    case VM_DB_DATETIME: return RvColumnType::DateTime;
    case VM_DB_TIMESTAMP: return RvColumnType::Timestamp;
    // There is no default case: blobs and types not listed here both end as Blob below.
    case VM_DB_BLOB: break;
    }
    return RvColumnType::Blob;
}

std::optional<std::span<const VmDbColumn>> rvDescribeResult(VmDbStatement* statement, int depth) {
    const VmDbColumn* columns = nullptr;
    size_t count = 0;
    if (vmDbDescribe(statement, depth, &columns, &count) != VM_DB_OK)
        return std::nullopt;
    // The span is no copy but looks into the array that vmDbDescribe handed out.
    return std::span{columns, count};
}

std::optional<RvDbFailure> rvDbBindColumns(VmDbStatement* statement, RvTableSpec& table, std::span<const int> columns) {
    const auto results = rvDescribeResult(statement);
    if (!results)
        return rvDbFailureOf(statement, RvString::SelectError);
    for (size_t index = 0; index < results->size(); ++index) {
        const VmDbColumn& result = (*results)[index];
        RvColumnDesc* column = index < columns.size() ? table.findColumn(columns[index]) : nullptr;
        // A blob is refused even beyond the end of the list, where other surplus results are
        // skipped. The code is VM_DB_OK because the mismatch is found here and not by the
        // database.
        if (result.type == VM_DB_BLOB || (column && !canBeFetchedAs(result, column->type)))
            return RvDbFailure{VM_DB_OK, rvMessageLoad(RvString::ColumnListsDiffer)};
        if (!column)
            continue;
        // The flag is set on the table's own column, so it stays after this statement is done.
        if (result.type == VM_DB_LONG_TEXT)
            column->flags.set(RvColumnFlag::NotInWhereClause);
        if (vmDbBindColumn(statement, index, rvDbTypeOf(column->type), column->decimals) != VM_DB_OK)
            return rvDbFailureOf(statement, RvString::SelectError);
        const bool findsOrWrites = column->flags.has(RvColumnFlag::Key) || column->flags.has(RvColumnFlag::Update);
        // Only a key or an updatable column of a table with an update table has to be whole, since
        // its value is used to find or write a row.
        if (table.updateTable && findsOrWrites && vmDbCheckColumnWhole(statement, index) != VM_DB_OK)
            return rvDbFailureOf(statement, RvString::SelectError);
    }
    return std::nullopt;
}

// Carries over the source, the select and its arguments, but not the update table. The view keeps
// its current table; the caller decides what to do with the new one.
std::shared_ptr<RvTableDesc> rvBuildResultTable(RvInstance& view, std::span<const VmDbColumn> results, int tableCount) {
    const RvTableDesc& current = view.table();
    auto table = std::make_shared<RvTableDesc>();
    table->source = current.source;
    table->selectText = current.selectText;
    table->hostVariables = current.hostVariables;
    table->arguments = current.arguments;
    table->argumentValues = current.argumentValues;
    table->transaction = current.transaction;

    std::vector<std::string> names = rvCrosstabSourceNameList(view);
    // The crosstab's names are used only when there is exactly one for each result, as they are
    // matched by position.
    if (names.size() != results.size())
        names = derivedNames(results, tableCount);
    for (size_t index = 0; index < results.size(); ++index) {
        RvColumnDesc column;
        column.name = toLower(names[index]);
        column.dbName = results[index].name;
        column.type = rvColumnTypeOf(results[index]);
        // The length depends on the type, which therefore has to be set first.
        column.length = valueLength(results[index], column.type);
        column.decimals = results[index].scale;
        table->addColumn(std::move(column));
    }
    return table;
}
