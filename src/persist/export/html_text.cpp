/*
 * Escapes text for HTML and gives each distinct cell style one numbered class, whose rule is
 * written once to the caller's style sheet. The numbers are remembered in the RvHtmlStyles object,
 * so one object has to serve all the cells that share a style sheet.
 */
#include "persist/export/html_text.h"

#include <fmt/format.h>

std::string rvHtmlQuote(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size());
    // One pass over the source, so the ampersand of an entity just written is not escaped again;
    // text that comes in already escaped is escaped a second time.
    for (const char c : text) {
        switch (c) {
        case '&': quoted += "&amp;"; break;
        case '<': quoted += "&lt;"; break;
        case '>': quoted += "&gt;"; break;
        case '"': quoted += "&quot;"; break;
        case '\'': quoted += "&#39;"; break;
        default: quoted += c;
        }
    }
    return quoted;
}

namespace {

std::string cssColor(COLORREF color) {
    return fmt::format("#{:02x}{:02x}{:02x}", GetRValue(color), GetGValue(color), GetBValue(color));
}

std::string ruleOf(const RvCellStyle& style, long number) {
    constexpr int kBoldAbove = 500;
    std::string rule = fmt::format("\r\n.rv{}{{", number);
    // Without a font the rule stays empty, but it is still written, as the class number is given
    // out all the same.
    if (!style.font.empty()) {
        rule += fmt::format("COLOR:{};BACKGROUND:{};FONT:{};FONT-STYLE:{};FONT-WEIGHT:{}", cssColor(style.text),
                            cssColor(style.background), style.font, style.italic ? "italic" : "normal",
                            style.weight > kBoldAbove ? "bold" : "normal");
        if (style.underline)
            rule += ";TEXT-DECORATION:underline";
        if (style.strikethrough)
            rule += ";TEXT-DECORATION:line-through";
        if (!style.underline && !style.strikethrough)
            rule += ";TEXT-DECORATION:none";
    }
    return rule + "}";
}

}  // namespace

long RvHtmlStyles::classFor(const RvCellStyle& style, long wanted, std::string& styleSheet) {
    const auto key = std::tuple{style.font,   style.text,   style.background, style.alignment,
                                style.weight, style.italic, style.underline,  style.strikethrough};
    if (const auto found = classes_.find(key); found != classes_.end())
        return found->second;
    long number = wanted;
    // With 1, 2 and 7 taken, a wanted 2 becomes 8: one past the highest is free, and gaps stay
    // unfilled.
    if (taken_.contains(number))
        number = *taken_.rbegin() + 1;
    classes_.emplace(key, number);
    taken_.insert(number);
    styleSheet += ruleOf(style, number);
    return number;
}
