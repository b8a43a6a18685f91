// Searching and rewriting compiled expressions. A plain copy needs no function: attributes are immutable.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/aggregate.h"
#include "model/expr_node.h"

// Depth first, a node before its operands, lists item by item.
void rvExprWalk(const RvAttr& attribute, const std::function<void(const RvExpr&)>& visit);

bool rvExprHasAggregate(const RvExpr& tree);
bool rvExprHasAggregate(const RvAttr& attribute);

// In tree order, repeats included.
std::vector<RvColumnRef> rvExprCollectColumns(const RvAttr& attribute);
std::vector<std::string> rvExprCollectComputeRefs(const RvAttr& attribute);
std::vector<RvExpr> rvExprCollectCrosstab(const RvAttr& attribute);
std::vector<RvExpr> rvExprCollectAggregates(const RvAttr& attribute);
// The script functions called, each followed by ".fun".
std::vector<std::string> rvExprCollectFunctionNames(const RvAttr& attribute);

// The attribute with the values that `change` answers true for replaced by what it made of them. What is unchanged is
// shared, down to the attribute itself. The aggregates of the result need binding.
RvAttr rvExprRewrite(const RvAttr& attribute, const std::function<bool(RvOp, RvExprNode::Value&)>& change);

// Reads `offset` rows further on, as the repeated rows of a label or n-up detail do.
RvAttr rvExprWithRowOffset(const RvAttr& attribute, int offset);

// Replaces each word that begins with "@", up to the next blank, by the prefix.
std::string rvExprTextRename(std::string_view prefix, std::string_view text);

// Passes the source, a string's default and the string literals through rvExprTextRename.
RvAttr rvExprCopyMapped(const RvAttr& attribute, std::string_view prefix);

// Enters the attribute's aggregates in the instance's lists; until then they are null. Binding twice does no harm, and
// an aggregate leaves its list some time after its attribute has gone.
void rvExprBindAggregates(RvInstance& view, const RvAttr& attribute);

// Null for a group that does not exist.
RvAggregateList* rvAggregateListOf(RvInstance& view, RvAggregateRange range);

// Whether the attribute reads the named computed field, directly or through others.
bool rvExprReadsComputed(const RvInstance& view, const RvAttr& attribute, std::string_view name);
