// Building the lists and texts that the inspection calls hand to their callers.
#pragma once

#include <recordview/inspect.h>

#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "model/instance.h"
#include "services/enter.h"

inline RvInfoSource rvInfoSource(const RvAttr& attribute) {
    return attribute ? attribute->source.c_str() : nullptr;
}
inline const char* rvInfoSource(const std::optional<std::string>& text) {
    return text ? text->c_str() : nullptr;
}
inline const char* rvInfoName(const std::string& name) {
    return name.empty() ? nullptr : name.c_str();
}

// Allocates in a heap of a host pool, which owns the blocks. Throws std::bad_alloc.
class RvCallerBlocks {
public:
    RvCallerBlocks(VmPool* pool, VmHeap* heap) : pool_{pool}, heap_{heap} {}
    explicit RvCallerBlocks(const RvInfoContext& context) : RvCallerBlocks{context.pool, context.heap} {}

    template <class Record>
    Record* make(size_t size = sizeof(Record)) const {
        return static_cast<Record*>(std::memset(required(vmPoolAlloc(pool_, size, heap_)), 0, size));
    }

    char* text(const std::string& value) const { return required(vmPoolStrDup(pool_, value.c_str(), heap_)); }

    // A record that ends in a counted array, with one item made from each element; null for none.
    template <class List>
    List* counted(const auto& elements, auto&& makeItem) const {
        if (elements.empty())
            return nullptr;
        List* list = make<List>(offsetof(List, items) + elements.size() * sizeof(List::items));
        char* next = reinterpret_cast<char*>(list) + offsetof(List, items);
        for (const auto& element : elements) {
            const std::remove_extent_t<decltype(List::items)> item = makeItem(element);
            next = static_cast<char*>(std::memcpy(next, &item, sizeof item)) + sizeof item;
        }
        list->count = static_cast<uint16_t>(elements.size());
        return list;
    }

    VmList* list(const auto& elements, auto&& makeItem) const {
        VmList* list = required(vmListCreate(pool_, heap_));
        for (const auto& element : elements) {
            if (!vmListAppend(list, makeItem(element)))
                throw std::bad_alloc{};
        }
        return list;
    }

    VmList* textList(const std::vector<std::string>& texts) const {
        return list(texts, [this](const std::string& value) { return text(value); });
    }

    RvInfoSortList* sortList(const RvSortKeyList& keys) const {
        return counted<RvInfoSortList>(keys, [](const RvSortKey& key) {
            return RvInfoSortItem{rvInfoSource(key.expression), key.descending ? 'd' : 'a'};
        });
    }

private:
    template <class Block>
    static Block* required(Block* block) {
        return block ? block : throw std::bad_alloc{};
    }

    VmPool* pool_;
    VmHeap* heap_;
};

// Runs the body on the definition of an open context. Answers zero for any other context, and on failure.
template <class Body>
RvResultOf<Body> rvInspect(const RvInfoContext* context, Body&& body) {
    return rvEnter(context ? RvInstance::fromHandle(context->definition) : nullptr, {RvWhenNested::Leave, {}, {}},
                   body);
}
