// Asking the user for a file to import, in the system's open dialog with this library's hook.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "base/strings.h"

struct RvInstance;

// The hook of the import and save-as file dialogs: centres the dialog, colours it and opens the definition's help at
// the topic that the caller has made current. Its custom data is the instance.
UINT_PTR CALLBACK RV_ImportDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// A file dialog's list of filters from a resource string, in which tabs separate the parts.
std::string rvFileFilters(RvString id);

// The dialog help topic in force while a file dialog is up.
void rvSetFileDialogTopic(std::string topic);

// Nothing when the user cancels or the RecordView may show no dialog.
std::optional<std::string> rvImportFilePrompt(RvInstance& view);
