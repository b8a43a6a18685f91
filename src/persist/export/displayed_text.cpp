/*
 * Writes the displayed text of the bands as delimited text, in memory first and then to a file if
 * asked. rvDisplayedText follows the free-form walk with every header included, and turns each
 * strip of a band into a line. rvSaveAsAscii writes the file only once the whole text exists.
 */
#include "persist/export/displayed_text.h"

#include <recordview/results.h>

#include <optional>

#include "common/files.h"
#include "model/instance.h"
#include "persist/export/band_walk.h"
#include "persist/export/cell_text.h"

namespace {

bool layOutsBands(const RvInstance& view) {
    switch (view.processing) {
    case RvProcessing::Graph:
    case RvProcessing::Composite:
    case RvProcessing::Ole:
    case RvProcessing::RichText: return false;
    default: break;
    }
    for (const RvObject* object : view.objects()) {
        if (!object->name.empty())
            return true;
    }
    return false;
}

// The quote stands doubled inside the text, so that a reader tells it from the end of the text.
void appendQuoted(std::string& out, std::string_view text, std::string_view quote) {
    out += quote;
    // An empty quote has to bypass the search below: it would be found at every position without
    // moving start, and the loop would not end.
    if (quote.empty()) {
        out += text;
    } else {
        for (size_t start = 0;;) {
            const size_t found = text.find(quote, start);
            // On the last piece found is npos, and substr cuts the oversized count at the end of
            // the text. With a double quote as the quote, a"b comes out as "a""b".
            out += text.substr(start, found - start);
            if (found == std::string_view::npos)
                break;
            out.append(quote).append(quote);
            start = found + quote.size();
        }
    }
    out += quote;
}

}  // namespace

std::optional<std::string> rvDisplayedText(RvInstance& view, const RvTextDelimiters& delimiters) {
    if (!layOutsBands(view))
        return std::nullopt;
    std::string out;
    rvWalkFreeformBands(view, true, [&](const RvBandGrid& grid, int row, bool) {
        for (int strip = 0; strip < grid.strips; ++strip) {
            for (int column = 0; column < grid.columns; ++column) {
                // A place without an object adds neither quotes nor a separator, so lines can
                // differ in their number of cells.
                if (const RvBoxObject* object = grid.at(strip, column)) {
                    appendQuoted(out, rvCellText(view, *object, row), delimiters.quote);
                    out += delimiters.separator;
                }
            }
            out += delimiters.lineEnd;
        }
        return true;
    });
    return out;
}

int rvSaveAsAscii(RvInstance& view, const std::string& fileName, const RvTextDelimiters& delimiters) {
    const std::optional<std::string> text = rvDisplayedText(view, delimiters);
    return text && writeWholeFile(fileName, *text) ? 1 : RV_ERROR;
}
