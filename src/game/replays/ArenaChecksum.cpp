// ArenaChecksum: FNV-1a over the values that tell one arena from another.
#include "game/replays/ArenaChecksum.h"

#include <cstring>

#include "frame/GameRandom.h"
#include "game/play/GamePlayState.h"
#include "game/shared/TundrelixGlobalData.h"

namespace {

// 32-bit FNV-1a, fed value by value.
class Fnv {
public:
    // Bytes go in lowest first by shifting, so the result doesn't depend on the machine's byte
    // order. The xor comes before the multiply, as the 1a variant requires, and the product wraps
    // modulo 2^32.
    void add(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            hash ^= (value >> (8 * i)) & 0xffu;
            hash *= 16777619u;
        }
    }
    // Hashes the exact bit pattern, so the smallest drift in a float shows, and 0.0 and -0.0 count
    // as different.
    void add(float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        add(bits);
    }
    void add(const TwoFloats& value) {
        add(value.x);
        add(value.y);
    }
    void add(std::size_t value) { add(static_cast<std::uint32_t>(value)); }
    void add(int value) { add(static_cast<std::uint32_t>(value)); }
    void add(bool value) { add(value ? 1u : 0u); }

    std::uint32_t hash = 2166136261u;
};

// What both fingerprints hold.
void addCommon(Fnv& fnv, const GamePlayState& play) {
    // The hash depends on order, and its results are kept in replays: adding, dropping or moving a
    // value here makes games already recorded fail to match.
    fnv.add(gameRandom().counter());
    fnv.add(play.arena.player()->position);
    fnv.add(play.arena.player()->hit);
    fnv.add(play.gameData ? play.gameData->score.total() : 0);
    fnv.add(play.arena.enemies().size());
    fnv.add(play.arena.mines().size());
    fnv.add(play.arena.playerBullets().size());
    fnv.add(play.arena.enemyBullets().size());
    fnv.add(play.arena.pickups().size());
    fnv.add(play.arena.debris().size());
}

}  // namespace

std::uint8_t ArenaChecksum::afterUpdate(const GamePlayState& play) {
    Fnv fnv;
    addCommon(fnv, play);
    const std::uint32_t h = fnv.hash;
    // Folds all four bytes into one, so each bit of the hash still counts: 0x12345678 gives 0x12 ^
    // 0x34 ^ 0x56 ^ 0x78 = 0x08.
    return static_cast<std::uint8_t>(h ^ (h >> 8) ^ (h >> 16) ^ (h >> 24));
}

std::uint32_t ArenaChecksum::arena(const GamePlayState& play) {
    Fnv fnv;
    addCommon(fnv, play);
    fnv.add(play.arena.player()->target);
    fnv.add(play.arena.player()->heading);
    fnv.add(play.killValue);
    fnv.add(play.fireTimer);
    fnv.add(play.pickupTimer);
    fnv.add(static_cast<int>(play.ability));
    fnv.add(play.clipboardTimer);
    fnv.add(play.director.editTimer);
    // The list sizes are already hashed by addCommon, so the loops need no separators between
    // lists. Elements are hashed in list order, so the same enemies held in another order give
    // another checksum.
    for (const auto& enemy : play.arena.enemies()) {
        fnv.add(enemy->position);
        fnv.add(enemy->shards.size());
    }
    for (const auto& mine : play.arena.mines()) fnv.add(mine->position);
    for (const auto& bullet : play.arena.playerBullets()) fnv.add(bullet->position);
    for (const auto& bullet : play.arena.enemyBullets()) fnv.add(bullet->position);
    for (const auto& pickup : play.arena.pickups()) {
        fnv.add(pickup->position);
        fnv.add(static_cast<int>(pickup->kind));
    }
    for (const auto& shard : play.arena.debris()) {
        fnv.add(shard->position);
        fnv.add(shard->alpha);
    }
    return fnv.hash;
}
