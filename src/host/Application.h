// Application: what game states and the rest of the game see of the running program.
//
// The application layer implements it (ApplicationFrame, under both SDL backends); the game
// never sees SDL. The application owns the
// window, drawer, audio device, sounder, key manager, global data and the current state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frame/CmdLineParams.h"
#include "frame/TwoFloats.h"
#include "host/AppSettings.h"
#include "host/GlobalData.h"
#include "host/LoadList.h"

class GameStateCreatorBase;

class Application {
public:
    virtual ~Application() = default;

    // Start-up after construction: options, game set-up, window, drawer, audio, first state.
    virtual void init(CmdLineParams& params) = 0;
    // The audio callback, on the audio thread: forwards to the sounder's render.
    virtual void processAudio(const float* input, float* output, int frameCount) = 0;
    // Main loop; returns when quit was requested.
    virtual void run() = 0;
    // Sets the quit flag; the loop ends after the current frame. The exit status stays as it
    // is: 0, or 1 after a start that failed.
    virtual void quit() = 0;
    // Quits as quit does, and the program ends with `status` (1: what it was asked to do
    // failed, said on standard error by the caller). A failure the application has already
    // reported keeps its own status.
    virtual void quitWithStatus(int status) = 0;
    // Moves the mouse pointer to a game-area position.
    virtual void setMousePosition(const TwoFloats& position) = 0;
    // Replaces the current state by a fresh one made by name ("-start state-" for the start
    // state), once the state's call that asked for it has returned (StateRegistry); an
    // unknown name is reported on standard error and changes nothing.
    virtual void changeState(std::wstring name, std::wstring parameter) = 0;
    // Registers a state factory under a name; the first registration of a name wins.
    virtual void registerState(const std::wstring& name, GameStateCreatorBase* creator, bool startState) = 0;
    // Milliseconds since the platform library started.
    virtual std::uint32_t ticks() = 0;
    virtual AppSettings& settings() = 0;
    virtual LoadList& loadList() = 0;
    // Empty until the global data is made during init.
    virtual std::shared_ptr<GlobalData> globalData() = 0;
    // The game-area size in game units.
    virtual TwoFloats& gameSize() = 0;
    // Whether the program has been asked to end (a termination signal) since its loop last
    // looked: a long piece of work in a state's call (reading a large file) asks now and then
    // and stops, so that the loop can end the program at once.
    virtual bool endAsked() { return false; }
};
