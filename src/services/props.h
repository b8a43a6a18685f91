// What the lower folders ask of Describe, Modify and the syntax writer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct RvInstance;
struct VmDbColumn;

// The answers to a Describe request, one a line; a path that fails ends them with "!".
std::string rvDescribeText(RvInstance& view, std::string_view request);

// Runs Modify statements and their after-effects. Answers the error text, or nothing when all of them ran.
std::optional<std::string> rvModifyText(RvInstance& view, std::string_view statements);

// The name that a generated definition gives to a result column, counted from 1, of a select over so many tables.
std::string rvResultColumnName(const VmDbColumn& column, int tableCount, int number);
