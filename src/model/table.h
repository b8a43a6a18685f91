// The table description: the result set's columns, where its rows come from and how they are written back.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/flags.h"
#include "model/aggregate.h"
#include "model/object.h"
#include "model/row_store.h"
#include "model/sort_keys.h"
#include "model/value.h"

class RvCodeTable;

enum class RvColumnFlag : uint16_t {
    Identity = 0x0200,
    CriteriaDialog = 0x0400,
    NotInWhereClause = 0x0800,
    Destroyed = 0x2000,  // An empty slot, left so that the later columns keep their numbers.
    Update = 0x4000,
    Key = 0x8000,
};

inline constexpr int kMaxColumns = 1000;

struct RvColumnDesc {
    bool isBlob() const { return type == RvColumnType::Blob || type == RvColumnType::Ole; }
    bool isDestroyed() const { return flags.has(RvColumnFlag::Destroyed); }

    std::string name;  // In lower case; may be empty.
    std::string dbName;
    RvAttr compute;  // Null for a database column.
    std::optional<std::string> initial;
    std::optional<std::string> values;       // The text of the code table.
    std::shared_ptr<RvCodeTable> codeTable;  // Built from it when the window is made.
    RvAttr validation, validationMessage;
    RvObjectRef object;  // The first column or blob object that shows it.
    int number = 0;
    int length = 0;  // Bytes of a value; a text's terminator counts.
    RvColumnType type{};
    int decimals = 0;
    Flags<RvColumnFlag> flags;
};

enum class RvSourceKind : uint8_t { None = 1, Select = 2, Procedure = 3, Unbound = 4 };

enum class RvUpdateWhere : uint16_t { Key = 0, KeyAndUpdatable = 1, KeyAndModified = 2 };

enum class RvTableFlag : uint16_t {
    RetrieveAsNeeded = 0x0800,
    UpdateKeyInPlace = 0x4000,
};

struct RvArgument {
    std::string name;
    RvColumnType type{};
    bool isList = false;
};

// Stands in the select text for each host variable, in order.
inline constexpr char kHostVariableMark = '\x01';

struct RvHostVariable {
    std::string name;  // With its colon.
    int argument = 0;  // Index into the retrieval arguments.
};

// The settings of a connection that the RecordView opens itself; all but the last must be set, if only to an empty
// text. Never saved.
struct RvConnectionTexts {
    std::optional<std::string> vendor, logId, logPassword, server, database, userId, databasePassword, parameters;
};

// The part of a table description that its definition fixes.
struct RvTableSpec {
    int columnCount() const { return static_cast<int>(columns.size()) - 1; }
    bool hasColumn(int number) const { return number >= 1 && number <= columnCount(); }
    // Null for a number outside 1..columnCount().
    RvColumnDesc* findColumn(int number) { return hasColumn(number) ? &columns[number] : nullptr; }
    const RvColumnDesc* findColumn(int number) const { return hasColumn(number) ? &columns[number] : nullptr; }
    // The first column of that name, in any case; 0 when there is none.
    int columnNumber(std::string_view name) const;
    RvColumnDesc& addColumn(RvColumnDesc column);

    // The stored columns marked as keys, in column order.
    std::vector<int> keyColumns() const;
    int blobColumnCount() const;
    bool hasCriteriaDialog() const;
    bool hasDatabaseSource() const { return source == RvSourceKind::Select || source == RvSourceKind::Procedure; }

    std::vector<RvColumnDesc> columns{1};  // Indexed by column number; entry 0 is not a column.
    RvSourceKind source = RvSourceKind::None;
    std::string selectText;
    std::vector<RvHostVariable> hostVariables;
    std::vector<RvArgument> arguments;
    bool hasArgumentClause = false;  // Written back even when it lists no arguments.
    std::optional<std::string> updateTable;
    RvUpdateWhere updateWhere = RvUpdateWhere::Key;
    Flags<RvTableFlag> flags;
    bool diskStorage = false;  // What the definition asks for; the row store knows where the values are.
    RvSortKeyList sort;
    RvAttr filter;
    std::optional<std::string> language, sortSequence, oleClientClass, oleClientName;
    std::vector<std::string> crosstabData;
    // The rows of the data statement, each indexed by column number, until a window takes them into the row store.
    std::vector<std::vector<RvValue>> inlineRows;
};

struct RvTableDesc : RvTableSpec, RvLayerStates {
    RvTableDesc() = default;
    explicit RvTableDesc(const RvTableSpec& spec) : RvTableSpec{spec} {}

    int rowCount() const { return rows->count(); }

    // Never null. Windows that share data hold the same store.
    std::shared_ptr<RvRowStore> rows = std::make_shared<RvRowStore>();
    int layoutSlot = 0;           // This window's slot in each row.
    RvAggregateList aggregates;   // Those over all rows.
    void* transaction = nullptr;  // The caller's connection, which is not ours to end.
    RvConnectionTexts connection;
    // The arguments of the last retrieval, as expressions read them. A list is null here.
    std::vector<RvValue> argumentValues;

    // These count from 0, and -1 means none.
    int currentRow = -1;
    int firstVisibleRow = -1;
    int lastVisibleRow = -1;
};
