// The retrieval arguments of one retrieve.
#pragma once

#include <recordview/database.h>

#include "model/argument_value.h"

struct RvInstance;

RvArgumentValues rvReadArgBlock(const RvArgBlock& block);

// Drops surplus arguments and keeps the rest for expressions to read. False, after telling the user, when they are too
// few or of the wrong types.
bool rvAcceptArguments(RvInstance& view, RvArgumentValues& arguments);
