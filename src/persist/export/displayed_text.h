// What a RecordView shows, band by band, as delimited text: one line per strip of cells.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct RvInstance;

struct RvTextDelimiters {
    std::string_view separator, quote, lineEnd;  // An empty one adds nothing.
};

// The displayed text of every band, each cell between quotes and followed by the separator. Nothing for a RecordView
// without named objects or of a style that has no bands to lay out.
std::optional<std::string> rvDisplayedText(RvInstance& view, const RvTextDelimiters& delimiters);

// 1 when written, -1 when not; an older file of that name is then as it was.
int rvSaveAsAscii(RvInstance& view, const std::string& fileName, const RvTextDelimiters& delimiters);
