// Where a select names its retrieval arguments, as the database of a statement reads the select.
#pragma once

#include <kfvm/sql.h>

#include <string>
#include <vector>

// Each ":name" and ":#number" from its colon to the end of its name. Without a statement, those that every database
// reads so.
inline std::vector<VmSqlSpan> rvSqlReferences(VmDbStatement* statement, const std::string& sql) {
    std::vector<VmSqlSpan> references(vmSqlArguments(statement, sql.c_str(), nullptr, 0));
    references.resize(vmSqlArguments(statement, sql.c_str(), references.data(), references.size()));
    return references;
}

// The ":name" references alone, which name retrieval arguments.
inline std::vector<VmSqlSpan> rvArgumentReferences(VmDbStatement* statement, const std::string& sql) {
    std::vector<VmSqlSpan> references = rvSqlReferences(statement, sql);
    std::erase_if(references, [&](const VmSqlSpan& reference) { return sql[reference.start + 1] == '#'; });
    return references;
}
