// The paper of the paged view, as the preview's own files share it.
#pragma once

#include <windows.h>

#include "common/handles.h"

struct RvInstance;

// Sizes are screen pixels, without the preview zoom.
struct RvPaper {
    UniqueDc printer;  // kept for measuring; null without one
    SIZE physical{};
    SIZE printable{};
};

RvPaper& rvPaper(const RvInstance& view);

// The room for the rulers on each side of the paper; nothing while they are off.
SIZE rvRulerGutter(const RvInstance& view);
