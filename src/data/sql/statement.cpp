/*
 * Finds the database statement that a view's SQL runs on, and turns values into SQL text or into
 * bound parameters for it. A statement comes from a transaction's shared cursor or from a
 * connection made out of the table's own texts, and a failed connection is reported to the view
 * before nothing is returned. SQL text then grows piece by piece in an RvSqlText, which either
 * writes a value as a literal or puts a ? and keeps the value. Both kinds go through the same
 * calls, so code that builds a statement need not know which is in use. Running it prepares the
 * text and hands over the kept values in the order of their markers.
 */
#include "data/sql/statement.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "base/display_format.h"
#include "base/regional.h"
#include "data/sql/reports.h"
#include "data/values/conversion.h"
#include "model/instance.h"
#include "services/events.h"
#include "services/frame.h"

namespace {

// The largest magnitude still written plainly under ScientificWhenLarge: 2147483647 stays as it
// is, while 2147483648 becomes 2.147483648e+9.
constexpr double kLargestGeneralNumber = 2147483647;

// The message box appears only when rvFireDbError answers false.
void reportConnectionFailure(RvInstance& view, const RvDbFailure& failure) {
    if (!rvFireDbError(view, failure, std::nullopt))
        rvSystemMessageBox(view, failure.message);
}

// connect dereferences these texts unchecked, so this must hold before it is called. The
// parameters are left out because connect puts an empty text in their place.
bool isComplete(const RvConnectionTexts& texts) {
    return texts.vendor && texts.logId && texts.logPassword && texts.server && texts.database && texts.userId &&
           texts.databasePassword;
}

std::optional<RvDbStatement> connect(RvInstance& view) {
    const RvConnectionTexts& texts = view.table().connection;
    RvDbStatement statement{vmDbStatementCreate(texts.vendor->c_str(), texts.server->c_str(), texts.logId->c_str(),
                                                texts.logPassword->c_str(), texts.parameters.value_or("").c_str()),
                            true};
    if (vmDbStatementConnect(statement, texts.database->c_str(), texts.userId->c_str(),
                             texts.databasePassword->c_str()) == VM_DB_OK)
        return statement;
    // The failure is read out of the statement, so this has to happen while the statement still
    // exists.
    reportConnectionFailure(view, rvDbFailureOf(statement, RvString::CannotConnect));
    return std::nullopt;
}

std::optional<RvDbStatement> openIn(RvInstance& view, VmDbStatement* transaction) {
    if (VmDbStatement* cursor = vmDbSharedCursor(transaction))
        return RvDbStatement{cursor, false};
    reportConnectionFailure(view, rvDbFailureOf(transaction, RvString::CannotConnect));
    return std::nullopt;
}

// The host's text calls fail only without memory, once there is a connection.
std::string hostText(const char* text) {
    // Callers get a string or an exception, never null. A host call for which null is an ordinary
    // answer must not go through here, which is why addExactText tests its literal itself.
    if (!text)
        throw std::bad_alloc{};
    return text;
}

// As "0.0##############e+##0" would write it, but with all the digits that tell it from its neighbours.
template <class Number>
std::string scientific(Number value) {
    // The longest double, such as -1.7976931348623157e+308, takes 24 characters, so to_chars has
    // room enough and its error code need not be looked at.
    constexpr size_t kLongestText = 32;
    std::string text(kLongestText, '\0');
    text.resize(std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific).ptr -
                text.data());
    // The exponent must be positive, as it is for the large numbers sent here: its sign and
    // leading zeros are trimmed off and e+ is written anew. 1e10 arrives as 1e+10 and leaves as
    // 1.0e+10; 2.5e+09 leaves as 2.5e+9.
    const size_t e = text.find('e');
    return fmt::format("{}{}e+{}", text.substr(0, e), text.find('.') == std::string::npos ? ".0" : "",
                       trimLeft(text.substr(e), "e+0"));
}

template <class Number>
std::string numberLiteral(Number value, RvNumberForm form) {
    // This test has to come first: infinity also exceeds the limit below, and its text has no e
    // for scientific to cut at, so substr would throw.
    if (!std::isfinite(value))
        return std::isnan(value) ? "'NaN'" : value > 0 ? "'Infinity'" : "'-Infinity'";
    if (form == RvNumberForm::ScientificWhenLarge && std::abs(value) > kLargestGeneralNumber)
        return scientific(value);
    const RvDisplayFormat general;
    if constexpr (std::is_same_v<Number, float>)
        return rvNumberTextToC(general.real(value).text);
    else
        return rvNumberTextToC(general.number(value).text);
}

