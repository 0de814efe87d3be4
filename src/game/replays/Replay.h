// Replay: one game kept as what decides it: the values it started from and the input that
// reached the play state before each of its updates.
//
// A game is decided by the random generator's counter when its play state is made, the game
// area's size, and per update the pointer target, the key and button presses and releases
// and the pauses that came before it; the pitch scale is kept too, so that a replay sounds
// as the game did. After every update a one-byte check of the arena is kept, so that a
// replay that goes its own way is caught at the update where it does.
//
// The input is held as a byte stream reserved up front (an hour of play fits), so recording
// an update allocates nothing: an update with nothing new costs one check byte and, at
// most, one more count in the run of updates before it. Key and action names are kept once
// each in a small table and named by their index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/PitchTable.h"
#include "frame/Modifier.h"
#include "frame/TwoFloats.h"

class Replay {
public:
    // Updates in a day of play at 60 a second: the longest game kept, and the most a file
    // may claim.
    static constexpr std::uint32_t maxUpdates = 60u * 60u * 60u * 24u;
    // Bytes of input kept at most (a day of constant steering takes about 70 MB).
    static constexpr std::size_t maxInputBytes = std::size_t(96) << 20;
    // Distinct key and action names, and the longest name (in characters) kept.
    static constexpr std::size_t maxNames = 255;
    static constexpr std::size_t maxNameLength = 64;
    // Input between two updates: one target (the one the next update steers by) and at most
    // this many keys, buttons and pauses, far more than a player gives even after a stall.
    static constexpr std::size_t maxEventsPerUpdate = 256;

    // What the game started from.
    struct Start {
        std::uint32_t randomCounter = 0;  // the generator's counter before the state was made
        TwoFloats area{1280.0f, 720.0f};  // the game area in game units
        float pitches[PitchTable::entryCount] = {};
    };
    // How the game ended: its score, its number of updates (the hit came in the last) and
    // the checksum of the arena after that update.
    struct End {
        int score = 0;
        std::uint32_t updates = 0;
        std::uint32_t checksum = 0;
    };

    // One input as it reached the play state, or one update with its check.
    enum class Kind : std::uint8_t {
        target = 1,     // the pointer target from the next update on
        keyPressed,     // action, key, modifier
        keyReleased,    // action, key, modifier
        mousePressed,   // button, position
        mouseReleased,  // button, position
        paused,
        resumed,
        update,  // check; the updates are numbered from 1
    };
    struct Input {
        Kind kind = Kind::update;
        TwoFloats position;  // target or button position
        int button = 0;
        Modifier modifier = Modifier::none;
        const std::wstring* action = nullptr;  // into the replay's name table
        const std::wstring* key = nullptr;
        std::uint8_t check = 0;
        std::uint32_t update = 0;
    };

    // Walks the input in order; the replay must outlive it and stay unchanged.
    class Cursor {
    public:
        explicit Cursor(const Replay& replay) : replay(&replay) {}
        // The next input; false at the end.
        bool next(Input& input);

    private:
        const Replay* replay;
        std::size_t offset = 0;
        std::uint32_t runLeft = 0;  // updates still to come from the current run
        std::uint32_t updates = 0;  // updates handed out
    };

    // Room for an hour of steady steering, so that recording allocates nothing before.
    void reserveForAnHour();

    // Appending, in the order the inputs came. Each returns false, adding nothing, once the
    // replay is full (maxUpdates, maxInputBytes or maxNames reached), the update to come
    // has its target or maxEventsPerUpdate events already, or a name is too long.
    bool addTarget(const TwoFloats& target);
    bool addKey(bool pressed, const std::wstring& action, const std::wstring& key, Modifier modifier);
    bool addButton(bool pressed, int button, const TwoFloats& position);
    bool addPause(bool paused);
    bool addUpdate(std::uint8_t check);

    // Updates recorded so far.
    std::uint32_t updates() const { return static_cast<std::uint32_t>(checks.size()); }
    // Whether the update to come has all the input one update may have before it: a target
    // (`target`), or else maxEventsPerUpdate keys, buttons and pauses.
    bool inputFullBeforeUpdate(bool target) const {
        return target ? targetBeforeUpdate : eventsBeforeUpdate >= maxEventsPerUpdate;
    }
    // Whether two replays hold the same game, input for input.
    bool operator==(const Replay& other) const;

    Start start;
    End end;

private:
    // The byte stream's record tags; a run holds a 16-bit count of updates.
    enum Tag : std::uint8_t {
        targetTag = 1,
        keyPressedTag,
        keyReleasedTag,
        mousePressedTag,
        mouseReleasedTag,
        pausedTag,
        resumedTag,
        runTag,
    };
    static constexpr std::uint32_t maxRun = 0xffff;

    bool room(std::size_t bytes) const;
    // The index of a name in the table, adding it when new; -1 when the table is full or
    // the name too long.
    int nameIndex(const std::wstring& name);
    void putFloat(float value);
    void putInt(std::uint32_t value);
    static float floatAt(const std::vector<std::uint8_t>& bytes, std::size_t at);
    static std::uint32_t intAt(const std::vector<std::uint8_t>& bytes, std::size_t at);

    std::vector<std::uint8_t> input;
    std::vector<std::uint8_t> checks;  // one per update
    std::vector<std::wstring> names;
    std::size_t lastRun = SIZE_MAX;  // offset of the run record that ends the stream, if one does
    bool targetBeforeUpdate = false;     // a target added since the last update
    std::size_t eventsBeforeUpdate = 0;  // keys, buttons and pauses added since the last update
};
