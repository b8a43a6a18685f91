#include "save_formats.h"

#include <recordview/exchange.h>
#include <windows.h>

#include <string_view>

namespace {

constexpr SaveFormat kSaveFormats[] = {
    {".csv", -RV_SAVE_CSV, "CSV, comma-separated, with headings"},
    {".txt", -RV_SAVE_TEXT, "Text, tab-separated, with headings"},
    {".xls", -RV_SAVE_EXCEL5, "Excel 5, with headings"},
    {".slk", -RV_SAVE_SYLK, "SYLK, with headings"},
    {".wks", -RV_SAVE_WKS, "WKS, with headings"},
    {".wk1", -RV_SAVE_WK1, "WK1, with headings"},
    {".dif", -RV_SAVE_DIF, "DIF, with headings"},
    {".dbf", RV_SAVE_DBASE3, "dBase III"},
    {".sql", RV_SAVE_SQL, "SQL, a table and its rows"},
    {".htm .html", RV_SAVE_HTML, "HTML table"},
    {".wmf", RV_SAVE_METAFILE, "Windows metafile"},
    {".lrf", RV_SAVE_REPORT, "Report file, the definition with its rows"},
};

bool names(const SaveFormat& format, std::string_view extension) {
    std::string_view list = format.extensions;
    while (!list.empty()) {
        const size_t end = std::min(list.find(' '), list.size());
        const std::string known{list.substr(0, end)};
        if (!extension.empty() && _stricmp(std::string{extension}.c_str(), known.c_str()) == 0)
            return true;
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return false;
}

}  // namespace

std::span<const SaveFormat> saveFormats() {
    return kSaveFormats;
}

const SaveFormat* saveFormatOf(const std::string& file) {
    const size_t dot = file.find_last_of(".\\/:");
    const std::string_view extension =
        dot == std::string::npos || file[dot] != '.' ? "" : std::string_view{file}.substr(dot);
    for (const SaveFormat& format : kSaveFormats) {
        if (names(format, extension))
            return &format;
    }
    return nullptr;
}

std::string knownExtensions() {
    std::string list;
    for (const SaveFormat& format : kSaveFormats)
        list += (list.empty() ? "" : " ") + std::string{format.extensions};
    return list;
}
