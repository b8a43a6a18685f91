// How wide a column has to be for its contents.
#pragma once

#include <string_view>

struct RvInstance;
struct RvColumn;

// In the definition's units: the widest value of the first `rows` rows, or a grid's heading, plus the extra text.
// Without a printer, the screen is measured on.
int rvNaturalColumnWidth(RvInstance& view, const RvColumn& column, int rows, bool forPrinter, std::string_view extra);
