// The statement on which one database operation of a RecordView runs, and the one road from values to SQL text.
#pragma once

#include <kfvm/database.h>

#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/table.h"

struct RvInstance;

// Either a connection of the RecordView's own, which ends with it, or a statement of its own in the caller's
// transaction, so that whatever an event handler does with that transaction leaves the operation alone.
class RvDbStatement {
public:
    RvDbStatement(VmDbStatement* handle, bool ownsConnection) : handle_{handle}, ownsConnection_{ownsConnection} {}

    operator VmDbStatement*() const { return handle_.get(); }
    bool ownsConnection() const { return ownsConnection_; }

private:
    struct Freer {
        void operator()(VmDbStatement* handle) const { vmDbFreeStatement(handle); }
    };

    std::unique_ptr<VmDbStatement, Freer> handle_;
    bool ownsConnection_;
};

// Whether the view names every part of a connection of its own, which it makes itself where no transaction is given.
bool rvConnectsByItself(const RvTableDesc& table);

// Takes the transaction given, else the table's, else connects, else asks the host for one. A failure has been
// reported.
std::optional<RvDbStatement> rvDbStatementBegin(RvInstance& view, VmDbStatement* transaction = nullptr);

inline VmDbStatement* rvTransactionOf(const RvTableDesc& table) {
    return static_cast<VmDbStatement*>(table.transaction);
}

// How the host carries a value of the type.
VmDbType rvDbTypeOf(RvColumnType type);
// The text stays the host's. Inline and in place, as a retrieve sets one for every value: a temporary variant of
// each would cost it more than the rest of the copy.
inline void rvSetValueOfDb(RvValueView& slot, const VmDbValue& value) {
    if (value.isNull) {
        slot.emplace<RvNull>();
        return;
    }
    switch (value.type) {
    case VM_DB_DOUBLE: slot.emplace<double>(value.as.number); break;
    case VM_DB_DATETIME:
    case VM_DB_DATE:
    case VM_DB_TIME: {
        // Copied in place: a date made on the stack first is read back wider than it was written, which stalls.
        VmDateTime& dateTime = slot.emplace<RvDateTime>();
        std::memcpy(&dateTime, &value.as.dateTime, sizeof dateTime);
        break;
    }
    case VM_DB_DECIMAL: slot.emplace<RvDecimal>(value.as.decimal); break;
    case VM_DB_REAL: slot.emplace<float>(value.as.real); break;
    case VM_DB_SMALLINT:
    case VM_DB_LONG: slot.emplace<int32_t>(value.as.integer); break;
    case VM_DB_ULONG: slot.emplace<uint32_t>(value.as.unsignedInteger); break;
    default: slot.emplace<std::string_view>(value.as.bytes.data, value.as.bytes.size);
    }
}

inline RvValueView rvValueOfDb(const VmDbValue& value) {
    RvValueView view;
    rvSetValueOfDb(view, value);
    return view;
}

// The database's own text of a stand-in of the row fetched last, in UTF-8; empty where it is not known.
std::string rvExactTextOf(VmDbStatement* statement, size_t column);

std::string rvSqlName(VmDbStatement* statement, std::string_view name);
// What follows the last dot of a dotted name, "c" of "t.c"; a dot inside a part's quotes ("...", [...] or `...`)
// belongs to that part.
std::string_view rvLastNamePart(std::string_view name);
// What follows the last dot of the database name.
std::string rvSqlColumnName(VmDbStatement* statement, const RvColumnDesc& column);

enum class RvNumberForm { General, ScientificWhenLarge };

std::string rvSqlLiteral(VmDbStatement* statement, const RvValueView& value, RvColumnType type,
                         RvNumberForm form = RvNumberForm::General);

// Appends a literal to the SQL before it. Right after a word (a host variable needs no blank, as in "like:name") it is
// set apart, since an E'...' literal, a number or NULL would otherwise run into the word; after a minus sign so is a
// negative number, which would otherwise begin a comment.
void rvAppendSqlLiteral(std::string& sql, std::string_view literal);

// An SQL text under construction, with the values of its markers.
class RvSqlText {
public:
    RvSqlText(VmDbStatement* statement, bool bindsValues, RvNumberForm form = RvNumberForm::General)
        : statement_{statement}, bindsValues_{bindsValues}, form_{form} {}

    RvSqlText& operator<<(std::string_view piece);
    // A marker or a literal.
    void addValue(RvValue value, RvColumnType type);
    // The same for a text in UTF-8 that the code page need not hold. False where no literal can be written for it.
    bool addExactText(std::string_view utf8);

    // Prepares and runs it; false leaves the reason in the statement.
    bool execute() const { return execute(statement_); }
    // The same on another statement of the connection.
    bool execute(VmDbStatement* on) const;

    std::string text;

private:
    struct BoundValue {
        RvValue value;
        RvColumnType type;
        bool isExact = false;  // a text in UTF-8
    };

    VmDbStatement* statement_;
    bool bindsValues_;
    RvNumberForm form_;
    std::vector<BoundValue> values_;
};
