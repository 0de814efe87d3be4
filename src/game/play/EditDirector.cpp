// EditDirector: the opening arrangement, the schedule and the copy, cut, paste and undo of
// the arena, each announced by a word and a note.
#include "game/play/EditDirector.h"

#include <cmath>
#include <memory>
#include <vector>

#include "frame/GameRandom.h"
#include "game/entities/PoolAllocator.h"
#include "game/play/Arena.h"
#include "game/play/WordPopup.h"
#include "game/shared/TundrelixSounder.h"
#include "game/shared/VectorMath.h"

// Sets up the opening ring and then, each time a countdown reaches zero, applies one edit to the
// arena. The opening snapshot feeds undo, while copy and cut fill the clipboard that paste reads.
// The schedule chooses by clipboard, enemy count, random draws and pasteNext, which remembers
// whether a paste is due. The draws share one generator, so reordering them changes the whole
// sequence that follows.
static constexpr float twoPi = 6.2831855f;
static const TwoFloats boxHalf(32.0f, 32.0f);

static const std::wstring copyWord = L"Copy";
static const std::wstring cutWord = L"Cut";
static const std::wstring pasteWord = L"Paste";
static const std::wstring undoWord = L"Undo";

EditDirector::EditDirector(Arena& arena, WordPopup& popup, std::shared_ptr<TundrelixSounder> sounder)
    : arena(arena), popup(popup), sounder(std::move(sounder)) {}

void EditDirector::placeOpeningArrangement(const TwoFloats& gameSize) {
    const TwoFloats middle = gameSize * 0.5f;
    GameRandom& random = gameRandom();
    // A ring at least openingRingRadius pixels from the middle.
    auto ringPoint = [&]() {
        // The x and y radii are drawn separately, so points fill a band between the inner circle
        // and the edges of the game area. This relies on both halves of the area exceeding
        // openingRingRadius.
        const float a = random.random() * twoPi;
        const float rx = random.random() * (middle.x - openingRingRadius) + openingRingRadius;
        const float ry = random.random() * (middle.y - openingRingRadius) + openingRingRadius;
        return TwoFloats(std::sin(a) * rx + middle.x, std::cos(a) * ry + middle.y);
    };
    for (int i = 0; i < openingEnemies; ++i) {
        const TwoFloats at = ringPoint();
        const std::shared_ptr<Enemy> enemy = arena.spawn<Enemy>(at);
        // The snapshot gets its own copy, so later movement or damage to the live enemy cannot
        // alter what undo restores.
        openingSnapshot.enemies.push_back(makePooled<Enemy>(*enemy));
    }
    for (int i = 0; i < openingMines; ++i) {
        const TwoFloats at = ringPoint();
        const std::shared_ptr<Mine> mine = arena.spawn<Mine>(at);
        openingSnapshot.mines.push_back(makePooled<Mine>(*mine));
    }
    openingSnapshot.anchor = middle;
}

void EditDirector::runSchedule() {
    if (--editTimer != 0) return;
    GameRandom& random = gameRandom();
    const std::size_t enemies = arena.enemies().size();
    if (clipboard.enemies.empty()) {
        // Evaluation stops early: a random number is used up here only when the enemy count is
        // neither crowded nor zero.
        copyArena();
    } else if (enemies >= crowdedEnemies || enemies == 0 || random.random() > undoDrawThreshold) {
        undoArena();
    } else {
        int r = random.randomInt(3);
        // A draw of 3 joins the cut-or-paste branch.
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
            // Cutting needs enough enemies and no paste due; otherwise this branch pastes. The
            // flag flips either way.
            if (!pasteNext && enemies > cutMinimumEnemies) {
                cutArena();
            } else {
                pasteClipboard();
            }
            pasteNext = !pasteNext;
        }
    }
    // The countdown must be set again after every edit, or it would run on below zero.
    editTimer = random.randomInt(editIntervalFrames) + editIntervalFrames;
}

void EditDirector::copyArena() {
    clipboard.clear();
    for (const std::shared_ptr<Enemy>& enemy : arena.enemies()) {
        // Copied before flash is called, so the clipboard holds the enemy as it was beforehand.
        clipboard.enemies.push_back(makePooled<Enemy>(*enemy));
        enemy->flash();
    }
    for (const std::shared_ptr<Mine>& mine : arena.mines()) {
        clipboard.mines.push_back(makePooled<Mine>(*mine));
        mine->flash();
    }
    for (const std::shared_ptr<Shard>& shard : arena.debris())
        clipboard.shards.push_back(makePooled<Shard>(*shard));
    clipboard.anchor = arena.player()->position;
    popup.show(copyWord);
    playEditNote();
}

void EditDirector::cutArena() {
    // The cuts below append to the clipboard, so old contents must go first. From nine enemies,
    // indices 8, 4 and 0 are taken.
    clipboard.clear();
    // What is cut simply disappears; its entry in the pair test's list expires.
    arena.cutEveryFourth<Enemy>(clipboard.enemies);
    arena.cutEveryFourth<Mine>(clipboard.mines);
    arena.cutEveryFourth<Shard>(clipboard.shards);
    clipboard.anchor = arena.player()->position;
    popup.show(cutWord);
    playEditNote();
}

void EditDirector::pasteClipboard() {
    const TwoFloats offset = arena.player()->position - clipboard.anchor;
    // Clusters come back before the shards, so that pasted enemies can be found as absorbers
    // below.
    arena.restoreClusters(clipboard, offset);
    for (const std::shared_ptr<Shard>& source : clipboard.shards) {
        // The first enemy (pasted ones included) whose box origin lies within reach of the
        // shard as it was copied takes it into its body; otherwise it lands as debris.
        Enemy* absorber = nullptr;
        for (const std::shared_ptr<Enemy>& enemy : arena.enemies()) {
            if (distanceBetween(enemy->position - boxHalf, source->position) < absorbReach) {
                absorber = enemy.get();
                break;
            }
        }
        if (absorber) {
            // Absorbs a fresh copy, leaving the clipboard's shard for further pastes.
            absorber->absorb(makePooled<Shard>(*source));
        } else {
            arena.spawn<Shard>(*source)->moveBy(offset);
        }
    }
    popup.show(pasteWord);
    playEditNote();
}

void EditDirector::undoArena() {
    arena.undoTo(openingSnapshot);
    // After an undo, the next copy-or-paste turn starts with a copy.
    pasteNext = false;
    popup.show(undoWord);
    playEditNote();
}

void EditDirector::playEditNote() {
    GameRandom& random = gameRandom();
    float v = lastNote;
    // Redraws until the whole part differs from the last note's, so no two notes in a row share a
    // step. After 3.4, a draw of 3.9 is refused and 5.2 accepted, which is played as 0.65.
    do {
        v = random.random() * 8.0f;
    } while (static_cast<int>(v) == static_cast<int>(lastNote));
    if (sounder) sounder->playEditEvent(v * 0.125f);
    lastNote = v;
}
