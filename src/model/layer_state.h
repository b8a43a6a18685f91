// Run-time state that a higher layer hangs on a model record, which knows nothing of its type.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

// Holds at most one value of each type, made on first use. It is never part of the definition: a copy of the record
// starts without any, and assigning to the record keeps what it has.
class RvLayerStates {
public:
    RvLayerStates() = default;
    RvLayerStates(const RvLayerStates&) {}
    RvLayerStates& operator=(const RvLayerStates&) { return *this; }
    ~RvLayerStates() { dropStates(); }

    // Const, because the state of a record that may not be changed can still be cached.
    template <class State>
    State& state() const {
        if (State* found = findState<State>())
            return *found;
        auto made = std::make_shared<State>();
        entries_.push_back({&key<State>, made});
        return *made;
    }

    template <class State>
    State* findState() const {
        for (const Entry& entry : entries_) {
            if (entry.key == &key<State>)
                return static_cast<State*>(entry.value.get());
        }
        return nullptr;
    }

    template <class State>
    void dropState() const {
        drop(&key<State>);
    }

    // Newest first, so that a state may rely on those that were there when it was made.
    void dropStates() const {
        while (!entries_.empty())
            drop(entries_.back().key);
    }

private:
    struct Entry {
        const void* key;
        std::shared_ptr<void> value;
    };
    template <class State>
    static inline char key = 0;

    // The entry leaves the list before its destructor runs, which may look at the other states.
    void drop(const void* wanted) const {
        for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
            if (entry->key == wanted) {
                const std::shared_ptr<void> last = std::move(entry->value);
                entries_.erase(entry);
                return;
            }
        }
    }

    mutable std::vector<Entry> entries_;
};
