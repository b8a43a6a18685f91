// The table clause of a generated definition. Writing it also gives the generator its columns.
#pragma once

#include <span>

#include "props/generate/generator.h"

using RvArgumentDeclarations = std::span<const RvInfoArgument>;

// Both throw RvGenerateError. The source may be null: a select is then the one that the statement has prepared.
void rvWriteDescribedTable(RvGenerator& out, const RvSyntaxDesc& description, const char* source,
                           RvArgumentDeclarations arguments);
void rvWriteSelectedTable(RvGenerator& out, VmDbStatement* statement, const char* source,
                          RvArgumentDeclarations arguments);

struct RvDummySelect {
    std::string text;
    std::optional<int> firstUnused;
};

// Nothing when a host variable names no argument.
std::optional<RvDummySelect> rvWithDummyArguments(std::string_view select, VmDbStatement* statement,
                                                  RvArgumentDeclarations arguments);
