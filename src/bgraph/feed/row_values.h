// Expressions of a RecordView as graph values.
#pragma once

#include "bgraph/model/value.h"
#include "model/expression.h"

// The type of the axis that takes the expression's values; None for a bitmap.
BgrDataType bgrDataTypeOf(const RvAttr& expression);

// What is no number, date or time is its text.
BgrValue bgrEvaluate(RvInstance& view, const RvAttr& expression, int row);
