// Writing HTML and its style sheet: the one quoting function for outside text, and the class of each cell style.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "persist/export/cell_text.h"

// The text as it reads back from an element's content or from an attribute value between double quotes.
std::string rvHtmlQuote(std::string_view text);

// The classes of one generation. Cells of equal style share the class of the first of them; a style that asks for a
// number already given to another style takes a free one.
class RvHtmlStyles {
public:
    // The cell's class; the rule of a new style is appended to the style sheet.
    long classFor(const RvCellStyle& style, long wanted, std::string& styleSheet);

private:
    std::map<std::tuple<std::string, COLORREF, COLORREF, int, int, bool, bool, bool>, long> classes_;
    std::set<long> taken_;
};
