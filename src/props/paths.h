// What the property paths of Describe and Modify lead to. Every function throws RvSyntaxError for a path that leads
// nowhere.
#pragma once

#include <optional>
#include <string>

#include "compiler/context.h"

// The word that a path begins with, in lower case and split at its first dot.
struct RvPath {
    static RvPath of(std::string_view word);

    std::string subject;
    std::optional<std::string> attribute;
};

// An object, a table column, or a column object with its table column.
struct RvSubject {
    RvObject* object = nullptr;
    int column = 0;
};

// An object's name hides a column's. Neither is found for a name that is unknown.
RvSubject rvFindSubject(const RvInstance& view, std::string_view name);

// Reads the "#3." of "#3.width".
RvSubject rvReadColumnNumber(const RvInstance& view, RvTokens& tokens);

struct RvBandPath {
    RvBand& band;
    std::string attribute;  // "height", "color" or "pointer"
};

// Reads the rest of "header[2].height" or "header.height[2]", and finds the band of "trailer.1.height". Nothing for
// an attribute of the RecordView that has none of these forms.
std::optional<RvBandPath> rvReadBandPath(const RvInstance& view, std::string_view attribute, RvTokens& tokens);

// The band that "header.text", "footer.text" or "detail.text" names.
RvBandKind rvSectionOf(std::string_view attribute);
