// The columns as a table statement declares them. Computed ones never enter the table: the objects that show them
// become computed fields, and the columns behind them move up.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expr/compile.h"

class RvDeclaredColumns {
public:
    struct Column {
        std::string name;
        std::optional<std::string> compute;
        int storedNumber = 0;
    };

    void add(std::string name, std::optional<std::string> compute);
    // A number that no column has.
    void skip() { columns_.emplace_back(); }

    // Both take a declared number. Null, or 0, where it is out of range; 0 also for a computed column.
    const Column* find(int number) const;
    int storedNumber(int number) const;

    // The text with its column numbers turned into those of the table.
    std::string renumbered(std::string_view text, RvExprForm form) const;
    std::string renumberedSort(std::string_view text) const;

private:
    std::string renumber(std::string_view text, bool isSort) const;

    std::vector<Column> columns_;
    int storedCount_ = 0;
    bool shifted_ = false;
};
