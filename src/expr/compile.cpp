/*
 * Turns expression text into attributes through RvExprParser, and builds a few attributes without
 * parsing. The helpers report faults by throwing RvExprError, which rvExprParse turns into a
 * message and rvExprParseSortList into an empty result. A single text goes through parseAttribute
 * and a list item by item through parseItem, and both end in makeRoot. After parsing, expectEnd
 * rejects leftover text, so a null root without an error means a blank text.
 */
#include "expr/compile.h"

#include <fmt/format.h>

#include "base/regional.h"
#include "common/numbers.h"
#include "common/text.h"
#include "expr/parse/parser.h"
#include "model/instance.h"
#include "services/frame.h"

namespace {

// The type of expression that an attribute of this kind takes.
RvExprType typeTakenBy(RvAttrKind kind) {
    switch (kind) {
    case RvAttrKind::Boolean: return RvExprType::Boolean;
    case RvAttrKind::Double:
    case RvAttrKind::Integer: return RvExprType::Number;
    case RvAttrKind::String:
    case RvAttrKind::Format:
    case RvAttrKind::Pointer: return RvExprType::String;
    case RvAttrKind::Time: return RvExprType::Time;
    case RvAttrKind::Date:
    case RvAttrKind::DateTime: return RvExprType::Date;
    case RvAttrKind::Bitmap: return RvExprType::Bitmap;
    default: return RvExprType::None;
    }
}

// Not the inverse of typeTakenBy: Integer takes a Number, but a Number is held as Double, and a
// Date as DateTime. The type None throws.
RvAttrKind kindHolding(RvExprType type) {
    switch (type) {
    case RvExprType::String: return RvAttrKind::String;
    case RvExprType::Number: return RvAttrKind::Double;
    case RvExprType::Boolean: return RvAttrKind::Boolean;
    case RvExprType::Time: return RvAttrKind::Time;
    case RvExprType::Date: return RvAttrKind::DateTime;
    case RvExprType::Bitmap: return RvAttrKind::Bitmap;
    default: throw RvExprError{RvString::BitmapExpected};
    }
}

// A type that no attribute can hold throws even when a kind is asked for. A Number wanted as
// Integer gives Integer; wanted as String, it throws the message for String.
RvAttrKind chooseKind(RvExprType type, RvAttrKind wanted) {
    const RvAttrKind natural = kindHolding(type);
    if (wanted == RvAttrKind::Any)
        return natural;
    // Only images hold attributes of the kind Date.
    if (type != typeTakenBy(wanted) || wanted == RvAttrKind::Date)
        throw RvExprError{rvExpectingMessage(typeTakenBy(wanted))};
    return wanted;
}

std::shared_ptr<RvAttrExpr> makeRoot(RvAttrKind kind, std::string_view source, RvExpr tree) {
    auto root = std::make_shared<RvAttrExpr>();
    root->kind = kind;
    root->source = source;
    root->tree = std::move(tree);
    if (kind == RvAttrKind::Double)
        root->defaultNumber = kRvNullNumber;
    return root;
}

double numberDefault(std::string_view text, RvAttrKind kind) {
    // The check comes first, because the conversions below report no error themselves. As an
    // Integer, 4294967295 is read in 64 bits and becomes -1.
    if (!rvIsNumberText(text))
        throw RvExprError{RvString::NumberExpected};
    if (kind == RvAttrKind::Double)
        return rvNumberOfText(text);
    // Colours are written unsigned, so the upper half of the range wraps.
    return static_cast<int32_t>(leadingNumber<int64_t>(text));
}

// Switches on the type rather than the kind, so Integer and Double share one path, as do String,
// Format and Pointer. A faulty number throws, while an unreadable date or time becomes a default
// RvDateTime and an unknown boolean word becomes false.
void setDefault(RvAttrExpr& root, std::string_view text) {
    switch (typeTakenBy(root.kind)) {
    case RvExprType::String: root.defaultText = text; break;
    case RvExprType::Number: root.defaultNumber = numberDefault(text, root.kind); break;
    case RvExprType::Boolean:
        root.defaultNumber = equalsNoCase(text, "yes") || equalsNoCase(text, "true") || text == "1";
        break;
    case RvExprType::Time:
        root.defaultDateTime = RvDateTime::parse(text, RvDateTimeKind::Time).value_or(RvDateTime{});
        break;
    case RvExprType::Date:
        root.defaultDateTime = RvDateTime::parse(text, RvDateTimeKind::DateTime).value_or(RvDateTime{});
        break;
    default: break;
    }
}

void expectEnd(RvExprParser& parser) {
    if (!parser.tokens().atEnd())
        throw RvExprError{RvString::InvalidExpression};
}

RvAttr parseAttribute(const RvExprScope& scope, std::string_view text, RvAttrKind kind, RvExprForm form) {
    const bool hasDefault = form == RvExprForm::DefaultFirst;
    const size_t tab = text.find('\t');
    RvExpr tree;
    // In default-first form, a text without a TAB is all default and is not parsed: the text 5
    // gives a null tree and the default 5.
    if (!hasDefault || tab != std::string_view::npos) {
        RvExprParser parser{scope, hasDefault ? text.substr(tab + 1) : text};
        tree = parser.expression();
        expectEnd(parser);
        // Leftover text has already thrown, so a null tree means blank here. A blank part after
        // the TAB drops the default before it too.
        if (!tree)
            return nullptr;
    }
    // Without a tree the kind's own type stands in. That passes for Integer or String but throws
    // for Any and Date, which cannot hold a bare default.
    const auto root = makeRoot(chooseKind(tree ? tree->type : typeTakenBy(kind), kind), text, tree);
    if (hasDefault)
        setDefault(*root, text.substr(0, tab));
    return root;
}

// One item of an expression list or a sort list, with its own part of the text as its source.
RvAttr parseItem(RvExprParser& parser) {
    const size_t start = parser.tokens().offset();
    const RvExpr tree = parser.expression();
    if (!tree)
        return nullptr;
    if (tree->type == RvExprType::Bitmap)
        throw RvExprError{RvString::BitmapExpected};
    return makeRoot(kindHolding(tree->type), parser.tokens().textSince(start), tree);
}

RvAttr parseList(const RvExprScope& scope, std::string_view text) {
    RvExprParser parser{scope, text};
    const auto list = makeRoot(RvAttrKind::List, text, nullptr);
    // Stops where no expression starts; expectEnd then tells the end of the text from a stray
    // token. The comma is accepted but not required, so a trailing one changes nothing.
    while (RvAttr item = parseItem(parser)) {
        list->items.push_back(std::move(item));
        parser.tokens().acceptSymbol(",");
    }
    expectEnd(parser);
    return list->items.empty() ? nullptr : list;
}

// Ascending unless told otherwise. Runs after parseItem has cut out the key's source, so the
// direction word is not part of it.
bool takeDescending(RvTokens& tokens) {
    if (tokens.acceptWord("a") || tokens.acceptWord("ascending"))
        return false;
    return tokens.acceptWord("d") || tokens.acceptWord("descending");
}

}  // namespace

