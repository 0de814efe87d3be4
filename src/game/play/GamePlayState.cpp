// GamePlayState: construction of a game, the per-frame step as a list of named steps,
// drawing and input.
#include "game/play/GamePlayState.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "frame/GameRandom.h"
#include "frame/StickDeflection.h"
#include "frame/ThreeFloats.h"
#include "game/entities/Collidable.h"
#include "game/shared/GameFonts.h"
#include "game/shared/InputActions.h"
#include "game/shared/StateNames.h"
#include "game/shared/TundrelixGlobalData.h"
#include "game/shared/TundrelixSounder.h"
#include "game/shared/VectorMath.h"
#include "render/Drawer.h"

static constexpr float pi = 3.1415927f;
static constexpr float twoPi = 6.2831855f;
static const ThreeFloats white(1.0f, 1.0f, 1.0f);
static const TwoFloats unitScale(1.0f, 1.0f);

// Texts and names the state draws or compares.
static const std::wstring noParameter = L"";
static const std::wstring enemyKilledCounter = L"Enemy Killed";
// The large and the small of the game's two fonts.
static const std::wstring& scoreFont = largeFont;
static const std::wstring& hintFont = smallFont;
static const std::wstring highScoreText = L"New High Score!";
static const std::wstring pausedText = L"Paused";
// "Paused" sits on a translucent dark band across the game area, clear below the words of
// the centre (the tallest, "Copy", reaches 129 game units below the middle) so that both
// read: the band's top this far below the middle, its height, and how dark it is. On a game
// area too short for that the band keeps to the bottom edge.
static constexpr float pausedBandBelowMiddle = 140.0f;
static constexpr float pausedBandHeight = 80.0f;
static constexpr float pausedBandAlpha = 0.6f;
static const ThreeFloats pausedBandColour(0.0f, 0.0f, 0.0f);
// Text is placed by its baseline; the capitals of scoreFont (64 pixels) stand about 46 game
// units above it, so a baseline 23 below the band's middle centres the word on it.
static constexpr float pausedBaselineBelowBandMiddle = 23.0f;
// Per ability kind, as the keyboard and as the gamepad's buttons give them.
static const std::wstring keyHintTexts[abilityKinds] = {L"Ctrl-C/Ctrl-V", L"Ctrl-Z", L"Ctrl-A/Delete"};
static const std::wstring padHintTexts[abilityKinds] = {L"X/Y", L"LB", L"RB/B"};
// The scale each hint is drawn at. The hint is centred under the panel, 64 units from the right
// edge, and keeps within the hexagon's width (111 units) so that it neither leaves the window
// nor runs into the hexagon's slanted sides. The two long keyboard hints are wider than that in
// the shipped font (all capitals, about 144 units), so they are drawn smaller, both at one
// size; the others keep the small font's full size.
static constexpr float keyHintScales[abilityKinds] = {0.75f, 1.0f, 0.75f};
static constexpr float padHintScales[abilityKinds] = {1.0f, 1.0f, 1.0f};
static const std::wstring keyRestartText = L"Click to Restart/[Escape] to Title";
static const std::wstring padRestartText = L"Press A to Restart/[Back] to Title";
static const std::wstring panelRegion = L"PickupBack";
static const std::wstring keyC = L"c";
static const std::wstring keyV = L"v";
static const std::wstring keyZ = L"z";
static const std::wstring keyA = L"a";
static const std::wstring keyDelete = L"Delete";
static const std::wstring keyBackspace = L"Backspace";
// The modifier code of Ctrl held alone.
static constexpr Modifier ctrlModifier = Modifier::ctrl;

// Where the ability icon sits on the panel, per kind.
static const TwoFloats panelIconOffsets[abilityKinds] = {{45.0f, 39.0f}, {42.5f, 45.0f}, {44.0f, 42.5f}};
// Panel width in pixels, and where the key hint is written relative to the right edge.
static constexpr float panelWidth = 128.0f;
static constexpr float hintLeftOfRightEdge = 192.0f;
static constexpr float hintTop = 140.0f;
static constexpr float hintWidth = 256.0f;
// Score text position and width; game-over lines.
static const TwoFloats scorePosition(32.0f, 64.0f);
static constexpr float scoreWidth = 512.0f;
static constexpr float highScoreTop = 100.0f;
static constexpr float restartAboveBottom = 40.0f;
// The screen shake: strength lost per frame, phase gained per frame, and the
// largest sideways offset in pixels.
static constexpr float shakeDecay = 0.05f;
static constexpr float shakePhaseStep = 0.1f;
static constexpr float shakeAmplitude = 8.0f;
static constexpr TextAlignment alignLeft = TextAlignment::Left;
static constexpr TextAlignment alignCentre = TextAlignment::Centre;

