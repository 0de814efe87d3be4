// EditDirector: the opening arrangement, the schedule and the copy, cut, paste and undo of
// the arena, each announced by a word and a note.
#include "game/EditDirector.h"

#include <cmath>
#include <memory>
#include <vector>

#include "frame/GameRandom.h"
#include "game/GamePlayState.h"
#include "game/PoolAllocator.h"
#include "game/TundrelixSounder.h"
#include "game/VectorMath.h"

static constexpr float twoPi = 6.2831855f;
static const TwoFloats boxHalf(32.0f, 32.0f);

static const std::wstring copyWord = L"Copy";
static const std::wstring cutWord = L"Cut";
static const std::wstring pasteWord = L"Paste";
static const std::wstring undoWord = L"Undo";

void EditDirector::placeOpeningArrangement() {
    const TwoFloats middle = play.gameSize() * 0.5f;
    GameRandom& random = gameRandom();
    // A ring at least openingRingRadius pixels from the middle.
    auto ringPoint = [&]() {
        const float a = random.random() * twoPi;
        // Each axis gets its own radius, so the points scatter over ellipses. With middle.x at
        // 400, rx runs from 256 up to 400, which keeps the point inside the area; this relies on
        // both halves of the game size being at least openingRingRadius.
        const float rx = random.random() * (middle.x - openingRingRadius) + openingRingRadius;
        const float ry = random.random() * (middle.y - openingRingRadius) + openingRingRadius;
        return TwoFloats(std::sin(a) * rx + middle.x, std::cos(a) * ry + middle.y);
    };
    for (int i = 0; i < openingEnemies; ++i) {
        const TwoFloats at = ringPoint();
        const std::shared_ptr<Enemy> enemy = play.spawn(play.enemies, at);
        // The snapshot keeps its own copy, so whatever happens to the live enemy later doesn't
        // alter what an undo restores.
        openingSnapshot.enemies.push_back(makePooled<Enemy>(*enemy));
    }
    for (int i = 0; i < openingMines; ++i) {
        const TwoFloats at = ringPoint();
        const std::shared_ptr<Mine> mine = play.spawn(play.mines, at);
        openingSnapshot.mines.push_back(makePooled<Mine>(*mine));
    }
    openingSnapshot.anchor = middle;
}

void EditDirector::runSchedule() {
    // The timer starts at 1, so the first call already performs an operation. Only reaching
    // exactly zero triggers one, so it must be set to a positive value.
    if (--editTimer != 0) return;
    GameRandom& random = gameRandom();
    const std::size_t enemies = play.enemies.size();
    // Only enemies count here: a clipboard holding just mines or shards is treated as empty and
    // filled again.
    if (clipboard.enemies.empty()) {
        copyArena();
    } else if (enemies >= crowdedEnemies || enemies == 0 || random.random() > undoDrawThreshold) {
        // undoArena only appends, so without this the opening arrangement would pile on top of the
        // current one.
        play.clearEnemiesAndMines();
        undoArena();
        pasteNext = false;
    } else {
        int r = random.randomInt(3);
        // Folds a draw equal to the upper bound into the last case.
        if (r == 3) r = 2;
        if (r == 0) {
            if (pasteNext) {
                pasteClipboard();
            } else {
                copyArena();
            }
            pasteNext = !pasteNext;
        } else if (r == 1) {
            pasteClipboard();
            pasteNext = false;
        } else {
            // With 33 enemies a cut takes 9 and leaves 24. At 32 or fewer it pastes instead, and
            // pasteNext flips either way.
            if (!pasteNext && enemies > cutMinimumEnemies) {
                cutArena();
            } else {
                pasteClipboard();
            }
            pasteNext = !pasteNext;
        }
    }
    // Set after every branch; a draw of 30 makes the 150th call from now the next operation.
    editTimer = random.randomInt(editIntervalFrames) + editIntervalFrames;
}

void EditDirector::copyArena() {
    clipboard.clear();
    for (const std::shared_ptr<Enemy>& enemy : play.enemies) {
        // Copied before flash(), so the clipboard holds the enemy as it was before this flash.
        clipboard.enemies.push_back(makePooled<Enemy>(*enemy));
        enemy->flash();
    }
    for (const std::shared_ptr<Mine>& mine : play.mines) {
        clipboard.mines.push_back(makePooled<Mine>(*mine));
        mine->flash();
    }
    for (const std::shared_ptr<Shard>& shard : play.debris)
        clipboard.shards.push_back(makePooled<Shard>(*shard));
    // Paste measures its offset from here: copied with the player at (100, 100) and pasted at
    // (150, 80), everything shifts by (50, -20).
    clipboard.anchor = play.player->position;
    play.popup.show(copyWord);
    playEditNote();
}

