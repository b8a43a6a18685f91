#include "data/sql/row_statements.h"

#include <recordview/database.h>

#include <algorithm>
#include <ranges>

#include "common/text.h"
#include "common/wide.h"
#include "data/sql/result_columns.h"

namespace {

using Column = RvRowStatements::Column;

constexpr std::string_view kTimestampName = "timestamp";

bool isKey(const Column& column) {
    return column.flags.has(RvColumnFlag::Key);
}

bool isWritten(const Column& column) {
    return column.flags.has(RvColumnFlag::Update) && column.type != RvColumnType::Timestamp;
}

bool isReselected(const Column& column) {
    return column.flags.has(RvColumnFlag::Update) || column.type == RvColumnType::Timestamp;
}

std::vector<std::string_view> namesOf(auto&& columns) {
    std::vector<std::string_view> names;
    for (const Column& column : columns)
        names.push_back(column.name);
    return names;
}

}  // namespace

int RvStandInText::sqlCode() const {
    return isCut && isKey ? RV_SQLCODE_KEY_UNKNOWN : RV_SQLCODE_STAND_IN;
}

std::string RvStandInText::message() const {
    const RvString text = isCut      ? (isKey ? RvString::CutKey : RvString::CutText)
                          : isEdited ? RvString::EditedStandInText
                                     : RvString::StandInText;
    return rvMessageLoad(text, {column});
}

RvRowStatements::RvRowStatements(VmDbStatement* statement, const RvTableDesc& table)
    : statement_{statement},
      rows_{table.rows},
      updateWhere_{table.updateWhere},
      bindsValues_{vmDbRequest(statement, VM_DB_ASK_UPDATE_STYLE) != VM_DB_BIND_LITERALS},
      skipsDateTimes_{vmDbRequest(statement, VM_DB_ASK_SKIP_DATETIMES) != 0},
      skipsTimes_{vmDbRequest(statement, VM_DB_ASK_SKIP_TIMES) != 0},
      asksOfCutTexts_{vmDbRequest(statement, VM_DB_ASK_TEXTS_CUT_AT_NUL) != 0},
      tableName_{rvSqlName(statement, *table.updateTable)} {
    for (const int number : rvFetchedColumns(table)) {
        const RvColumnDesc& desc = table.columns[number];
        const Column& column = columns_.emplace_back(
            Column{number, rvSqlColumnName(statement, desc), desc.type, desc.decimals, desc.flags});
        if (desc.flags.has(RvColumnFlag::Identity))
            identity_ = column;
        // Of the timestamps of a join, that of the update table counts.
        if (desc.type == RvColumnType::Timestamp && (!timestamp_ || desc.dbName.starts_with(*table.updateTable + '.')))
            timestamp_ = column;
    }
    if (timestamp_ && !equalsNoCase(timestamp_->name, kTimestampName))
        timestamp_->name = kTimestampName;
}

RvSqlText RvRowStatements::newText(bool mayBind) const {
    return {statement_, mayBind && bindsValues_, RvNumberForm::ScientificWhenLarge};
}

RvSqlText RvRowStatements::deletion(const RvRow& row) const {
    RvSqlText sql = newText();
    sql << "DELETE FROM " << tableName_;
    addWhere(sql, row, Compared::ByRule);
    return sql;
}

// The insert that follows writes every column back from the row, so the row is found by every one of them, even those
// that updates leave out of their comparisons: a change that another made to any of them refuses the delete rather
// than being overwritten. Under the rule of the key alone the row is written as the view has it.
RvSqlText RvRowStatements::oldKeyDeletion(const RvRow& row) const {
    RvSqlText sql = newText();
    sql << "DELETE FROM " << tableName_;
    addWhere(sql, row, updateWhere_ == RvUpdateWhere::Key ? Compared::Keys : Compared::Written);
    return sql;
}

