// What the window procedure and the crosstab ask of the inspection interface.
#pragma once

#include <recordview/inspect_records.h>

struct RvInstance;
struct RvObject;

// Serves RVM_QAHOOK: answers a test driver's request.
int rvQaHook(RvInstance& view, int command);

// The records that rvInfoColumn and rvInfoText fill for an object of their kind, and empty ones for an
// object of another. Their texts belong to the object's definition.
RvInfoColumnRecord rvInfoColumnOf(const RvObject& object);
RvInfoTextRecord rvInfoTextOf(const RvObject& object);
