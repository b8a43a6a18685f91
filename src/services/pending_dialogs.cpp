#include "services/dialogs.h"

std::optional<std::string> rvSortDialog(RvInstance&) {
    return std::nullopt;
}
std::optional<std::string> rvFilterDialog(RvInstance&) {
    return std::nullopt;
}
std::optional<std::string> rvExprDialogRun(RvInstance&, HWND, std::string_view) {
    return std::nullopt;
}
std::optional<RvArgumentValues> rvPromptArguments(RvInstance&) {
    return std::nullopt;
}
std::optional<std::string> rvAskForCriteria(RvInstance&, std::string_view) {
    return std::nullopt;
}
