// Writing criteria and a sort into a select, which is plain SQL or a KFSELECT description.
#pragma once

#include <kfvm/database.h>

#include <string>
#include <string_view>

struct RvInstance;

// The select with whatever was entered in query mode.
std::string rvQueryApply(RvInstance& view, VmDbStatement* statement, const std::string& select);

// The criteria are added to the select's own condition; the sort replaces its own order. An empty one changes nothing.
// The select is read as the statement's database reads it.
std::string rvQueryApplyWhere(VmDbStatement* statement, const std::string& select, std::string_view criteria);
std::string rvQueryApplyOrder(VmDbStatement* statement, const std::string& select, std::string_view sort);
