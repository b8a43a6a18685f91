// The tree of our own structured storage, and the flat image in which it is kept.
#pragma once

#include <objidl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <ranges>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

// Elements by exact name, remembering the order in which they were made.
template <class Element>
class RvElementList {
public:
    std::shared_ptr<Element> find(const std::string& name) const {
        const auto found = places_.find(name);
        return found == places_.end() ? nullptr : ordered_.at(found->second);
    }

    // An older element of that name leaves the list; whoever has it open keeps it.
    std::shared_ptr<Element> create(const std::string& name) {
        auto element = std::make_shared<Element>();
        element->name = name;
        uint32_t& place = places_[name];
        ordered_.emplace(++made_, element);
        ordered_.erase(std::exchange(place, made_));
        return element;
    }

    // Whether there was one of that name.
    bool erase(const std::string& name) {
        const auto found = places_.find(name);
        if (found == places_.end())
            return false;
        ordered_.erase(found->second);
        places_.erase(found);
        return true;
    }

    auto elements() const { return ordered_ | std::views::values; }
    size_t size() const { return ordered_.size(); }

private:
    std::map<uint32_t, std::shared_ptr<Element>> ordered_;
    std::unordered_map<std::string, uint32_t> places_;
    uint32_t made_ = 0;
};

struct RvFlatStream {
    std::string name;
    std::string bytes;
};

struct RvFlatStorage {
    std::string name;
    DWORD type = STGTY_STORAGE;  // STGTY_LOCKBYTES for a root in memory.
    CLSID classId{};             // Not stored.
    RvElementList<RvFlatStream> streams;
    RvElementList<RvFlatStorage> storages;
};

std::string rvEncodeFlatImage(const RvFlatStorage& root);

// Fills an empty root, which keeps its name and type. Throws RvDamagedData.
void rvDecodeFlatImage(std::string_view image, RvFlatStorage& root);
