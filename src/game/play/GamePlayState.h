// GamePlayState: the game proper, registered as "GamePlayState".
//
// Owns the arena (player, bullets, enemies, mines, debris, pickups), runs one simulation step
// per frame, draws the arena and its heads-up display, and turns the mouse's or a gamepad
// stick's movement into steering and key chords (or the gamepad's buttons) into the player's
// editing abilities. P or the gamepad's Start pauses it. Its edit director (game/play/
// EditDirector) copies, cuts, pastes and undoes the arena every two to four seconds. The
// game ends at the player's first hit; a click (or A) then starts a fresh game and Escape
// (or Back) returns to the title.
//
// The entities live in the state's `arena` (game/play/Arena), which they enter through its
// `spawn` and leave through its ways out: the removal of the dead in the same frame's last
// steps, and by a rule the bullets that fly off and the debris that has faded.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/TwoFloats.h"
#include "game/entities/PlayerBullet.h"
#include "game/play/AnimatedBackground.h"
#include "game/play/Arena.h"
#include "game/play/BlobBurst.h"
#include "game/play/CollisionPass.h"
#include "game/play/EditDirector.h"
#include "game/play/WordPopup.h"
#include "game/shared/Ability.h"
#include "host/GameState.h"
#include "text/TextLayout.h"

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
    // Pickups appear at least this far (pixels) inside the edges of the game area.
    static constexpr float pickupMargin = 64.0f;
    // How far ahead of the ship (game units) a stick pushed to its edge puts the target.
    static constexpr float stickReach = 300.0f;

    GamePlayState(Application* application, std::shared_ptr<Sounder> sounder);
    ~GamePlayState() override;

    // One simulation step: while the player is alive the director, spawning, firing,
    // movement, collisions and the end of the game; every frame the removal of the dead with
    // their effects, the collection of pickups, the motion of debris and blobs, then the
    // effects that run on their own (stepEffects).
    void update() override;
    // Background, shake, arena, player, blobs, panel, pop-up, hint, score, game-over lines.
    void draw(std::shared_ptr<Drawer> drawer) override;
    // "Escape" returns to the title (also from a pause); "Confirm" after game over starts a
    // fresh game; "Pause" pauses and goes on while alive; while alive and going, the chords
    // of the current ability (or their actions).
    void keyPressed(const std::wstring& action, const std::wstring& key, Modifier modifier) override;
    // After game over any button starts a fresh game.
    void mousePressed(int button, const TwoFloats& position) override;
    // Steers the player (also after game over); the mouse steers until the stick is pushed.
    void mouseMoved(const TwoFloats& position) override;
    // Pushed beyond its dead zone, the stick steers until the mouse moves (steer).
    void stickMoved(const TwoFloats& deflection) override;
    // The ability hints and the restart line name the controls of the device used last.
    void inputDeviceChanged(InputDevice device) override;
    // While the window is away a game in play stands still, frame for frame, under the word
    // "Paused" on a band of its own below the centre words; sounds already playing ring out,
    // no new ones start. After game over there is nothing to pause: the game-over screen goes
    // on as it is, without the word. A pause the player asked for stays when the window
    // comes back.
    void setPaused(bool isPaused) override;
    std::wstring name() override;
    // The first step of every update while alive: while the stick steers, the player's target
    // is set afresh from where the ship is now (stickTarget). Mouse steering sets the target
    // as the pointer moves.
    void steer();
    // Where a stick deflection sends a ship at `position`: along the stick's direction, the
    // reach scaled by the push beyond the dead zone, kept inside the game area; the ship's
    // own position for a stick at rest.
    static TwoFloats stickTarget(const TwoFloats& position, const TwoFloats& deflection,
                                 const TwoFloats& area);
    // The key hint of an ability for a device ("Ctrl-C/Ctrl-V", or "X/Y" for the gamepad),
    // and the line under the game-over screen.
    static const std::wstring& abilityHint(Ability ability, InputDevice device);
    static const std::wstring& restartText(InputDevice device);
    // One frame of everything that moves by itself, whether the player lives or not: the
    // background, the shake, the shards' flashes, the mines' fade-in, the pickups' rings and
    // the pop-up. Last in the step, so the background's random draws come after the rest.
    void stepEffects();

    // The sounder's value for a direction angle from atan2: (angle + pi) / 2 pi, in [0, 1].
    static float angleSoundValue(float angle);

    AnimatedBackground background;
    TextLayout restartTextLayout;
    TextLayout highScoreTextLayout;
    TextLayout hintTextLayouts[abilityKinds];
    // The player, the lists of bullets, enemies, mines, debris and pickups, and the pair
    // test's list.
    Arena arena;
    int fireTimer = fireInterval;
    EditDirector director;
    WordPopup popup;
    bool paused = false;          // the game stands still: the window is away or a pause was asked
    bool pausedByWindow = false;  // what the application said last (setPaused)
    bool pauseAsked = false;      // toggled by the player (P, the gamepad's Start)
    TwoFloats stick;              // the stick's deflection as the application delivered it
    bool steeringByStick = false;
    InputDevice inputDevice = InputDevice::keyboardAndMouse;
    int pickupTimer = pickupInterval;
    Ability ability = Ability::none;  // the kind of the last pickup collected
    bool allSelected = false;
    std::vector<std::shared_ptr<PlayerBullet>> bulletClipboard;
    int clipboardTimer = 0;
    float shakePhase = 0.0f;   // 0 to 1
    float shake = 0.0f;        // 1 after a kill, fading by 0.05 a frame
    float shakeOffset = 0.0f;  // sideways offset of the arena in pixels while it shakes
    bool shaking = false;
    BlobBurst blobs{1.0f, 8.0f};
    float killValue = 1.0f;
    // The finished game's score is above the best held before it (and no other program has
    // saved a higher best meanwhile): the game-over screen says so.
    bool newHighScore = false;
    // The game-over lines that speak to the player ("New High Score!" and how to restart) are
    // drawn; a replay shows its game without them.
    bool playerPrompts = true;
    std::shared_ptr<TundrelixSounder> sounder;
    std::shared_ptr<TundrelixGlobalData> gameData;  // the application's global data as the game's own type

private:
    // Gives the arena's lists room for a crowded arena.
    void reserveArenaLists();

    // The steps of `update`, in the order they run. While the player is alive:
    void spawnPickupWhenDue();
    void fireWhenDue();
    void moveEnemies();
    void moveBullets();
    void endGame();
    void runClipboardTimer();
    // Every frame:
    void removeDeadEnemies();
    void removeDeadMines();
    void removeDeadBullets();
    void collectPickups();
    void forgetGoneCollidables();
    void updateDebris();

    void handleAbilityKey(const std::wstring& action, const std::wstring& key, Modifier modifier);
    void drawAbilityPanel(Drawer& drawer);
    void drawPausedBand(Drawer& drawer);
    void refreshScoreText(int total);

    CollisionPass collisionPass;
    std::wstring scoreText;
    int shownScore = -1;
};
