// The conversion of definitions that the first release saved.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The same definition in the statement syntax. Nothing after an error, which is shown unless `quiet`.
std::optional<std::string> rvInternalParseR1(std::string_view text, bool quiet);
