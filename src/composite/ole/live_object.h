// What an ole object keeps while it runs: its server object, and the instance's record of the one that is active.
#pragma once

#include <windows.h>

#include <recordview/ole.h>

#include <kfvm/ole.h>

#include <memory>

#include "common/scope.h"
#include "model/object.h"

struct RvInstance;
struct RvOle;

// Kept by the object.
struct RvOleLive : NonCopyable {
    ~RvOleLive();
    void release();

    RvInstance* view = nullptr;
    RvOle* object = nullptr;
    VmOleObject* host = nullptr;
    RECT rect{};             // at the last drawing
    bool stale = false;      // the rows must be sent again
    bool releasing = false;  // while the server object is freed
    bool noRepaint = false;  // the server's notices cause no repaint; set while the object is drawn
    bool releaseAfterDrawing = false;
    bool inPlaceRect = false;  // the rectangle is answered in the frame's coordinates during an in-place activation
};

// Kept by the instance; the host reaches `shown`.
struct RvOleState {
    RvObjectRef active;
    VmOleObject* activeHost = nullptr;
    RvOleControlInfo shown{};
};
