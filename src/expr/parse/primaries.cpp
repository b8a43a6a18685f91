// Literals, parentheses and names.
#include "common/numbers.h"
#include "common/text.h"
#include "expr/parse/parser.h"
#include "model/value.h"

namespace {

// Reads the smallest units of an expression: a parenthesised expression, a literal, a column, a
// named value or a call. primary() tries one rule after the other, and a rule that does not apply
// must put its token back before it answers null, or the next one would start too late. Names are
// resolved through the scope while parsing, so the nodes carry column numbers and argument
// indexes. Once a rule is sure of its form, a mistake throws instead of falling through.
constexpr std::string_view kOriginal = "original";

// Text that does not parse gives a default RvDateTime and no error.
RvDateTime dateTimeOf(const RvToken& token, RvDateTimeKind kind) {
    return RvDateTime::parse(token.text, kind).value_or(RvDateTime{});
}

}  // namespace

// The numeric column types share one opcode. A type without an opcode makes columnNode() report a
// bad column.
std::optional<RvOp> rvColumnOp(RvColumnType type) {
    switch (type) {
    case RvColumnType::Char: return RvOp::StringColumn;
    case RvColumnType::Number:
    case RvColumnType::Decimal:
    case RvColumnType::Real:
    case RvColumnType::Long:
    case RvColumnType::UnsignedLong: return RvOp::NumberColumn;
    case RvColumnType::DateTime: return RvOp::DateTimeColumn;
    case RvColumnType::Date: return RvOp::DateColumn;
    case RvColumnType::Time: return RvOp::TimeColumn;
    default: return std::nullopt;
    }
}

RvExpr RvExprParser::primary() {
    if (tokens_.accept(RvTokenKind::Open)) {
        RvExpr inner = expression();
        if (!tokens_.accept(RvTokenKind::Close))
            fail(RvString::MissingParenthesis);
        return inner;
    }
    // The order decides between equal names: a column hides a computed field or an argument. Calls
    // come last, since takeName() leaves a word before a parenthesis alone.
    for (const auto rule : {&RvExprParser::columnReference, &RvExprParser::literal, &RvExprParser::namedValue}) {
        if (RvExpr found = (this->*rule)())
            return found;
    }
    return call();
}

RvExpr RvExprParser::literal() {
    std::optional<RvToken> token = tokens_.next(RvTokenKind::Any);
    if (!token)
        return nullptr;
    switch (token->kind) {
    case RvTokenKind::String: return make(RvOp::StringLiteral, {}, std::move(token->text));
    case RvTokenKind::Date: return make(RvOp::DateLiteral, {}, dateTimeOf(*token, RvDateTimeKind::Date));
    case RvTokenKind::Time: return make(RvOp::TimeLiteral, {}, dateTimeOf(*token, RvDateTimeKind::Time));
    case RvTokenKind::DateTime: return make(RvOp::DateTimeLiteral, {}, dateTimeOf(*token, RvDateTimeKind::DateTime));
    case RvTokenKind::Integer:
    case RvTokenKind::Decimal:
        if (const std::optional<double> number = parseNumber<double>(token->text))
            return make(RvOp::NumberLiteral, {}, *number);
        fail(RvString::InvalidExpression);
    // Words and symbols go back for the rules that follow.
    default: tokens_.unget(*token); return nullptr;
    }
}

// A word in lower case, unless it is the name of a function being called.
std::optional<RvToken> RvExprParser::takeName() {
    std::optional<RvToken> word = tokens_.next(RvTokenKind::Word);
    if (!word)
        return std::nullopt;
    // This lets a column share its name with a function: "left" can be a column while "left(" is
    // still a call.
    if (tokens_.peekKind() == RvTokenKind::Open) {
        tokens_.unget(*word);
        return std::nullopt;
    }
    word->text = toLower(word->text);
    return word;
}

// Images keep these numbers in 16 bits.
std::optional<int> RvExprParser::takeSmallInteger() {
    const std::optional<std::string> digits = tokens_.nextText(RvTokenKind::Integer);
    // Too large a number is clamped and not refused: 40000 becomes 32767. Null means that the next
    // token is no integer.
    return digits ? std::optional<int>{parseNumber<int16_t>(*digits).value_or(INT16_MAX)} : std::nullopt;
}

RvExpr RvExprParser::columnReference() {
    if (const std::optional<std::string> digits = tokens_.nextText(RvTokenKind::ColumnNumber)) {
        const bool original = tokens_.accept(RvTokenKind::Dot);
        if (original && !tokens_.acceptWord(kOriginal))
            fail(RvString::BadColumnNumber);
        return columnNode(parseNumber<int>(*digits).value_or(0), original);
    }
    const std::optional<RvToken> word = takeName();
    if (!word)
        return nullptr;
    const std::string_view name = word->text;
    // The dot is part of the word here, unlike after a column number. "price.original" looks up
    // "price" and asks for its original value; with any other suffix the word is no column and is
    // left for namedValue().
    const size_t dot = name.find('.');
    const bool original = dot != std::string_view::npos;
    if (!original || name.substr(dot + 1) == kOriginal) {
        if (const std::optional<int> number = scope_.findColumn(name.substr(0, dot)))
            return columnNode(*number, original);
    }
    tokens_.unget(*word);
    return nullptr;
}

RvExpr RvExprParser::columnNode(int number, bool original) {
    const std::optional<RvExprScope::Column> column = scope_.column(number);
    const std::optional<RvOp> op = column ? rvColumnOp(column->type) : std::nullopt;
    if (!op)
        fail(RvString::BadColumnNumber);

    RvColumnRef reference{number, original};
    // The opening bracket with a minus is a symbol of its own. "[1]" gives a row offset of 1 and
    // "[-1]" one of -1; without brackets the offset keeps its default.
    if (const bool backward = tokens_.acceptSymbol("[-"); backward || tokens_.acceptSymbol("[")) {
        const std::optional<int> rows = takeSmallInteger();
        if (!rows || !tokens_.acceptSymbol("]"))
            fail(RvString::BadColumnNumber);
        reference.rowOffset = backward ? -*rows : *rows;
    }
    // Reported only once the reference is complete, so one with a bad type or offset is not
    // counted.
    scope_.columnReferenced(number);
    return make(*op, {}, reference);
}

// A computed field or a retrieval argument.
RvExpr RvExprParser::namedValue() {
    const std::optional<RvToken> word = takeName();
    if (!word)
        return nullptr;
    // A computed field is looked up without what follows the dot, an argument by the whole word.
    // The field wins when both would match.
    std::string field = word->text.substr(0, word->text.find('.'));
    if (const std::optional<RvExprType> type = scope_.findComputed(field))
        return make(rvTypedOp(RvOp::ComputedNumber, *type), {}, RvComputedRef{std::move(field)});
    if (const std::optional<RvExprScope::Argument> found = scope_.findArgument(word->text))
        return make(rvTypedOp(RvOp::ArgumentNumber, found->type), {}, RvArgumentRef{found->index});
    tokens_.unget(*word);
    return nullptr;
}
