// What the lower folders ask of Describe, Modify and the syntax writer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct RvInstance;

// The answers to a Describe request, one a line; a path that fails ends them with "!".
std::string rvDescribeText(RvInstance& view, std::string_view request);

// Runs Modify statements and their after-effects. Answers the error text, or nothing when all of them ran.
std::optional<std::string> rvModifyText(RvInstance& view, std::string_view statements);
