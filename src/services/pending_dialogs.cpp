/*
 * Answers nullopt at once, without showing a dialog or touching the view.
 */
#include "services/dialogs.h"

std::optional<std::string> rvAskForCriteria(RvInstance&, std::string_view) {
    return std::nullopt;
}
