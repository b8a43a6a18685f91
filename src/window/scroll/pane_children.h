// The child windows of a RecordView whose horizontal scroll bar can be split.
#pragma once

struct RvInstance;

// Along the right and bottom edges, for the bars that are shown and the split as it is.
void rvPlacePaneChildren(const RvInstance& view);
