// Calls of built-in functions and of the host's script functions.
#include "common/text.h"
#include "expr/host_script.h"
#include "expr/parse/parser.h"

namespace {

// Parses a call from its name to its closing parenthesis. call() looks the name up among the
// built-in functions first and turns to the host's script only when that finds nothing. builtIn()
// then picks a rule by the function's syntax, and the rules read their arguments through a few
// shared helpers that take the comma and check the type. The types found on the way choose the
// final opcode, with the small mappings at the top. A name that turns out not to be a call is put
// back and answered with null, while an error inside a call throws.
RvExprType typeOfLetter(char letter) {
    switch (letter) {
    case 's': return RvExprType::String;
    case 'd': return RvExprType::Date;
    case 't': return RvExprType::Time;
    default: return RvExprType::Number;
    }
}

// Only comparisons have a counterpart; for "is and" or "is +" the empty answer makes whenItem()
// fail.
std::optional<RvOp> whenOpOf(RvOp comparison) {
    switch (comparison) {
    case RvOp::NumberEqual: return RvOp::WhenEqual;
    case RvOp::NumberGreaterEqual: return RvOp::WhenGreaterEqual;
    case RvOp::NumberGreater: return RvOp::WhenGreater;
    case RvOp::NumberLessEqual: return RvOp::WhenLessEqual;
    case RvOp::NumberLess: return RvOp::WhenLess;
    case RvOp::NumberNotEqual: return RvOp::WhenNotEqual;
    default: return std::nullopt;
    }
}

// Types without a case of their own, such as Boolean, share the number member.
RvOp ifOpOf(RvExprType branches) {
    switch (branches) {
    case RvExprType::String: return RvOp::IfString;
    case RvExprType::Bitmap: return RvOp::IfBitmap;
    case RvExprType::Time: return RvOp::IfTime;
    case RvExprType::Date: return RvOp::IfDate;
    default: return RvOp::IfNumber;
    }
}

RvOp isNullOpOf(RvExprType type) {
    switch (type) {
    case RvExprType::String: return RvOp::IsNullString;
    case RvExprType::Date:
    case RvExprType::Time: return RvOp::IsNullDateTime;
    default: return RvOp::IsNullNumber;
    }
}

// None and Bitmap have no call opcode, which is how scriptCall() refuses a host function with an
// unusable signature or result.
std::optional<RvOp> callOpOf(RvExprType result) {
    switch (result) {
    case RvExprType::String: return RvOp::CallString;
    case RvExprType::Number: return RvOp::CallNumber;
    case RvExprType::Boolean: return RvOp::CallBoolean;
    case RvExprType::Date: return RvOp::CallDate;
    case RvExprType::Time: return RvOp::CallTime;
    default: return std::nullopt;
    }
}

}  // namespace

RvExpr RvExprParser::call() {
    const std::optional<RvToken> name = tokens_.next(RvTokenKind::Word);
    if (!name)
        return nullptr;
    // A built-in name must have its parenthesis. A column or argument of the same name still works
    // without one, because primary() tries those rules before this one.
    if (const RvExprFunction* function = rvFindExprFunction(name->text)) {
        if (!tokens_.accept(RvTokenKind::Open))
            fail(RvString::FunctionOpenExpected);
        RvExpr node = builtIn(*function);
        closeCall();
        return node;
    }
    // Without a host the parenthesis is not even tried, so the name is the only token to put back
    // below.
    if (scope_.hostContext() && tokens_.accept(RvTokenKind::Open))
        return scriptCall(toLower(name->text));
    tokens_.unget(*name);
    return nullptr;
}

