// What the lower folders ask of the dialogs. Each answers nothing when it is cancelled or cannot be shown, and throws
// RvInstanceGone when the instance has ended meanwhile.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "model/argument_value.h"

struct RvInstance;
struct RvTableDesc;

// These two start from the table's present criteria and answer the new text.
std::optional<std::string> rvSortDialog(RvInstance& view);
std::optional<std::string> rvFilterDialog(RvInstance& view);

// Given `columns`, the dialog offers those and compiles the text against them rather than against the view.
std::optional<std::string> rvExprDialogRun(RvInstance& view, HWND owner, std::string_view expression,
                                           const RvTableDesc* columns = nullptr);

// Asks for a value for each of the table's retrieval arguments.
std::optional<RvArgumentValues> rvPromptArguments(RvInstance& view);
// The query dialog of a retrieve: answers the select with the user's criteria.
std::optional<std::string> rvAskForCriteria(RvInstance& view, std::string_view select);
