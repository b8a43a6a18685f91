// Writes a definition back as text. The result is a stored format: every save goes through it, and it is exact to the
// blank. A setting that older texts never held is written only when it differs from its default.
#pragma once

#include <string>

#include "model/sort_keys.h"

std::string rvSyntaxWrite(RvInstance& view);

// "name A, price D"
std::string rvSortText(const RvSortKeyList& keys);
