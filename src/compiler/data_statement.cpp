#include <limits>

#include "common/numbers.h"
#include "compiler/statements.h"

namespace {

// As the C library reads one: up to the first character that is no digit, and kept within the type.
template <class Integer>
Integer wholePart(std::string_view digits, bool negative) {
    const double magnitude = leadingNumber<double>(digits.substr(0, digits.find_first_not_of("0123456789")));
    if constexpr (std::is_signed_v<Integer>)
        return saturate<Integer>(negative ? -magnitude : magnitude);
    const auto value = saturate<Integer>(magnitude);
    return negative && magnitude <= std::numeric_limits<Integer>::max() ? Integer{0} - value : value;
}

RvValue numberFor(const RvColumnDesc& column, std::string_view digits, bool negative) {
    const std::string text = std::string{negative ? "-" : ""}.append(digits);
    switch (column.type) {
    case RvColumnType::Number: return rvRequired(parseNumber<double>(text));
    case RvColumnType::Real: return rvRequired(parseNumber<float>(text));
    case RvColumnType::Decimal: return rvRequired(RvDecimal::parse(text, column.decimals));
    case RvColumnType::Long: return wholePart<int32_t>(digits, negative);
    case RvColumnType::UnsignedLong: return wholePart<uint32_t>(digits, negative);
    default: throw RvSyntaxError{};
    }
}

RvValue dateTimeFor(const RvColumnDesc& column, std::string_view text, RvDateTimeKind kind) {
    const RvColumnType ownType = kind == RvDateTimeKind::Time ? RvColumnType::Time : RvColumnType::Date;
    rvRequire(column.type == ownType || column.type == RvColumnType::DateTime);
    return rvRequired(RvDateTime::parse(text, kind));
}

// Nothing where no value starts.
std::optional<RvValue> readValue(RvTokens& tokens, const RvColumnDesc& column) {
    if (tokens.acceptSymbol("-")) {
        std::optional<std::string> digits = tokens.nextText(RvTokenKind::Integer);
        return numberFor(column, digits ? *digits : rvRequired(tokens.nextText(RvTokenKind::Decimal)), true);
    }
    if (tokens.atEnd())
        return std::nullopt;
    RvToken token = rvRequired(tokens.next(RvTokenKind::Any));
    switch (token.kind) {
    case RvTokenKind::String: rvRequire(rvIsText(column.type)); return RvValue{std::move(token.text)};
    case RvTokenKind::Word: rvRequire(equalsNoCase(token.text, "null")); return RvValue{};
    case RvTokenKind::Integer:
    case RvTokenKind::Decimal: return numberFor(column, token.text, false);
    case RvTokenKind::Date: return dateTimeFor(column, token.text, RvDateTimeKind::Date);
    case RvTokenKind::Time: return dateTimeFor(column, token.text, RvDateTimeKind::Time);
    case RvTokenKind::DateTime: return dateTimeFor(column, token.text, RvDateTimeKind::DateTime);
    default: tokens.unget(token); return std::nullopt;
    }
}

}  // namespace

void rvCompileData(RvCompileContext& context) {
    rvRequire(context.unfinished->hasTable);
    context.unfinished->columnsInUse = true;
    RvTableDesc& table = context.view.table();
    table.inlineRows.clear();

    std::vector<size_t> receiving;
    for (size_t number = 1; number < table.columns.size(); ++number) {
        if (table.columns[number].type != RvColumnType::Blob)
            receiving.push_back(number);
    }
    for (size_t next = 0; !receiving.empty(); next = (next + 1) % receiving.size()) {
        std::optional<RvValue> value = readValue(context.tokens, table.columns[receiving[next]]);
        if (!value)
            return;
        if (next == 0)
            table.inlineRows.emplace_back(table.columns.size());
        table.inlineRows.back()[receiving[next]] = std::move(*value);
        context.tokens.acceptSymbol(",");
    }
}
