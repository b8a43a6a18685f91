// Compiles attributes again from their texts, for when the names in them have got a meaning, or a new one.
#pragma once

#include <vector>

#include "model/expression.h"

// Tries the deferred attributes until no more of them compile; the rest keep their defaults.
void rvCompileDeferred(RvInstance& view);

// Compiles every expression against the present columns and computed fields. Answers the places of those that no
// longer compile, where deferred defaults now stand.
std::vector<RvAttr*> rvRecompileExpressions(RvInstance& view);

// Enters the aggregates of every expression in their lists, and the objects in the dependency lists.
void rvBindExpressions(RvInstance& view);