// With markers every column is listed, so that one prepared text serves all rows.
auto RvRowStatements::insertedColumns(const RvRow& row) const {
    return columns_ | std::views::filter([this, &row](const Column& column) {
               return isWritten(column) && !column.flags.has(RvColumnFlag::Identity) &&
                      (bindsValues_ || !rows_->isNull(row, column.number));
           });
}

// The text of an item that shows stand-ins, as the database's own text, where that is known and can be written.
bool RvRowStatements::addOwnText(RvSqlText& sql, const RvRow& row, const Column& column) const {
    const std::string_view exact = row.exactText(column.number, RvStandIn::Current);
    return !exact.empty() && sql.addExactText(exact);
}

// Of a stand-in that cannot be written: whether an edit whose kept characters cannot be told is the cause.
RvStandInText RvRowStatements::unwritable(const RvRow& row, const Column& column) const {
    return {column.name,
            row.isChanged(column.number) && !rows_->holdsOriginalText(row, column.number) &&
                row.exactText(column.number, RvStandIn::Current).empty(),
            row.isCut(column.number, RvStandIn::Current)};
}

// A stand-in is written as the database's own text, where that is known and can be written.
void RvRowStatements::checkInsertion(const RvRow& row) const {
    for (const Column& column : insertedColumns(row)) {
        if (!row.isStandIn(column.number, RvStandIn::Current))
            continue;
        const std::string exact{row.exactText(column.number, RvStandIn::Current)};
        if (exact.empty() || (!bindsValues_ && !vmDbExactLiteral(statement_, exact.c_str())))
            throw unwritable(row, column);
    }
}

std::optional<RvSqlText> RvRowStatements::insertion(const RvRow& row) const {
    checkInsertion(row);
    auto listed = insertedColumns(row);
    if (listed.empty())
        return std::nullopt;
    RvSqlText sql = newText();
    sql << "INSERT INTO " << tableName_ << " ( " << join(namesOf(listed), ", ");
    std::string_view before = " ) VALUES ( ";
    for (const Column& column : listed) {
        sql << std::exchange(before, ", ");
        if (!row.isStandIn(column.number, RvStandIn::Current))
            sql.addValue(rows_->value(row, column.number), column.type);
        else if (!addOwnText(sql, row, column))
            throw unwritable(row, column);
    }
    sql << " )";
    return sql;
}

// A stand-in whose edit was undone holds no new text for the database.
auto RvRowStatements::changedColumns(const RvRow& row) const {
    return columns_ | std::views::filter([this, &row](const Column& column) {
               return isWritten(column) && row.isChanged(column.number) &&
                      !rows_->holdsOriginalText(row, column.number);
           });
}

std::optional<RvSqlText> RvRowStatements::update(const RvRow& row) const {
    auto changed = changedColumns(row);
    if (changed.empty())
        return std::nullopt;
    RvSqlText sql = newText();
    sql << "UPDATE " << tableName_;
    std::string_view before = " SET ";
    for (const Column& column : changed) {
        sql << std::exchange(before, ", ") << column.name << " = ";
        if (!row.isStandIn(column.number, RvStandIn::Current))
            sql.addValue(rows_->value(row, column.number), column.type);
        else if (!addOwnText(sql, row, column))
            throw unwritable(row, column);
    }
    addWhere(sql, row, Compared::ByRule);
    return sql;
}

RvSqlText RvRowStatements::timestampQuery(const RvRow& row) const {
    RvSqlText sql = newText(false);
    sql << "select " << timestamp_->name << " from " << tableName_ << " where ";
    addTerms(sql, row, Version::Current, Compared::Keys);
    return sql;
}

RvSqlText RvRowStatements::reselection(const RvRow& row) const {
    return selectionByKey(row, columns_ | std::views::filter(isReselected));
}

// The keys are selected, since a view may write no other column.
RvSqlText RvRowStatements::existence(const RvRow& row) const {
    return selectionByKey(row, columns_ | std::views::filter(isKey));
}

