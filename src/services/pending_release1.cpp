/*
 * Converts nothing: each text gives nullopt, the answer for an error, and no message is shown.
 */
#include "services/release1.h"

std::optional<std::string> rvInternalParseR1(std::string_view, bool) {
    return std::nullopt;
}
