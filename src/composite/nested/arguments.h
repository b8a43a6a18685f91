// The retrieval arguments that a report object passes to its child.
#pragma once

#include <optional>
#include <span>

#include "model/argument_value.h"
#include "model/table.h"

// Evaluates the expressions for a row of the parent (from 0). Nothing, after telling the user, when their number or
// types are not those that the child declares.
std::optional<RvArgumentValues> rvNestEvalRetrieveArgs(RvInstance& parent, int row,
                                                       std::span<const RvArgument> declared,
                                                       std::span<const RvAttr> expressions);
