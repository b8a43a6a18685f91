// The lexical rules: which token stands at a place in a text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vm {

struct Lexeme {
    int kind = 0;
    size_t begin = 0;
    size_t end = 0;
};

// The first token at or after `from`, blanks and comments skipped.
Lexeme scanToken(std::string_view source, size_t from);

// Resolves the tilde escapes of what stands between a string's quotes. Never longer than its input.
void unescape(std::string_view content, std::string& result);

}  // namespace vm