RvSqlText RvRowStatements::sameRow(const RvRow& row, bool byOldKey) const {
    RvSqlText sql{statement_, false};
    sql << "SELECT " << join(namesOf(columns_ | std::views::filter(isKey)), ", ") << " FROM " << tableName_;
    const Compared oldKey = updateWhere_ == RvUpdateWhere::Key ? Compared::Keys : Compared::Written;
    addWhere(sql, row, byOldKey ? oldKey : Compared::ByRule);
    return sql;
}

// A text is asked about as it was read. One that is known to be cut, or whose own text is not known, refuses the
// row by itself.
bool RvRowStatements::isAsRead(const RvRow& row, const Column& column, RvStandIn version) const {
    if (row.isCut(column.number, version))
        return false;
    if (!row.isStandIn(column.number, version))
        return true;
    const std::string exact{row.exactText(column.number, version)};
    return !exact.empty() && (bindsValues_ || vmDbExactLiteral(statement_, exact.c_str()));
}

RvRowStatements::CutQuestion RvRowStatements::cutQuestion(const RvRow& row, RvRowWrite write) const {
    if (!asksOfCutTexts_ || (write == RvRowWrite::Update && changedColumns(row).empty()))
        return {};
    const bool reinserts = write == RvRowWrite::DeleteAndReinsert;
    const Compared compared = timestamp_                                        ? Compared::Keys
                              : reinserts && updateWhere_ != RvUpdateWhere::Key ? Compared::Written
                              : reinserts                                       ? Compared::Keys
                                                                                : Compared::ByRule;
    // The insert writes again every text that was not changed, or was set back to what was read.
    const auto isWrittenAsRead = [&](const Column& column) {
        return reinserts && isWritten(column) && !column.flags.has(RvColumnFlag::Identity) &&
               (!row.isChanged(column.number) || rows_->holdsOriginalText(row, column.number));
    };
    CutQuestion question;
    for (int at = 0; at < static_cast<int>(columns_.size()); ++at) {
        const Column& column = columns_[at];
        if (isKey(column) && !isAsRead(row, column, RvStandIn::Original))
            return {};
        if (column.type != RvColumnType::Char)
            continue;
        if (isKey(column)) {
            if (!rvIsNull(rows_->original(row, column.number)))
                question.keys.push_back(at);
        } else if (write != RvRowWrite::Reselect && (isCompared(column, row, compared) || isWrittenAsRead(column)) &&
                   isAsRead(row, column, RvStandIn::Original)) {
            question.texts.push_back(at);
        }
    }
    return question;
}

void RvRowStatements::addKeyAsRead(RvSqlText& sql, const RvRow& row, int column) const {
    const Column& key = columns_[column];
    if (row.isStandIn(key.number, RvStandIn::Original))
        sql.addExactText(row.exactText(key.number, RvStandIn::Original));
    else
        sql.addValue(rows_->original(row, key.number), key.type);
}

std::string RvRowStatements::keyBytes(const RvRow& row, int column) const {
    const Column& key = columns_[column];
    if (row.isStandIn(key.number, RvStandIn::Original))
        return std::string{row.exactText(key.number, RvStandIn::Original)};
    const RvValue text = rows_->original(row, key.number);
    const auto* value = std::get_if<std::string>(&text);
    return value ? toUtf8Strictly(toWide(*value)) : std::string{};
}

std::vector<int> RvRowStatements::keyIndexes() const {
    std::vector<int> keys;
    for (int at = 0; at < static_cast<int>(columns_.size()); ++at) {
        if (isKey(columns_[at]))
            keys.push_back(at);
    }
    return keys;
}

RvStandInText RvRowStatements::cutText(int column) const {
    return {columns_[column].name, false, true, isKey(columns_[column])};
}

std::vector<int> RvRowStatements::nullKeys(const RvRow& row) const {
    std::vector<int> keys;
    for (const Column& key : columns_ | std::views::filter(isKey)) {
        if (!row.isStandIn(key.number, RvStandIn::Original) && rvIsNull(rows_->original(row, key.number)))
            keys.push_back(key.number);
    }
    return keys;
}

