// TitleScreen: the screen between games, registered as "TitleScreen" (the start state).
//
// Shows the title image, the best and the last score and the instruction line over the
// animated background, fading in from a flat blue-grey. A mouse click (or a gamepad's A)
// starts a game; the "Escape" action (Escape, or the gamepad's Back) quits the program; R
// (or the gamepad's Y) shows the best game again (bestGame.replay), and so does the title by
// itself after 30 seconds without input (the attract mode). A replay named on the command
// line is played as soon as the title comes up. The instruction line names the controls of
// the device used last. With a board set (board.txt), the board's top five and the player's
// own rank stand under the scores in two columns meeting at the middle, fetched in the
// background each time the title comes up; the last fetch stays until the next one is done,
// and nothing is shown of a board that cannot be reached.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/play/AnimatedBackground.h"
#include "game/shared/BoardLink.h"
#include "game/shared/ReplayRequest.h"
#include "host/GameState.h"
#include "text/TextLayout.h"

class Drawer;
class Sounder;
class TundrelixGlobalData;

class TitleScreen : public GameState {
public:
    // The overlay's opacity falls by this much per frame: the fade-in lasts 50 frames.
    static constexpr float fadeStepPerFrame = 0.02f;
    // Width of the "Title" image in pixels, used to centre it.
    static constexpr float titleWidthPixels = 850.0f;
    // Updates without input before the best game plays by itself: 30 seconds.
    static constexpr int attractUpdates = 30 * 60;
    // The key that shows the best game.
    static constexpr const wchar_t* replayKey = L"r";
    // The board's lines: baseline of the first, and their size against the scores' (the same,
    // so that they stay as legible as the scores in small windows).
    static constexpr float boardTop = 500.0f;
    static constexpr float boardScale = 1.0f;
    // Half the space between the two columns, which meet at the middle.
    static constexpr float boardGap = 40.0f;

    TitleScreen(Application* application, std::shared_ptr<Sounder> sounder);
    ~TitleScreen() override;

    // One frame of the background and of the fade-in; the attract mode when the title has
    // been left alone long enough, and the command line's replay.
    void update() override;
    // Background, title image, "Scores:", the two score lines, the instruction line, and the
    // fade-in overlay while it lasts.
    void draw(std::shared_ptr<Drawer> drawer) override;
    // "Escape" quits; "Confirm" (a gamepad's A) starts a game, as a click does; R or the
    // "Replay" action (the gamepad's Y) shows the best game; other keys do nothing.
    void keyPressed(const std::wstring& action, const std::wstring& key, Modifier modifier) override;
    // Any button starts a game.
    void mousePressed(int button, const TwoFloats& position) override;
    // The instruction line names the controls of the device used last.
    void inputDeviceChanged(InputDevice device) override;
    // Input of any kind keeps the attract mode away (a stick only when pushed beyond its
    // dead zone).
    void keyReleased(const std::wstring& action, const std::wstring& key, Modifier modifier) override;
    void mouseMoved(const TwoFloats& position) override;
    void mouseWheel(int direction) override;
    void stickMoved(const TwoFloats& deflection) override;
    void joystickAxis(const std::wstring& action, float value, int joystick, int axis) override;
    std::wstring name() override;

    // The instruction line for the device used last.
    const std::wstring& instructionText() const;

    // "Hi: <best>" and "Last: <last>" on two lines (0 and 0 without global data).
    std::wstring scoresText() const;
    // Takes the board's top five and the player's rank as the two columns' texts: ranks 1 to
    // 3 on the left, 4 and 5 and "You: #<rank> of <total>" on the right; nothing for a
    // standing with no one ranked.
    void showStanding(const BoardLink::Standing& standing);
    const std::wstring& boardLeftText() const { return boardLeft; }
    const std::wstring& boardRightText() const { return boardRight; }

    AnimatedBackground background;
    TextLayout scoresTextLayout;
    TextLayout instructionTextLayout;
    TextLayout headingTextLayout;
    TextLayout boardLeftLayout;
    TextLayout boardRightLayout;
    float fade = 1.0f;  // opacity of the fade-in overlay
    // The overlay's opacity as drawn: the fade steps after the frame that shows it, so the
    // first drawing has the full overlay and a drawing shows the fade from before the update
    // that ran last.
    float drawnFade = 1.0f;
    InputDevice inputDevice = InputDevice::keyboardAndMouse;
    std::shared_ptr<TundrelixGlobalData> gameData;  // source of highScore and lastScore
    int idleUpdates = 0;                            // updates since the last input
    bool attractTried = false;                      // the attract mode is tried once per showing of the title

private:
    // Plays the save folder's bestGame.replay; nothing happens without one, and a file that
    // cannot be played says so in one line. True when the replay state was asked for.
    bool playBestGame(ReplayRequest::Mode mode);
    // Plays the replay file the command line named, quitting with the exit status 1 when it
    // cannot be played.
    void playCommandLineReplay();

    std::wstring boardLeft, boardRight;
    std::uint64_t boardFetches = 0;  // the board's fetches seen so far
};
