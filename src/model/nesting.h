// What ties a nested report to the parent row whose data it shows.
#pragma once

#include <windows.h>

#include <memory>

#include "common/com.h"
#include "common/flags.h"
#include "model/object.h"

struct RvInstance;

enum class RvNestFlag : uint16_t {
    RecursionFound = 0x0200,  // In the root: no further child is made under it.
    Retrieving = 0x0400,
    Cancelled = 0x1000,
    PaintedFromTop = 0x2000,
    LayingOut = 0x4000,
    OutsideDetail = 0x8000,  // The report lies in another band than the detail of a paged parent.
};

// The state of every child and of every instance that holds reports. Lengths are in pixels.
struct RvNestContext {
    std::weak_ptr<RvInstance> parent, root;  // Empty in a root.
    RvObjectRef report;                      // The parent's object that shows this child.
    int attachedRow = -1;
    int attachCount = 0;
    int x = 0;                      // The child's left edge in the root's coordinates.
    int previewY = 0, outputY = 0;  // The report's top in the paged view, and on the device after sliding.
    int detailOrigin = 0;
    int height = 0;  // For the attached row, with the border.
    RECT paintedArea{};
    HDC layoutDc = nullptr;
    Flags<RvNestFlag> flags;
};

// Kept by a root whose rows were loaded together with those of its nested reports: a child that is made for one of
// its rows, at any depth, reads its rows from here in place of retrieving them. The next retrieve or reset forgets it.
struct RvSavedNestedRows {
    ComPtr<IStorage> storage;  // in memory, apart from the file that it was read from
};

// Null unless the instance is a nested child.
RvInstance* rvNestParent(const RvInstance& view);
// The outermost instance of the chain: the instance itself unless it is nested.
RvInstance& rvNestRoot(RvInstance& view);
