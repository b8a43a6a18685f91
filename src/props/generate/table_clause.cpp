#include "props/generate/table_clause.h"

#include <kfvm/sql.h>

#include "base/quoting.h"
#include "base/sql_references.h"
#include "base/strings.h"
#include "base/tokens.h"
#include "data/sql/result_columns.h"
#include "data/sql/result_names.h"
#include "data/sql/select_text.h"
#include "props/generate/edit_styles.h"

namespace {

bool isNameCharacter(char c) {
    return isLetter(c) || isDigit(c) || c == '_' || c == '$';
}
bool isBeyondAscii(char c) {
    return static_cast<unsigned char>(c) > SCHAR_MAX;
}

std::string_view nameOf(const RvInfoArgument& argument) {
    return textOf(argument.name, sizeof argument.name - 1);
}
bool isList(const RvInfoArgument& argument) {
    return argument.type % 2 == 0;
}
int elementType(const RvInfoArgument& argument) {
    return argument.type - isList(argument);
}

std::string dummyLiteral(VmDbStatement* statement, const RvInfoArgument& argument) {
    VmDateTime moment{.year = 90, .month = 6, .day = 14};
    switch (elementType(argument)) {
    case RV_ARGTYPE_NUMBER: return "0";
    case RV_ARGTYPE_STRING: return "'0'";
    case RV_ARGTYPE_DATE: moment.hour = VM_NO_TIME; break;
    case RV_ARGTYPE_TIME: moment.year = VM_NO_DATE; break;
    case RV_ARGTYPE_DATETIME: break;
    default: return {};
    }
    return std::string{textOf(vmDbLiteral(statement, &moment))};
}

void writeArguments(RvGenerator& out, RvArgumentDeclarations arguments) {
    static constexpr RvWord<int> kTypeWords[] = {{"number", RV_ARGTYPE_NUMBER},
                                                 {"string", RV_ARGTYPE_STRING},
                                                 {"datetime", RV_ARGTYPE_DATETIME},
                                                 {"date", RV_ARGTYPE_DATE},
                                                 {"time", RV_ARGTYPE_TIME}};
    std::vector<std::string> declarations;
    for (const RvInfoArgument& argument : arguments) {
        declarations.push_back(fmt::format(R"(("{}", {}{}))", rvSyntaxTildeEscape(nameOf(argument)),
                                           rvWordOfValue(kTypeWords, elementType(argument)),
                                           isList(argument) ? "list" : ""));
    }
    if (!arguments.empty())
        out.write("\r\narguments=({})", join(declarations, ", "));
}

void beginTable(RvGenerator& out, size_t columnCount) {
    if (columnCount > kMaxColumns)
        throw RvGenerateError{rvMessageLoad(RvString::TooManyColumns, {kMaxColumns})};
    out.text += "\r\ntable(";
}

// The length counts the terminator of a text.
void beginColumn(RvGenerator& out, RvColumnType type, int length, int decimals) {
    out.write("\r\n\tcolumn=(type={}", rvColumnTypeText({.length = length, .type = type, .decimals = decimals}));
}

RvColumnType describedType(uint8_t code) {
    const auto type = static_cast<RvColumnType>(code);
    if (rvIsBlob(type))
        return RvColumnType::Blob;
    return rvIsNumeric(type) || rvIsDateOrTime(type) ? type : RvColumnType::Char;
}

// Replaces each @name outside strings, and escapes the result for a string of the definition syntax.
std::string ruleText(std::string_view rule, std::string_view entry) {
    std::string text;
    char openQuote = '\0';
    for (size_t at = 0; at < rule.size(); ++at) {
        const char c = rule[at], next = at + 1 < rule.size() ? rule[at + 1] : '\0';
        if (!openQuote && c == '@' && (isLetter(next) || isBeyondAscii(next))) {
            while (at + 1 < rule.size() && (isNameCharacter(rule[at + 1]) || isBeyondAscii(rule[at + 1])))
                ++at;
            text += entry;
        } else if (c == '~' && (next == '\'' || next == '"' || next == '~')) {
            text += {'~', '~', '~', rule[++at]};
        } else if (c == '\'' || c == '"' || c == '~') {
            text += {'~', c};
            if (c != '~')
                openQuote = !openQuote ? c : openQuote == c ? '\0' : openQuote;
        } else {
            text += c;
        }
    }
    return text;
}

void writeValidation(RvGenerator& out, const RvGeneratedColumn& column) {
    constexpr std::string_view kEntry = " gettext() ";
    const VmDbRule* rule = column.look.validation ? vmDbCatalogRule(out.catalog, column.look.validation) : nullptr;
    if (!rule || column.type == RvColumnType::Timestamp)
        return;
    const std::string_view conversion =
        rvIsNumeric(column.type) ? "real" : rvWordOfValue(kColumnTypeWords, column.type);
    const std::string entry =
        column.type == RvColumnType::Char ? std::string{kEntry} : fmt::format(" {}(gettext()) ", conversion);
    if (!textOf(rule->rule).empty())
        out.write(R"( validation="{}")", ruleText(rule->rule, entry));
    if (!textOf(rule->message).empty())
        out.write(R"( validationmsg="{}")", ruleText(rule->message, kEntry));
}

std::string unquoted(std::string_view sql, VmSqlSpan span) {
    const std::string_view name = sql.substr(span.start, span.length);
    const bool quoted = name.size() > 2 && (name.front() == '"' || name.front() == '[' || name.front() == '`');
    return quoted
               ? replaceAll(name.substr(1, name.size() - 2), std::string(2, name.back()), name.substr(name.size() - 1))
               : std::string{name};
}

class SelectedTable {
public:
    SelectedTable(RvGenerator& out, VmDbStatement* statement, const char* source)
        : out_{out}, statement_{statement}, source_{source} {}

