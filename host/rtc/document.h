// A document as the control keeps it: RTF in which each input field is a field group that names it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Where a field group stands in a document, and the field that it names.
struct RtcFieldPlace {
    size_t begin = 0, end = 0;  // The whole group, braces included.
    std::string name;           // As written.
};

std::vector<RtcFieldPlace> rtcFindFields(std::string_view document);

// A whole RTF document; a text that is not one is taken as the body of one.
std::string rtcWholeDocument(std::string_view text);

// The document with each field replaced by the RTF that `value` gives for its name.
std::string rtcFillFields(std::string_view document, const std::function<std::string(std::string_view)>& value);

// Appends an input field, or plain text, before the closing brace of the document.
std::string rtcAppendField(std::string_view document, std::string_view name);
std::string rtcAppendText(std::string_view document, std::string_view text);
