// The columns of a result, in the host's types.
#pragma once

#include <kfvm/database.h>

#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vm/db/dialect.h"
#include "vm/db/driver_text.h"
#include "vm/db/odbc.h"

namespace vm {

class Description : NonCopyable {
public:
    // The statement is prepared or has been run, with that text.
    Description(const OdbcHandle& statement, const Dialect& dialect, const DriverText& road, std::string_view sql,
                bool withOrigins);

    std::span<const VmDbColumn> columns() const { return columns_; }

private:
    const char* keep(std::string text) { return texts_.emplace_back(std::move(text)).c_str(); }

    std::vector<VmDbColumn> columns_;
    std::deque<std::string> texts_;
};

}  // namespace vm
