// Writing the edit style of a generated column, from the catalog or from the column that it is modelled on.
#pragma once

#include "props/generate/generator.h"

// In a query definition the style becomes one that suits typing criteria.
void rvWriteStoredEditStyle(RvGenerator& generator, const char* name, const VmDbEditStyle& stored);
// The code table that goes with it, for the table clause.
void rvWriteStoredValues(RvGenerator& generator, const VmDbEditStyle& stored);

void rvWriteCopiedEditStyle(RvGenerator& generator, const RvInfoColumnRecord& model);
