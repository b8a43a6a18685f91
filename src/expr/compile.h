// Compiling expression texts into attributes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "expr/scope.h"
#include "model/expression.h"
#include "model/sort_keys.h"

// Whether a text is an expression, or a constant that a TAB and an expression may follow.
enum class RvExprForm { Expression, DefaultFirst };

// A blank expression gives neither a root nor an error.
struct RvParsedExpr {
    RvAttr root;
    std::string error;  // The first error's message.
};

RvParsedExpr rvExprParse(const RvExprScope& scope, std::string_view text, RvAttrKind kind,
                         RvExprForm form = RvExprForm::Expression);

// Compiles against the instance and shows an error in a message box, where the instance may show one. Integers and
// formats are taken default first.
RvAttr rvExprCompile(RvInstance& view, std::string_view text, RvAttrKind kind);

// Nothing for a blank or faulty text.
std::optional<RvSortKeyList> rvExprParseSortList(const RvExprScope& scope, std::string_view text);

// An attribute that reads one column; null when there is no such column or expressions cannot read its type.
RvAttr rvExprColumnRoot(const RvExprScope& scope, int column);

// Stands in for a text that has not compiled; it is not yet marked deferred. Until it is published, its maker may
// assign the compiled attribute over it, which reaches every holder.
std::shared_ptr<RvAttrExpr> rvExprMakeDefault(std::string_view text, RvAttrKind kind);

// The type of the column that could hold the attribute's values: number, datetime, time, or else char.
RvColumnType rvExprResultKind(const RvAttr& attribute);

// The longest text that the attribute's value can have, at most 32000.
int rvExprMaxTextLength(const RvExprScope& scope, const RvAttr& attribute);