GamePlayState::GamePlayState(Application* application, std::shared_ptr<Sounder> givenSounder)
    : GameState(application),
      background(ThreeFloats(0.0f, 0.0f, 0.0f)),
      director(arena, popup, std::dynamic_pointer_cast<TundrelixSounder>(givenSounder)),
      sounder(std::dynamic_pointer_cast<TundrelixSounder>(givenSounder)),
      gameData(std::dynamic_pointer_cast<TundrelixGlobalData>(globalData())) {
    background.start();

    // Room in the arena's lists for a crowded arena from the start, so that play does not
    // regrow them as the arena fills (they keep their capacity when they empty again).
    reserveArenaLists();

    // The arena starts with the player in the pair test's list; the opening arrangement
    // follows it.
    director.placeOpeningArrangement(gameSize());
    setMousePosition(director.openingSnapshot.anchor);

    // The scale is one random draw. A game without sound (a replay proven without a window)
    // makes the same draw, so that its randomness goes on as the recorded game's did.
    if (sounder)
        sounder->choosePitches();
    else
        gameRandom().random();
    if (gameData) gameData->score.resetAll();
    scoreText.reserve(32);
}

GamePlayState::~GamePlayState() = default;

void GamePlayState::reserveArenaLists() {
    // The director undoes an arena of crowdedEnemies, so a paste leaves at most about twice
    // that, with room for the opening arrangement besides; mines go with them.
    const std::size_t clusters =
        2 * EditDirector::crowdedEnemies + EditDirector::openingEnemies + EditDirector::openingMines;
    // The paste cap plus the shots of one bullet lifetime, with room to spare.
    const std::size_t bullets = maxPlayerBullets + 64;
    constexpr std::size_t shards = 2048;
    constexpr std::size_t enemyShots = 256;
    constexpr std::size_t kept = 16;
    Arena::Room room;
    room.enemies = clusters;
    room.mines = clusters;
    room.playerBullets = bullets;
    room.enemyBullets = enemyShots;
    room.debris = shards;
    room.pickups = kept;
    arena.reserve(room);
    bulletClipboard.reserve(bullets);
    director.clipboard.enemies.reserve(EditDirector::crowdedEnemies);
    director.clipboard.mines.reserve(clusters);
    director.clipboard.shards.reserve(shards);
}

std::wstring GamePlayState::name() {
    return gamePlayStateName;
}

float GamePlayState::angleSoundValue(float angle) {
    float sum = angle + pi;
    if (sum > twoPi) sum -= twoPi;
    if (sum < 0.0f) sum += pi;
    return sum / twoPi;
}

void GamePlayState::update() {
    Player& player = *arena.player();
    if (paused && !player.hit) return;
    if (!player.hit) {
        steer();
        director.runSchedule();
        spawnPickupWhenDue();
        fireWhenDue();
        player.update();
        moveEnemies();
        moveBullets();
        collisionPass.run(arena.collidables());
        if (player.hit) endGame();
        runClipboardTimer();
        killValue += killValueGrowth;
    }
    // Also after game over: what was flagged before the hit goes with its effects, and what
    // is already in motion goes on.
    removeDeadEnemies();
    removeDeadMines();
    removeDeadBullets();
    collectPickups();
    forgetGoneCollidables();
    updateDebris();
    blobs.update();
    stepEffects();
}

void GamePlayState::steer() {
    if (steeringByStick) arena.player()->setTarget(stickTarget(arena.player()->position, stick, gameSize()));
}

TwoFloats GamePlayState::stickTarget(const TwoFloats& position, const TwoFloats& deflection,
                                     const TwoFloats& area) {
    const float strength = stick_deflection::strength(deflection);
    if (strength <= 0.0f) return position;
    const TwoFloats target = position + unitVector(deflection) * (stickReach * strength);
    return TwoFloats(std::clamp(target.x, 0.0f, area.x), std::clamp(target.y, 0.0f, area.y));
}

void GamePlayState::spawnPickupWhenDue() {
    if (--pickupTimer != 0) return;
    const TwoFloats area = gameSize();
    GameRandom& random = gameRandom();
    const float x = random.random() * (area.x - 2.0f * pickupMargin) + pickupMargin;
    const float y = random.random() * (area.y - 2.0f * pickupMargin) + pickupMargin;
    arena.spawn<Pickup>(TwoFloats(x, y));
    pickupTimer = random.randomInt(pickupInterval) + pickupInterval;
}

