#include <algorithm>
#include <limits>

#include "compiler/attribute_reader.h"
#include "compiler/statements.h"
#include "expr/scope.h"
#include "services/data.h"

namespace {

constexpr int kMaxDecimals = 18;
constexpr std::string_view kListSuffix = "list";

// Expressions can be compiled only when all the columns are known.
struct ColumnDraft {
    RvColumnDesc column;
    std::optional<std::string> compute, validation, validationMessage;
};

struct TableDraft {
    RvTableSpec table;
    std::vector<ColumnDraft> columns;
    std::optional<std::string> retrieve, procedure, unbound, sort, filter;
};

int lengthOf(RvColumnType type) {
    switch (type) {
    case RvColumnType::Number: return sizeof(double);
    case RvColumnType::Decimal: return sizeof(RvDecimal);
    case RvColumnType::Real: return sizeof(float);
    case RvColumnType::Long:
    case RvColumnType::UnsignedLong: return sizeof(int32_t);
    default: return rvIsDateOrTime(type) ? sizeof(RvDateTime) : 0;
    }
}

int readSize(RvCompileContext& context, RvRange range) {
    const int size = context.integer();
    rvRequire(range.contains(size));
    context.expect(RvTokenKind::Close);
    return size;
}

void readType(RvCompileContext& context, RvColumnDesc& column) {
    column.type = context.oneOf(kColumnTypeWords);
    column.length = lengthOf(column.type);
    if (column.type != RvColumnType::Char && column.type != RvColumnType::Decimal)
        return;
    context.expect(RvTokenKind::Open);
    const int size = readSize(context, {0, std::numeric_limits<int>::max() - 1});
    if (column.type == RvColumnType::Char)
        column.length = size + 1;
    else
        column.decimals = std::min(size, kMaxDecimals);
}

ColumnDraft readColumn(RvCompileContext& context) {
    ColumnDraft draft;
    RvAttributeTable table = rvAttributesOf(draft.column);
    table.add("name", RvValueForm::Word, draft.column.name);
    table.add("id", RvValueForm::Integer, draft.column.number);
    table.add("type");
    RvAttributeReader reader{context, std::move(table)};

    context.expect(RvTokenKind::Open);
    while (const RvAttribute* attribute = reader.next()) {
        if (attribute->name == "type")
            readType(context, draft.column);
        else if (attribute->name == "compute")
            draft.compute = context.string();
        else if (attribute->name == "validation")
            draft.validation = context.string();
        else if (attribute->name == "validationmsg")
            draft.validationMessage = context.string();
        else
            reader.readValue(*attribute);
    }
    context.expect(RvTokenKind::Close);
    rvRequire(draft.compute || (reader.wasGiven("type") && reader.wasGiven("dbname")));
    return draft;
}

RvArgument readArgument(RvCompileContext& context) {
    RvArgument argument;
    context.expect(RvTokenKind::Open);
    argument.name = context.string();
    context.expectSymbol(",");
    std::string type = context.word();
    argument.isList = endsWithNoCase(type, kListSuffix);
    if (argument.isList)
        type.resize(type.size() - kListSuffix.size());
    argument.type = rvRequired(rvValueOfWord(kArgumentTypeWords, type));
    context.expect(RvTokenKind::Close);
    return argument;
}

std::vector<RvArgument> readArguments(RvCompileContext& context) {
    std::vector<RvArgument> arguments;
    context.expect(RvTokenKind::Open);
    while (!context.tokens.accept(RvTokenKind::Close)) {
        arguments.push_back(readArgument(context));
        context.tokens.acceptSymbol(",");
    }
    return arguments;
}

RvAttributeTable attributesOf(TableDraft& draft) {
    using enum RvValueForm;
    RvTableSpec& table = draft.table;
    RvAttributeTable attributes;
    for (const std::string_view name : {"arguments", "column", "crosstabdata", "data", "data.storage"})
        attributes.add(name);
    attributes.add("workcolumn").is(RvRule::NotCompiled);
    attributes.add("retrieve", String, draft.retrieve);
    attributes.add("procedure", String, draft.procedure);
    attributes.add("unbound", String, draft.unbound);
    attributes.add("sort", String, draft.sort);
    attributes.add("filter", String, draft.filter);
    attributes.add("language", String, table.language);
    attributes.add("sort.sequence", String, table.sortSequence);
    attributes.add("retrieve.asneeded", YesNo, {table.flags, RvTableFlag::RetrieveAsNeeded});
    attributes.add("update", String, table.updateTable);
    attributes.add("updatekeyinplace", YesNo, {table.flags, RvTableFlag::UpdateKeyInPlace});
    attributes.add("updatewhere", Integer, table.updateWhere)
        .within({0, static_cast<int>(RvUpdateWhere::KeyAndModified)});
    return attributes;
}

void readTable(RvCompileContext& context, TableDraft& draft) {
    RvTableSpec& table = draft.table;
    RvAttributeReader reader{context, attributesOf(draft)};
    while (const std::optional<std::string> name = context.tokens.word()) {
        const bool indexed = reader.table().find(*name) && context.tokens.accept(RvTokenKind::Open);
        const size_t index = indexed && equalsNoCase(*name, "crosstabdata") ? readSize(context, {0, kMaxSetting}) : 0;
        const RvAttribute& attribute = reader.accept(*name);
        if (attribute.name == "column") {
            draft.columns.push_back(readColumn(context));
        } else if (attribute.name == "arguments") {
            table.arguments = readArguments(context);
            table.hasArgumentClause = true;
        } else if (attribute.name == "crosstabdata") {
            table.crosstabData.resize(std::max(table.crosstabData.size(), index + 1));
            table.crosstabData[index] = context.string();
        } else if (attribute.name == "data") {
            context.string();
        } else if (attribute.name == "data.storage") {
            table.diskStorage = context.oneOf(kStorageWords) == RvStorageMode::Disk;
        } else {
            reader.readValue(attribute);
        }
    }
    rvRequire(std::ssize(draft.columns) <= kMaxColumns);
}

void setSource(TableDraft& draft) {
    if (draft.retrieve)
        rvRequire(rvSetSourceText(draft.table, RvSourceKind::Select, *draft.retrieve));
    else if (draft.procedure)
        rvRequire(rvSetSourceText(draft.table, RvSourceKind::Procedure, *draft.procedure));
    else if (draft.unbound)
        draft.table.source = RvSourceKind::Unbound;
}

void setAsideComputedColumns(RvUnfinished& unfinished, std::vector<ColumnDraft>& columns) {
    unfinished.columns = {};
    for (const ColumnDraft& draft : columns)
        unfinished.columns.add(draft.column.name, draft.compute);
    std::erase_if(columns, [](const ColumnDraft& draft) { return draft.compute.has_value(); });
}

void compileExpressions(RvCompileContext& context, RvTableDesc& table, RvColumnDesc& column, const ColumnDraft& draft) {
    if (draft.compute) {
        column.compute = context.expression(table, *draft.compute, RvAttrKind::Any);
        column.type = rvExprResultKind(column.compute);
        column.length = rvExprMaxTextLength(RvViewScope{context.view, table}, column.compute);
    }
    if (draft.validation)
        column.validation = context.expression(table, *draft.validation, RvAttrKind::Boolean);
    if (draft.validationMessage && !draft.validationMessage->empty())
        column.validationMessage = context.expression(table, *draft.validationMessage, RvAttrKind::String);
}

}  // namespace

std::shared_ptr<RvTableDesc> rvCompileTable(RvCompileContext& context) {
    TableDraft draft;
    readTable(context, draft);
    setSource(draft);
    if (context.unfinished)
        setAsideComputedColumns(*context.unfinished, draft.columns);

    auto table = std::make_shared<RvTableDesc>(std::move(draft.table));
    table->oleClientClass = context.view.table().oleClientClass;
    table->oleClientName = context.view.table().oleClientName;
    for (const ColumnDraft& column : draft.columns)
        table->addColumn(column.column);
    for (size_t i = 0; i < draft.columns.size(); ++i)
        compileExpressions(context, *table, table->columns[i + 1], draft.columns[i]);
    if (draft.filter)
        table->filter = context.expression(*table, *draft.filter, RvAttrKind::Boolean);

    // A key may be a computed field that comes later in the text.
    if (context.unfinished)
        context.unfinished->tableSort = draft.sort;
    else if (draft.sort)
        table->sort = rvParseSortKeys(RvViewScope{context.view, *table}, *table, *draft.sort).value_or(RvSortKeyList{});
    return table;
}
