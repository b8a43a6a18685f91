/*
 * Looks up and counts the columns of a table description, whose entry 0 is no column, so that
 * numbers from 1 index the list directly.
 */
#include "model/table.h"

#include <algorithm>

#include "common/text.h"

int RvTableSpec::columnNumber(std::string_view name) const {
    for (int number = 1; number <= columnCount() && !name.empty(); ++number) {
        if (equalsNoCase(columns[number].name, name))
            return number;
    }
    return 0;
}

RvColumnDesc& RvTableSpec::addColumn(RvColumnDesc column) {
    // The count leaves out entry 0: a list that holds only that entry counts 0 columns, so the
    // first one added gets number 1, its own index.
    column.number = columnCount() + 1;
    return columns.emplace_back(std::move(column));
}

std::vector<int> RvTableSpec::keyColumns() const {
    std::vector<int> keys;
    for (const RvColumnDesc& column : columns) {
        if (column.flags.has(RvColumnFlag::Key) && !column.compute && !column.isDestroyed())
            keys.push_back(column.number);
    }
    return keys;
}

int RvTableSpec::blobColumnCount() const {
    return std::ranges::count_if(columns, &RvColumnDesc::isBlob);
}

bool RvTableSpec::hasCriteriaDialog() const {
    return std::ranges::any_of(columns,
                               [](const auto& column) { return column.flags.has(RvColumnFlag::CriteriaDialog); });
}
