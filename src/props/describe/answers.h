// The readers behind Describe. Each throws RvSyntaxError for an attribute that it does not answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/attributes/attribute.h"
#include "props/paths.h"

inline constexpr std::string_view kAbsent = "?";

struct RvDescribeScope {
    RvInstance& shown;       // The instance that was asked.
    RvInstance& definition;  // The same, unless that is a crosstab generated from a definition of its own.
    RvTokens& tokens;
};

// Nothing for the few paths that succeed without adding a line.
std::optional<std::string> rvDescribeRecordView(const RvDescribeScope& scope, std::string_view name);
std::string rvDescribeObject(RvInstance& view, RvObject& object, std::string_view name);
// The object may be null.
std::string rvDescribeColumn(RvInstance& view, RvColumn* object, int column, std::string_view name);

// The attribute of that name, if Describe answers it in the instance's style.
const RvAttribute& rvDescribable(const RvInstance& view, const RvAttributeTable& table, std::string_view name);
// For every form that has a field.
std::string rvDescribeField(const RvAttribute& attribute);
// For the attributes that all kinds of object have in common, and those that have a field.
std::string rvDescribeCommon(const RvInstance& view, const RvObject& object, const RvAttribute& attribute);
// The source text, in quotes where it could be taken for something else.
std::string rvDescribeValue(const RvAttr& value);

std::string rvDescribeBands(const RvDefinition& definition);
// Gives names to the objects and columns that have none.
std::string rvDescribeObjects(RvDefinition& definition);
std::optional<std::string> rvDescribeData(RvInstance& view);
std::string rvDescribeDataStatement(RvInstance& view);
// A value as a data statement has it; nothing for null.
std::optional<std::string> rvDataLiteral(const RvValue& value, RvColumnType type);
