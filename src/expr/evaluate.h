// The typed evaluators. None reports an error: what cannot be computed, or has another type, is null.
//
// DESCRIBE and script functions run foreign code, so any evaluation may throw RvInstanceGone or change the rows.
#pragma once

#include <optional>
#include <string>

#include "base/date_time.h"
#include "model/expression.h"

// 1 or 0; only a script function can answer another value, a negative one being null.
int rvExprEvalBool(const RvExprNode& tree, const RvEvalContext& context);
// Test the result with rvIsNull.
double rvExprEvalNumber(const RvExprNode& tree, const RvEvalContext& context);
std::optional<std::string> rvExprEvalString(const RvExprNode& tree, const RvEvalContext& context);
// Null has neither a date nor a time.
RvDateTime rvExprEvalDateTime(const RvExprNode& tree, const RvEvalContext& context);

// An absent attribute is null (false). Except for dates and times, a constant and a null result yield the
// attribute's default.
int rvExprEvalBool(const RvAttr& attribute, const RvEvalContext& context);
double rvExprEvalNumber(const RvAttr& attribute, const RvEvalContext& context);
std::optional<std::string> rvExprEvalString(const RvAttr& attribute, const RvEvalContext& context);
RvDateTime rvExprEvalDateTime(const RvAttr& attribute, const RvEvalContext& context);
