/*
 * Ties an instance's life to its handle and its window. publish() makes the instance own itself,
 * end() cuts the handle, the window and that ownership, and pins hold the memory until the running
 * calls have left. Whatever leaves the model meanwhile waits in retired_.
 */
#include "model/instance.h"

#include "common/handles.h"
#include "model/handle_table.h"

namespace {

constexpr int kHandleWord = 0;  // The window's extra word that holds the handle.

RvHandle handleIn(HWND window) {
    return reinterpret_cast<RvHandle>(GetWindowLongA(window, kHandleWord));
}

}  // namespace

RvMetrics rvScreenMetrics() {
    const WindowDc screen{nullptr};
    TEXTMETRICA font{};
    if (!screen || !GetTextMetricsA(screen, &font))
        return {};
    const int dpiX = GetDeviceCaps(screen, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(screen, LOGPIXELSY);
    return {font.tmAveCharWidth, font.tmHeight, dpiX, dpiY, dpiX, dpiY};
}

std::shared_ptr<RvInstance> RvInstance::create(void* ownerContext) {
    auto view = std::make_shared<RvInstance>();
    view->ownerContext = ownerContext;
    return view;
}

RvInstance* RvInstance::fromHandle(RvHandle handle) {
    return rvLookUpHandle(handle);
}

// Any window may hold any value in its first word, so the instance must name the window in return.
RvInstance* RvInstance::fromWindow(HWND window) {
    RvInstance* view = window ? fromHandle(handleIn(window)) : nullptr;
    return view && view->window == window ? view : nullptr;
}

RvInstance::RvInstance() : metrics{rvScreenMetrics()} {}

// The layers' states go first: they may still use the definition.
RvInstance::~RvInstance() {
    dropStates();
}

RvHandle RvInstance::publish() {
    // Later calls return the same handle, even after end(), when it leads nowhere.
    // shared_from_this() needs an instance that a shared_ptr already holds, such as one from
    // create().
    if (!handle_) {
        handle_ = rvOpenHandle(*this);
        self_ = shared_from_this();
    }
    return handle_;
}

void RvInstance::bindWindow(HWND newWindow) {
    SetWindowLongA(newWindow, kHandleWord, reinterpret_cast<LONG>(publish()));
    window = newWindow;
}

void RvInstance::end() {
    if (std::exchange(ended_, true))
        return;
    if (window && handleIn(window) == handle_)
        SetWindowLongA(window, kHandleWord, 0);
    rvCloseHandle(handle_);
    self_.reset();
}

void RvInstance::destroyObject(RvObject& object) {
    // Comes first, since leaving the band may drop the last other owner while the object is still
    // used below.
    retire(object.shared_from_this());
    object.destroyed = true;
    if (object.band)
        object.band->remove(object);
    // Rich-text fields have no band, so the flag just set is what finds them.
    for (RvObjectList* fields : {&richText.inputFields, &richText.computes}) {
        std::erase_if(*fields, [](const auto& field) { return field->destroyed; });
    }
}

void RvInstance::retire(std::shared_ptr<const void> remains) {
    retired_.push_back(std::move(remains));
}

RvPin::RvPin(RvInstance& view) : view_{view.shared_from_this()} {
    ++view.runningCalls_;
}

RvPin::~RvPin() {
    // Of two nested pins, the inner one takes the count from 2 to 1 and frees nothing. The outer
    // one empties the list before the remains are destroyed, so their destructors can retire more.
    // view_ is released after this body, so the instance outlasts them.
    if (--view_->runningCalls_ == 0)
        std::exchange(view_->retired_, {});
}
