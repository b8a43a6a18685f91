/*
 * The extended catalog is read once from four tables into maps, and lookups are then answered from
 * memory. vmDbCatalogOpen runs one select for each table, and Fields turns every row into a record
 * whose texts are kept in the catalog. Records and texts therefore live until vmDbCatalogClose,
 * and so do the pointers handed out. A table that is missing or cannot be read just leaves its map
 * empty.
 */
#include <fmt/format.h>
#include <kfvm/catalog.h>

#include <deque>
#include <map>
#include <memory>

#include "common/numbers.h"
#include "common/scope.h"
#include "common/text.h"

namespace {

// Hands out the fields of a fetched row from left to right, keeping the texts.
class Fields {
public:
    // Each call takes the next field and nothing checks for the end of the row, so the calls must
    // match the select's list in number and order.
    Fields(const VmDbValue* values, std::deque<std::string>& texts) : next_{values}, texts_{texts} {}

    const char* text() {
        const VmDbValue& value = *next_++;
        // A deque does not move its elements when it grows at the end, so earlier c_str() pointers
        // stay good. In a vector, short texts stored inside their strings would move.
        return value.isNull ? nullptr : texts_.emplace_back(value.as.bytes.data, value.as.bytes.size).c_str();
    }
    int number() { return static_cast<int>(leadingNumber<int64_t>(textOf(text()))); }
    // Only the first letter counts, in either case: "yes" and "Y" are both a set flag, and
    // "center" reads as C.
    char letter() { return upperAscii(textOf(text()).data()[0]); }
    BOOL flag() { return letter() == 'Y'; }

    int justification() {
        const char code = letter();
        // An unknown code gives 0.
        return code == 'L' ? VM_DB_LEFT : code == 'R' ? VM_DB_RIGHT : code == 'C' ? VM_DB_CENTER : 0;
    }
    int letterCase() {
        const char code = letter();
        return code == 'U' ? VM_DB_UPPER : code == 'L' ? VM_DB_LOWER : 0;
    }

private:
    const VmDbValue* next_;
    std::deque<std::string>& texts_;
};

using Key = std::pair<std::string, std::string>;

// Stored names and names asked for both pass through here, so " Orders " finds "orders". Records
// known by one name have an empty second half.
Key keyOf(const char* first, const char* second = nullptr) {
    return {toLower(trim(textOf(first))), toLower(trim(textOf(second)))};
}

// Building the key may run out of memory. That is caught here and answered like a missing record,
// so no exception leaves the exported functions.
template <class Record>
const Record* lookUp(const VmDbCatalog* catalog, std::map<Key, Record> VmDbCatalog::*records, const char* first,
                     const char* second = nullptr) try {
    if (!catalog)
        return nullptr;
    const auto found = (catalog->*records).find(keyOf(first, second));
    return found == (catalog->*records).end() ? nullptr : &found->second;
} catch (const std::bad_alloc&) {
    return nullptr;
}

}  // namespace

struct VmDbCatalog {
    // A select on a missing table could spoil the caller's transaction, so the table's key is asked for first.
    template <class Take>
    void read(VmDbStatement* cursor, const char* table, std::string_view fields, Take take) {
        const char* key = nullptr;
        // A table for which no key columns are told counts as missing, and its select is never
        // sent.
        if (vmDbKeyColumns(cursor, "", table, &key) != VM_DB_OK || textOf(key).empty())
            return;
        const std::string select = fmt::format("select {} from {}", fields, table);
        if (vmDbPrepare(cursor, select.c_str()) != VM_DB_OK || vmDbExecute(cursor, nullptr, 0) != VM_DB_OK)
            return;
        const VmDbValue* row = nullptr;
        // Any result but VM_DB_OK ends the loop, and the rows taken until then stay.
        for (size_t count = 0; vmDbFetch(cursor, &row, &count) == VM_DB_OK;)
            take(Fields{row, texts});
    }

    // The records below hold bare pointers into these texts, so no text may be changed or removed
    // while the catalog lives.
    std::deque<std::string> texts;
    std::map<Key, VmDbColumnLook> columns;
    std::map<Key, VmDbFont> fonts;
    std::map<Key, VmDbRule> rules;
    std::map<Key, VmDbEditStyle> editStyles;
};

