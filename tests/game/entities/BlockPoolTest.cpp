// Tests of the pools behind the arena's entities: released blocks and shard lists are handed
// out again, sizes never mix, an object's block waits for its last weak pointer, and what the
// pools keep is capped.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "frame/GameRandom.h"
#include "game/entities/BlockPool.h"
#include "game/entities/Enemy.h"
#include "game/entities/PlayerBullet.h"
#include "game/entities/PoolAllocator.h"
#include "game/entities/ShardListPool.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(TUNDRELIX_SANITIZED)
// GTEST_SKIP returns from the function it stands in, so this has to be used directly in SetUp,
// where it also keeps the test body from running.
#define SKIP_WITHOUT_POOLS() GTEST_SKIP() << "sanitizer builds pass every request to the heap"
#else
#define SKIP_WITHOUT_POOLS() (void)0
#endif

// The pool is shared by the whole process, so it is emptied before and after each test. The exact
// counts of kept blocks below rely on starting from zero.
class BlockPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_POOLS();
        BlockPool::releaseKept();
    }
    void TearDown() override { BlockPool::releaseKept(); }
};

TEST_F(BlockPoolTest, AReleasedBlockServesTheNextRequestOfItsSizeOnly) {
    struct Case {
        std::size_t given, asked;
        bool reused;
    };
    // Requests are rounded up to a multiple of 16 bytes: 33 becomes 48 and fits the released
    // block, while 49 becomes 64 and does not.
    const Case cases[] = {
        {48, 48, true},     {48, 33, true},       // same 16-byte step
        {48, 49, false},    {48, 400, false},     // another step
        {1024, 1024, true}, {2048, 2048, false},  // beyond the pooled sizes: the heap's own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.given << " then " << c.asked);
        void* first = BlockPool::take(c.given);
        BlockPool::give(first, c.given);
        void* second = BlockPool::take(c.asked);
        // A block from the heap may by chance land where the freed one was; only the pool
        // guarantees it, so the heap cases check that the pool kept nothing.
        if (c.reused) {
            EXPECT_EQ(second, first);
        } else if (c.asked <= BlockPool::largestPooledBytes && c.given <= BlockPool::largestPooledBytes) {
            // The pool still holds the first block here, so the heap cannot hand out its address
            // again and a different pointer is certain.
            EXPECT_NE(second, first);
        } else {
            EXPECT_EQ(BlockPool::usage().blocksKept, 0u);
        }
        BlockPool::give(second, c.asked);
        // Leftovers of one row would spoil the next, above all the rows that expect no kept
        // blocks.
        BlockPool::releaseKept();
    }
}

TEST_F(BlockPoolTest, TheBlockOfAPooledObjectReturnsOnlyWithItsLastWeakPointer) {
    std::shared_ptr<PlayerBullet> bullet = makePooled<PlayerBullet>(TwoFloats(1, 2), TwoFloats(0, 1));
    const void* block = bullet.get();
    std::weak_ptr<PlayerBullet> watcher = bullet;
    bullet.reset();
    EXPECT_TRUE(watcher.expired());
    EXPECT_EQ(BlockPool::usage().blocksKept, 0u);  // the counts still live in the block
    watcher.reset();
    EXPECT_EQ(BlockPool::usage().blocksKept, 1u);
    // The new bullet takes over the kept block, so the count drops back to zero. Its position and
    // flag show that it was constructed afresh and not left with the old bullet's state.
    auto next = makePooled<PlayerBullet>(TwoFloats(3, 4), TwoFloats(1, 0));
    EXPECT_EQ(static_cast<const void*>(next.get()), block);
    EXPECT_EQ(next->position, TwoFloats(3, 4));
    EXPECT_FALSE(next->dead);
    EXPECT_EQ(BlockPool::usage().blocksKept, 0u);
}

TEST_F(BlockPoolTest, NoMoreThanTheCapOfBlocksIsKeptPerSize) {
    const std::size_t bytes = 96;
    std::vector<void*> blocks;
    // All blocks are taken before one is given back, so none can be a reused one and all addresses
    // must differ. The 100 beyond the cap are the ones the pool must not keep.
    for (std::size_t i = 0; i < BlockPool::maxKeptBlocksPerSize + 100; ++i)
        blocks.push_back(BlockPool::take(bytes));
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
    for (void* block : blocks) BlockPool::give(block, bytes);
    const BlockPool::Usage usage = BlockPool::usage();
    EXPECT_EQ(usage.blocksKept, BlockPool::maxKeptBlocksPerSize);
    // 96 is a multiple of 16, so rounding adds nothing and the kept bytes are simply the count
    // times 96.
    EXPECT_EQ(usage.bytesKept, BlockPool::maxKeptBlocksPerSize * bytes);
    BlockPool::releaseKept();
    EXPECT_EQ(BlockPool::usage().blocksKept, 0u);
    EXPECT_EQ(BlockPool::usage().bytesKept, 0u);
}

TEST_F(BlockPoolTest, AGoneClustersShardListIsHandedToTheNextCopyAndTheSpareListsAreCapped) {
    gameRandom().seed(5);
    const Enemy original(TwoFloats(100, 100));
    const std::shared_ptr<Shard>* buffer = nullptr;
    {
        Enemy copy(original);
        // Only the address is remembered, for comparison. The list goes back to the pool when the
        // copy is destroyed at the end of the block, and the pointer is not followed after that.
        buffer = copy.shards.data();
    }
    const std::size_t spares = ShardListPool::keptLists();
    EXPECT_GE(spares, 1u);
    Enemy next(original);
    EXPECT_EQ(next.shards.data(), buffer);
    ASSERT_EQ(next.shards.size(), original.shards.size());
    for (std::size_t i = 0; i < next.shards.size(); ++i) {
        EXPECT_EQ(next.shards[i]->regionName, original.shards[i]->regionName);
        EXPECT_EQ(next.shards[i]->position, original.shards[i]->position);
        // A copy has shards of its own with equal contents. Were they shared, moving one enemy's
        // shards would move the other's too.
        EXPECT_NE(next.shards[i], original.shards[i]);
    }
    EXPECT_EQ(ShardListPool::keptLists(), spares - 1);

    std::vector<ShardListPool::ShardList> lists;
    // The lists are all held at once and only then given back, so ten more are returned than the
    // pool may keep.
    for (std::size_t i = 0; i < ShardListPool::maxKeptLists + 10; ++i)
        lists.push_back(ShardListPool::take(1));
    for (ShardListPool::ShardList& list : lists) {
        // Even a request for one shard gets the full starting capacity, so that a list can serve a
        // larger cluster later.
        EXPECT_GE(list.capacity(), ShardListPool::startCapacity);
        ShardListPool::give(list);
    }
    EXPECT_EQ(ShardListPool::keptLists(), ShardListPool::maxKeptLists);
}