void GamePlayState::fireWhenDue() {
    if (--fireTimer != 0) return;
    const Player& player = *arena.player();
    const std::shared_ptr<PlayerBullet> bullet = arena.spawn<PlayerBullet>(player.position, player.heading);
    if (sounder) sounder->playPlayerFired(angleSoundValue(bullet->angle()));
    fireTimer = fireInterval;
}

void GamePlayState::moveEnemies() {
    const TwoFloats& target = arena.player()->position;
    for (const std::shared_ptr<Enemy>& enemy : arena.enemies()) {
        // A deleted enemy waits for its removal without moving or firing.
        if (enemy->dead) continue;
        if (!enemy->update(target)) continue;
        const std::shared_ptr<EnemyBullet> bullet =
            arena.spawn<EnemyBullet>(enemy->position, unitVector(target - enemy->position));
        if (sounder) sounder->playEnemyFired(angleSoundValue(bullet->angle()));
    }
}

void GamePlayState::moveBullets() {
    // A bullet that has left the arena goes at once.
    arena.removeIf<PlayerBullet>([](PlayerBullet& bullet) { return bullet.update(); });
    arena.removeIf<EnemyBullet>([](EnemyBullet& bullet) { return bullet.update(); });
}

void GamePlayState::endGame() {
    // The player object stays, undrawn; its shards fly on as debris.
    arena.scatter(arena.player()->shards);
    // The scores are saved at once, so that nothing of a finished game waits for the exit.
    if (gameData) {
        const int finalScore = gameData->score.total();

        // Saving merges with the file: a best saved by another program meanwhile, higher or
        // the same, makes this score no new one.
        newHighScore = gameData->finishGame(finalScore);
    }
    popup.show(WordPopup::gameOverWord);
}

void GamePlayState::runClipboardTimer() {
    if (ability == Ability::clipboard && clipboardTimer > 0) {
        if (--clipboardTimer == 0) ability = Ability::none;
    }
}

void GamePlayState::removeDeadEnemies() {
    // From last to first, each with its sound, debris, blobs, score and shake.
    const Player& player = *arena.player();
    arena.removeDead<Enemy>([&](Enemy& enemy) {
        const TwoFloats d = enemy.position - player.position;
        if (sounder) sounder->playEnemyDestroyed(angleSoundValue(std::atan2(d.x, d.y)));
        arena.scatter(enemy.shards);
        blobs.burst(enemy.position);
        if (!player.hit && gameData) {
            gameData->score.add(enemyKilledCounter, static_cast<int>(killValue), true);
        }
        shake = 1.0f;
    });
}

void GamePlayState::removeDeadMines() {
    // Mines give no score and no shake.
    const TwoFloats& player = arena.player()->position;
    arena.removeDead<Mine>([&](Mine& mine) {
        const TwoFloats d = mine.position - player;
        if (sounder) sounder->playMineDestroyed(angleSoundValue(std::atan2(d.x, d.y)));
        arena.scatter(mine.shards);
        blobs.burst(mine.position);
    });
}

void GamePlayState::removeDeadBullets() {
    arena.removeDead<PlayerBullet>();
    arena.removeDead<EnemyBullet>();
}

void GamePlayState::collectPickups() {
    // From last to first, so the first collected in the list gives the ability.
    arena.removeDead<Pickup>([&](Pickup& pickup) {
        ability = pickup.kind;
        allSelected = false;
        // A new ability starts afresh: a clipboard waits for its own first Ctrl+C.
        clipboardTimer = 0;
        const float x = gameRandom().random();
        if (sounder) sounder->playPickup(x);
    });
}

void GamePlayState::forgetGoneCollidables() {
    arena.forgetGoneCollidables();
}

void GamePlayState::updateDebris() {
    // Shards that have faded out go; the others drift on.
    arena.removeIf<Shard>([](Shard& shard) {
        if (shard.alpha <= 0.0f) return true;
        shard.update();
        return false;
    });
}

void GamePlayState::stepEffects() {
    background.stepBackground();
    shaking = shake > 0.0f;
    if (shaking) {
        shake -= shakeDecay;
        shakeOffset = std::sin(shakePhase * twoPi) * shakeAmplitude * shake;
        shakePhase += shakePhaseStep;
        if (shakePhase > 1.0f) shakePhase -= 1.0f;
    }
    for (const std::shared_ptr<Shard>& shard : arena.debris()) shard->stepFlash();
    for (const std::shared_ptr<Mine>& mine : arena.mines()) mine->update();
    for (const std::shared_ptr<Enemy>& enemy : arena.enemies()) enemy->stepShards();
    for (const std::shared_ptr<Pickup>& pickup : arena.pickups()) pickup->update();
    if (!arena.player()->hit)
        for (const std::shared_ptr<Shard>& shard : arena.player()->shards) shard->stepFlash();
    popup.update();
}