bool RvRowStatements::hasNullKey(const RvRow& row) const {
    return std::ranges::any_of(columns_ | std::views::filter(isKey),
                               [&](const Column& key) { return rows_->isNull(row, key.number); });
}

std::string rvUnknownKeyMessage(const RvTableDesc& table, std::span<const int> keys) {
    std::vector<std::string_view> names;
    for (const int number : keys)
        names.push_back(table.columns[number].name.empty() ? table.columns[number].dbName : table.columns[number].name);
    return rvMessageLoad(RvString::KeyUnknown, {join(names, ", ")});
}

RvSqlText RvRowStatements::selectionByKey(const RvRow& row, auto&& selected) const {
    RvSqlText sql{statement_, false};
    sql << "SELECT " << join(namesOf(selected), ", ") << " FROM " << tableName_ << " WHERE ";
    std::string_view before;
    for (const Column& key : columns_ | std::views::filter(isKey)) {
        sql << std::exchange(before, " AND ") << key.name;
        addComparison(sql, key, row, Version::Original);
    }
    return sql;
}

std::vector<int> RvRowStatements::reselectedColumns() const {
    auto numbers = columns_ | std::views::filter(isReselected) | std::views::transform(&Column::number);
    return {numbers.begin(), numbers.end()};
}

bool RvRowStatements::isCompared(const Column& column, const RvRow& row, Compared compared) const {
    if (isKey(column))
        return true;
    if (compared == Compared::Written)
        return isWritten(column);
    if (compared == Compared::Keys || updateWhere_ == RvUpdateWhere::Key ||
        column.flags.has(RvColumnFlag::NotInWhereClause) ||
        (skipsDateTimes_ && column.type == RvColumnType::DateTime) ||
        (skipsTimes_ && column.type == RvColumnType::Time))
        return false;
    return updateWhere_ == RvUpdateWhere::KeyAndUpdatable ? column.flags.has(RvColumnFlag::Update)
                                                          : row.isChanged(column.number);
}

// Without any term the WHERE is left bare, for the database to refuse: leaving it out would hit every row.
void RvRowStatements::addWhere(RvSqlText& sql, const RvRow& row, Compared compared) const {
    sql << " WHERE ";
    addTerms(sql, row, Version::Original, timestamp_ ? Compared::Keys : compared);
    if (timestamp_) {
        // The version as retrieved, where an update that kept the row's status has since fetched another.
        const RvValue version = rows_->original(row, timestamp_->number);
        sql << " AND tsequal(" << timestamp_->name << ", "
            << rvSqlLiteral(statement_, rvViewOf(version), timestamp_->type) << ") ";
    }
}

void RvRowStatements::addTerms(RvSqlText& sql, const RvRow& row, Version version, Compared compared) const {
    std::string_view before;
    for (const Column& column : columns_) {
        if (!isCompared(column, row, compared))
            continue;
        sql << std::exchange(before, "AND ") << column.name;
        addComparison(sql, column, row, version);
        sql << " ";
    }
}

// A stand-in is compared by the database's own text. Where that is not known or cannot be written, the row is not
// looked for at all: leaving the column out would overwrite what another wrote there, and the stand-in itself would
// find no row, or another one.
void RvRowStatements::addComparison(RvSqlText& sql, const Column& column, const RvRow& row, Version version) const {
    const RvStandIn standIn = version == Version::Original ? RvStandIn::Original : RvStandIn::Current;
    if (row.isStandIn(column.number, standIn)) {
        const std::string_view exact = row.exactText(column.number, standIn);
        sql << " = ";
        if (exact.empty() || !sql.addExactText(exact))
            throw RvStandInText{column.name, false, row.isCut(column.number, standIn), isKey(column)};
        return;
    }
    RvValue value =
        version == Version::Original ? rows_->original(row, column.number) : rows_->value(row, column.number);
    sql << (rvIsNull(value) ? " IS NULL" : " = ");
    if (!rvIsNull(value))
        sql.addValue(std::move(value), column.type);
}
