#pragma once

#include <optional>

namespace vimsel {

// The one item whose deletion waits for its undo window.
template <typename Item>
struct PendingDeletion {
    std::optional<Item> item;

    // Makes `next` the waiting item and hands back the one that waited
    // before, unless it was the same item.
    std::optional<Item> stage(const Item& next)
    {
        std::optional<Item> previous = std::move(item);
        item = next;
        if (previous && previous->id != next.id)
            return previous;
        return std::nullopt;
    }
};

} // namespace vimsel