// ---- Input ------------------------------------------------------------------------------

void GamePlayState::keyPressed(const std::wstring& action, const std::wstring& key, Modifier modifier) {
    if (action == input_actions::escape) {
        // Back to the title once this call returns; the key does nothing else.
        changeState(titleScreenName, noParameter);
        return;
    }
    if (action == input_actions::confirm) {
        // What a click does: after game over, a fresh game replaces this one.
        if (arena.player()->hit) changeState(gamePlayStateName, noParameter);
        return;
    }
    // Only a game in play pauses; after game over nothing moves that a pause could stop.
    if (action == input_actions::pause) {
        if (!arena.player()->hit) {
            pauseAsked = !pauseAsked;
            paused = pausedByWindow || pauseAsked;
        }
        return;
    }
    if (arena.player()->hit || paused) return;
    handleAbilityKey(action, key, modifier);
}

void GamePlayState::setPaused(bool isPaused) {
    pausedByWindow = isPaused;
    paused = pausedByWindow || pauseAsked;
}

void GamePlayState::handleAbilityKey(const std::wstring& action, const std::wstring& key, Modifier modifier) {
    // Each command by its chord or by its action (the gamepad's buttons).
    const bool ctrl = modifier == ctrlModifier;
    const bool copy = (key == keyC && ctrl) || action == input_actions::copy;
    const bool paste = (key == keyV && ctrl) || action == input_actions::paste;
    const bool undo = (key == keyZ && ctrl) || action == input_actions::undo;
    const bool selectAll = (key == keyA && ctrl) || action == input_actions::selectAll;
    const bool deleteSelection =
        key == keyDelete || key == keyBackspace || action == input_actions::deleteSelection;
    if (ability == Ability::clipboard) {
        if (copy) {
            bulletClipboard.clear();
            for (const std::shared_ptr<PlayerBullet>& bullet : arena.playerBullets()) {
                bulletClipboard.push_back(makePooled<PlayerBullet>(*bullet));
            }
            if (clipboardTimer == 0) clipboardTimer = clipboardFrames;
        } else if (paste) {
            for (const std::shared_ptr<PlayerBullet>& source : bulletClipboard) {
                if (arena.playerBullets().size() >= maxPlayerBullets) break;
                arena.spawn<PlayerBullet>(*source);
            }
        }
    } else if (ability == Ability::undo) {
        if (undo) {
            director.undoArena();
            ability = Ability::none;
        }
    } else if (ability == Ability::selectAll) {
        if (!allSelected) {
            if (selectAll) {
                allSelected = true;
                for (const std::shared_ptr<Enemy>& enemy : arena.enemies()) enemy->select();
                for (const std::shared_ptr<Mine>& mine : arena.mines()) mine->select();
            }
        } else if (deleteSelection) {
            for (std::size_t i = arena.enemies().size(); i-- > 0;) {
                if (arena.enemies()[i]->selected) arena.enemies()[i]->kill();
            }
            for (std::size_t i = arena.mines().size(); i-- > 0;) {
                if (arena.mines()[i]->selected) arena.mines()[i]->kill();
            }
            ability = Ability::none;
        }
    }
}

void GamePlayState::mousePressed(int, const TwoFloats&) {
    // A fresh game replaces this one once the click has been handled.
    if (arena.player()->hit) changeState(gamePlayStateName, noParameter);
}

void GamePlayState::mouseMoved(const TwoFloats& position) {
    steeringByStick = false;
    arena.player()->setTarget(position);
}

void GamePlayState::stickMoved(const TwoFloats& deflection) {
    stick = deflection;
    // A stick drifting within its dead zone never takes the steering from the mouse.
    if (stick_deflection::pushed(deflection)) steeringByStick = true;
}

void GamePlayState::inputDeviceChanged(InputDevice device) {
    if (device == inputDevice) return;
    inputDevice = device;
    // Laid out again with the other texts.
    for (TextLayout& layout : hintTextLayouts) layout.clear();
    restartTextLayout.clear();
}

const std::wstring& GamePlayState::abilityHint(Ability ability, InputDevice device) {
    const std::size_t kind = abilityIndex(ability);
    return device == InputDevice::gamepad ? padHintTexts[kind] : keyHintTexts[kind];
}

