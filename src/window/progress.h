// Telling the host how a long operation is getting on.
#pragma once

#include "base/strings.h"
#include "model/instance.h"
#include "services/events.h"

struct RvProgress {
    std::string text;  // The latest message.
};

inline void rvProgressMessage(RvInstance& view, RvString message) {
    if (!rvEventEnabled(view, RVN_MESSAGE_TEXT))
        return;
    const std::string text = view.state<RvProgress>().text = rvMessageLoad(message);
    rvFireEvent(view, RVN_MESSAGE_TEXT, {text.c_str()});
}
