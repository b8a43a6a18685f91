// The fonts, pens, brushes and pictures that an instance and its nested reports share.
#pragma once

#include <kfvm/drawing.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "common/handles.h"

struct RvInstance;

// Keyed by description. When it is full it starts afresh, so per-row colours cannot exhaust the system's handles;
// whoever is using an entry keeps it alive.
template <class Key, class Value, size_t kCapacity>
class RvBoundedCache {
public:
    template <class Make>
    std::shared_ptr<Value> obtain(const Key& key, Make make) {
        if (const auto found = entries_.find(key); found != entries_.end())
            return found->second;
        if (entries_.size() >= kCapacity)
            entries_.clear();
        std::shared_ptr<Value> made = make();
        return entries_[key] = std::move(made);
    }
    void erase(const Key& key) { entries_.erase(key); }
    const auto& entries() const { return entries_; }

private:
    std::unordered_map<Key, std::shared_ptr<Value>> entries_;
};

struct RvCachedFont {
    LOGFONTA description{};
    UniqueFont handle;
    int lineHeight = 0;
    int characterExtra = 0;
    // How far each glyph's ink reaches past its advance on the screen, measured when first asked (field_text.cpp).
    mutable std::unordered_map<char, int> inkPastAdvance;
};

struct RvGdiCache {
    RvBoundedCache<std::string, const RvCachedFont, 64> fonts;
    RvBoundedCache<uint64_t, void, 64> pens, brushes;
    RvBoundedCache<std::string, VmImage, 32> pictures;  // null for a file that is no picture
};

RvGdiCache& rvGdiCache(const RvInstance& view);
