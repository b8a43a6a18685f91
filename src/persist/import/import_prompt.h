// Asking the user for a file to import, in the system's open dialog with this library's hook.
#pragma once

#include <recordview/exchange.h>
#include <windows.h>

#include <optional>
#include <string>

#include "base/strings.h"

struct RvInstance;

// RV_ImportDlgProc, the hook of the import and save-as file dialogs, is declared with the exports.

// A file dialog's list of filters from a resource string, in which tabs separate the parts.
std::string rvFileFilters(RvString id);

// The dialog help topic in force while a file dialog is up.
void rvSetFileDialogTopic(std::string topic);

// Nothing when the user cancels or the RecordView may show no dialog.
std::optional<std::string> rvImportFilePrompt(RvInstance& view);
