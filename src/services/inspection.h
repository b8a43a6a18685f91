// What the window procedure asks of the inspection interface.
#pragma once

struct RvInstance;

// Serves RVM_QAHOOK: answers a test driver's request.
int rvQaHook(RvInstance& view, int command);