const std::wstring& GamePlayState::restartText(InputDevice device) {
    return device == InputDevice::gamepad ? padRestartText : keyRestartText;
}

// ---- Drawing ----------------------------------------------------------------------------

void GamePlayState::draw(std::shared_ptr<Drawer> drawerPointer) {
    if (!drawerPointer) return;
    Drawer& drawer = *drawerPointer;

    background.drawBackground(drawer);
    if (shaking) drawer.translate(TwoFloats(shakeOffset, 0.0f));

    for (const std::shared_ptr<Shard>& shard : arena.debris()) shard->draw(drawer, 1.0f);
    for (const std::shared_ptr<Mine>& mine : arena.mines()) mine->draw(drawer);
    for (const std::shared_ptr<PlayerBullet>& bullet : arena.playerBullets()) bullet->draw(drawer);
    for (const std::shared_ptr<Enemy>& enemy : arena.enemies()) enemy->draw(drawer);
    for (const std::shared_ptr<EnemyBullet>& bullet : arena.enemyBullets()) bullet->draw(drawer);
    for (const std::shared_ptr<Pickup>& pickup : arena.pickups()) pickup->draw(drawer);
    if (!arena.player()->hit) arena.player()->draw(drawer);
    blobs.draw(drawer);

    drawAbilityPanel(drawer);
    popup.draw(drawer);

    const TwoFloats& area = drawer.virtualSize();
    if (ability != Ability::none) {
        const std::size_t kind = abilityIndex(ability);
        const float scale = inputDevice == InputDevice::gamepad ? padHintScales[kind] : keyHintScales[kind];
        drawer.drawCachedText(abilityHint(ability, inputDevice), hintFont, hintTextLayouts[kind],
                              TwoFloats(area.x - hintLeftOfRightEdge, hintTop), hintWidth, alignCentre, scale,
                              white, 1.0f);
    }

    refreshScoreText(gameData ? gameData->score.total() : 0);
    drawer.drawText(scoreText, scoreFont, scorePosition, scoreWidth, alignLeft, 1.0f, white, 1.0f);

    if (arena.player()->hit && playerPrompts) {
        if (newHighScore) {
            drawer.drawCachedText(highScoreText, scoreFont, highScoreTextLayout,
                                  TwoFloats(0.0f, highScoreTop), area.x, alignCentre, 1.0f, white, 1.0f);
        }
        drawer.drawCachedText(restartText(inputDevice), scoreFont, restartTextLayout,
                              TwoFloats(0.0f, area.y - restartAboveBottom), area.x, alignCentre, 1.0f, white,
                              1.0f);
    }

    if (paused && !arena.player()->hit) drawPausedBand(drawer);
}

void GamePlayState::drawPausedBand(Drawer& drawer) {
    // The band and its word stand still on the screen, whatever the shake's offset.
    if (shaking) drawer.translate(TwoFloats(-shakeOffset, 0.0f));
    const TwoFloats& area = drawer.virtualSize();
    const float top =
        std::max(0.0f, std::min(area.y * 0.5f + pausedBandBelowMiddle, area.y - pausedBandHeight));
    drawer.fillRect(TwoFloats(0.0f, top), TwoFloats(area.x, pausedBandHeight), pausedBandColour,
                    pausedBandAlpha);
    drawer.drawText(pausedText, scoreFont,
                    TwoFloats(0.0f, top + pausedBandHeight * 0.5f + pausedBaselineBelowBandMiddle), area.x,
                    alignCentre, 1.0f, white, 1.0f);
}

void GamePlayState::drawAbilityPanel(Drawer& drawer) {
    const TwoFloats panel(drawer.virtualSize().x - panelWidth, 0.0f);
    drawer.drawSprite(panelRegion, panel, unitScale, white, 1.0f);
    if (ability == Ability::none) return;
    ThreeFloats colour = white;
    float alpha = 1.0f;
    if (ability == Ability::clipboard && clipboardTimer > 0) {
        const float t = static_cast<float>(clipboardTimer) / static_cast<float>(clipboardFrames);
        colour = ThreeFloats(1.0f, t, t);
        alpha = t;
    }
    drawer.drawSprite(Pickup::iconRegion(ability), panel + panelIconOffsets[abilityIndex(ability)], unitScale,
                      colour, alpha);
}

void GamePlayState::refreshScoreText(int total) {
    if (total == shownScore) return;
    shownScore = total;
    // Written into the kept string so that drawing the score allocates nothing per frame.
    wchar_t digits[16];
    std::swprintf(digits, 16, L"%d", total);
    scoreText.assign(L"Score: ");
    scoreText.append(digits);
}
