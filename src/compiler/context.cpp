#include "compiler/context.h"

#include "base/strings.h"
#include "common/numbers.h"
#include "expr/attributes.h"

namespace {

RvBand* findGroupBand(const RvCompileContext& context, std::string_view name) {
    const size_t dot = name.find('.');
    const std::string_view side = name.substr(0, dot);
    const std::optional<int> number = parseNumber<int>(name.substr(dot + 1));
    if (!number || (side != "header" && side != "trailer"))
        return nullptr;
    // Levels count from 0 once a definition is complete.
    const int level = context.unfinished ? *number : *number - 1;
    for (const auto& group : context.view.groups) {
        if (group->level == level)
            return side == "header" ? &group->header : &group->trailer;
    }
    return nullptr;
}

RvBand* findBand(const RvCompileContext& context, std::string_view name) {
    RvInstance& view = context.view;
    if (name == "detail")
        return view.detail.get();
    if (name == "header")
        return &view.header();
    if (name == "footer")
        return view.footer.get();
    if (name == "summary")
        return view.summary.get();
    if (name == "background")
        return &view.backgroundBand();
    if (name == "foreground")
        return &view.foregroundBand();
    return findGroupBand(context, name);
}

}  // namespace

std::string rvSyntaxErrorText(const RvTokens& tokens) {
    return rvMessageLoad(RvString::IncorrectSyntax, {tokens.line(), tokens.column()});
}

RvAttr rvDeferredAttr(std::string_view text, RvAttrKind kind) {
    const std::shared_ptr<RvAttrExpr> placeholder = rvExprMakeDefault(text, kind);
    placeholder->deferred = true;
    return placeholder;
}

// Stored definitions hold numbers in parentheses and with stray signs.
std::optional<int> RvCompileContext::optionalInteger() {
    const bool parenthesised = tokens.accept(RvTokenKind::Open);
    const bool negative = tokens.nextText(RvTokenKind::Symbol) == "-";
    const std::optional<int32_t> value = tokens.integer();
    if (!value)
        return std::nullopt;
    if (parenthesised)
        tokens.accept(RvTokenKind::Close);
    return negative ? static_cast<int>(0u - static_cast<uint32_t>(*value)) : *value;
}

RvBand& RvCompileContext::band() {
    const std::string name = toLower(word());
    RvBand* found = nullptr;
    if (tokens.acceptSymbol("[")) {
        const int number = integer();
        expectSymbol("]");
        found = name == "header" ? view.findHeader(number) : nullptr;
    } else {
        found = findBand(*this, name);
    }
    rvRequire(found != nullptr);
    return *found;
}

std::vector<RvAttr> RvCompileContext::argumentList() {
    std::vector<RvAttr> arguments;
    expect(RvTokenKind::Open);
    while (!tokens.accept(RvTokenKind::Close)) {
        expect(RvTokenKind::Open);
        arguments.push_back(attribute(string(), RvAttrKind::Any));
        expect(RvTokenKind::Close);
        tokens.acceptSymbol(",");
    }
    return arguments;
}

RvAttr RvCompileContext::attribute(std::string_view text, RvAttrKind kind, RvUnitKind unit) {
    const RvExprForm form = rvFormOf(kind);
    if (form == RvExprForm::Expression)
        return expression(view.table(), text, kind);

    for (auto [entry, end] = shared_.equal_range(text); entry != end; ++entry) {
        if (entry->second->kind == kind && entry->second->unit == unit)
            return entry->second;
    }
    RvAttr value = rvAttrWithUnit(compile(view.table(), text, kind, form), unit);
    if (value->tree)
        view.stateFlags.set(RvState::HasAttributeExpressions);
    else if (!value->deferred)
        shared_.emplace(value->source, value);
    return value;
}

RvAttr RvCompileContext::expression(const RvTableDesc& table, std::string_view text, RvAttrKind kind) {
    return compile(table, text, kind, RvExprForm::Expression);
}

RvAttr RvCompileContext::defaultFormat(RvColumnType type) {
    const std::string_view text = type == RvColumnType::Time       ? "[time]"
                                  : type == RvColumnType::DateTime ? "[shortdate] [time]"
                                                                   : "[general]";
    return attribute(text, RvAttrKind::Format);
}

int RvCompileContext::storedColumn(int written) const {
    if (unfinished)
        return unfinished->columns.storedNumber(written);
    const RvColumnDesc* column = view.table().findColumn(written);
    return column && !column->isDestroyed() ? written : 0;
}

RvAttr RvCompileContext::compile(const RvTableDesc& table, std::string_view text, RvAttrKind kind, RvExprForm form) {
    const std::string source = unfinished ? unfinished->columns.renumbered(text, form) : std::string{text};
    RvAttr root = rvExprParse(RvViewScope{view, table}, source, kind, form).root;
    return root ? root : rvDeferredAttr(source, kind);
}
