// Applies display formats to dates and times.
#pragma once

#include "vm/format/codes.h"

namespace vm {

// The codes of a section with the regional formats in place of its keywords. [general] stands for the parts asked for.
std::vector<Code> expandKeywords(Section section, bool generalDate, bool generalTime);

// Removes the codes of one kind, each with the literals that set it off from the rest.
void removeCodes(std::vector<Code>& codes, bool (*unwanted)(Code));

}  // namespace vm
