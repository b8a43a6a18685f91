// What the calls of the rich-text control share: the instance behind a window, and the state that they keep in it.
#pragma once

#include <recordview/rich_text.h>

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "services/enter.h"
#include "services/events.h"

// Lives as long as the instance.
struct RvRichTextBridge {
    // Hands out a text that stays valid until kKeptTexts more have been handed out.
    const char* keep(std::string text);

    static constexpr size_t kKeptTexts = 16;
    std::deque<std::string> texts;
    std::array<RvEventArgument, RV_EVENT_ARGUMENTS> arguments{};
    std::unique_ptr<RvRteSettings> settings;
    std::string documentName, device, port, pageRange;
    bool printingMore = false;
};

// The instance of a RecordView window of this process, of any processing style, or null for any other window.
RvInstance* rvBridgedInstance(HWND window);
// The same, for a KFRTC60RV window only.
RvInstance* rvRichTextInstance(HWND window);

// Lets the calls that name only an object find it in the instance's fields.
void rvRichTextRemember(RvInstance& view);

// Runs the body on the instance: `failed` without one, or when it died meanwhile.
template <class Result, class Body>
Result rvBridgeEnter(RvInstance* view, Result failed, Body&& body) noexcept {
    if (!view)
        return failed;
    return rvEnter(view, RvEntry<Result>{RvWhenNested::Leave, failed, failed},
                   [&](RvInstance& entered) -> Result { return body(entered); });
}

template <class Result, class Body>
Result rvRichTextEnter(HWND window, Result failed, Body&& body) noexcept {
    return rvBridgeEnter(rvRichTextInstance(window), failed, std::forward<Body>(body));
}