    void write(RvArgumentDeclarations arguments) {
        if (source_)
            prepare(arguments);
        const auto results = rvDescribeResult(statement_, VM_DB_DESCRIBE_ORIGINS);
        if (!results)
            throwDatabaseError();
        beginTable(out_, results->size());
        for (const VmDbColumn& result : *results)
            takeColumn(result);
        if (source_ && !procedure_)
            findUpdateTable();

        for (RvGeneratedColumn& column : out_.columns)
            writeColumn(column);
        out_.write("\r\n\t{}=\"{}\"", procedure_ ? "procedure" : "retrieve", rvSyntaxTildeEscape(textOf(source_)));
        if (out_.updatable)
            out_.write("\r\n\tupdate=\"{}\" updatewhere=1", rvSyntaxTildeEscape(updateTable_));
        writeArguments(out_, arguments);
        if (out_.style.kind == RvGeneratorKind::Group)
            writeGroupSort();
        out_.text += ')';
    }

private:
    [[noreturn]] void throwDatabaseError() const {
        throw RvGenerateError{rvMessageLoad(RvString::ErrorWithStatement, {vmDbErrorText(statement_), select_})};
    }

    void prepare(RvArgumentDeclarations arguments) {
        const std::optional<std::string> sql = rvSelectToSql(statement_, source_);
        select_ = sql.value_or(source_);
        if (!sql)
            throwDatabaseError();

        const std::optional<RvDummySelect> dummy = rvWithDummyArguments(select_, statement_, arguments);
        if (!dummy)
            throw RvGenerateError{rvMessageLoad(RvString::BadSelectArguments)};
        const std::string& text = dummy->text;
        procedure_ = startsWithNoCase(text, "execute") || startsWithNoCase(text, "exec ") || isDigit(text[0]);
        if ((procedure_ ? rvDbPrepareProcedure(statement_, text) : vmDbPrepare(statement_, text.c_str())) != VM_DB_OK)
            throwDatabaseError();
    }

    void takeColumn(const VmDbColumn& result) {
        if (result.type == VM_DB_BLOB)
            throw RvGenerateError{rvMessageLoad(RvString::NeedsEmbeddedSql, {result.name})};
        const VmDbColumnLook* look =
            vmDbCatalogColumn(out_.catalog, result.table, std::string{rvUnqualifiedName(result)}.c_str());
        out_.columns.push_back({.id = static_cast<int>(out_.columns.size()) + 1,
                                .type = rvColumnTypeOf(result),
                                .length = saturate<int>(result.length),
                                .decimals = result.scale,
                                .result = result,
                                .look = look ? *look : VmDbColumnLook{}});
    }

    // Updatable is a select of plain columns from one table, with all of its key.
    void findUpdateTable() {
        VmSqlTable table{};
        const size_t tables = vmDbSelectTables(statement_, select_.c_str(), &table, 1);
        out_.tableCount = std::max<int>(tables, 1);
        const auto isComputed = [](const auto& column) { return (column.result.flags & VM_DB_COLUMN_COMPUTED) != 0; };
        if (tables != 1 || table.name.length == 0 || out_.style.report || std::ranges::any_of(out_.columns, isComputed))
            return;

        const std::string owner = unquoted(select_, table.owner), name = unquoted(select_, table.name);
        const char* key = nullptr;
        if (vmDbKeyColumns(statement_, owner.c_str(), name.c_str(), &key) != VM_DB_OK)
            return;
        for (; key && *key; key += textOf(key).size() + 1) {
            const auto found = std::ranges::find_if(
                out_.columns, [&](const auto& column) { return equalsNoCase(rvUnqualifiedName(column.result), key); });
            if (found == out_.columns.end() || found->type == RvColumnType::Timestamp)
                return;
            keys_.insert(found->id);
        }
        out_.updatable = !keys_.empty();
        updateTable_ = owner.empty() ? name : owner + '.' + name;
    }

    const char* initialValue(const RvGeneratedColumn& column) const {
        if (column.look.initial || out_.style.processing != RvProcessing::RichText)
            return column.look.initial;
        return rvIsText(column.type) ? "   " : rvIsNumeric(column.type) ? "0" : "01/01/01";
    }

