// Settings read from an initialisation file by PROFILESTRING and PROFILEINT.
#pragma once

#include <optional>
#include <string>

#include "model/expr_node.h"

std::optional<std::string> rvEvalProfileString(const RvExprNode& call, const RvEvalContext& context);
double rvEvalProfileInt(const RvExprNode& call, const RvEvalContext& context);
