// Turns a KFSELECT query description into SQL. The language is described in docs/databases.md.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "vm/sql/scanner.h"

namespace vm {

struct DescriptionError : std::runtime_error {
    using runtime_error::runtime_error;
};

// Throws DescriptionError. The SQL of its clauses is read as the database reads it.
std::string kfSelectToSql(std::string_view description, const SqlReading& reading = {});

}  // namespace vm