std::string textLiteral(VmDbStatement* statement, std::string_view text, RvColumnType type) {
    // A timestamp made up of hex digits alone goes out as an unquoted binary literal, 07D1 as
    // 0x07D1, unless the database asks for quoted ones. Other text is quoted by the host.
    const bool isBinaryVersion = type == RvColumnType::Timestamp &&
                                 !vmDbRequest(statement, VM_DB_ASK_QUOTED_TIMESTAMP) &&
                                 text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
    return isBinaryVersion ? fmt::format("0x{}", text)
                           : hostText(vmDbStringLiteral(statement, std::string{text}.c_str()));
}

// The type is that of what the value really is, which in shared rows need not be the column's.
VmDbValue dbValueOf(const RvValue& value, RvColumnType type) {
    // Starts as a null of the column's type. A null matches no branch below and so keeps this,
    // which gives the driver a type even without a value.
    VmDbValue result{rvDbTypeOf(type), rvIsNull(value), {}};
    std::visit(
        [&]<class Content>(const Content& content) {
            // The bytes point into the caller's string and are not copied, so the value must
            // outlive the use of the result.
            if constexpr (std::is_same_v<Content, std::string>)
                result = {VM_DB_VARCHAR, false, {.bytes = {content.data(), content.size()}}};
            else if constexpr (std::is_same_v<Content, double>)
                result = {VM_DB_DOUBLE, false, {.number = content}};
            else if constexpr (std::is_same_v<Content, float>)
                result = {VM_DB_REAL, false, {.real = content}};
            else if constexpr (std::is_same_v<Content, int32_t>)
                result = {VM_DB_LONG, false, {.integer = content}};
            else if constexpr (std::is_same_v<Content, uint32_t>)
                result = {VM_DB_ULONG, false, {.unsignedInteger = content}};
            else if constexpr (std::is_same_v<Content, RvDecimal>)
                result = {VM_DB_DECIMAL, false, {.decimal = content}};
            else if constexpr (std::is_same_v<Content, RvDateTime>)
                result = {rvIsDateOrTime(type) ? result.type : VM_DB_DATETIME, content.isNull(), {.dateTime = content}};
        },
        value);
    return result;
}

}  // namespace

bool rvConnectsByItself(const RvTableDesc& table) {
    return isComplete(table.connection);
}

// The order decides which connection wins: the transaction passed in, then the table's own, then
// the table's connection texts, and last whatever a handler supplies.
std::optional<RvDbStatement> rvDbStatementBegin(RvInstance& view, VmDbStatement* transaction) {
    if (!transaction)
        transaction = rvTransactionOf(view.table());
    if (transaction)
        return openIn(view, transaction);
    // A table without a source ends here with no event and no message, unlike the other failures.
    if (view.table().source == RvSourceKind::None)
        return std::nullopt;
    if (isComplete(view.table().connection))
        return connect(view);

    // A handler may set the transaction during this event, so the table is asked again afterwards.
    rvFireEvent(view, RVN_NEED_TRANSACTION);
    if (VmDbStatement* given = rvTransactionOf(view.table()))
        return openIn(view, given);
    reportConnectionFailure(view, {VM_DB_ERROR, rvMessageLoad(RvString::NoTransaction)});
    return std::nullopt;
}

// Types not named here, Char and Timestamp among them, travel as text.
VmDbType rvDbTypeOf(RvColumnType type) {
    switch (type) {
    case RvColumnType::Number: return VM_DB_DOUBLE;
    case RvColumnType::DateTime: return VM_DB_DATETIME;
    case RvColumnType::Date: return VM_DB_DATE;
    case RvColumnType::Time: return VM_DB_TIME;
    case RvColumnType::Decimal: return VM_DB_DECIMAL;
    case RvColumnType::Real: return VM_DB_REAL;
    case RvColumnType::Long: return VM_DB_LONG;
    case RvColumnType::UnsignedLong: return VM_DB_ULONG;
    default: return VM_DB_VARCHAR;
    }
}

// A failed read gives an empty string, which a caller cannot tell from an empty text.
std::string rvExactTextOf(VmDbStatement* statement, size_t column) {
    VmDbBytes text{};
    return vmDbExactText(statement, column, &text) == VM_DB_OK ? std::string{text.data, text.size} : std::string{};
}

std::string rvSqlName(VmDbStatement* statement, std::string_view name) {
    return hostText(vmDbQualifyName(statement, std::string{name}.c_str()));
}

