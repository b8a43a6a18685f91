// Names that the program makes up, and names that carry an index.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class RvDefinition;
struct RvCrosstabDef;
struct RvObject;

// "obj_" and a number, such that no object or column has the name. The search starts at the counter, which is left at
// the next number to try, or without one at the tick count.
std::string rvUniqueObjectName(const RvDefinition& definition, uint32_t* counter = nullptr);
// Gives an unnamed object such a name, and enters it.
void rvEnsureObjectName(RvDefinition& definition, RvObject& object, uint32_t* counter = nullptr);

// The first of base_1, base_2, ... (base_1_t, ... for a heading) that is not taken, in lower case. A long base is cut.
std::optional<std::string> rvMakeUniqueName(std::string_view base, bool heading,
                                            const std::function<bool(std::string_view)>& isTaken);

// The 3 of "header[3]", 0 for empty brackets, nothing without brackets.
std::optional<int> rvParseBracketIndex(std::string_view name);

// The object that defines a crosstab presentation; null in other styles.
RvCrosstabDef* rvFindCrosstabObject(const RvDefinition& definition);
// The first crosstab object of the foreground band, in any style and whether or not it is crosstab-only: what a
// presentation is generated and modified from.
RvCrosstabDef* rvFirstCrosstabObject(const RvDefinition& definition);
