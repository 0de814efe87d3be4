// ShardListPool: spare shard lists for the bodies of enemies and mines.
//
// Every copied enemy or mine needs a list for its shards, and every one that goes leaves
// one behind. The pool keeps the emptied lists of clusters that have gone (with their
// capacity) and hands them to the next clusters made, so copying the arena reuses memory
// instead of asking the heap. Per thread, like BlockPool, and capped.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class Shard;

class ShardListPool {
public:
    using ShardList = std::vector<std::shared_ptr<Shard>>;

    // Spare lists kept at most per thread; further ones are freed.
    static constexpr std::size_t maxKeptLists = 4096;
    // Least capacity of a list handed out: room for a grown enemy without regrowing.
    static constexpr std::size_t startCapacity = 16;

    // An empty list with room for at least `shards` shards.
    static ShardList take(std::size_t shards);
    // Keeps the list's memory for a later take (its shards are released now, in order).
    static void give(ShardList& list) noexcept;
    // Spare lists this thread keeps.
    static std::size_t keptLists();
};