// Braced lists are evaluated from left to right, which the reading of the fields relies on.
VmDbCatalog* VM_API vmDbCatalogOpen(VmDbStatement* statement) try {
    auto catalog = std::make_unique<VmDbCatalog>();
    VmDbStatement* cursor = vmDbSharedCursor(statement);
    // The cursor serves all four reads and is freed on every way out, also when memory runs out
    // halfway.
    const ScopeExit release{[&] { vmDbFreeStatement(cursor); }};

    catalog->read(
        cursor, "rv_columns",
        "table_name, column_name, heading, label, format, initial_value, tag, validation, edit_style, justify, "
        "heading_justify, label_position, letter_case, height, width, is_bitmap, no_tab_stop",
        [&](Fields row) {
            // The table is read in a statement of its own because the order in which function
            // arguments are evaluated is not fixed: two row.text() calls within keyOf could swap
            // table and column.
            const char* table = row.text();
            const Key key = keyOf(table, row.text());
            // A later row with the same key replaces the earlier one, also when the names differ
            // only in case or outer blanks.
            catalog->columns[key] = {row.text(),          row.text(),          row.text(),       row.text(),
                                     row.text(),          row.text(),          row.text(),       row.justification(),
                                     row.justification(), row.justification(), row.letterCase(), row.number(),
                                     row.number(),        row.flag(),          row.flag()};
        });
    catalog->read(cursor, "rv_fonts",
                  "table_name, purpose, face, height, weight, italic, underline, charset, pitch_and_family",
                  [&](Fields row) {
                      const char* table = row.text();
                      const Key key = keyOf(table, row.text());
                      catalog->fonts[key] = {row.text(), row.number(), row.number(), row.flag(),
                                             row.flag(), row.number(), row.number()};
                  });
    catalog->read(cursor, "rv_validations", "name, rule, message", [&](Fields row) {
        // The key must be taken before the record, since the name is the first field of the
        // select.
        const Key key = keyOf(row.text());
        catalog->rules[key] = {row.text(), row.text()};
    });
    catalog->read(
        cursor, "rv_edit_styles",
        "name, style, value_list, ddrv_name, display_column, data_column, format, focus_rectangle, percent_width, "
        "line_count, text_limit, accelerator",
        [&](Fields row) {
            const Key key = keyOf(row.text());
            // The eleven values follow the select's fields after the name. The last, the
            // accelerator, keeps its case, unlike what letter() gives.
            catalog->editStyles[key] = {static_cast<uint32_t>(row.number()),
                                        row.text(),
                                        row.text(),
                                        row.text(),
                                        row.text(),
                                        row.text(),
                                        row.flag(),
                                        row.number(),
                                        row.number(),
                                        row.number(),
                                        textOf(row.text()).data()[0]};
        });
    // The caller owns the catalog from here and gives it back through vmDbCatalogClose. Missing
    // tables still give a catalog, if an empty one; null means that memory ran out.
    return catalog.release();
} catch (const std::bad_alloc&) {
    return nullptr;
}

void VM_API vmDbCatalogClose(VmDbCatalog* catalog) {
    // The owner deletes the catalog at the end of the scope, and with it all records and texts
    // that lookups have returned. Null is allowed and does nothing.
    const std::unique_ptr<VmDbCatalog> owner{catalog};
}

// Null when there is no catalog or no record for this pair of names.
const VmDbColumnLook* VM_API vmDbCatalogColumn(const VmDbCatalog* catalog, const char* table, const char* column) {
    return lookUp(catalog, &VmDbCatalog::columns, table, column);
}

const VmDbFont* VM_API vmDbCatalogFont(const VmDbCatalog* catalog, const char* table, const char* purpose) {
    return lookUp(catalog, &VmDbCatalog::fonts, table, purpose);
}

const VmDbRule* VM_API vmDbCatalogRule(const VmDbCatalog* catalog, const char* name) {
    return lookUp(catalog, &VmDbCatalog::rules, name);
}

const VmDbEditStyle* VM_API vmDbCatalogEditStyle(const VmDbCatalog* catalog, const char* name) {
    return lookUp(catalog, &VmDbCatalog::editStyles, name);
}
