// Entering the RecordView that owns a window's rows.
#pragma once

#include "data/rows/share.h"
#include "services/enter.h"

// As rvEnter, but a secondary hands the call to its primary.
template <class Body>
RvResultOf<Body> rvEnterDataOwner(HWND window, Body&& body) noexcept {
    RvInstance* view = RvInstance::fromWindow(window);
    return rvEnter(view ? &rvDataOwner(*view) : nullptr, {}, std::forward<Body>(body));
}
