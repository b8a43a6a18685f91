// A set of named bits whose word keeps its stored value.
#pragma once

#include <initializer_list>
#include <type_traits>

#include "common/scope.h"

// Wraps an enum's underlying integer so that single flags and sets share the same operations. A
// lone flag converts to a set implicitly, and fromWord() casts a whole word back through the enum.
// ScopedFlag borrows such a set by reference, so the set must outlive the guard.
template <class Flag>
class Flags {
public:
    using Word = std::underlying_type_t<Flag>;

    constexpr Flags() = default;
    constexpr Flags(Flag flag) : word_{static_cast<Word>(flag)} {}
    constexpr Flags(std::initializer_list<Flag> flags) {
        for (const Flag flag : flags)
            set(flag);
    }
    static constexpr Flags fromWord(Word word) { return static_cast<Flag>(word); }

    constexpr Word word() const { return word_; }
    constexpr bool has(Flag flag) const { return (word_ & static_cast<Word>(flag)) != 0; }
    constexpr bool hasAny(Flags flags) const { return (word_ & flags.word_) != 0; }
    // Asks for each bit of the argument, so an empty set gives true here and false in hasAny().
    constexpr bool hasAll(Flags flags) const { return (word_ & flags.word_) == flags.word_; }
    constexpr void set(Flags flags, bool on = true) {
        word_ = static_cast<Word>(on ? word_ | flags.word_ : word_ & ~flags.word_);
    }
    constexpr void clear(Flags flags) { set(flags, false); }
    constexpr bool operator==(const Flags&) const = default;

private:
    Word word_ = 0;
};

// Sets or clears one flag for a scope, leaving changes to the other flags in place.
template <class Flag>
class [[nodiscard]] ScopedFlag : NonCopyable {
public:
    // The old state is read in the initializer list, before set() changes it.
    ScopedFlag(Flags<Flag>& flags, Flag flag, bool on = true) : flags_{flags}, flag_{flag}, was_{flags.has(flag)} {
        flags.set(flag, on);
    }
    ~ScopedFlag() { flags_.set(flag_, was_); }

private:
    Flags<Flag>& flags_;
    Flag flag_;
    bool was_;
};