// Quotes stay on the part returned: dbo."a.b" gives "a.b" with its quotes, since the dot inside
// them does not split. After a quote that is never closed, the rest of the name belongs to that
// part.
std::string_view rvLastNamePart(std::string_view name) {
    size_t part = 0;
    for (size_t at = 0; at < name.size(); ++at) {
        if (name[at] == '.')
            part = at + 1;
        // Only a quote that opens a part quotes it; one inside a plain part, as a catalog's own name may hold, is the
        // name's.
        if (at != part || (name[at] != '"' && name[at] != '`' && name[at] != '['))
            continue;
        const char closing = name[at] == '[' ? ']' : name[at];
        for (++at; at < name.size(); ++at) {
            if (name[at] != closing)
                continue;
            // A quote doubled stands for itself; a bracket ends at its first ].
            if (closing == ']' || at + 1 == name.size() || name[at + 1] != closing)
                break;
            // Steps onto the second quote of the pair, and the loop's own step then passes it. So
            // "a"".b" remains one part.
            ++at;
        }
    }
    return name.substr(part);
}

std::string rvSqlColumnName(VmDbStatement* statement, const RvColumnDesc& column) {
    return rvSqlName(statement, rvLastNamePart(column.dbName));
}

std::string rvSqlLiteral(VmDbStatement* statement, const RvValueView& value, RvColumnType type, RvNumberForm form) {
    return std::visit(
        [&]<class Content>(const Content& content) -> std::string {
            if constexpr (std::is_same_v<Content, RvNull>) {
                return "NULL";
            } else if constexpr (std::is_same_v<Content, std::string_view>) {
                return textLiteral(statement, content, type);
            } else if constexpr (std::is_same_v<Content, RvDateTime>) {
                // Fitted to the column's type first, because the host's literal call is given no
                // type.
                const RvDateTime fitted = rvFitDateTime(content, type);
                return hostText(vmDbLiteral(statement, &fitted));
            } else if constexpr (std::is_same_v<Content, RvDecimal>) {
                return content.text();
            } else if constexpr (std::is_floating_point_v<Content>) {
                return numberLiteral(content, form);
            } else {
                return std::to_string(content);
            }
        },
        value);
}

// Without the blank, a minus before -5 would make --, which starts a comment in SQL, and a word
// before 5 or NULL would run into it. A literal that opens with a quote needs none.
void rvAppendSqlLiteral(std::string& sql, std::string_view literal) {
    const auto continuesWord = [](char c) {
        return isLetter(c) || isDigit(c) || c == '_' || c == '$' || c == '#' || static_cast<unsigned char>(c) >= 0x80;
    };
    if (!sql.empty() && !literal.empty() &&
        ((sql.back() == '-' && literal.front() == '-') ||
         (continuesWord(sql.back()) && continuesWord(literal.front()))))
        sql += ' ';
    sql += literal;
}

RvSqlText& RvSqlText::operator<<(std::string_view piece) {
    text += piece;
    return *this;
}

void RvSqlText::addValue(RvValue value, RvColumnType type) {
    // The marker and the kept value must be added together, since they are matched by position
    // alone.
    if (bindsValues_) {
        values_.push_back({std::move(value), type});
        text += '?';
        return;
    }
    std::string literal = rvSqlLiteral(statement_, rvViewOf(value), type, form_);
    // A database that keeps the value as a single float compares it as a double with a decimal literal, which a
    // float seldom equals; as a float of its own it is the column's value, and where the database keeps doubles it
    // is the double of that literal.
    if (std::holds_alternative<float>(value))
        literal = fmt::format("CAST({} AS REAL)", literal);
    rvAppendSqlLiteral(text, literal);
}

// False means that the host has no literal for this text and that nothing was appended, so the SQL
// still lacks a value at this place. With binding it always succeeds.
bool RvSqlText::addExactText(std::string_view utf8) {
    if (bindsValues_) {
        values_.push_back({std::string{utf8}, RvColumnType::Char, true});
        text += '?';
        return true;
    }
    const char* literal = vmDbExactLiteral(statement_, std::string{utf8}.c_str());
    if (literal)
        rvAppendSqlLiteral(text, literal);
    return literal != nullptr;
}

// The kept values are left as they are, so the same text can be run again, also on another
// statement than the one it was built for.
bool RvSqlText::execute(VmDbStatement* on) const {
    std::vector<VmDbValue> values;
    values.reserve(values_.size());
    // Taken by reference on purpose: dbValueOf points into these strings, and a copy made for each
    // turn would be gone before vmDbExecute reads it.
    for (const auto& [value, type, isExact] : values_) {
        values.push_back(dbValueOf(value, type));
        if (isExact)
            values.back().type = VM_DB_EXACT_TEXT;
    }
    return vmDbPrepare(on, text.c_str()) == VM_DB_OK && vmDbExecute(on, values.data(), values.size()) == VM_DB_OK;
}
