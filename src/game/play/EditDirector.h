// EditDirector: the invisible editor that works on the arena as on a document.
//
// Every two to four seconds it copies the arena's enemies, mines and loose shards to its
// clipboard, cuts every fourth of them out, pastes the clipboard back relative to where the
// player now is, or undoes the arena back to the opening arrangement. Pasting is what makes
// the enemy count grow; loose shards pasted onto enemies make those enemies bigger, slower
// and armed. Each operation shows its word on the play state's pop-up and plays a note.
//
// The director belongs to one play state and works on that state's arena (game/play/Arena),
// announcing on its pop-up and sounder; everything it adds to the arena goes in through the
// arena's `spawn`, and what it cuts or undoes goes out through the arena's own operations.
#pragma once

#include <cstddef>
#include <memory>

#include "frame/TwoFloats.h"
#include "game/play/ArenaSnapshot.h"

class Arena;
class TundrelixSounder;
class WordPopup;

class EditDirector {
public:
    // Number of enemies and mines of the opening arrangement.
    static constexpr int openingEnemies = 16;
    static constexpr int openingMines = 8;
    // Least distance (pixels) of the opening ring from the middle of the game area.
    static constexpr float openingRingRadius = 256.0f;
    // Frames between edit operations: this many plus a random number below this many.
    static constexpr int editIntervalFrames = 120;
    // A draw above this undoes the arena to the opening arrangement (one operation in 20).
    static constexpr float undoDrawThreshold = 0.95f;
    // With this many enemies the director always undoes to the opening arrangement.
    static constexpr std::size_t crowdedEnemies = 97;
    // Cut only takes from an arena with more enemies than this.
    static constexpr std::size_t cutMinimumEnemies = 32;
    // A pasted shard is absorbed by an enemy whose box origin lies closer than this (pixels).
    static constexpr float absorbReach = 16.0f;

    // A director for `arena`, showing its words on `popup` and playing its notes on
    // `sounder` (none when empty); the arena and the pop-up must outlive it.
    EditDirector(Arena& arena, WordPopup& popup, std::shared_ptr<TundrelixSounder> sounder);
    EditDirector(const EditDirector&) = delete;
    EditDirector& operator=(const EditDirector&) = delete;

    // Places the 16 enemies and 8 mines of a new game on a ring around the middle of a game
    // area of `gameSize` and keeps copies of them as the opening snapshot, anchored at that
    // middle.
    void placeOpeningArrangement(const TwoFloats& gameSize);
    // One frame of the schedule: counts down and, when the time has come, picks and performs
    // the next operation and sets the time to the one after.
    void runSchedule();

    // The operations, each with its pop-up word and note.
    void copyArena();
    void cutArena();
    void pasteClipboard();
    // The whole of an undo, for the schedule and the player's Ctrl+Z alike: the arena's
    // enemies and mines go and the opening arrangement comes back around the player
    // (Arena::undoTo), and the alternation starts again from filling the clipboard.
    void undoArena();
    // A note on the edit instrument never in the same eighth of the range as the last one.
    void playEditNote();

    ArenaSnapshot clipboard;        // filled by Copy and Cut, read by Paste
    ArenaSnapshot openingSnapshot;  // read by Undo
    int editTimer = 1;              // frames to the next edit operation
    bool pasteNext = true;          // alternation between filling the clipboard and pasting it
    float lastNote = 1.0f;          // the last edit note's value; its integer part is its eighth

private:
    Arena& arena;
    WordPopup& popup;
    std::shared_ptr<TundrelixSounder> sounder;
};
