// Runs tools of the Linux machine under Wine, such as Ghostscript and ssconvert.
#pragma once

#include <string>
#include <string_view>

// Runs a shell command in the current directory and answers its standard output. A failure fails the test.
std::string runShell(std::string_view command);
