/*
 * Measures text with the font selected in a device context and splits it into lines. Text is first
 * cut at line ends into paragraphs, and each paragraph is then filled word by word if a width is
 * given. The resulting lines are views into the caller's text, which must outlive them.
 */
#include "vm/drawing/line_breaks.h"

#include <string>

#include "common/mnemonics.h"
#include "common/text.h"

namespace vm {

int LineBreaker::widthOf(std::string_view text) const {
    // Declared outside the condition because text may refer to it until the measuring is done.
    std::string shown;
    if (mnemonics_ && text.find('&') != std::string_view::npos)
        text = shown = withoutMnemonics(text);
    SIZE size{};
    GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

int LineBreaker::lineHeight() const {
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc_, &metrics);
    return metrics.tmHeight;
}

std::vector<TextLine> LineBreaker::lines(std::string_view text, std::optional<int> width) const {
    std::vector<TextLine> result;
    while (!text.empty()) {
        const std::string_view paragraph = text.substr(0, text.find_first_of("\r\n"));
        text.remove_prefix(paragraph.size());
        // CR LF is one line end, any other single character one too. A line end at the very end of
        // the text adds no empty line.
        text.remove_prefix(text.starts_with("\r\n") ? 2 : !text.empty());
        if (width)
            wrap(paragraph, *width, result);
        else
            result.push_back({paragraph, widthOf(paragraph)});
    }
    return result;
}

void LineBreaker::wrap(std::string_view paragraph, int width, std::vector<TextLine>& lines) const {
    paragraph = trimRight(paragraph, " ");
    // Runs at least once, so a blank paragraph still yields one empty line.
    do {
        TextLine line;
        while (line.text.size() < paragraph.size()) {
            const size_t word = paragraph.find_first_not_of(' ', line.text.size());
            const std::string_view longer = paragraph.substr(0, paragraph.find(' ', word));
            const int longerWidth = widthOf(longer);
            // The first word is taken however wide it is, which also guarantees progress. If "aa
            // bb" fits and "aa bb cc" does not, the line is "aa bb" and "cc" starts the next.
            if (longerWidth > width && !line.text.empty())
                break;
            line = {longer, longerWidth};
        }
        paragraph = trimLeft(paragraph.substr(line.text.size()), " ");
        line.endsParagraph = paragraph.empty();
        lines.push_back(line);
    } while (!paragraph.empty());
}

}  // namespace vm
