// BlockPool: the per-thread free lists.
#include "game/entities/BlockPool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(TUNDRELIX_SANITIZED)
static constexpr bool pooling = false;
#else
static constexpr bool pooling = true;
#endif

static constexpr std::size_t sizeCount = BlockPool::largestPooledBytes / BlockPool::granuleBytes;

// A kept block holds the link to the next kept block of its size.
struct FreeBlock {
    FreeBlock* next;
};

// This thread's lists. The object is built on the thread's first request and emptied when
// the thread ends; `poolClosed` (trivially destructible, so readable until the very end)
// sends blocks released after that straight back to the heap.
struct ThreadLists {
    FreeBlock* heads[sizeCount] = {};
    std::size_t kept[sizeCount] = {};
    BlockPool::Usage usage;

    ~ThreadLists();
};

static thread_local bool poolClosed = false;
static thread_local ThreadLists threadLists;

ThreadLists::~ThreadLists() {
    BlockPool::releaseKept();
    poolClosed = true;
}

static std::size_t sizeIndex(std::size_t bytes) {
    return (bytes + BlockPool::granuleBytes - 1) / BlockPool::granuleBytes - 1;
}

void* BlockPool::take(std::size_t bytes) {
    if (!pooling || bytes == 0 || bytes > largestPooledBytes || poolClosed) return ::operator new(bytes);
    ThreadLists& lists = threadLists;
    const std::size_t index = sizeIndex(bytes);
    ++lists.usage.blocksInUse;
    if (FreeBlock* block = lists.heads[index]) {
        lists.heads[index] = block->next;
        --lists.kept[index];
        --lists.usage.blocksKept;
        lists.usage.bytesKept -= (index + 1) * granuleBytes;
        return block;
    }
    ++lists.usage.heapRequests;
    return ::operator new((index + 1) * granuleBytes);
}

void BlockPool::give(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (!pooling || bytes == 0 || bytes > largestPooledBytes || poolClosed) {
        ::operator delete(block);
        return;
    }
    ThreadLists& lists = threadLists;
    const std::size_t index = sizeIndex(bytes);
    if (lists.usage.blocksInUse > 0) --lists.usage.blocksInUse;
    if (lists.kept[index] >= maxKeptBlocksPerSize) {
        ::operator delete(block);
        return;
    }
    FreeBlock* kept = ::new (block) FreeBlock{lists.heads[index]};
    lists.heads[index] = kept;
    ++lists.kept[index];
    ++lists.usage.blocksKept;
    lists.usage.bytesKept += (index + 1) * granuleBytes;
}

BlockPool::Usage BlockPool::usage() {
    if (!pooling || poolClosed) return Usage{};
    return threadLists.usage;
}

void BlockPool::releaseKept() noexcept {
    if (!pooling || poolClosed) return;
    ThreadLists& lists = threadLists;
    for (std::size_t index = 0; index < sizeCount; ++index) {
        while (FreeBlock* block = lists.heads[index]) {
            lists.heads[index] = block->next;
            ::operator delete(block);
        }
        lists.kept[index] = 0;
    }
    lists.usage.blocksKept = 0;
    lists.usage.bytesKept = 0;
}