RvParsedExpr rvExprParse(const RvExprScope& scope, std::string_view text, RvAttrKind kind, RvExprForm form) try {
    return {kind == RvAttrKind::List ? parseList(scope, text) : parseAttribute(scope, text, kind, form), {}};
} catch (const RvExprError& error) {
    return {nullptr, rvMessageLoad(error.message)};
}

RvAttr rvExprCompile(RvInstance& view, std::string_view text, RvAttrKind kind) {
    const bool defaultFirst = kind == RvAttrKind::Integer || kind == RvAttrKind::Format;
    RvParsedExpr parsed =
        rvExprParse(RvViewScope{view}, text, kind, defaultFirst ? RvExprForm::DefaultFirst : RvExprForm::Expression);
    // Null comes back with or without the box, so the caller cannot tell a blank text from a
    // faulty one.
    if (!parsed.error.empty() && !view.hasStyle(RVS_DROP_DOWN) && !view.isNested())
        rvSystemMessageBox(view, parsed.error);
    return std::move(parsed.root);
}

std::optional<RvSortKeyList> rvExprParseSortList(const RvExprScope& scope, std::string_view text) try {
    RvExprParser parser{scope, text};
    RvSortKeyList keys;
    while (RvAttr key = parseItem(parser)) {
        keys.push_back({std::move(key), takeDescending(parser.tokens())});
        parser.tokens().acceptSymbol(",");
    }
    expectEnd(parser);
    return keys.empty() ? std::nullopt : std::optional{std::move(keys)};
} catch (const RvExprError&) {
    return std::nullopt;
}

RvAttr rvExprColumnRoot(const RvExprScope& scope, int number) {
    const std::optional<RvExprScope::Column> column = scope.column(number);
    const std::optional<RvOp> op = column ? rvColumnOp(column->type) : std::nullopt;
    if (!op)
        return nullptr;
    const RvExpr tree = rvExprNode(*op, {}, RvColumnRef{number});
    // Without a name that starts with a letter, the number serves as source: column 3 becomes #3.
    const bool named = !column->name.empty() && isLetter(column->name.front());
    return makeRoot(*op == RvOp::TimeColumn ? RvAttrKind::DateTime : kindHolding(tree->type),
                    named ? std::string{column->name} : fmt::format("#{}", number), tree);
}

std::shared_ptr<RvAttrExpr> rvExprMakeDefault(std::string_view text, RvAttrKind kind) {
    auto root = makeRoot(kind == RvAttrKind::Any ? RvAttrKind::Placeholder : kind, text, nullptr);
    // 1 for a boolean and 0 for the rest, which also replaces the null number that makeRoot sets
    // for a Double.
    root->defaultNumber = kind == RvAttrKind::Boolean;
    return root;
}

RvColumnType rvExprResultKind(const RvAttr& attribute) {
    if (!attribute)
        return RvColumnType::Char;
    if (attribute->kind == RvAttrKind::Integer || attribute->kind == RvAttrKind::Placeholder)
        return RvColumnType::Number;
    switch (rvExprNodeType(attribute)) {
    case RvExprType::Number: return RvColumnType::Number;
    case RvExprType::Time: return RvColumnType::Time;
    case RvExprType::Date: return RvColumnType::DateTime;
    default: return RvColumnType::Char;
    }
}
