// Texts that depend on the regional settings: typed numbers, separators, day names, labels.
#pragma once

#include <optional>
#include <string>
#include <string_view>

char rvDecimalSeparator();
std::string rvTimeSeparator();
// 0 is Sunday.
std::optional<std::string> rvDayName(int dayOfWeek);

bool rvIsNumberText(std::string_view text);
// The regional decimal separator becomes ".".
std::string rvNumberTextToC(std::string_view text);
// The same, also without outer blanks, grouping and currency symbol.
std::string rvNumberTextNormalize(std::string_view text);
// The number that a typed text begins with, or 0.
double rvNumberOfText(std::string_view text);

// first_name becomes "First Name".
std::string rvNameToLabel(std::string_view name);
// Upper case in the user's code page, for comparing what the user typed.
std::string rvFoldText(std::string_view text);
// Negative, zero or positive, in the user's sort order. Case counts.
int rvCollate(std::string_view a, std::string_view b);
