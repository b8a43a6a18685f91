// The records that describe the data: TABLE, SORT, TABLEARGS and DTABLE.
#include <fmt/format.h>

#include <algorithm>

#include "common/text.h"
#include "compiler/release1/records.h"

namespace {

constexpr int kBitmapNameLength = 128;
constexpr int kUnusedDefaultWords = 5;

constexpr RvWord<std::string_view> kColumnTypes[] = {
    {"double", "number"}, {"date$", "date"}, {"datetime$", "datetime"}, {"time$", "time"}, {"timestamp$", "timestamp"},
};

constexpr RvWord<std::string_view> kArgumentTypes[] = {
    {"double", "number"},      {"doublelist", "numberlist"},
    {"textstring", "string"},  {"textstringlist", "stringlist"},
    {"datetime$", "datetime"}, {"datetimelist$", "datetimelist"},
    {"date$", "date"},         {"datelist$", "datelist"},
    {"time$", "time"},         {"timelist$", "timelist"},
};

void readColumnType(RvR1Context& context, RvR1Column& column) {
    if (std::optional<std::string> expression = context.tokens.string()) {
        column.expression = std::move(*expression);
    } else if (context.tokens.acceptWord("bitmapname")) {
        column.type = fmt::format("char({})", kBitmapNameLength);
        column.bitmap = 1;
    } else if (context.tokens.acceptWord("text")) {
        const int length = context.number();
        rvRequire(length >= 0);
        column.type = fmt::format("char({})", length);
    } else {
        column.type = rvRequired(rvValueOfWord(kColumnTypes, context.word()));
    }
}

void readColumn(RvR1Context& context) {
    RvR1Column& column = context.table.columns.emplace_back();
    column.id = static_cast<int>(context.table.columns.size());
    column.name = context.string();
    rvRequire(context.tokens.acceptWord("as"));
    readColumnType(context, column);
    context.declare("rv.col." + column.name, &column);
    context.declare("rv.in." + column.name, &column);
}

// An unknown word stands for no source.
void readSource(RvR1Context& context) {
    const std::string word = toLower(context.word());
    if (word == "from" || word == "procedure") {
        context.table.sourceKeyword = word == "from" ? "retrieve" : "procedure";
        context.table.source = context.string();
    } else if (word == "data") {
        rvRequire(context.tokens.acceptWord("none$"));
    }
}

void readDatabaseNames(RvR1Context& context) {
    auto& columns = context.table.columns;
    auto column = columns.begin();
    do {
        rvRequire(column != columns.end());
        (column++)->dbName = context.string();
    } while (context.tokens.acceptSymbol(","));
    rvRequire(column == columns.end() || column->type.empty());
}

void readKeys(RvR1Context& context) {
    const std::string owned = rvRequired(context.table.updateTable);
    const std::string table = owned.substr(owned.find('.') + 1);
    do {
        const std::string wanted = table + '.' + context.string();
        const auto column = std::ranges::find_if(context.table.columns, [&](const RvR1Column& candidate) {
            rvRequire(!candidate.dbName || candidate.dbName->size() >= RvR1Column::kMarkerLength);
            return candidate.dbName &&
                   equalsNoCase(std::string_view{*candidate.dbName}.substr(RvR1Column::kMarkerLength), wanted);
        });
        rvRequire(column != context.table.columns.end());
        column->key = true;
    } while (context.tokens.acceptSymbol(","));
}

}  // namespace

void rvR1ReadTable(RvR1Context& context, const std::optional<std::string>& label) {
    context.declare(label, &context.table);
    do {
        readColumn(context);
    } while (context.tokens.acceptSymbol(","));
    readSource(context);
    if (context.tokens.acceptWord("update"))
        context.table.updateTable = context.string();
    if (context.tokens.acceptWord("using"))
        readDatabaseNames(context);
    if (context.tokens.acceptWord("key"))
        readKeys(context);
    context.expectSymbol(";");
}

void rvR1ReadSort(RvR1Context& context) {
    context.word();
    context.word();
    context.table.sort.clear();
    do {
        const RvR1Column* column = context.declared<RvR1Column*>(context.word());
        const bool descending = !context.tokens.acceptWord("asc") && context.tokens.acceptWord("desc");
        context.table.sort.push_back({column->id, descending});
    } while (context.tokens.acceptSymbol(","));
    context.expectSymbol(";");
}

void rvR1ReadArguments(RvR1Context& context) {
    context.openArguments();
    context.table.arguments.clear();
    while (context.tokens.acceptSymbol(",")) {
        std::string name = context.string();
        rvRequire(context.tokens.acceptWord("as"));
        context.table.arguments.push_back({std::move(name), rvRequired(rvValueOfWord(kArgumentTypes, context.word()))});
    }
    context.closeArguments();
}

void rvR1ReadDefaults(RvR1Context& context) {
    context.openArguments();
    for (int unused = 0; unused < kUnusedDefaultWords; ++unused)
        context.nextWord();
    context.table.defaultBackground = context.nextWord();
    context.table.defaultFont = context.nextWord();
    context.nextNumber();
    context.closeArguments();
}
