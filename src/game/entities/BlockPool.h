// BlockPool: per-thread free lists of small memory blocks, so that the arena's entities,
// which come and go every few frames (bullets, debris, copied enemies and mines, pickups),
// reuse the memory of those released before them instead of asking the heap each time.
//
// Blocks are grouped by size in steps of 16 bytes up to 1024 bytes; a released block goes
// onto the free list of its size (up to a cap per size, beyond which it is given back to the
// heap), and the next request of that size takes it from there. Larger requests go straight
// to the heap. Each thread has its own lists, so no lock is needed; a block released on
// another thread than the one that took it simply joins that thread's lists. A thread's kept
// blocks go back to the heap when the thread ends. In sanitizer builds every request goes
// straight to the heap, so that the sanitizers still see each object's own lifetime.
#pragma once

#include <cstddef>

class BlockPool {
public:
    // Block sizes are multiples of this many bytes.
    static constexpr std::size_t granuleBytes = 16;
    // Requests up to this many bytes are pooled.
    static constexpr std::size_t largestPooledBytes = 1024;
    // Released blocks kept per size at most; further ones go back to the heap.
    static constexpr std::size_t maxKeptBlocksPerSize = 16384;

    // What this thread's pool holds.
    struct Usage {
        std::size_t blocksInUse = 0;   // taken and not yet given back
        std::size_t blocksKept = 0;    // on the free lists
        std::size_t bytesKept = 0;     // their size in bytes
        std::size_t heapRequests = 0;  // blocks the pool had to take from the heap
    };

    // A block of at least `bytes` bytes, aligned as operator new aligns.
    static void* take(std::size_t bytes);
    // Gives back a block taken with the same `bytes`.
    static void give(void* block, std::size_t bytes) noexcept;
    // This thread's figures.
    static Usage usage();
    // Gives every kept block of this thread back to the heap.
    static void releaseKept() noexcept;
};
