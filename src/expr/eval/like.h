// The wildcard patterns of LIKE.
#pragma once

#include <optional>
#include <string_view>

// "%" stands for any run of bytes and "_" for any one. A pattern with "%%", or that ends in its escape character, is
// invalid and matches nothing.
bool rvLikeMatch(std::string_view text, std::string_view pattern, std::optional<char> escape);
