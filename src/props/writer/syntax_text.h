// The text being written, and the forms in which attributes go into it.
#pragma once

#include <fmt/format.h>

#include <initializer_list>
#include <iterator>
#include <string>

#include "compiler/declared_columns.h"
#include "model/attributes/tables.h"
#include "model/instance.h"

inline constexpr std::string_view kEndOfStatement = ")\r\n";

using RvNames = std::initializer_list<std::string_view>;

class RvSyntaxText {
public:
    explicit RvSyntaxText(RvInstance& instance);

    void put(std::string_view text) { text_ += text; }
    template <class... Arguments>
    void print(fmt::format_string<Arguments...> format, Arguments&&... arguments) {
        fmt::format_to(std::back_inserter(text_), format, std::forward<Arguments>(arguments)...);
    }

    // "name=value"; empty for an attribute that is absent.
    std::string assignment(const RvAttribute& attribute) const;
    // The assignment and a blank.
    void write(const RvAttribute& attribute);
    void write(const RvAttributeTable& table, RvNames names);
    // The same for numbers and switches that are not zero. Names that the table lacks are passed over.
    void writeIfSet(const RvAttributeTable& table, RvNames names);

    // Destroyed columns are left out, and those behind them move up. 0 for a destroyed column.
    int positionOf(int column) const { return columns_.storedNumber(column); }
    // The source as a string literal, with its column numbers turned into positions.
    std::string literal(const RvAttr& value, RvExprForm form = RvExprForm::Expression) const;
    std::string sortText(const RvSortKeyList& keys) const;

    std::string take() { return std::move(text_); }

    RvInstance& view;

private:
    std::string valueText(const RvAttribute& attribute) const;

    RvDeclaredColumns columns_;
    std::string text_;
};

// The crosstab object whose dynamic flag chooses between "crosstab.dynamic=yes" and the crosstab data: in a crosstab
// definition, the first of the foreground band, whether or not it is a crosstab only.
const RvCrosstabDef* rvWrittenCrosstab(const RvInstance& view);

void rvSyntaxWriteTable(RvSyntaxText& out);
void rvSyntaxWriteObject(RvSyntaxText& out, RvObject& object);
void rvSyntaxWriteRichTextField(RvSyntaxText& out, RvObject& field);
