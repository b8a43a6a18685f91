/*
 * Takes the instance's own table as the rows to evaluate against.
 */
#include "model/expression.h"

#include "model/instance.h"

RvEvalContext::RvEvalContext(RvInstance& instance, int rowIndex)
    : RvEvalContext{instance, rowIndex, instance.table()} {}
