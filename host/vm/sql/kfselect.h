// Turns a KFSELECT query description into SQL. The language is described in docs/databases.md.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace vm {

struct DescriptionError : std::runtime_error {
    using runtime_error::runtime_error;
};

// Throws DescriptionError.
std::string kfSelectToSql(std::string_view description);

}  // namespace vm
