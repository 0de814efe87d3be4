// EditDirector: the invisible editor that works on the arena as on a document.
//
// Every two to four seconds it copies the arena's enemies, mines and loose shards to its
// clipboard, cuts every fourth of them out, pastes the clipboard back relative to where the
// player now is, or undoes the arena back to the opening arrangement. Pasting is what makes
// the enemy count grow; loose shards pasted onto enemies make those enemies bigger, slower
// and armed. Each operation shows its word on the play state's pop-up and plays a note.
//
// The director belongs to one play state and works on that state's arena lists; everything
// it adds to the arena goes in through the state's `spawn`.
#pragma once

#include <cstddef>

#include "frame/TwoFloats.h"
#include "game/ArenaSnapshot.h"

class GamePlayState;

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
    // Pasted and restored enemies and mines closer than this (pixels) to the player are left out.
    static constexpr float pasteClearance = 128.0f;
    // A pasted shard is absorbed by an enemy whose box origin lies closer than this (pixels).
    static constexpr float absorbReach = 16.0f;

    // A director for the arena of `play`, which must outlive it.
    explicit EditDirector(GamePlayState& play) : play(play) {}
    EditDirector(const EditDirector&) = delete;
    EditDirector& operator=(const EditDirector&) = delete;

    // Places the 16 enemies and 8 mines of a new game on a ring around the middle of the game
    // area and keeps copies of them as the opening snapshot, anchored at that middle.
    void placeOpeningArrangement();
    // One frame of the schedule: counts down and, when the time has come, picks and performs
    // the next operation and sets the time to the one after.
    void runSchedule();

    // The operations, each with its pop-up word and note.
    void copyArena();
    void cutArena();
    void pasteClipboard();
    void undoArena();
    // A note on the edit instrument never in the same eighth of the range as the last one.
    void playEditNote();

    ArenaSnapshot clipboard;        // filled by Copy and Cut, read by Paste
    ArenaSnapshot openingSnapshot;  // read by Undo
    int editTimer = 1;              // frames to the next edit operation
    bool pasteNext = true;          // alternation between filling the clipboard and pasting it
    float lastNote = 1.0f;          // the last edit note's value; its integer part is its eighth

private:
    // Appends copies of the snapshot's enemies and mines farther than the clearance from the
    // player, moved by offset.
    void restoreClusters(const ArenaSnapshot& snapshot, const TwoFloats& offset);

    GamePlayState& play;
};
