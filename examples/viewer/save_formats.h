// The formats that the viewer saves rows in, each named by the extension of the file that it writes.
#pragma once

#include <span>
#include <string>

struct SaveFormat {
    const char* extensions;  // the first is the one that a name without any is given
    int format;              // a code of RVM_SAVEAS; a negative one writes the column headings too
    const char* label;
};

std::span<const SaveFormat> saveFormats();

// The format that the file's extension names: the one chosen when it names that extension too, else the first that
// names it. Null when the extension names none.
const SaveFormat* saveFormatOf(const std::string& file, const SaveFormat* chosen = nullptr);

// ".csv .txt ...": every extension that names a format.
std::string knownExtensions();

// "48 rows saved into build/rows.csv as CSV, comma-separated, with headings": what a save tells, in the dialog's run
// and in an unattended one alike.
std::string savedRows(long rows, const std::string& file, const SaveFormat& format);