    void writeColumn(RvGeneratedColumn& column) {
        beginColumn(out_, column.type, column.length, column.decimals);
        writeValidation(out_, column);
        if (out_.updatable)
            out_.text += keys_.contains(column.id) ? " update=yes key=yes" : " update=yes";
        if (column.result.flags & VM_DB_COLUMN_IDENTITY)
            out_.text += " identity=yes";
        out_.write(" updatewhereclause = {}", rvYesNo(column.result.type != VM_DB_LONG_TEXT));
        out_.writeQuoted(" initial", initialValue(column));
        if (const VmDbEditStyle* stored = out_.storedStyleOf(column))
            rvWriteStoredValues(out_, *stored);
        column.name = out_.takeName(column, false, -1, true);
        if (!column.name.empty())
            out_.write(" name={} ", column.name);
        out_.write(R"( dbname="{}"))", rvSyntaxTildeEscape(rvResultDbName(column.result, column.id)));
    }

    void writeGroupSort() {
        out_.text += R"( sort=")";
        for (const int position : out_.style.groupBy) {
            if (position >= 1 && position <= std::ssize(out_.columns))
                out_.write("{} a ", out_.columns[position - 1].reference());
        }
        out_.text += '"';
    }

    RvGenerator& out_;
    VmDbStatement* statement_;
    const char* source_;
    std::string select_, updateTable_;
    std::set<int> keys_;
    bool procedure_ = false;
};

RvGeneratedColumn columnOfEntry(const RvSyntaxDescColumn& entry, int id) {
    const auto optional = [](const char* text) { return text ? std::optional<std::string>{text} : std::nullopt; };
    return {.name = std::string{textOf(entry.name, sizeof entry.name)},
            .id = id,
            .type = describedType(entry.type),
            .length = saturate<uint16_t>(uint32_t{entry.length}),
            .decimals = entry.decimals,
            .width = entry.width,
            .heading = optional(entry.heading),
            .expression = optional(entry.expression),
            .model = entry.model && entry.model->record ? entry.model : nullptr};
}

}  // namespace

std::optional<RvDummySelect> rvWithDummyArguments(std::string_view select, VmDbStatement* statement,
                                                  RvArgumentDeclarations arguments) {
    RvDummySelect dummy;
    std::vector<bool> used(arguments.size());
    size_t copied = 0;
    for (const VmSqlSpan& reference : rvArgumentReferences(statement, std::string{select})) {
        const std::string_view name = select.substr(reference.start + 1, reference.length - 1);
        const auto found =
            std::ranges::find_if(arguments, [&](const auto& known) { return equalsNoCase(nameOf(known), name); });
        if (found == arguments.end())
            return std::nullopt;
        used[found - arguments.begin()] = true;
        dummy.text.append(select.substr(copied, reference.start - copied)) += dummyLiteral(statement, *found);
        copied = reference.start + reference.length;
    }
    dummy.text += select.substr(copied);
    if (const auto unused = std::ranges::find(used, false); unused != used.end())
        dummy.firstUnused = unused - used.begin();
    return dummy;
}

void rvWriteSelectedTable(RvGenerator& out, VmDbStatement* statement, const char* source,
                          RvArgumentDeclarations arguments) {
    SelectedTable{out, statement, source}.write(arguments);
}

void rvWriteDescribedTable(RvGenerator& out, const RvSyntaxDesc& description, const char* source,
                           RvArgumentDeclarations arguments) {
    beginTable(out, description.count);
    int id = 1;
    for (const RvSyntaxDescColumn& entry : std::span{description.columns, description.count}) {
        const RvGeneratedColumn& column = out.columns.emplace_back(columnOfEntry(entry, id));
        if (column.isComputed())
            continue;
        ++id;
        beginColumn(out, column.type, column.length + 1, column.decimals);
        if (rvIsWord(column.name))
            out.write(" name={}", column.name);
        out.write(R"( dbname="{}"))", rvSyntaxTildeEscape(column.name));
    }
    if (source) {
        const std::string_view text = trimLeft(source, " ");
        const bool selects = rvIsKfSelect(text) || startsWithNoCase(text, "select");
        out.write("\r\n\t{}=\"{}\"", selects ? "retrieve" : "procedure", rvSyntaxTildeEscape(text));
    } else if (out.style.kind == RvGeneratorKind::Nested) {
        out.text += "\r\n\tunbound=\"yes\"";
    }
    writeArguments(out, arguments);
    out.text += ')';

    if (const RvCrosstabStyle& crosstab = out.style.crosstab; crosstab.crosstabOnly) {
        out.write(
            "\r\ncrosstab(crosstabonly = yes band = foreground columns = \"{}\" rows = \"{}\" values = \"{}\" "
            "sourcenames = \"{}\")",
            rvSyntaxTildeEscape(crosstab.columns), rvSyntaxTildeEscape(crosstab.rows),
            rvSyntaxTildeEscape(crosstab.values), rvSyntaxTildeEscape(crosstab.sourceNames));
    }
}
