// The one guard through which every export and window procedure reaches an instance.
#pragma once

#include <recordview/results.h>

#include <exception>
#include <type_traits>

#include "model/instance.h"
#include "services/nesting.h"

enum class RvWhenNested {
    Attach,  // Work on the rows that the parent's first row holds for the child.
    Leave,   // The call needs no rows, or sees to them itself.
};

template <class Result>
constexpr Result rvFailureAs(int code) {
    if constexpr (std::is_signed_v<Result>) {
        return static_cast<Result>(code);
    } else {
        return Result{};
    }
}

// How a call is entered and how it fails. Pointers, unsigned numbers and bool fail as zero.
template <class Result>
struct RvEntry {
    RvWhenNested nested = RvWhenNested::Attach;
    Result refused = rvFailureAs<Result>(RV_BAD_ARGUMENT);  // No instance, or a child that cannot be attached.
    Result failed = rvFailureAs<Result>(RV_ERROR);          // The instance died, or memory or the disk gave out.
};

template <class Body>
using RvResultOf = std::invoke_result_t<Body, RvInstance&>;

template <class Body>
RvResultOf<Body> rvEnter(RvInstance* view, const RvEntry<RvResultOf<Body>>& entry, Body&& body) noexcept {
    if (!view || !view->isAlive())
        return entry.refused;
    try {
        const RvPin pin{*view};
        const RvNestAttachment attachment{*view, entry.nested == RvWhenNested::Attach};
        return attachment.failed() ? entry.refused : body(*view);
    } catch (const RvInstanceGone&) {
        return entry.failed;
    } catch (const std::exception&) {
        return entry.failed;
    }
}

template <class Body>
RvResultOf<Body> rvEnter(HWND window, const RvEntry<RvResultOf<Body>>& entry, Body&& body) noexcept {
    return rvEnter(RvInstance::fromWindow(window), entry, std::forward<Body>(body));
}

template <class Body>
RvResultOf<Body> rvEnter(HWND window, Body&& body) noexcept {
    return rvEnter(window, {}, std::forward<Body>(body));
}

// The same wall against exceptions, for a call that has no instance.
template <class Result, class Body>
Result rvGuarded(Result failed, Body&& body) noexcept {
    try {
        return body();
    } catch (const RvInstanceGone&) {
        return failed;
    } catch (const std::exception&) {
        return failed;
    }
}
