/*
 * Answers regional questions and converts number texts and names by the host's rules, keeping no
 * state of its own. Texts bound for the host are first copied into terminated strings.
 */
#include "base/regional.h"

#include <windows.h>

#include <kfvm/datetime.h>
#include <kfvm/text.h>

#include "base/host_text.h"

char rvDecimalSeparator() {
    return vmRegional()->decimalSeparator;
}

std::string rvTimeSeparator() {
    return vmRegional()->timeSeparator;
}

std::optional<std::string> rvDayName(int dayOfWeek) {
    const char* name = vmDayName(dayOfWeek);
    return name ? std::optional<std::string>{name} : std::nullopt;
}

bool rvIsNumberText(std::string_view text) {
    return vmIsNumberText(std::string{text}.c_str()) != 0;
}

std::string rvNumberTextToC(std::string_view text) {
    const std::string source{text};
    return rvCollectText([&](char* buffer, int size) { vmNumberTextToC(buffer, size, source.c_str()); });
}

std::string rvNumberTextNormalize(std::string_view text) {
    const std::string source{text};
    return rvCollectText([&](char* buffer, int size) { vmNumberTextNormalize(buffer, size, source.c_str()); });
}

double rvNumberOfText(std::string_view text) {
    // Starts at 0 so that the result is defined even if the host stores nothing.
    double value = 0;
    vmTextToDouble(std::string{text}.c_str(), &value);
    return value;
}

std::string rvNameToLabel(std::string_view name) {
    std::string label{name};
    vmNameToLabel(label.data());
    return label;
}

std::string rvFoldText(std::string_view text) {
    std::string folded{text};
    // Folds byte by byte, so the length does not change.
    for (char& c : folded)
        c = vmCharFold(c);
    return folded;
}

int rvCollate(std::string_view a, std::string_view b) {
    if (a == b)
        return 0;
    // An empty view may hold a null pointer, which CompareStringA does not accept, so empty text
    // is placed first here.
    if (a.empty() || b.empty())
        return a.empty() ? -1 : 1;
    // CompareStringA answers 1, 2 or 3 for less, equal or greater; taking away CSTR_EQUAL, which
    // is 2, gives -1, 0 or 1. Texts with different bytes can still give 0.
    return CompareStringA(GetThreadLocale(), LOCALE_USE_CP_ACP, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) -
           CSTR_EQUAL;
}
