// ShardListPool: the per-thread store of spare shard lists.
#include "game/entities/ShardListPool.h"

#include <utility>

#include "game/entities/Shard.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(TUNDRELIX_SANITIZED)
static constexpr bool pooling = false;
#else
static constexpr bool pooling = true;
#endif

// This thread's spare lists; `listsClosed` (trivially destructible) keeps clusters released
// after the thread's store is gone from touching it.
struct SpareLists {
    std::vector<ShardListPool::ShardList> lists;

    SpareLists() { lists.reserve(ShardListPool::maxKeptLists); }
    ~SpareLists();
};

static thread_local bool listsClosed = false;
static thread_local SpareLists spareLists;

SpareLists::~SpareLists() {
    listsClosed = true;
}

ShardListPool::ShardList ShardListPool::take(std::size_t shards) {
    ShardList list;
    if (pooling && !listsClosed && !spareLists.lists.empty()) {
        list = std::move(spareLists.lists.back());
        spareLists.lists.pop_back();
    }
    list.reserve(shards > startCapacity ? shards : startCapacity);
    return list;
}

void ShardListPool::give(ShardList& list) noexcept {
    list.clear();
    if (!pooling || listsClosed || list.capacity() == 0) return;
    if (spareLists.lists.size() >= maxKeptLists) return;
    spareLists.lists.push_back(std::move(list));
}

std::size_t ShardListPool::keptLists() {
    return pooling && !listsClosed ? spareLists.lists.size() : 0;
}