RvExpr RvExprParser::builtIn(const RvExprFunction& function) {
    switch (function.syntax) {
    case RvCallSyntax::Plain: return plainCall(function);
    case RvCallSyntax::Conversion: return conversion(function.op);
    case RvCallSyntax::RowTest: {
        // The row number may be left out; the operand slot is then kept and holds null.
        const RvExpr row = expression();
        return make(function.op, {row ? ofType(row, RvExprType::Number) : nullptr});
    }
    case RvCallSyntax::GetRow: return make(function.op, {}, RvRowRef{});
    case RvCallSyntax::LookupDisplay: return make(function.op, {present(columnReference(), RvString::InvalidArgument)});
    case RvCallSyntax::If: return choice();
    case RvCallSyntax::Case: return caseChoice();
    case RvCallSyntax::Crosstab: return crosstabCall(function.op);
    case RvCallSyntax::NumberAggregate:
    case RvCallSyntax::AnyAggregate: return aggregate(function);
    case RvCallSyntax::RankAggregate: return rankAggregate(function.op);
    case RvCallSyntax::Percent: return percent(function.op);
    // A reserved name is in the table, so it ends in the error below and is not offered to the
    // host's script.
    case RvCallSyntax::Reserved: break;
    }
    fail(RvString::InvalidArgument);
}

void RvExprParser::comma() {
    if (!tokens_.acceptSymbol(","))
        fail(RvString::CommaMissing);
}

void RvExprParser::closeCall() {
    if (!tokens_.accept(RvTokenKind::Close))
        fail(RvString::FunctionCloseExpected);
}

RvExpr RvExprParser::argument() {
    return present(expression(), RvString::InvalidArgument);
}

RvExpr RvExprParser::nextArgument(RvExprType wanted) {
    comma();
    return ofType(expression(), wanted);
}

// Null stands for an argument left out, so the operands after it keep their positions.
RvExpr RvExprParser::optionalArgument(RvExprType wanted) {
    return tokens_.acceptSymbol(",") ? ofType(expression(), wanted) : nullptr;
}

// The operands read so far give the index of the next one. With the letters "snn" and one optional
// argument, required is 2: the string and the first number must be there, and the last number
// becomes null when no comma follows. The first argument is read without a comma and is the only
// one for which '*' is honoured.
RvExpr RvExprParser::plainCall(const RvExprFunction& function) {
    const size_t required = function.arguments.size() - rvOpInfo(function.op).optional;
    std::vector<RvExpr> operands;
    for (const char letter : function.arguments) {
        const RvExprType wanted = typeOfLetter(letter);
        if (operands.empty())
            operands.push_back(letter == '*' ? argument() : ofType(expression(), wanted));
        else
            operands.push_back(operands.size() < required ? nextArgument(wanted) : optionalArgument(wanted));
    }
    return make(function.op, std::move(operands));
}

RvExpr RvExprParser::conversion(RvOp op) {
    using enum RvExprType;
    const RvExpr value = argument();
    const RvExprType type = value->type;
    // Any type can be tested for null, so this comes before the checks that narrow the type.
    if (op == RvOp::IsNullNumber)
        return make(isNullOpOf(type), {value});
    if (op == RvOp::StringOfNumber && rvIsValueType(type)) {
        const RvOp member = type == String ? RvOp::StringOfString
                            : type == Date ? RvOp::StringOfDate
                            : type == Time ? RvOp::StringOfTime
                                           : RvOp::StringOfNumber;
        return make(member, {value, optionalArgument(String)});
    }
    // The opcodes passed in are the members that take a string, so a string operand needs no other
    // opcode.
    if (type == String)
        return make(op, {value});
    // The elements of a braced list are evaluated from left to right, so the second and third
    // numbers are read in the order they are written. Passed as ordinary function arguments they
    // could be swapped.
    if (op == RvOp::DateOfString && type == Number)
        return make(RvOp::DateOfParts, {value, nextArgument(Number), nextArgument(Number)});
    if (type != Date)
        fail(RvString::InvalidArgument);
    if (op == RvOp::DateTimeOfString)
        return make(RvOp::DateTimeOfParts, {value, optionalArgument(Time)});
    return make(op == RvOp::DateOfString ? RvOp::DateOfDateTime : RvOp::TimeOfDateTime, {value});
}

RvExpr RvExprParser::choice() {
    const RvExpr condition = ofType(expression(), RvExprType::Boolean);
    comma();
    const RvExpr whenTrue = expression();
    comma();
    const RvExpr whenFalse = expression();
    // Two missing branches count as equal here, so the null test below is still needed before
    // whenTrue->type is read.
    if (rvExprNodeType(whenTrue) != rvExprNodeType(whenFalse))
        fail(RvString::IfTypesDiffer);
    if (!whenTrue || !whenFalse)
        fail(RvString::InvalidArgument);
    return make(ifOpOf(whenTrue->type), {condition, whenTrue, whenFalse});
}

