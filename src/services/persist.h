// What the lower folders ask of loading, printing, saving and importing.
#pragma once

#include <windows.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>

struct RvInstance;

// A new, unpublished instance of the first definition of that name in the libraries; null when there is none.
std::shared_ptr<RvInstance> rvLoadFromLibraries(std::span<const std::string> libraries, std::string_view name,
                                                void* ownerContext);
// The definition of a drop-down or nested child, from the owner's report file or else from its libraries.
std::shared_ptr<RvInstance> rvLoadChild(RvInstance& owner, std::string_view name);

// These serve the private messages of the same names, whose parameters they take.
long rvPrint(RvInstance& view, WPARAM wParam, LPARAM lParam);
long rvPrintCancel(RvInstance& view);
long rvSaveAsDispatch(RvInstance& view, WPARAM wParam, LPARAM lParam);
long rvImport(RvInstance& view, LPARAM request);
// True when the user chose to print.
bool rvPrintDialog(RvInstance& view);

// Imports tab-separated rows. Answers their number or a negative code.
long rvImportText(RvInstance& view, std::string_view text);

struct RvHtmlTable {
    std::string styleSheet, table;
};
RvHtmlTable rvGenerateHtmlTable(RvInstance& view);
