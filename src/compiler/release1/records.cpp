/*
 * Supplies the reading steps that the record readers share, the store of declared names, and the
 * text of parts that several statements have. Reading moves one token position forward, and a
 * token that does not fit raises a syntax error. Only label() goes back, when the word it took
 * turns out to be no label.
 */
#include "compiler/release1/records.h"

#include <fmt/format.h>

#include "base/quoting.h"

// Any other symbol in the place of the sign is dropped.
int RvR1Context::number() {
    // The parentheses are optional and the sign stands inside them, so "(-5)" and "-5" both give
    // -5.
    const bool enclosed = tokens.accept(RvTokenKind::Open);
    const bool negative = tokens.nextText(RvTokenKind::Symbol) == "-";
    const int64_t magnitude = rvRequired(tokens.integer());
    if (enclosed)
        tokens.accept(RvTokenKind::Close);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

std::optional<std::string> RvR1Context::label() {
    const size_t start = tokens.offset();
    std::optional<std::string> name = tokens.word();
    if (name && tokens.accept(RvTokenKind::LabelMark))
        return name;
    // Without a mark, the word belongs to the record itself and must be there for the next read.
    tokens.rewind(start);
    return std::nullopt;
}

void RvR1Context::skipRecord() {
    while (!tokens.acceptSymbol(";"))
        expect(RvTokenKind::Any);
}

void RvR1Context::openArguments() {
    expect(RvTokenKind::Open);
    word();
}

int RvR1Context::nextNumber() {
    expectSymbol(",");
    return number();
}

std::string RvR1Context::nextWord() {
    expectSymbol(",");
    return word();
}

std::string RvR1Context::nextString() {
    expectSymbol(",");
    return string();
}

void RvR1Context::closeArguments() {
    expect(RvTokenKind::Close);
    expectSymbol(";");
}

void RvR1Context::declare(const std::optional<std::string>& name, Declaration record) {
    // The name is tested before it is used, and emplace reports false for a name already present,
    // so both a missing and a repeated name are errors.
    rvRequire(name && names_.emplace(*name, std::move(record)).second);
}

RvR1Context::Declaration* RvR1Context::find(std::string_view name) {
    // Map entries do not move when others are added, so the pointer stays good through later
    // declarations.
    const auto found = names_.find(name);
    return found == names_.end() ? nullptr : &found->second;
}

std::string rvR1BackgroundText(const RvR1Background& background) {
    return fmt::format(R"(background.color="{}" background.mode="{}")", background.color, background.mode);
}

std::string rvR1FontText(const RvR1Font& font) {
    return fmt::format(R"(font.face={} font.height="{}" font.weight="{}" font.family="{}" font.charset="{}" )"
                       R"(font.pitch="{}" font.italic="{}" font.underline="{}")",
                       rvR1Constant(font.face), font.height, font.weight, font.family, font.charset, font.pitch,
                       font.italic, font.underline);
}

// What follows a TAB would be taken for an expression, so a text with one is written as an expression that yields it.
std::string rvR1Constant(std::string_view text) {
    if (text.find('\t') == std::string_view::npos)
        return rvSyntaxString(text);
    // The inner quoting makes the text a string literal, the TAB in front marks it as an
    // expression, and the outer quoting makes both the attribute's value.
    return rvSyntaxString('\t' + rvSyntaxString(text));
}
