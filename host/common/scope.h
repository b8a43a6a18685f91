// Guards that undo a passing change of state on every way out of a scope.
#pragma once

#include <utility>

class NonCopyable {
public:
    NonCopyable() = default;
    NonCopyable(const NonCopyable&) = delete;
    NonCopyable& operator=(const NonCopyable&) = delete;
};

// Runs an action, which must not throw, unless dismissed.
template <class Action>
class [[nodiscard]] ScopeExit : NonCopyable {
public:
    explicit ScopeExit(Action action) : action_{std::move(action)} {}
    ~ScopeExit() {
        if (armed_)
            action_();
    }
    void dismiss() { armed_ = false; }

private:
    Action action_;
    bool armed_ = true;
};

// Gives a variable a value and puts the old one back.
template <class T>
class [[nodiscard]] ScopedValue : NonCopyable {
public:
    template <class U>
    ScopedValue(T& variable, U&& value)
        : variable_{variable}, saved_{std::exchange(variable, std::forward<U>(value))} {}
    ~ScopedValue() { variable_ = std::move(saved_); }

private:
    T& variable_;
    T saved_;
};