// Moves every fourth entry, from the last one down, out of `list` and copies it into `cut`.
template <class T>
static void cutEveryFourth(std::vector<std::shared_ptr<T>>& list, std::vector<std::shared_ptr<T>>& cut) {
    // Working from the end keeps the lower indexes valid while entries are erased. A list of 10
    // loses indexes 9, 5 and 1; an empty list is left alone.
    for (std::size_t i = list.size(); i > 0;) {
        const std::size_t index = i - 1;
        // The copy comes before the erase, which may drop the last owner of the object.
        cut.push_back(makePooled<T>(*list[index]));
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        i = index >= 4 ? index - 3 : 0;
    }
}

void EditDirector::cutArena() {
    clipboard.clear();
    // What is cut simply disappears; its entry in the pair test's list expires.
    cutEveryFourth(play.enemies, clipboard.enemies);
    cutEveryFourth(play.mines, clipboard.mines);
    cutEveryFourth(play.debris, clipboard.shards);
    clipboard.anchor = play.player->position;
    play.popup.show(cutWord);
    playEditNote();
}

void EditDirector::restoreClusters(const ArenaSnapshot& snapshot, const TwoFloats& offset) {
    const TwoFloats& player = play.player->position;
    for (const std::shared_ptr<Enemy>& source : snapshot.enemies) {
        // Tests the place where the copy would land, not where the source was. A distance of
        // exactly pasteClearance is left out too.
        if (!(distanceBetween(source->position + offset, player) > pasteClearance)) continue;
        play.spawn(play.enemies, *source)->moveBy(offset);
    }
    for (const std::shared_ptr<Mine>& source : snapshot.mines) {
        if (!(distanceBetween(source->position + offset, player) > pasteClearance)) continue;
        play.spawn(play.mines, *source)->moveBy(offset);
    }
}

void EditDirector::pasteClipboard() {
    const TwoFloats offset = play.player->position - clipboard.anchor;
    // Must precede the shard loop, which searches play.enemies and so can also pick the enemies
    // just pasted.
    restoreClusters(clipboard, offset);
    for (const std::shared_ptr<Shard>& source : clipboard.shards) {
        // The first enemy (pasted ones included) whose box origin lies within reach of the
        // shard as it was copied takes it into its body; otherwise it lands as debris.
        Enemy* absorber = nullptr;
        for (const std::shared_ptr<Enemy>& enemy : play.enemies) {
            // An enemy at (132, 132) has its box origin at (100, 100), so a shard at (110, 100) is
            // 10 away and is absorbed.
            if (distanceBetween(enemy->position - boxHalf, source->position) < absorbReach) {
                absorber = enemy.get();
                break;
            }
        }
        if (absorber) {
            absorber->absorb(makePooled<Shard>(*source));
        } else {
            // A fresh copy is moved, leaving the clipboard's own shard in place for later pastes.
            auto shard = makePooled<Shard>(*source);
            play.debris.push_back(shard);
            shard->moveBy(offset);
        }
    }
    play.popup.show(pasteWord);
    playEditNote();
}

void EditDirector::undoArena() {
    // Nothing is removed here: the schedule and the player's Ctrl+Z clear the arena first.
    const TwoFloats offset = play.player->position - openingSnapshot.anchor;
    // The arrangement is centred on the player, not on the middle of the area: with the anchor at
    // (400, 300) and the player at (500, 300), it all lands 100 to the right.
    restoreClusters(openingSnapshot, offset);
    for (const std::shared_ptr<Shard>& source : openingSnapshot.shards) {
        auto shard = makePooled<Shard>(*source);
        play.debris.push_back(shard);
        shard->moveBy(offset);
    }
    play.popup.show(undoWord);
    playEditNote();
}

void EditDirector::playEditNote() {
    GameRandom& random = gameRandom();
    float v = lastNote;
    do {
        // Redraws while the whole part matches the last note's. After 3.7, a draw of 3.2 is
        // rejected and 5.5 accepted, which the sounder receives as 0.6875.
        v = random.random() * 8.0f;
    } while (static_cast<int>(v) == static_cast<int>(lastNote));
    if (play.sounder) play.sounder->playEditEvent(v * 0.125f);
    // Kept in the unscaled range, because the loop compares whole parts; it is stored even when
    // there is no sounder.
    lastNote = v;
}
