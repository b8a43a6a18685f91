// The mathematical functions of the expression language.
#pragma once

#include "model/opcodes.h"

// No operand is null. The result is null outside the function's domain, and for an operation that is none of these.
double rvApplyFunction(RvOp op, double x);
double rvApplyFunction(RvOp op, double x, double y);
