// Breaks text into the lines that both measuring and drawing use.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>
#include <vector>

namespace vm {

struct TextLine {
    std::string_view text;
    int width = 0;
    bool endsParagraph = true;
};

class LineBreaker {
public:
    // With `mnemonics`, a single "&" takes no room.
    LineBreaker(HDC dc, bool mnemonics) : dc_{dc}, mnemonics_{mnemonics} {}

    int widthOf(std::string_view text) const;
    int lineHeight() const;

    // Lines end at CR, LF or both, and between words where a width is given. A word is never cut.
    std::vector<TextLine> lines(std::string_view text, std::optional<int> width) const;

private:
    void wrap(std::string_view paragraph, int width, std::vector<TextLine>& lines) const;

    HDC dc_;
    bool mnemonics_;
};

}  // namespace vm
