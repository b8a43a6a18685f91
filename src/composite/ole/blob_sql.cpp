/*
 * Turns the key clause of a blob object into a condition for one row, and with it reads or writes
 * the column's bytes in the database. Both directions build the same target of table, column and
 * condition, and give up on the row when the clause cannot be resolved. Reading puts the fetched
 * bytes into a fresh cell of the row; writing takes them from the cell's temporary file. For both,
 * an empty result means success, and a failure comes back as text.
 */
#include "composite/ole/blob_sql.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>

#include "base/sql_references.h"
#include "base/strings.h"
#include "common/files.h"
#include "common/text.h"
#include "composite/ole/cell.h"
#include "data/sql/statement.h"
#include "model/composite_objects.h"
#include "model/instance.h"
#include "services/ole.h"

namespace {

// The column that a reference names: by its name in any case, or after "#" by its number.
int referencedColumn(const RvTableDesc& table, std::string_view name, bool byNumber) {
    if (!byNumber)
        return table.columnNumber(name);
    // Zero stands for no column. The bound is tested before another digit is added, which keeps a
    // long run of digits from overflowing: in a table of 12 columns, "99999" reaches 99 after two
    // digits and is given up at the third.
    int number = 0;
    for (const char digit : name) {
        if (!std::isdigit(static_cast<unsigned char>(digit)) || number > table.columnCount())
            return 0;
        number = number * 10 + (digit - '0');
    }
    return number;
}

std::optional<std::string> keyLiteral(RvInstance& view, VmDbStatement* statement, const RvRow& row, int column) {
    const RvColumnDesc* desc = view.table().findColumn(column);
    // Blob and row status columns have no literal that a condition could compare with, so they
    // count as unresolved, like a reference that names no column.
    if (!desc || desc->isBlob() || desc->type == RvColumnType::RowStatus)
        return std::nullopt;
    std::string scratch;
    const RvValueView value = view.table().rows->view(row, column, scratch);
    // A key must match to the last bit, whatever the display format would round it to.
    if (const double* number = std::get_if<double>(&value); number && std::isfinite(*number))
        return fmt::format("{}", *number);
    // A float is formatted as a float, which gives the shortest digits that read back to it: 0.1f
    // becomes 0.1, where widening it to double first would give 0.10000000149011612. Infinities
    // and NaN fall through to rvSqlLiteral.
    if (const float* number = std::get_if<float>(&value); number && std::isfinite(*number))
        return fmt::format("{}", *number);
    return rvSqlLiteral(statement, value, desc->type);
}

// What follows the last dot of a table's name.
std::string_view lastNamePart(std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

const RvTableBlob* blobObjectOf(const RvInstance& view, int column) {
    const RvColumnDesc* desc = view.table().findColumn(column);
    return desc && desc->isBlob() ? desc->object.as<RvTableBlob>() : nullptr;
}

struct BlobTarget {
    std::string table, column, condition;
};

std::optional<BlobTarget> targetOf(RvInstance& view, VmDbStatement* statement, const RvTableBlob& object,
                                   const RvRow& row) {
    std::optional<std::string> condition = rvOleKeyClause(view, statement, object, row);
    if (!condition)
        return std::nullopt;
    return BlobTarget{rvSqlName(statement, object.table),
                      rvSqlColumnName(statement, *view.table().findColumn(object.column)), std::move(*condition)};
}

}  // namespace

std::optional<std::string> rvOleKeyClause(RvInstance& view, VmDbStatement* statement, const RvTableBlob& object,
                                          const RvRow& row) {
    // The clause is read as the database reads it, so that a value goes only where the database reads a value.
    const std::string clause{object.keyClause};
    std::string sql;
    size_t copied = 0;
    // In "id = :id AND seq = :#2" the first reference starts at 5 with length 3, so its name
    // starts at 6 and is "id"; the second starts at 19, and its number starts at 21, after ":#".
    // The offsets refer to the clause, not to the result, so they stay valid while the result
    // grows.
    for (const VmSqlSpan& reference : rvSqlReferences(statement, clause)) {
        const bool byNumber = clause[reference.start + 1] == '#';
        const size_t first = reference.start + (byNumber ? 2 : 1);
        const int column = referencedColumn(
            view.table(), std::string_view{clause}.substr(first, reference.start + reference.length - first), byNumber);
        std::optional<std::string> literal = keyLiteral(view, statement, row, column);
        if (!literal)
            return std::nullopt;
        sql.append(clause, copied, reference.start - copied);
        rvAppendSqlLiteral(sql, *literal);
        copied = reference.start + reference.length;
    }
    sql.append(clause, copied);
    // The finished text is checked once more as a whole; one that does not pass counts as
    // unresolved too.
    if (vmDbCheckLiterals(statement, sql.c_str()) != VM_DB_OK)
        return std::nullopt;
    return sql;
}

std::optional<std::string> rvOleRetrieveBlobs(RvInstance& view, VmDbStatement* statement, int row) {
    const RvRow& fetched = view.table().rows->row(row);
    for (int column = 1; column <= view.table().columnCount(); ++column) {
        const RvTableBlob* object = blobObjectOf(view, column);
        if (!object)
            continue;
        const std::optional<BlobTarget> target = targetOf(view, statement, *object, fetched);
        // One unresolved blob ends the row's retrieval; the columns before it keep the cells they
        // were given.
        if (!target)
            return rvMessageLoad(RvString::BlobKeyUnresolved, {object->keyClause});
        VmDbBytes bytes{};
        if (vmDbSelectBlob(statement, target->table.c_str(), target->column.c_str(), target->condition.c_str(),
                           &bytes) != VM_DB_OK)
            return std::string{textOf(vmDbErrorText(statement))};
        // An empty value makes no cell, and the row keeps what it had in that column.
        if (bytes.size > 0)
            rvOleFillCell(view, *object, row, {bytes.data, bytes.size});
    }
    return std::nullopt;
}

std::optional<RvBlobFailure> rvOleUpdateBlobs(RvInstance& view, VmDbStatement* statement, const RvRow& row,
                                              bool everyCell, bool& hasWritten) {
    // Tells the caller that something reached the database even when a later cell fails, since the
    // cells before it are already written by then.
    hasWritten = false;
    for (const auto& [column, cell] : row.oleCells()) {
        const RvTableBlob* object = blobObjectOf(view, column);
        // Only the update table's row was made anew: a blob kept in another table stays where it is.
        const bool isRemade = everyCell && object && view.table().updateTable &&
                              equalsNoCase(lastNamePart(object->table), lastNamePart(*view.table().updateTable));
        if (!object || !(cell->modified || isRemade))
            continue;
        const std::optional<BlobTarget> target = targetOf(view, statement, *object, row);
        if (!target)
            return RvBlobFailure{rvMessageLoad(RvString::BlobKeyUnresolved, {object->keyClause}), {}};
        // This text is for reporting a failure; the write itself goes through vmDbUpdateBlob with
        // the separate parts.
        const std::string sql =
            fmt::format("UPDATEBLOB {} FROM {} WHERE {}", target->column, target->table, target->condition);
        // A cell whose file is gone must not empty the database's value.
        const std::optional<std::string> bytes = cell->file.empty() ? std::nullopt : readWholeFile(cell->file);
        if (!bytes)
            return RvBlobFailure{rvMessageLoad(RvString::BlobFileUnreadable, {cell->file}), sql};
        // The row inserted anew holds nothing there either.
        if (!cell->modified && bytes->empty())
            continue;
        const int code = vmDbUpdateBlob(statement, target->table.c_str(), target->column.c_str(),
                                        target->condition.c_str(), {bytes->data(), bytes->size()});
        if (code == VM_DB_NO_ROW)
            return RvBlobFailure{rvMessageLoad(RvString::BlobWriteFailed), sql};
        if (code != VM_DB_OK)
            return RvBlobFailure{std::string{textOf(vmDbErrorText(statement))}, sql};
        hasWritten = true;
    }
    return std::nullopt;
}
