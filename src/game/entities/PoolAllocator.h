// PoolAllocator: a standard allocator that takes its memory from BlockPool, and
// makePooled, the pooled counterpart of std::make_shared.
//
// std::allocate_shared with this allocator puts the object and its reference counts in one
// pooled block, which goes back to the pool when the last shared and weak pointer are gone.
// The result is an ordinary std::shared_ptr, so pooled and heap-made objects mix freely in
// the arena's lists.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "game/entities/BlockPool.h"

template <class T>
class PoolAllocator {
public:
    using value_type = T;

    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                      "pooled blocks are aligned as new aligns");
        if (n > BlockPool::largestPooledBytes / sizeof(T))
            return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(BlockPool::take(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n > BlockPool::largestPooledBytes / sizeof(T)) {
            ::operator delete(p);
            return;
        }
        BlockPool::give(p, n * sizeof(T));
    }

    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

// A new T made from `args`, held by a shared pointer whose memory comes from the pool.
template <class T, class... Args>
std::shared_ptr<T> makePooled(Args&&... args) {
    return std::allocate_shared<T>(PoolAllocator<T>(), std::forward<Args>(args)...);
}
