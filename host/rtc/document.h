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

// Where a place of the shown text stands in a whole document: a line, from 1, and a character on it, from 0, an input
// field counting as one. A place past the end of its line is that end; one past the last line is the end of the text.
size_t rtcOffsetOf(std::string_view document, int line, int character);
// The end of the text of a whole document, before its closing brace.
size_t rtcEndOf(std::string_view document);

// What an input field, or plain text with its line breaks, is written as in a document.
std::string rtcFieldRtf(std::string_view name);
std::string rtcTextRtf(std::string_view text);
