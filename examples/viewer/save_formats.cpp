/*
 * Maps file names to save formats through one constant table, whose order decides both the default
 * format and the list of extensions. saveFormatOf cuts the extension from the name and matches it
 * against the table's entries, while knownExtensions and savedRows turn entries into text for the
 * user. Pointers and spans handed out refer to the table itself, so they stay valid for the whole
 * run.
 */
#include "save_formats.h"

#include <fmt/format.h>
#include <recordview/exchange.h>
#include <windows.h>

#include <algorithm>
#include <string_view>

#include "viewer.h"

namespace {

// In the order of the save dialog's type list. Of the formats that one extension names, the first is the one that the
// extension chooses.
constexpr SaveFormat kSaveFormats[] = {
    {".csv", -RV_SAVE_CSV, "CSV, comma-separated, with headings"},
    {".csv", RV_SAVE_CSV, "CSV, comma-separated, without headings"},
    {".txt", -RV_SAVE_TEXT, "Text, tab-separated, with headings"},
    {".txt", RV_SAVE_TEXT, "Text, tab-separated, without headings"},
    {".xls", -RV_SAVE_EXCEL5, "Excel 5, with headings"},
    {".xls", RV_SAVE_EXCEL5, "Excel 5, without headings"},
    {".xls", -RV_SAVE_EXCEL, "Excel 2, with headings"},
    {".xls", RV_SAVE_EXCEL, "Excel 2, without headings"},
    {".slk", -RV_SAVE_SYLK, "SYLK, with headings"},
    {".slk", RV_SAVE_SYLK, "SYLK, without headings"},
    {".wks", -RV_SAVE_WKS, "WKS, with headings"},
    {".wks", RV_SAVE_WKS, "WKS, without headings"},
    {".wk1", -RV_SAVE_WK1, "WK1, with headings"},
    {".wk1", RV_SAVE_WK1, "WK1, without headings"},
    {".dif", -RV_SAVE_DIF, "DIF, with headings"},
    {".dif", RV_SAVE_DIF, "DIF, without headings"},
    {".dbf", RV_SAVE_DBASE3, "dBase III"},
    {".dbf", RV_SAVE_DBASE2, "dBase II"},
    {".sql", RV_SAVE_SQL, "SQL, a table and its rows"},
    {".htm .html", RV_SAVE_HTML, "HTML table"},
    {".wmf", RV_SAVE_METAFILE, "Windows metafile"},
    {".lrf", RV_SAVE_REPORT, "Report file, the definition with its rows"},
};

// The result points into `file` and must not outlive it. The last dot counts only when no
// separator follows: "a.b\rows" gives nothing, "rows.old.csv" gives ".csv".
std::string_view extensionOf(const std::string& file) {
    const size_t dot = file.find_last_of(".\\/:");
    return dot == std::string::npos || file[dot] != '.' ? "" : std::string_view{file}.substr(dot);
}

bool names(const SaveFormat& format, std::string_view extension) {
    std::string_view list = format.extensions;
    while (!list.empty()) {
        const size_t end = std::min(list.find(' '), list.size());
        const std::string known{list.substr(0, end)};
        if (!extension.empty() && _stricmp(std::string{extension}.c_str(), known.c_str()) == 0)
            return true;
        // The last entry has no space after it, so the step is held to what is left.
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return false;
}

}  // namespace

std::span<const SaveFormat> saveFormats() {
    return kSaveFormats;
}

// For "rows.xls", a chosen "Excel 2, without headings" is kept; with CSV chosen, or nothing, the
// first .xls entry wins, Excel 5 with headings.
const SaveFormat* saveFormatOf(const std::string& file, const SaveFormat* chosen) {
    const std::string_view extension = extensionOf(file);
    if (chosen && names(*chosen, extension))
        return chosen;
    const auto named =
        std::ranges::find_if(kSaveFormats, [&](const SaveFormat& format) { return names(format, extension); });
    return named == std::end(kSaveFormats) ? nullptr : &*named;
}

std::string knownExtensions() {
    std::string list;
    std::string_view last;
    for (const SaveFormat& format : kSaveFormats) {
        // Only neighbours are compared, so entries with the same extensions must stay together in
        // the table, or the list repeats them.
        if (format.extensions != last)
            list += (list.empty() ? "" : " ") + std::string{format.extensions};
        last = format.extensions;
    }
    return list;
}

std::string savedRows(long rows, const std::string& file, const SaveFormat& format) {
    return fmt::format("{} saved into {} as {}", counted(rows, "row"), file, format.label);
}
