// GamePlayState: the game proper, registered as "GamePlayState".
//
// Owns the arena (player, bullets, enemies, mines, debris, pickups), runs one simulation step
// per frame, draws the arena and its heads-up display, and turns mouse movement into
// steering and key chords into the player's editing abilities. The edit director lives
// here too: every two to four seconds it copies, cuts, pastes or undoes the arena's enemies,
// mines and loose shards. The game ends at the player's first hit; a click then starts a
// fresh game and Escape returns to the title.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame/GameState.h"
#include "frame/TwoFloats.h"
#include "game/AnimatedBackground.h"
#include "game/ArenaSnapshot.h"
#include "game/BlobBurst.h"
#include "game/CollisionPass.h"
#include "game/Enemy.h"
#include "game/EnemyBullet.h"
#include "game/Mine.h"
#include "game/Pickup.h"
#include "game/Player.h"
#include "game/PlayerBullet.h"
#include "game/Shard.h"
#include "game/WordPopup.h"
#include "text/TextLayout.h"

class Collidable;
class Drawer;
class Sounder;
class TundrelixGlobalData;
class TundrelixSounder;

class GamePlayState : public GameState {
public:
    // Frames between automatic shots.
    static constexpr int fireInterval = 8;
    // Frames before the first pickup; later gaps are 360 to 720 frames.
    static constexpr int pickupInterval = 360;
    // Frames the clipboard ability lasts after its first Ctrl+C.
    static constexpr int clipboardFrames = 120;
    // Most player bullets in flight: Ctrl+V pastes only up to this many, since alternating
    // Ctrl+C and Ctrl+V would otherwise double the bullets with every pair of key presses.
    static constexpr std::size_t maxPlayerBullets = 512;
    // Points per kill grow by this much per frame (the integer part counts).
    static constexpr float killValueGrowth = 0.001f;
    // Number of enemies and mines of the opening arrangement.
    static constexpr int openingEnemies = 16;
    static constexpr int openingMines = 8;
    // Frames between edit operations: this many plus a random number below this many.
    static constexpr int editIntervalFrames = 120;
    // A draw above this undoes the arena to the opening arrangement (one operation in 20).
    static constexpr float undoDrawThreshold = 0.95f;
    // Least distance (pixels) of the opening ring from the middle of the game area.
    static constexpr float openingRingRadius = 256.0f;
    // Pickups appear at least this far (pixels) inside the edges of the game area.
    static constexpr float pickupMargin = 64.0f;
    // With this many enemies the director always undoes to the opening arrangement.
    static constexpr std::size_t crowdedEnemies = 97;
    // Cut only takes from an arena with more enemies than this.
    static constexpr std::size_t cutMinimumEnemies = 32;
    // Pasted and restored enemies and mines closer than this (pixels) to the player are left out.
    static constexpr float pasteClearance = 128.0f;
    // A pasted shard is absorbed by an enemy whose box origin lies closer than this (pixels).
    static constexpr float absorbReach = 16.0f;
    // Ability of no pickup.
    static constexpr int noAbility = -1;

    GamePlayState(Application* application, std::shared_ptr<Sounder> sounder);
    ~GamePlayState() override;

    // One simulation step: while the player is alive the director, spawning, firing,
    // movement and collisions; every frame the removal of the dead with their effects, then
    // the effects that run on their own (stepEffects).
    void update() override;
    // Background, shake, arena, player, blobs, panel, pop-up, hint, score, game-over lines.
    void draw(std::shared_ptr<Drawer> drawer) override;
    // "Escape" returns to the title; while alive, the chords of the current ability.
    void keyPressed(const std::wstring& action, const std::wstring& key, Modifier modifier) override;
    // After game over any button starts a fresh game.
    void mousePressed(int button, const TwoFloats& position) override;
    // Steers the player (also after game over).
    void mouseMoved(const TwoFloats& position) override;
    // While the window is away the game stands still, frame for frame, under the word
    // "Paused"; sounds already playing ring out, no new ones start.
    void setPaused(bool isPaused) override { paused = isPaused; }
    std::wstring name() override;
    // One frame of everything that moves by itself, whether the player lives or not: the
    // background, the shake, the shards' flashes, the mines' fade-in, the pickups' rings and
    // the pop-up. Last in the step, so the background's random draws come after the rest.
    void stepEffects();

    // The edit director's operations.
    void editSchedule();
    void copyArena();
    void cutArena();
    void pasteClipboard();
    void undoArena();
    // Removes every enemy and mine at once: no explosion, no score, no sound.
    void clearEnemiesAndMines();
    // A note on the edit instrument never in the same eighth of the range as the last one.
    void playEditNote();

    // The sounder's value for a direction angle from atan2: (angle + pi) / 2 pi, in [0, 1].
    static float angleSoundValue(float angle);

    AnimatedBackground background;
    TextLayout restartTextLayout;
    TextLayout highScoreTextLayout;
    TextLayout hintTextLayouts[3];
    std::shared_ptr<Player> player;
    std::vector<std::shared_ptr<PlayerBullet>> playerBullets;
    int fireTimer = fireInterval;
    std::vector<std::shared_ptr<Enemy>> enemies;
    std::vector<std::shared_ptr<EnemyBullet>> enemyBullets;
    std::vector<std::shared_ptr<Mine>> mines;
    std::vector<std::shared_ptr<Shard>> debris;
    std::vector<std::shared_ptr<Pickup>> pickups;
    std::vector<std::weak_ptr<Collidable>> collidables;
    ArenaSnapshot clipboard;
    ArenaSnapshot openingSnapshot;
    int editTimer = 1;      // frames to the next edit operation
    bool pasteNext = true;  // alternation between filling the clipboard and pasting it
    float lastNote = 1.0f;  // the last edit note's value; its integer part is its eighth
    WordPopup popup;
    bool paused = false;
    int pickupTimer = pickupInterval;
    int ability = noAbility;  // -1 none, else the kind of the last pickup collected
    bool allSelected = false;
    std::vector<std::shared_ptr<PlayerBullet>> bulletClipboard;
    int clipboardTimer = 0;
    float shakePhase = 0.0f;   // 0 to 1
    float shake = 0.0f;        // 1 after a kill, fading by 0.05 a frame
    float shakeOffset = 0.0f;  // sideways offset of the arena in pixels while it shakes
    bool shaking = false;
    BlobBurst blobs{1.0f, 8.0f};
    float killValue = 1.0f;
    std::shared_ptr<TundrelixSounder> sounder;
    std::shared_ptr<TundrelixGlobalData> globalData;

private:
    // Gives the arena's lists room for a crowded arena.
    void reserveArenaLists();
    // Appends copies of the snapshot's enemies and mines farther than the clearance from the
    // player, moved by offset.
    void restoreClusters(const ArenaSnapshot& snapshot, const TwoFloats& offset);
    void handleAbilityKey(const std::wstring& key, Modifier modifier);
    void drawAbilityPanel(Drawer& drawer);
    void refreshScoreText(int total);

    CollisionPass collisionPass;
    std::wstring scoreText;
    int shownScore = -1;
};
