// Giving a column another place in the tab order, with the current cell following.
#pragma once

struct RvInstance;
struct RvObject;

// 0 takes the column out of the order. The object, if given, is one of several that show the column. Answers the
// previous value, 0 for none, or a negative result code.
int rvSetTabStop(RvInstance& view, int column, int tabValue, const RvObject* object = nullptr);
