// The SQL statements that write or read one row of the update table.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/sql/statement.h"

// A row cannot be written: an item that it must write, or find the row by, shows a stand-in for the database's text.
struct RvStandInText {
    std::string column;
    bool isEdited = false;  // the item was changed, and which of its stand-ins the change kept cannot be told
    bool isCut = false;     // the item came cut short at a NUL
    bool isKey = false;     // of a key column, by which the row is looked for: then the row's key is not known

    // The SQL code and the message that tell it.
    int sqlCode() const;
    std::string message() const;
};

// What a row's statements do with it, as far as its texts as read matter.
enum class RvRowWrite {
    Delete,
    DeleteAndReinsert,  // of a row whose key changed: deleted by its old key, inserted whole again
    Update,
    Reselect,
};

// What tells that the row's key is not known: the columns of nullKeys, by the names that the definition gives them.
std::string rvUnknownKeyMessage(const RvTableDesc& table, std::span<const int> keys);

// The texts throw RvStandInText.
class RvRowStatements {
public:
    // The table has an update table. What is needed of it is copied, since an event handler may change it.
    RvRowStatements(VmDbStatement* statement, const RvTableDesc& table);

    RvSqlText deletion(const RvRow& row) const;
    // Of a row whose key changed, before it is inserted whole under its new key.
    RvSqlText oldKeyDeletion(const RvRow& row) const;
    // These two give nothing when there is no column to write.
    std::optional<RvSqlText> insertion(const RvRow& row) const;
    // Throws when the row cannot be inserted as it is, as it must be again after a DELETE of its old key.
    void checkInsertion(const RvRow& row) const;
    std::optional<RvSqlText> update(const RvRow& row) const;

    RvSqlText timestampQuery(const RvRow& row) const;
    // Selects the reselected columns by the key that the row was retrieved with.
    RvSqlText reselection(const RvRow& row) const;
    // Selects the key by the key that the row was retrieved with: a row tells that the row is still there.
    RvSqlText existence(const RvRow& row) const;
    // Selects the key by the WHERE clause of the row's update or delete (of the delete by its old key): a row tells
    // that the row is as it was retrieved.
    RvSqlText sameRow(const RvRow& row, bool byOldKey) const;
    // The key columns that are null as the row was retrieved or inserted. A key that the database fills in is null in
    // the view unless its column is marked identity, and then no statement finds the row by it.
    std::vector<int> nullKeys(const RvRow& row) const;
    // Whether a key column is null in the row as it is now, as an insert writes it.
    bool hasNullKey(const RvRow& row) const;

    // A driver that cuts texts at a NUL without saying so leaves the database to tell which texts it cut.
    bool asksOfCutTexts() const { return asksOfCutTexts_; }
    // Of a row's texts as read, those by which its statements would find it or that they would write again: the text
    // keys, each of which may stand for another row's key that goes on after a NUL, and the other texts, which the
    // row found by its key may hold with a NUL. Empty where the row has nothing to ask, or is refused anyway.
    struct CutQuestion {
        std::vector<int> keys, texts;  // indexes into the columns
        bool empty() const { return keys.empty() && texts.empty(); }
    };
    CutQuestion cutQuestion(const RvRow& row, RvRowWrite write) const;
    // The key at the index of the columns, as read: a marker or a literal. The question has the row's keys.
    void addKeyAsRead(RvSqlText& sql, const RvRow& row, int column) const;
    // Its bytes in the database's UTF-8, in whose order the database compares texts.
    std::string keyBytes(const RvRow& row, int column) const;
    std::vector<int> keyIndexes() const;
    // Whether the key at the index of the columns is read as a text.
    bool isTextKey(int column) const { return columns_[column].type == RvColumnType::Char; }
    const std::string& columnName(int column) const { return columns_[column].name; }
    // The refusal of a row whose text at the index of the columns came cut short.
    RvStandInText cutText(int column) const;
    // A select to put such questions into. Its values are literals, since a question holds many, which the driver
    // would bind one by one.
    RvSqlText newQuestion() const { return newText(false); }

    struct Column {
        int number;
        std::string name;
        RvColumnType type;
        int decimals;
        Flags<RvColumnFlag> flags;
    };

    const std::string& tableName() const { return tableName_; }
    const std::optional<Column>& identity() const { return identity_; }
    const std::optional<Column>& timestamp() const { return timestamp_; }
    std::vector<int> reselectedColumns() const;

private:
    enum class Version { Original, Current };
    // What a WHERE clause compares besides the key: the columns that the update-where rule names, or every column
    // that an insert writes.
    enum class Compared { Keys, ByRule, Written };

    RvSqlText newText(bool mayBind = true) const;
    auto insertedColumns(const RvRow& row) const;
    bool isCompared(const Column& column, const RvRow& row, Compared compared) const;
    bool addOwnText(RvSqlText& sql, const RvRow& row, const Column& column) const;
    RvStandInText unwritable(const RvRow& row, const Column& column) const;
    void addWhere(RvSqlText& sql, const RvRow& row, Compared compared) const;
    void addTerms(RvSqlText& sql, const RvRow& row, Version version, Compared compared) const;
    void addComparison(RvSqlText& sql, const Column& column, const RvRow& row, Version version) const;
    RvSqlText selectionByKey(const RvRow& row, auto&& selected) const;
    auto changedColumns(const RvRow& row) const;
    bool isAsRead(const RvRow& row, const Column& column, RvStandIn version) const;

    VmDbStatement* statement_;
    std::shared_ptr<const RvRowStore> rows_;
    RvUpdateWhere updateWhere_;
    bool bindsValues_, skipsDateTimes_, skipsTimes_, asksOfCutTexts_;
    std::string tableName_;
    std::vector<Column> columns_;
    std::optional<Column> identity_, timestamp_;
};
