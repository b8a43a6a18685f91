// Telling the host how a long operation is getting on.
#pragma once

#include "base/strings.h"
#include "services/events.h"

inline void rvProgressMessage(RvInstance& view, RvString message) {
    if (rvEventEnabled(view, RVN_MESSAGE_TEXT))
        rvFireEvent(view, RVN_MESSAGE_TEXT, {rvMessageLoad(message).c_str()});
}