RvExpr RvExprParser::caseChoice() {
    const RvExpr tested = argument();
    // The layout is the tested value, the ELSE result, then a value list and a result for each
    // WHEN. The ELSE comes last in the text but has slot 1 reserved, which stays null when there
    // is none.
    std::vector<RvExpr> operands{tested, nullptr};
    std::optional<RvExprType> type;
    // The first result sets the type, since value_or() then compares it with itself; later results
    // and the ELSE must match it.
    const auto result = [&] {
        RvExpr value = argument();
        if (value->type != type.value_or(value->type))
            fail(RvString::InvalidArgument);
        type = value->type;
        return value;
    };
    while (tokens_.acceptWord("when")) {
        std::vector<RvExpr> items;
        do {
            items.push_back(whenItem());
        } while (tokens_.acceptSymbol(","));
        operands.push_back(valueList(std::move(items)));
        if (operands.back()->type != tested->type || !tokens_.acceptWord("then"))
            fail(RvString::InvalidArgument);
        operands.push_back(result());
    }
    // No type means that there was no WHEN at all.
    if (!type || !rvIsValueType(*type))
        fail(RvString::InvalidArgument);
    if (tokens_.acceptWord("else"))
        operands[1] = result();
    return make(rvTypedOp(RvOp::CaseNumber, *type), std::move(operands));
}

RvExpr RvExprParser::whenItem() {
    if (tokens_.acceptWord("is")) {
        // The operator table names only the number comparisons, so "is > 5" yields NumberGreater
        // and then WhenGreater with 5 as its operand, whatever the type. That type is checked
        // later, through the value list.
        const std::optional<Operator> relation = takeSingleOperator();
        const std::optional<RvOp> op = relation ? whenOpOf(relation->op) : std::nullopt;
        if (!op)
            fail(RvString::InvalidExpression);
        return make(*op, {present(expression())});
    }
    RvExpr low = present(expression());
    if (!tokens_.acceptWord("to"))
        return low;
    const RvExpr high = present(expression());
    if (high->type != low->type)
        fail(RvString::InvalidExpression);
    return make(RvOp::WhenRange, {low, high});
}

RvExpr RvExprParser::crosstabCall(RvOp op) {
    const std::optional<int> value = takeSmallInteger();
    if (!value)
        fail(RvString::InvalidArgument);
    if (!tokens_.acceptSymbol(","))
        return make(op, {}, RvCrosstabRef{.value = *value, .text = {}});

    const std::optional<int> level = takeSmallInteger();
    std::optional<std::string> text = level && tokens_.acceptSymbol(",") ? tokens_.string() : std::nullopt;
    if (!text)
        fail(RvString::InvalidArgument);
    // The members of the two crosstab families must stand in the same order in RvOp: the distance
    // from CrosstabSum is carried over to CrosstabRangeSum, so the sum has distance 0 and maps to
    // CrosstabRangeSum itself.
    const int member = static_cast<int>(op) - static_cast<int>(RvOp::CrosstabSum);
    return make(rvOpAfter(RvOp::CrosstabRangeSum, member), {}, RvCrosstabRef{*value, *level, std::move(*text)});
}

RvExpr RvExprParser::scriptCall(std::string name) {
    std::vector<RvExpr> arguments;
    std::vector<RvExprType> types;
    // An empty list is allowed, but after a comma an argument must follow.
    for (RvExpr next = expression(); next; next = tokens_.acceptSymbol(",") ? argument() : nullptr) {
        arguments.push_back(next);
        types.push_back(next->type);
    }
    closeCall();
    // The host is asked only after all arguments are read, because their types are part of the
    // question.
    const std::optional<RvExprType> result = rvHostFunctionType(scope_.hostContext(), name, types);
    if (!result)
        fail(RvString::InvalidExpression);  // As for an unknown name when there is no host.
    const std::optional<RvOp> op = callOpOf(*result);
    if (!op)
        fail(RvString::InvalidArgument);
    return make(*op, std::move(arguments), std::move(name));
}
