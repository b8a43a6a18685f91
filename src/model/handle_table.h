// The records behind the handles that callers hold.
#pragma once

#include <recordview/handle.h>

struct RvInstance;

// A handle is never given out twice, so a stale one cannot reach a newer instance.
RvHandle rvOpenHandle(RvInstance& view);
void rvCloseHandle(RvHandle handle);

// Null unless the value is an open handle. Memory that is not the table's own is never read.
RvInstance* rvLookUpHandle(RvHandle handle);
