// The table's select: as callers see it, and as it is sent to the database.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/sql/statement.h"
#include "model/argument_value.h"

bool rvIsKfSelect(std::string_view select);

// A description converted, and line breaks made blanks. Nothing, with the reason in the statement, for a faulty one.
std::optional<std::string> rvSelectToSql(VmDbStatement* statement, std::string_view select);

// With the names of the host variables, and with the query criteria and sort if asked for. Nothing without a text.
std::optional<std::string> rvGetSelectText(RvInstance& view, bool applyQuery);
// The same with the query applied and, given a transaction, as SQL. Nothing unless the source is a select.
std::optional<std::string> rvSelectFromKFSelect(RvInstance& view);
// Answers 1, or -1 when the text is refused.
int rvSetSQLSelect(RvInstance& view, std::string_view select);

// The select of one retrieve. Nothing, with the reason in the statement, for a faulty description.
std::optional<RvSqlText> rvBuildSelectSQL(RvInstance& view, VmDbStatement* statement, const RvArgumentValues& arguments,
                                          bool mayBind);

// Runs a stored-procedure source, which may begin with the number of its result set. Answers the SQL code.
int rvDbPrepareProcedure(VmDbStatement* statement, std::string_view procedure);
