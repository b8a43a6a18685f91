// Values to and from the text in which drivers hand them over.
#pragma once

#include <kfvm/database.h>

#include <string>
#include <string_view>

namespace vm {

// "2001-03-05", "10:20:30" or both, with three or six digits of a fraction where there is one. Empty for null.
std::string isoText(const VmDateTime& value);

// Fills in a value whose type is set. False when the text is not of that type.
bool readValue(std::string_view text, int scale, VmDbValue& value);

}  // namespace vm
